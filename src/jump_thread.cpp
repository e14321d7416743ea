// Jump threading after register allocation (-O3).
//
// A block that writes nothing and only compares a register with a
// constant decides the same way every time control arrives with a known
// value in that register.  Flag-driven loops are the common case:
//
//     going = 1;                 li 8,1        (then the head's test of r8)
//     while (going == 1) {
//       if (...) { going = 0; }  li 8,0        (then the head's test again)
//       else { r++; }            addi 6,6,1    (r8 is still 1 here)
//     }
//
// A block that ends by falling through or jumping towards such a test
// (over blocks that write nothing) branches straight to where the test
// would send it, when the register's value is known at its end: the
// constant the block (or the single way into it) loaded last, or the
// constant an equality test on that way proved.  The test stays for the
// other arrivals.
//
// Requires: registers allocated at -O3 (reg is the register itself; 32
// and up are stack slots), phi functions removed, the blocks' final
// branches in place.  What the back end writes for an instruction is
// judged as it writes it: moves within one register, values nobody holds
// and the value-less stores write nothing.
// Keeps: every instruction, value and register; the layout.
// Changes: the final jump of a threaded block (a br is added to one that
// fell through) and its fail/branch fields; the copies within one
// register on the skipped way are repeated in it (they write nothing).  A conditional branch is
// never retargeted, so the loop tests the back end moves below their
// bodies keep their exits.
#include "jump_thread.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "globals.h"
#include "opcodes.h"
#include "regalloc_o3.h"
#include "scanner.h"

namespace {

// Blocks followed from one arrival, and instructions looked at for one
// register's value: each block's work stays bounded.
constexpr int kMaxHops = 16;
constexpr int kScanBudget = 256;
constexpr std::size_t kMaxCopies = 64;  // copies repeated for one threaded block
constexpr std::size_t kAhead = 8;       // blocks read ahead of the one noted

bool IsConst(Node n) { return n && n->mode == CSGConst; }

// A value held in one of the 32 registers (not a stack slot, not a
// constant or an address the back end makes on the spot).
bool InRegister(Node n) {
    return n && n->mode != CSGConst && n->reg >= 0 && n->reg < kO3SpillBase;
}

// Whether the back end writes nothing for n.
bool Silent(Node n) {
    if (n->deleted) return true;
    if (OpIsPure(n->op)) return n->reg < 0;
    switch (n->op) {
    case zukMove: {
        Node x = n->x, y = n->y;
        if (!y || y->reg < 0) return true;
        // A copy within one register; constants and addresses are loaded.
        return x && !IsConst(x) && !(x->mode == CSGPtr && x->current) && x->reg == y->reg;
    }
    case zukStore: return n->x == nullptr;
    default: return false;
    }
}

Node LastLive(Block b) {
    for (Node n = b->last; n; n = n->prev)
        if (!n->deleted) return n;
    return nullptr;
}

bool Exits(int op) { return op == zukRet || op == zukEarlyRet || op == zukHCF; }

// The next block in layout, when control can fall into it.
Block FallThrough(Block b) {
    return b->link && b->link->kind != blockProc ? b->link : nullptr;
}

// Where a block that does not end in a conditional branch goes (null: it
// returns, or jumps out of the procedure).
Block OnlySuccessor(Block b, Node last) {
    if (!last) return FallThrough(b);
    if (last->op == zukBr) return last->x ? last->x->jump_target : nullptr;
    if (Exits(last->op)) return nullptr;
    return FallThrough(b);
}

enum class Effect { kKeeps, kConstant, kUnknown };

// What instruction n does to register r; the constant it loads into it.
Effect EffectOn(Node n, int r, int *value) {
    if (Silent(n) || OpIsBranch(n->op)) return Effect::kKeeps;  // compares write cr0
    if (zukO3Clobbers(n->op) & (1u << r)) return Effect::kUnknown;
    switch (n->op) {
    case zukMove:
        if (n->y->reg != r) return Effect::kKeeps;
        if (!IsConst(n->x)) return Effect::kUnknown;
        *value = n->x->val;
        return Effect::kConstant;
    case zukParam:  // an argument register, r3 up
        return r >= 3 && r <= 10 ? Effect::kUnknown : Effect::kKeeps;
    default:
        return n->reg == r ? Effect::kUnknown : Effect::kKeeps;
    }
}

class Threader {
  public:
    void Run() {
        // Blocks are numbered 1, 2, ... in layout order before allocation,
        // so per-block facts live in arrays indexed by number; the map is
        // kept only for a chain numbered otherwise.
        for (Block b = root_block; b; b = b->link) {
            if (b->num != static_cast<int>(blocks_.size()) + 1) numbered_ = false;
            blocks_.push_back(b);
        }
        if (!numbered_)
            for (std::size_t i = 0; i < blocks_.size(); i++) index_[blocks_[i]] = static_cast<int>(i);
        last_.resize(blocks_.size());
        last_op_.resize(blocks_.size());
        preds_.resize(blocks_.size());
        for (std::size_t i = 0; i < blocks_.size(); i++) {
            // The last instructions lie far apart: asked for well ahead,
            // their misses overlap instead of following one another.
            if (i + kAhead < blocks_.size() && blocks_[i + kAhead]->last)
                __builtin_prefetch(blocks_[i + kAhead]->last);
            NoteEdges(i);
        }
        for (std::size_t i = 0; i < blocks_.size(); i++) {
            // Threading reads the block that follows in layout: from its
            // first instruction, or back from the one before its test.
            // Fetched ahead in two steps, as each address is in the one
            // fetched before it.
            if (i + 2 * kAhead < blocks_.size()) {
                __builtin_prefetch(blocks_[i + 2 * kAhead]);
                if (last_[i + 2 * kAhead]) __builtin_prefetch(last_[i + 2 * kAhead]);
            }
            if (i + kAhead < blocks_.size()) {
                if (Node first = blocks_[i + kAhead]->first) __builtin_prefetch(first);
                if (last_[i + kAhead] && last_[i + kAhead]->prev)
                    __builtin_prefetch(last_[i + kAhead]->prev);
            }
            Thread(i);
        }
    }

  private:
    struct Preds {
        int count = 0;
        Block only = nullptr;
    };
    std::vector<Block> blocks_;
    bool numbered_ = true;
    std::unordered_map<Block, int> index_;
    // By block: its last live instruction, made once and kept as threading
    // changes the block, since reading it anew means a miss per block.
    std::vector<Node> last_;
    std::vector<signed char> last_op_;  // its opcode, -1 with none
    std::vector<Preds> preds_;
    std::unordered_map<Block, Preds> other_preds_;  // blocks outside the chain
    std::unordered_map<Block, Node> jumps_;  // the jump nodes made, by target

    // The position of b in the chain, or -1.
    int Index(Block b) const {
        if (numbered_) {
            std::size_t i = static_cast<std::size_t>(b->num) - 1;
            return b->num > 0 && i < blocks_.size() && blocks_[i] == b ? static_cast<int>(i) : -1;
        }
        auto it = index_.find(b);
        return it == index_.end() ? -1 : it->second;
    }

    // b's last live instruction and its opcode (-1 with none).
    Node Last(Block b, int *op) const {
        int i = Index(b);
        if (i >= 0) {
            *op = last_op_[i];
            return last_[i];
        }
        Node last = LastLive(b);
        *op = last ? last->op : -1;
        return last;
    }

    void AddEdge(Block from, Block to) {
        if (!to) return;
        int i = Index(to);
        Preds &p = i >= 0 ? preds_[i] : other_preds_[to];
        p.count++;
        p.only = from;
    }

    void NoteEdges(std::size_t i) {
        Block b = blocks_[i];
        Node last = last_[i] = LastLive(b);
        last_op_[i] = last ? last->op : -1;
        if (last && OpIsCondBranch(last->op)) {
            AddEdge(b, last->jump_target);
            AddEdge(b, FallThrough(b));
            return;
        }
        AddEdge(b, OnlySuccessor(b, last));
    }

    // The single block control comes from into b, or null.
    Block OnlyPredecessor(Block b) const {
        if (b->kind == blockProc) return nullptr;  // the frame is made there
        int i = Index(b);
        const Preds *p = nullptr;
        if (i >= 0) {
            p = &preds_[i];
        } else if (auto it = other_preds_.find(b); it != other_preds_.end()) {
            p = &it->second;
        }
        return p && p->count == 1 ? p->only : nullptr;
    }

    // Whether the edge from q into b holds only when register r equals a
    // constant: the taken side of beq, the fall-through of bneq.
    bool EdgeProves(Block q, Block b, int r, int *value) const {
        int op;
        Node c = Last(q, &op);
        if (!OpIsCondBranch(op)) return false;
        bool taken = c->jump_target == b, falls = FallThrough(q) == b;
        if (taken == falls) return false;
        if (!(c->op == zukBeq ? taken : c->op == zukBneq && falls)) return false;
        for (auto [reg, k] : {std::pair{c->x, c->y}, std::pair{c->y, c->x}})
            if (InRegister(reg) && reg->reg == r && IsConst(k)) {
                *value = k->val;
                return true;
            }
        return false;
    }

    // The value register r holds when b ends, when it is known.
    bool ValueAtEnd(Block b, int r, int *value) {
        int budget = kScanBudget;
        for (int hop = 0; hop < kMaxHops; hop++) {
            for (Node n = b->last; n; n = n->prev) {
                if (--budget < 0) return false;
                Effect e = EffectOn(n, r, value);
                if (e != Effect::kKeeps) return e == Effect::kConstant;
            }
            Block q = OnlyPredecessor(b);
            if (!q) return false;
            if (EdgeProves(q, b, r, value)) return true;
            b = q;
        }
        return false;
    }

    bool OperandAtEnd(Block b, Node o, int *value) {
        if (IsConst(o)) {
            *value = o->val;
            return true;
        }
        return InRegister(o) && ValueAtEnd(b, o->reg, value);
    }

    // Whether the test t goes to its target when reached from the end of
    // `from`, into *taken; false when that is not known.
    bool Decide(Block from, Node t, bool *taken) {
        int a, b;
        if (IsConst(t->x) && IsConst(t->y)) return false;  // the back end decides those
        if (!OperandAtEnd(from, t->x, &a) || !OperandAtEnd(from, t->y, &b)) return false;
        *taken = BranchTaken(t->op, a, b);
        return true;
    }

    // The test a block ending in `last` consists of (it writes nothing
    // else), or null.
    static Node OnlyTest(Node last, int op) {
        // A compare and branch; the count register's branches are no test.
        if (op < zukBeq || op > zukBge || !last->jump_target) return nullptr;
        for (Node n = last->prev; n; n = n->prev)
            if (!Silent(n)) return nullptr;
        return last;
    }

    static bool WritesNothing(Block b) {
        for (Node n = b->first; n; n = n->next)
            if (!Silent(n) && n->op != zukBr) return false;
        return true;
    }

    // The copies within one register that b holds: they write nothing,
    // but they say which value the register holds from there on.
    static void NoteCopies(Block b, std::vector<Node> &copies) {
        for (Node n = b->first; n; n = n->next)
            if (n->op == zukMove && !n->deleted && n->y && n->y->reg >= 0) copies.push_back(n);
    }

    // Where control leaving `from` for `to` ends up after the tests on the
    // way that its registers decide; null when it reaches none.  `copies`
    // gets the copies on the way there.
    Block Destination(Block from, Block to, std::vector<Node> &copies) {
        Block decided = nullptr;
        std::size_t before_decided = 0;
        for (int hop = 0; hop < kMaxHops && to && to->kind != blockProc; hop++) {
            int op;
            Node last = Last(to, &op);
            if (Node t = OnlyTest(last, op)) {
                bool taken;
                if (!Decide(from, t, &taken)) break;
                NoteCopies(to, copies);
                to = taken ? t->jump_target : FallThrough(to);
                decided = to;
                before_decided = copies.size();
            } else if (WritesNothing(to)) {
                NoteCopies(to, copies);
                to = OnlySuccessor(to, last);
            } else {
                break;
            }
            if (copies.size() > kMaxCopies) break;
        }
        copies.resize(before_decided);
        return decided;
    }

    Node JumpTo(Block target) {
        Node &j = jumps_[target];
        if (!j) {
            j = AddToList(&globscope, nullptr);
            j->mode = CSGJmp;
            j->jump_target = target;
        }
        return j;
    }

    void Thread(std::size_t i) {
        Block b = blocks_[i];
        int op = last_op_[i];
        if (op >= 0 && (OpIsCondBranch(op) || Exits(op))) return;
        Node last = last_[i];
        // A branch the list ends with is the one to change; a dead one
        // would stand in front of a new jump.
        if (b->last && b->last != last && OpIsBranch(b->last->op)) return;
        Block next = OnlySuccessor(b, last);
        if (!next) return;
        std::vector<Node> copies;
        Block to = Destination(b, next, copies);
        if (!to || to == next) return;
        // The skipped copies, made at the end of b: the values keep their
        // definitions on the new way, which the listings and the
        // allocation's checks read.
        for (Node c : copies) {
            Node n = InsertInstruction(b, BeforeLastBranch, zukMove, c->x, c->y);
            n->type = c->type;
            SetSourceLine(n, SourceLine(c));
        }
        if (last && last->op == zukBr) last->x = JumpTo(to);
        else InsertInstruction(b, End, zukBr, JumpTo(to), nullptr);
        last_[i] = LastLive(b);
        last_op_[i] = last_[i]->op;
        b->fail = nullptr;
        b->branch = to;
    }
};

}  // namespace

void zukThreadJumps() {
    zukPrint(zukProgress, "OPTIMIZING: Threading jumps past tests of known registers...\n");
    Threader().Run();
}
