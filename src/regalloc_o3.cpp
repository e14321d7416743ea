// The -O3 register allocator.
//
// Requires: phi functions removed (their moves at the ends of the
// predecessors), blocks in layout order, branch targets set.  Works on the
// instructions as the back end will write them: liveness by backward
// dataflow over the real control flow (branches, fall-through, returns),
// an interference graph whose first 32 nodes are the registers
// themselves, conservative (Briggs/George) coalescing of every copy the
// code makes (phi moves, arguments, results, return values), then
// simplify/select colouring.  Values not live across a call may take the
// volatile registers; the calls and runtime routines clobber those.
//
// Keeps: the instructions.  Leaves `reg` = a register number on every
// value that is needed, -1 on the rest (dead computations, copies and phi
// versions nothing reads), which the back end leaves out.  A procedure
// that does not fit the registers falls back to the plain allocator.
#include "regalloc_o3.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "opcodes.h"
#include "register_allocate.h"
#include "scanner.h"

namespace {

using Bits = std::vector<uint64_t>;

const int kRegs = 32;  // node ids 0..31 are the registers
// Registers handed out, in the order tried: the volatile ones first (no
// save needed), then the callee-saved ones.  r0 (not a base register),
// r9, r10, r12 and r13 are the back end's scratch, r1 the stack, r2 the
// system's, r14 the base of the globals.
const int kOrder[] = {3,  4,  5,  6,  7,  8,  11, 31, 30, 29, 28, 27,
                      26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15};
const int kColours = sizeof kOrder / sizeof kOrder[0];
const unsigned kVolatile = 0x3FF9u;  // r0, r3..r13
const unsigned kCalleeSaved = 0xFFFF8000u;  // r15..r31

// Beyond these the graph would take too much memory: the plain
// allocator, which has sparse forms, takes the procedure.
const int kMaxNodes = 12000;
const size_t kMaxValues = kMaxNodes - kRegs;
const size_t kAhead = 4;  // blocks read ahead of the one gathered
const size_t kRecordsAhead = 16;  // nodes of a list asked for ahead of the one read
const long long kMaxLiveWords = 1LL << 24;

std::unordered_map<Block, unsigned> saved_of;
// Variables addressed, never held; a node may be listed more than once.
// Listed once each while `mark` holds shared_mark (a stamp, not a hash set).
std::vector<Node> shared_vars;
unsigned shared_mark;

// A global, or an array or struct addressed where it lives: the back end
// reaches it through its address, so it never needs a register.
bool IsSharedVar(Node o) {
    if (o->mode != CSGVar || o->master != o || o->symbol->parameter) return false;
    return o->lev == 0 ||
           (o->type && (o->type->form == CSGArray || o->type->form == CSGStruct));
}

bool IsValue(Node o) {
    if (!o) return false;
    if (!(o->mode == CSGInstr || (o->master && o->master->mode == CSGVar)))
        return false;
    if (IsSharedVar(o)) {
        if (o->mark != shared_mark) {
            o->mark = shared_mark;
            shared_vars.push_back(o);
        }
        return false;
    }
    return true;
}

// The value operands the back end reads, in order; is_value judges them.
template <class IsValueF>
int Operands(Node n, Node out[2], IsValueF is_value) {
    int k = 0;
    if (OpOperands(n->op) == 1) {
        if (is_value(n->x)) out[k++] = n->x;
    } else if (OpOperands(n->op) == 2) {
        if (is_value(n->x)) out[k++] = n->x;
        if (n->op != zukMove && is_value(n->y)) out[k++] = n->y;
    }
    return k;
}

// One instruction as the liveness walk sees it.
enum { kPlain, kJump, kCond, kExit };
struct Step {
    int op;
    int kind = kPlain;
    int target = -1;   // block index of a branch's target
    int def = -1;      // value id written
    int src = -1;      // a copy's source: shares the value with def
    int use[2] = {-1, -1};
    int arg_reg = -1;  // an argument register written (zukParam)
    int call_args = 0; // argument registers a call reads
    unsigned clobber = 0;
};

// A copy between two values (or a value and a register), with the loop
// nesting of its block: copies in deeper loops are coalesced first.
const int kMaxNesting = 8;
struct Move {
    int a, b;
    int nesting;  // 0 .. kMaxNesting
};

// Edges between two values are kept as lists and a bit matrix; the
// registers a value interferes with as one word of bits instead (a call
// links every volatile register with every value live across it, and no
// pass ever reads a register's own list).  A value's degree counts both.
struct Graph {
    int n = 0, words = 0;
    Bits bits;
    std::vector<std::vector<int>> adj;  // value neighbours of each value
    std::vector<unsigned> regs;         // registers linked with each value
    std::vector<int> degree;
    // How many value classes have a degree of kColours or more: kept as
    // degrees change and classes merge, it bounds every count of
    // significant neighbours from above.
    int significant = 0;

    // The lists are emptied, not freed: the next procedure fills them
    // again without asking for memory.  The matrix is cleared through the
    // lists, bit by bit: each set bit is an entry of one, and clearing all
    // n * n / 64 words instead would cost a large procedure more than its
    // whole graph.  A small matrix with more entries than words is cleared
    // in one sweep instead.
    void init(int nodes) {
        size_t entries = 0, used = static_cast<size_t>(n) * words;
        for (int i = kRegs; i < n && entries < used; i++) entries += adj[i].size();
        if (entries >= used) {
            std::fill_n(bits.begin(), used, 0);
        } else {
            for (int i = kRegs; i < n; i++)
                for (int t : adj[i]) bits[static_cast<size_t>(i) * words + t / 64] = 0;
        }
        n = nodes;
        words = (nodes + 63) / 64;
        if (bits.size() < static_cast<size_t>(n) * words) bits.resize(static_cast<size_t>(n) * words);
        if (adj.size() < static_cast<size_t>(n)) adj.resize(n);
        for (int i = 0; i < n; i++) adj[i].clear();
        regs.assign(n, 0);
        degree.assign(n, 0);
        significant = 0;
    }
    void add_degree(int v, int d) {
        int before = degree[v] >= kColours;
        degree[v] += d;
        significant += (degree[v] >= kColours) - before;
    }
    bool linked(int a, int b) const {
        if (a < kRegs) return b >= kRegs && ((regs[b] >> a) & 1);
        if (b < kRegs) return (regs[a] >> b) & 1;
        return (bits[static_cast<size_t>(a) * words + b / 64] >> (b % 64)) & 1;
    }
    // Links value v with the registers of mask.
    void link_regs(int v, unsigned mask) {
        unsigned added = mask & ~regs[v];
        if (!added) return;
        regs[v] |= added;
        add_degree(v, __builtin_popcount(added));
    }
    void link(int a, int b) {
        if (a == b || (a < kRegs && b < kRegs)) return;
        if (a < kRegs) return link_regs(b, 1u << a);
        if (b < kRegs) return link_regs(a, 1u << b);
        if (linked(a, b)) return;
        bits[static_cast<size_t>(a) * words + b / 64] |= 1ull << (b % 64);
        bits[static_cast<size_t>(b) * words + a / 64] |= 1ull << (a % 64);
        adj[a].push_back(b);
        adj[b].push_back(a);
        add_degree(a, 1);
        add_degree(b, 1);
    }
};

template <class F>
void EachMember(const uint64_t *s, int words, F f) {
    for (int w = 0; w < words; w++)
        for (uint64_t m = s[w]; m; m &= m - 1)
            f(64 * w + __builtin_ctzll(m));
}

void Add(uint64_t *s, int i) { s[i / 64] |= 1ull << (i % 64); }
void Del(uint64_t *s, int i) { s[i / 64] &= ~(1ull << (i % 64)); }

// An instruction the walks read, with the value operands the back end
// reads in it: worked out once, since every walk asks for them.  The
// slots of the instruction and its operands are kept too, so that marking
// and the steps read this record instead of the nodes, which in a large
// procedure are seldom in the cache.
struct Instr {
    Node n;
    Node ops[2];
    int k;
    int op;               // n's
    int slot = -1;        // n's own (an instruction's), or -1
    int op_slot[2];       // the slots of ops
    int dest_slot = -1;   // a copy's: its destination's, when that is a value
    bool pure_here = false;  // a computation whose block is in the procedure
};

// What the allocator keeps of each node it meets, in one record.
struct Slot {
    Node node;
    int id = -1;         // node id, -1 while not needed
    int def = -1;        // the entry in instrs that defines it, or -1
    bool noted = false;  // listed among the values met
    bool surely = false; // needed, as far as the instructions read so far tell
    int last_move = -1;  // the last copy into it read so far (see Surely)
};

// The graph and the tables that grow with a procedure, kept from one
// procedure to the next: with thousands of small procedures, making them
// anew for each allocated and freed every list again; reused, the lists
// keep their memory.  Per-block lists are flat, each block's part found
// through a table of starts.
struct Tables {
    Graph graph;
    std::vector<Instr> instrs;          // the live instructions, in layout order
    std::vector<size_t> instr_start;    // by block: its first entry in instrs
    std::vector<Step> steps;
    std::vector<size_t> step_start;     // by block: its first step
    Bits in;                            // by block: words_ words live on entry
    Bits live;                          // the set a walk carries
    Bits at_entry;
    std::vector<char> queued;
    std::vector<int> ring;              // the liveness work list
    std::vector<std::vector<int>> preds;
    std::vector<Block> blocks;
    std::unordered_map<Block, int> index;
    std::vector<Node> all, values, params;
    std::vector<Slot> slots;
    std::vector<int> slot_work;
    std::vector<std::pair<int, int>> moves;  // destination slot, the copy's instrs entry
    std::vector<int> earlier_move;      // by entry of moves: the one before into its slot
    std::vector<int> moves_into;
    std::vector<size_t> moves_from, at;
    std::vector<Move> copies, sorted;
    std::vector<int> depth, members;
    // Colouring: classes, their neighbour lists, the simplify state.
    std::vector<int> rep, colour, stamp, degree, low, order, heap_of;
    std::vector<char> removed;
    std::vector<int> nbr;
    std::vector<size_t> nbr_start;
    std::vector<std::pair<int, int>> high;
    std::vector<std::vector<int>> partners;
};

class Allocator {
public:
    Allocator(Block t, Block e, Tables &tables)
        : entry_(t), blocks_(tables.blocks), index_(tables.index), all_(tables.all),
          slots_(tables.slots), values_(tables.values), t_(tables), graph_(tables.graph) {
        blocks_.clear();
        index_.clear();
        all_.clear();
        slots_.clear();
        values_.clear();
        // Blocks are numbered 1, 2, ... in layout order before allocation,
        // so a block's index is its number less the entry's; the map is
        // kept only for a chain numbered otherwise.
        numbered_ = true;
        for (Block b = t;; b = b->link) {
            if (b->num != t->num + static_cast<int>(blocks_.size())) numbered_ = false;
            blocks_.push_back(b);
            if (b == e) break;
        }
        if (!numbered_)
            for (size_t i = 0; i < blocks_.size(); i++) index_[blocks_[i]] = static_cast<int>(i);
        // The parameters, in heading order: they follow the procedure's
        // node on the symbol list, each with the entry block as its block,
        // so the list itself is not walked.
        t_.params.clear();
        if (Node proc = t->vars)
            for (Node p = proc->symbol->dsc; p && p->symbol && p->symbol->parameter && p->block == t;
                 p = p->next)
                if (p->mode == CSGVar) t_.params.push_back(p);
        if (!t_.params.empty()) params_ = &t_.params;
    }

    // False when the procedure must go to the plain allocator.
    bool Run() {
        if (!Gather()) return false;
        if (!MarkNeeded()) return false;
        nodes_ = kRegs + static_cast<int>(values_.size());
        words_ = (nodes_ + 63) / 64;
        if (static_cast<long long>(blocks_.size()) * words_ > kMaxLiveWords)
            return false;
        MakeSteps();
        Liveness();
        for (bool coalesce : {true, false}) {
            graph_.init(nodes_);
            if (!Interference()) return false;
            if (Colour(coalesce)) {
                zukPrint(zukProgress, "COMPILING: Coloring %i registers\n",
                         static_cast<int>(values_.size()));
                Finish();
                return true;
            }
        }
        return false;
    }

    // Nodes the plain allocator may number here, for renumbering.
    const std::vector<Node> &AllValues() const { return all_; }

private:
    Block entry_;
    std::vector<Block> &blocks_;
    bool numbered_ = true;
    std::unordered_map<Block, int> &index_;
    std::vector<Node> &all_;           // every value operand or destination
    // The nodes this procedure's walk has met get a slot: `mark` holds
    // mark_ and `ind` the slot, instead of a hash map keyed by the node
    // for each of the tables below.
    unsigned mark_ = NewNodeMark();
    std::vector<Slot> &slots_;
    const std::vector<Node> *params_ = nullptr;
    std::vector<Node> &values_;         // node id - kRegs -> value
    Tables &t_;
    int nodes_ = 0, words_ = 0;
    Graph &graph_;
    bool counting_ = false;  // Surely is applied to each instruction gathered
    size_t surely_ = 0;      // the values it has found

    bool HasSlot(Node v) const { return v->mark == mark_; }

    int SlotOf(Node v) {
        if (!HasSlot(v)) {
            v->mark = mark_;
            v->ind = static_cast<int>(slots_.size());
            slots_.push_back({v});
        }
        return v->ind;
    }

    // IsValue, answered without reading the node's variable, symbol and
    // type again when the node has a slot: only values get one.
    bool Value(Node v) { return v && (HasSlot(v) || IsValue(v)); }

    int ValueOperands(Node n, Node out[2]) {
        return Operands(n, out, [this](Node v) { return Value(v); });
    }

    // v's slot, with v listed among the values met (once, in the order
    // first met).
    int Note(Node v) {
        int slot = SlotOf(v);
        if (!slots_[slot].noted) {
            slots_[slot].noted = true;
            all_.push_back(v);
        }
        return slot;
    }

    // The index of block b in this procedure, or -1.
    int Index(Block b) const {
        if (numbered_) {
            long long i = static_cast<long long>(b->num) - entry_->num;
            return i >= 0 && i < static_cast<long long>(blocks_.size()) && blocks_[i] == b
                       ? static_cast<int>(i)
                       : -1;
        }
        auto it = index_.find(b);
        return it == index_.end() ? -1 : it->second;
    }

    // Lists the live instructions and the values met.  False when the
    // instructions read so far already need more values than the graph
    // takes (see Surely): then the rest is only read for its values, which
    // the plain allocator's colours are renumbered through.
    bool Gather() {
        std::vector<Instr> &instrs = t_.instrs;
        std::vector<std::pair<int, int>> &moves = t_.moves;
        instrs.clear();
        moves.clear();
        t_.earlier_move.clear();
        t_.slot_work.clear();
        counting_ = false;
        surely_ = 0;
        t_.instr_start.assign(blocks_.size() + 1, 0);
        for (size_t bi = 0; bi < blocks_.size(); bi++) {
            Block b = blocks_[bi];
            t_.instr_start[bi] = instrs.size();
            // Each block's instructions are a chain of misses; the first of
            // a block well ahead, asked for now, arrives while this one is read.
            if (bi + kAhead < blocks_.size() && blocks_[bi + kAhead]->first)
                __builtin_prefetch(blocks_[bi + kAhead]->first);
            for (Node n = b->first; n; n = n->next) {
                zukFetchAhead(n);
                if (!n->deleted) {
                    int at = static_cast<int>(instrs.size());
                    Instr &in = instrs.emplace_back();
                    in.n = n;
                    in.op = n->op;
                    in.k = ValueOperands(n, in.ops);
                    for (int i = 0; i < in.k; i++) in.op_slot[i] = Note(in.ops[i]);
                    // An instruction is a value whether or not it is used:
                    // its slot is made now, while its record is at hand,
                    // though it is listed only once met as an operand.
                    if (n->mode == CSGInstr) {
                        in.slot = SlotOf(n);
                        slots_[in.slot].def = at;
                        in.pure_here = OpIsPure(in.op) && Index(n->block) >= 0;
                    }
                    if (n->op == zukMove && Value(n->y)) {
                        in.dest_slot = Note(n->y);
                        moves.push_back({in.dest_slot, at});
                    }
                    if (counting_) Surely(at);
                }
                if (n == b->last) break;
            }
            // Surely counts slots, so it has nothing to say before they are
            // more than the graph takes: small procedures never pay for it.
            if (!counting_ && slots_.size() > kMaxValues) {
                counting_ = true;
                for (size_t at = 0; at < instrs.size(); at++) Surely(at);
            }
            if (surely_ > kMaxValues) {
                NoteValues(bi + 1);
                return false;
            }
        }
        t_.instr_start[blocks_.size()] = instrs.size();
        // The moves into each slot, in the order met: counted, then placed.
        std::vector<size_t> &from = t_.moves_from;
        from.assign(slots_.size() + 1, 0);
        for (auto [slot, mv] : moves) from[slot + 1]++;
        for (size_t i = 1; i < from.size(); i++) from[i] += from[i - 1];
        t_.moves_into.resize(moves.size());
        t_.at.assign(from.begin(), from.end() - 1);
        for (auto [slot, at] : moves) t_.moves_into[t_.at[slot]++] = at;
        return true;
    }

    // The values that instrs[at] shows to be needed, with those before it,
    // by the rules of MarkNeeded, each counted once in surely_:
    // a part of what MarkNeeded will find, so once they are more than the
    // graph takes, so are those, and the rest need not be gathered.  Each
    // rule is applied when the later of its two ends is read: an
    // instruction needed before it is met, a copy into a value needed
    // before the copy is.
    void Surely(size_t at) {
        const std::vector<Instr> &instrs = t_.instrs;
        std::vector<int> &work = t_.slot_work;
        auto need = [&](int slot) {
            if (slots_[slot].surely) return;
            slots_[slot].surely = true;
            surely_++;
            work.push_back(slot);
        };
        const Instr &in = instrs[at];
        if (in.op != zukMove && !OpIsPure(in.op))
            for (int i = 0; i < in.k; i++) need(in.op_slot[i]);
        if (in.slot >= 0 && slots_[in.slot].surely && in.pure_here)
            for (int i = 0; i < in.k; i++) need(in.op_slot[i]);
        if (in.dest_slot >= 0) {
            Slot &dest = slots_[in.dest_slot];
            t_.earlier_move.push_back(dest.last_move);
            dest.last_move = static_cast<int>(t_.earlier_move.size()) - 1;
            if (dest.surely && in.k) need(in.op_slot[0]);
        }
        while (!work.empty()) {
            const Slot &s = slots_[work.back()];
            work.pop_back();
            if (s.def >= 0 && instrs[s.def].pure_here)
                for (int i = 0; i < instrs[s.def].k; i++) need(instrs[s.def].op_slot[i]);
            for (int m = s.last_move; m >= 0; m = t_.earlier_move[m]) {
                const Instr &copy = instrs[t_.moves[m].second];
                if (copy.k) need(copy.op_slot[0]);
            }
        }
    }

    // The values of blocks from bi on listed as Gather lists them, and the
    // variables addressed among their operands, without the rest of its work.
    void NoteValues(size_t bi) {
        for (; bi < blocks_.size(); bi++) {
            Block b = blocks_[bi];
            if (bi + kAhead < blocks_.size() && blocks_[bi + kAhead]->first)
                __builtin_prefetch(blocks_[bi + kAhead]->first);
            for (Node n = b->first; n; n = n->next) {
                zukFetchAhead(n);
                if (!n->deleted) {
                    Node ops[2];
                    int k = ValueOperands(n, ops);
                    for (int i = 0; i < k; i++) Note(ops[i]);
                    if (n->op == zukMove && Value(n->y)) Note(n->y);
                }
                if (n == b->last) break;
            }
        }
    }

    // Marks the values that an effect needs (a store, branch, argument,
    // call, output or return) and, through them, what those are computed
    // from.  Copies into versions nothing needs, dead phi versions among
    // them, and computations nothing needs get no register.  False as soon
    // as they are more than the graph takes: the plain allocator takes the
    // procedure, and marking the rest would be wasted.
    bool MarkNeeded() {
        std::vector<int> &work = t_.slot_work;
        const std::vector<Instr> &instrs = t_.instrs;
        work.clear();
        auto need_slot = [&](Node v, int slot) {
            if (slots_[slot].id >= 0) return;
            slots_[slot].id = kRegs + static_cast<int>(values_.size());
            values_.push_back(v);
            work.push_back(slot);
        };
        auto need = [&](Node v) {
            if (v) need_slot(v, SlotOf(v));
        };
        auto too_many = [&] { return kRegs + static_cast<int>(values_.size()) > kMaxNodes; };
        for (const Instr &in : instrs)
            if (in.op != zukMove && !OpIsPure(in.op))
                for (int i = 0; i < in.k; i++) need_slot(in.ops[i], in.op_slot[i]);
        if (too_many()) return false;
        const std::vector<size_t> &from = t_.moves_from;
        while (!work.empty()) {
            if (too_many()) return false;
            size_t slot = static_cast<size_t>(work.back());
            work.pop_back();
            if (int at = slots_[slot].def; at >= 0) {
                // An instruction of this procedure: its record tells.
                const Instr &in = instrs[at];
                if (in.pure_here)
                    for (int i = 0; i < in.k; i++) need_slot(in.ops[i], in.op_slot[i]);
            } else if (Node v = slots_[slot].node; v->mode == CSGInstr && !v->deleted &&
                                                      OpIsPure(v->op) && Index(v->block) >= 0) {
                Node ops[2];
                int k = ValueOperands(v, ops);
                for (int i = 0; i < k; i++) need(ops[i]);
            }
            if (slot + 1 < from.size())  // slots made since have none
                for (size_t m = from[slot]; m < from[slot + 1]; m++) {
                    const Instr &copy = instrs[t_.moves_into[m]];
                    if (copy.k) need_slot(copy.ops[0], copy.op_slot[0]);  // its source
                }
        }
        return !too_many();
    }

    int Id(Node v) const { return HasSlot(v) ? slots_[v->ind].id : -1; }
    int IdOf(int slot) const { return slots_[slot].id; }
    int OwnId(const Instr &in) const { return in.slot >= 0 ? IdOf(in.slot) : Id(in.n); }

    void MakeSteps() {
        size_t nblocks = blocks_.size();
        std::vector<Step> &steps = t_.steps;
        std::vector<int> &depth = t_.depth;
        steps.clear();
        t_.step_start.assign(nblocks + 1, 0);
        if (t_.preds.size() < nblocks) t_.preds.resize(nblocks);
        for (size_t bi = 0; bi < nblocks; bi++) t_.preds[bi].clear();
        depth.assign(nblocks + 1, 0);
        int args = 0;  // as the back end counts them: reset by each call
        for (size_t bi = 0; bi < nblocks; bi++) {
            t_.step_start[bi] = steps.size();
            for (size_t ii = t_.instr_start[bi]; ii < t_.instr_start[bi + 1]; ii++) {
                const Instr &in = t_.instrs[ii];
                Node n = in.n;
                Step s;
                int op = s.op = in.op;
                if (op == zukMove) {
                    s.def = in.dest_slot >= 0 ? IdOf(in.dest_slot) : -1;
                    if (s.def < 0) continue;  // nothing reads the copy
                    if (in.k) s.src = IdOf(in.op_slot[0]);
                } else if (OpIsPure(op)) {
                    s.def = OwnId(in);
                    if (s.def < 0) continue;  // left out by the back end
                } else if (op == zukBsr || op == zukRead) {
                    s.def = OwnId(in);
                }
                for (int i = 0; i < in.k; i++) s.use[i] = IdOf(in.op_slot[i]);
                s.clobber = zukO3Clobbers(op);
                if (op == zukParam) {
                    if (args <= 4) {
                        s.arg_reg = 3 + args;
                        s.src = s.use[0];
                    }
                    args++;
                } else if (op == zukBsr) {
                    s.call_args = args < 5 ? args : 5;
                    args = 0;
                }
                if (OpIsCondBranch(op) && n->jump_target) {
                    // Two constants decide it now; both ways stay possible here.
                    s.target = Index(n->jump_target);
                    if (s.target >= 0) s.kind = kCond;
                } else if (op == zukBr) {
                    s.kind = kJump;
                    s.target = n->x ? Index(n->x->jump_target) : -1;
                    if (s.target < 0) s.kind = kExit;
                } else if (op == zukEarlyRet || op == zukRet || op == zukHCF) {
                    s.kind = kExit;
                }
                if (s.target >= 0) {
                    t_.preds[s.target].push_back(static_cast<int>(bi));
                    if (s.target <= static_cast<int>(bi)) {  // a back edge
                        depth[s.target]++;
                        depth[bi + 1]--;
                    }
                }
                steps.push_back(s);
            }
            t_.step_start[bi + 1] = steps.size();
            if (FallsThrough(bi)) t_.preds[bi + 1].push_back(static_cast<int>(bi));
        }
        for (size_t i = 1; i < depth.size(); i++) depth[i] += depth[i - 1];
    }

    bool FallsThrough(size_t bi) const {
        if (bi + 1 >= blocks_.size()) return false;
        size_t first = t_.step_start[bi], end = t_.step_start[bi + 1];
        if (first == end) return true;
        int kind = t_.steps[end - 1].kind;
        return kind != kJump && kind != kExit;
    }

    uint64_t *In(size_t bi) { return &t_.in[bi * words_]; }

    // Block bi backwards from what its fall-through successor needs, into
    // t_.live.  With a graph, every definition and clobber is linked with
    // what is live after it; false when a register that holds an argument
    // is clobbered before its call, or when more values are live at once
    // than there are registers for them (then colouring cannot succeed).
    template <bool kGraph>
    bool Walk(size_t bi) {
        uint64_t *live = t_.live.data();
        const int words = words_;
        if (FallsThrough(bi)) std::copy_n(In(bi + 1), words, live);
        else std::fill_n(live, words, 0);
        for (size_t i = t_.step_start[bi + 1]; i-- > t_.step_start[bi];) {
            const Step &s = t_.steps[i];
            if (s.kind == kJump) std::copy_n(In(s.target), words, live);
            else if (s.kind == kCond) {
                const uint64_t *in = In(s.target);
                for (int w = 0; w < words; w++) live[w] |= in[w];
            } else if (s.kind == kExit) std::fill_n(live, words, 0);
            // False when more values are live at once than registers.
            auto define = [&](int d) {
                if (kGraph) {
                    int together = 1;
                    EachMember(live, words, [&](int v) {
                        if (v != s.src) graph_.link(d, v);
                        if (v >= kRegs && v != d && v != s.src) together++;
                    });
                    if (together > kColours) return false;
                }
                Del(live, d);
                return true;
            };
            if (s.def >= 0 && !define(s.def)) return false;
            if (s.arg_reg >= 0 && !define(s.arg_reg)) return false;
            if (kGraph && s.clobber) {
                int across = 0;
                EachMember(live, words, [&](int v) { across += v >= kRegs; });
                if (across > __builtin_popcount(kCalleeSaved)) return false;
                // An argument register the call overwrites before reading.
                if (static_cast<unsigned>(live[0]) & s.clobber) return false;
                EachMember(live, words, [&](int v) {
                    if (v >= kRegs) graph_.link_regs(v, s.clobber);
                });
            }
            if (s.use[0] >= 0) Add(live, s.use[0]);
            if (s.use[1] >= 0) Add(live, s.use[1]);
            for (int a = 0; a < s.call_args; a++) Add(live, 3 + a);
        }
        return true;
    }

    void Liveness() {
        size_t nblocks = blocks_.size();
        t_.in.assign(nblocks * words_, 0);
        t_.live.assign(words_, 0);
        // A block is queued at most once at a time, so a ring of one entry
        // per block holds the work list.
        std::vector<char> &queued = t_.queued;
        std::vector<int> &ring = t_.ring;
        queued.assign(nblocks, 1);
        ring.resize(nblocks);
        size_t head = 0, count = 0;
        for (size_t i = nblocks; i-- > 0;) ring[count++] = static_cast<int>(i);
        while (count > 0) {
            int b = ring[head];
            head = head + 1 == nblocks ? 0 : head + 1;
            count--;
            queued[b] = 0;
            Walk<false>(b);
            uint64_t *in = In(b);
            if (std::equal(in, in + words_, t_.live.begin())) continue;
            std::copy_n(t_.live.begin(), words_, in);
            for (int p : t_.preds[b])
                if (!queued[p]) {
                    queued[p] = 1;
                    ring[(head + count++) % nblocks] = p;
                }
        }
    }

    int Nesting(size_t bi) const { return std::clamp(t_.depth[bi], 0, kMaxNesting); }

    // The copies deepest first, each nesting in the order made: a stable
    // sort on nine keys, done by counting them.
    void SortByNesting() {
        std::vector<Move> &moves = t_.copies, &sorted = t_.sorted;
        size_t at[kMaxNesting + 2] = {};
        for (const Move &m : moves) at[kMaxNesting - m.nesting + 1]++;
        for (int k = 1; k <= kMaxNesting + 1; k++) at[k] += at[k - 1];
        sorted.resize(moves.size());
        for (const Move &m : moves) sorted[at[kMaxNesting - m.nesting]++] = m;
        moves.swap(sorted);
    }

    bool Interference() {
        std::vector<Move> &moves = t_.copies;
        moves.clear();
        for (size_t bi = 0; bi < blocks_.size(); bi++) {
            if (!Walk<true>(bi)) return false;
            int w = Nesting(bi);
            for (size_t i = t_.step_start[bi]; i < t_.step_start[bi + 1]; i++) {
                const Step &s = t_.steps[i];
                int op = s.op;
                if (op == zukMove && s.src >= 0) moves.push_back({s.src, s.def, w});
                if (s.arg_reg >= 0 && s.src >= 0) moves.push_back({s.src, s.arg_reg, w});
                if ((op == zukBsr || op == zukRead) && s.def >= 0)
                    moves.push_back({s.def, 3, w});
                if ((op == zukEarlyRet || op == zukWrite) && s.use[0] >= 0)
                    moves.push_back({s.use[0], 3, w});
            }
        }
        // Everything live at the entry, and every parameter, which the
        // entry defines all at once, is live together.
        Bits &at_entry = t_.at_entry;
        at_entry.assign(In(0), In(0) + words_);
        if (params_)
            for (size_t p = 0; p < params_->size(); p++) {
                int id = Id((*params_)[p]);
                if (id < 0) continue;
                Add(at_entry.data(), id);
                if (p <= 4) moves.push_back({id, static_cast<int>(3 + p), 0});
            }
        std::vector<int> &members = t_.members;
        members.clear();
        EachMember(at_entry.data(), words_, [&](int v) { members.push_back(v); });
        for (int a : members)
            for (int b : members) graph_.link(a, b);
        SortByNesting();
        return true;
    }

    int Find(int v) {
        std::vector<int> &rep = t_.rep;
        while (rep[v] != v) v = rep[v] = rep[rep[v]];
        return v;
    }

    // Find once the classes are final and flattened (in Colour).
    int Class(int v) const { return t_.rep[v]; }

    // Briggs: the merged node has fewer than kColours neighbours of
    // significant degree.  George (for a register a): every neighbour of b
    // already interferes with a, or is a register, or is of low degree.
    bool CanMerge(int a, int b, std::vector<int> &stamp, int mark) {
        if (a < kRegs) {
            if (graph_.significant == 0) return true;
            for (int t : graph_.adj[b]) {
                t = Find(t);
                if (t == a || t < kRegs || graph_.linked(t, a)) continue;
                if (graph_.degree[t] >= kColours) return false;
            }
            return true;
        }
        // Every register next to either counts; the lists name the values.
        int significant = __builtin_popcount(graph_.regs[a] | graph_.regs[b]);
        // Fewer entries than colours in all: no need to look at them.
        if (significant + graph_.adj[a].size() + graph_.adj[b].size() < kColours) return true;
        // The count only grows: the answer is no as soon as it reaches the
        // colours (Find's shortened paths keep every class as it was).
        if (significant >= kColours) return false;
        // Nor can more neighbours be significant than there are such classes.
        int others = graph_.significant - (graph_.degree[a] >= kColours) -
                     (graph_.degree[b] >= kColours);
        if (significant + others < kColours) return true;
        for (int side : {a, b})
            for (int t : graph_.adj[side]) {
                t = Find(t);
                if (t < kRegs || t == a || t == b || stamp[t] == mark) continue;
                stamp[t] = mark;
                int deg = graph_.degree[t];
                if (graph_.linked(t, a) && graph_.linked(t, b)) deg--;
                if (deg >= kColours && ++significant >= kColours) return false;
            }
        return true;
    }

    // The registers a class is linked with are those its list names
    // through Find, so a's take b's in one step.
    void Merge(int a, int b) {  // b joins a
        t_.rep[b] = a;
        // b is no class of its own from now on, and its degree stays.
        if (graph_.degree[b] >= kColours) graph_.significant--;
        for (int t : graph_.adj[b]) {
            t = Find(t);
            if (t == a || t < kRegs) continue;
            if (graph_.linked(a, t)) {
                graph_.add_degree(t, -1);
            } else {
                graph_.link(a, t);
                graph_.add_degree(t, -1);  // b itself leaves t
            }
        }
        if (a >= kRegs) graph_.link_regs(a, graph_.regs[b]);
    }

    void Coalesce() {
        std::vector<int> &stamp = t_.stamp;
        stamp.assign(nodes_, 0);
        int mark = 0;
        for (const Move &m : t_.copies) {
            int a = Find(m.a), b = Find(m.b);
            if (a == b) continue;
            if (b < kRegs) std::swap(a, b);
            if (b < kRegs) continue;  // two registers
            if (graph_.linked(a, b)) continue;
            if (!CanMerge(a, b, stamp, ++mark)) continue;
            Merge(a, b);
        }
    }

    // The distinct value classes next to each class, in the order its list
    // first names them: made once, since simplify and select each read
    // them, and the raw lists hold a class many times over after
    // coalescing.  The register classes next to it are its regs.
    void Neighbours() {
        std::vector<int> &nbr = t_.nbr, &stamp = t_.stamp;
        std::vector<size_t> &start = t_.nbr_start;
        nbr.clear();
        start.assign(nodes_ + 1, 0);
        stamp.assign(nodes_, -1);
        for (int v = kRegs; v < nodes_; v++) {
            start[v] = nbr.size();
            if (Class(v) != v) continue;
            for (int t : graph_.adj[v]) {
                t = Class(t);
                if (t < kRegs || t == v || stamp[t] == v) continue;
                stamp[t] = v;
                nbr.push_back(t);
            }
        }
        start[nodes_] = nbr.size();
    }

    bool Colour(bool coalesce) {
        std::vector<int> &rep = t_.rep, &colour = t_.colour;
        rep.resize(nodes_);
        for (int i = 0; i < nodes_; i++) rep[i] = i;
        if (coalesce) Coalesce();
        // The classes are final now: each node points straight at its
        // class, so the many lookups below are one load each instead of a
        // walk up the union-find tree.
        for (int i = 0; i < nodes_; i++) rep[i] = Find(i);
        colour.assign(nodes_, -1);
        for (int r = 0; r < kRegs; r++) colour[r] = r;
        Neighbours();
        const std::vector<int> &nbr = t_.nbr;
        const std::vector<size_t> &start = t_.nbr_start;

        // Simplify: take nodes of low degree first; when none is left, the
        // one of highest degree, hoping it still finds a colour.
        std::vector<int> &degree = t_.degree, &low = t_.low, &order = t_.order;
        std::vector<char> &removed = t_.removed;
        degree.assign(nodes_, 0);
        removed.assign(nodes_, 0);
        low.clear();
        order.clear();
        // A heap with the largest (degree, node) on top.
        using Entry = std::pair<int, int>;
        std::vector<Entry> &high = t_.high;
        high.clear();
        auto push = [&](Entry e) {
            high.push_back(e);
            std::push_heap(high.begin(), high.end());
        };
        int remaining = 0;
        for (int v = kRegs; v < nodes_; v++) {
            if (Class(v) != v) continue;
            int d = static_cast<int>(start[v + 1] - start[v]) +
                    __builtin_popcount(graph_.regs[v]);
            degree[v] = d;
            remaining++;
            if (d < kColours) low.push_back(v);
            else push({d, v});
        }
        while (remaining > 0) {
            int v = -1;
            while (!low.empty() && v < 0) {
                v = low.back();
                low.pop_back();
                if (removed[v]) v = -1;
            }
            while (v < 0 && !high.empty()) {
                // Entries keep the degree they were pushed with; a lower
                // one now goes back in with it (degrees only fall).
                std::pop_heap(high.begin(), high.end());
                Entry e = high.back();
                high.pop_back();
                if (removed[e.second]) continue;
                if (degree[e.second] == e.first) v = e.second;
                else if (degree[e.second] >= kColours) push({degree[e.second], e.second});
            }
            if (v < 0) break;
            removed[v] = 1;
            remaining--;
            order.push_back(v);
            for (size_t i = start[v]; i < start[v + 1]; i++) {
                int t = nbr[i];
                if (removed[t]) continue;
                degree[t]--;
                if (degree[t] == kColours - 1) low.push_back(t);
            }
        }

        // Partners of each class through its copies, for biased choice.
        std::vector<std::vector<int>> &partners = t_.partners;
        if (partners.size() < static_cast<size_t>(nodes_)) partners.resize(nodes_);
        for (int v = 0; v < nodes_; v++) partners[v].clear();
        for (const Move &m : t_.copies) {
            partners[Class(m.a)].push_back(m.b);
            partners[Class(m.b)].push_back(m.a);
        }
        for (size_t i = order.size(); i-- > 0;) {
            int v = order[i];
            unsigned taken = graph_.regs[v];
            for (size_t j = start[v]; j < start[v + 1]; j++) {
                int c = colour[nbr[j]];
                if (c >= 0) taken |= 1u << c;
            }
            int pick = -1;
            for (int p : partners[v]) {
                int c = colour[Class(p)];
                if (c >= 0 && !((taken >> c) & 1)) {
                    pick = c;
                    break;
                }
            }
            for (int k = 0; pick < 0 && k < kColours; k++)
                if (!((taken >> kOrder[k]) & 1)) pick = kOrder[k];
            if (pick < 0) return false;
            colour[v] = pick;
        }
        return true;
    }

    void Finish() {
        for (Node v : all_) v->reg = -1;
        // Instructions whose result nothing needs write no register, nor
        // do unused parameters.  Cleared before the values take their
        // colours, so that no node's slot has to be read to tell which.
        for (const Instr &in : t_.instrs)
            if (OpIsPure(in.op) || in.op == zukBsr || in.op == zukRead) in.n->reg = -1;
        if (params_)
            for (Node p : *params_) p->reg = -1;
        int most = -1;
        unsigned saved = 0;
        for (size_t i = 0; i < values_.size(); i++) {
            int c = t_.colour[Find(kRegs + static_cast<int>(i))];
            values_[i]->reg = c;
            if (c > most) most = c;
            if ((kCalleeSaved >> c) & 1) saved |= 1u << c;
        }
        entry_->regs_used = most + 1;
        saved_of[entry_] = saved;
    }
};

// The plain allocator's colours as registers: 0..14 are r16..r30, the rest
// spill slots.
void Renumber(Block t, const std::vector<Node> &values) {
    int most = -1;
    for (size_t i = 0; i < values.size(); i++) {
        // The records are far apart and seldom in the cache: asked for
        // some entries early, they arrive while those before are done.
        if (i + kRecordsAhead < values.size()) __builtin_prefetch(values[i + kRecordsAhead]);
        Node v = values[i];
        if (v->reg < 0) continue;
        if (v->reg > most) most = v->reg;
        v->reg = v->reg < 15 ? 16 + v->reg : kO3SpillBase + v->reg - 15;
    }
    unsigned saved = 0;
    for (int c = 0; c <= most && c < 15; c++) saved |= 1u << (16 + c);
    saved_of[t] = saved;
    t->regs_used = most < 0 ? 0 : most < 15 ? 16 + most + 1 : kO3SpillBase + most - 14;
}

}  // namespace

unsigned zukO3Clobbers(int op) {
    switch (op) {
    case zukBsr:
    case zukRead:
    case zukWrite:
    case zukWrl:
        return kVolatile;
    default:  // the remainder is computed inline, in r12 and r13

        return 0;
    }
}

unsigned zukO3SavedRegisters(Block proc) {
    auto it = saved_of.find(proc);
    return it == saved_of.end() ? 0 : it->second;
}

void zukAllocateRegistersO3(Block root) {
    zukPrint(zukProgress, "OPTIMIZING: Allocating registers with copy coalescing...\n");
    saved_of.clear();
    shared_vars.clear();
    shared_mark = NewNodeMark();
    Tables tables;
    for (Block t = root; t; t = t->link) {
        if (t->kind != blockProc) continue;
        Block e = t;
        while (e->link && e->link->kind != blockProc) e = e->link;
        Allocator a(t, e, tables);
        if (!a.Run()) {
            zukRegisterAllocateProcedure(t, e);
            Renumber(t, a.AllValues());
        }
        t = e;
    }
    // Never held in a register: the back end forms their address.
    for (Node v : shared_vars) v->reg = -1;
    zukReleaseAllocatorMemory();
}
