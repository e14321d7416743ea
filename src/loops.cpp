// Finding the loops: one walk of the layout chain with a stack of open
// loop heads.  A block that branches back to the innermost open head ends
// that loop.
#include "loops.h"

#include <cstddef>
#include <cstring>

#include "cse.h"
#include "ir_generator.h"
#include "scanner.h"

namespace {

bool Writes(int op) {
    return !((op >= zukNeg && op <= zukXor) || op == zukLoad || op == zukStore ||
             op == zukMove || op == zukPhi || op == zukWrite || op == zukWrl || op == zukNop ||
             op == zukBr || (op >= zukBeq && op <= zukBge) || op == zukBsr);
}

bool Leaves(int op) {
    return op == zukRead || op == zukWrite || op == zukWrl || op == zukParam ||
           op == zukEarlyRet || op == zukRet || op == zukHCF;
}

// The kBlock facts of b, in the procedure entered at entry; the variables
// its stores write go to *objects.  Each live instruction goes to visit;
// with index, every one to the users index.
unsigned char ReadFacts(Block b, Block entry, std::vector<Node> *objects,
                        InstructionVisitor *visit, bool index) {
    unsigned char facts = 0;
    Node proc = entry ? entry->vars : nullptr;
    for (Node i = b->first; i; i = i->next) {
        zukFetchAhead(i);
        if (index) zukIndexUses(i);
        if (i->deleted) continue;
        if (visit) visit->Visit(i);
        int op = i->op;
        if (op == zukStore) {
            if (Node o = zukWhatAreWeLoading(i->y)) objects->push_back(o);
            else facts |= kBlockWritesAnything;
        } else if (op == zukBsr) {
            facts |= kBlockCalls;
            if (proc && i->x && strncmp(proc->name, i->x->name, 32) == 0)
                facts |= kBlockCallsItself;
        } else if (Writes(op)) {
            facts |= kBlockWritesAnything;
        }
        if (Leaves(op)) facts |= kBlockLeaves;
    }
    return facts;
}

// The forest; with visit, every live instruction of the program is handed
// to it, in layout order, and with index every instruction to the users
// index.
LoopForest FindLoops(InstructionVisitor *visit, bool index) {
    static unsigned last_stamp;
    LoopForest f;
    f.stamp = ++last_stamp;
    std::vector<Block> open;
    int n = 0;
    Block entry = nullptr;
    for (Block b = root_block; b; b = b->link) {
        if (b->kind == blockProc) {
            open.clear();  // a procedure ends them all
            entry = b;
        }
        b->loop_stamp = f.stamp;
        b->loop_pos = n++;
        if (b->kind == blockWhileHead) open.push_back(b);
        f.written.push_back(static_cast<int>(f.objects.size()));
        if (!open.empty()) {
            f.facts.push_back(ReadFacts(b, entry, &f.objects, visit, index));
        } else {
            f.facts.push_back(0);
            if (visit)
                for (Node i = b->first; i; i = i->next) {
                    zukFetchAhead(i);
                    if (index) zukIndexUses(i);
                    if (!i->deleted) visit->Visit(i);
                }
        }
        if (!open.empty() && b->branch == open.back()) {
            Block head = open.back();
            open.pop_back();
            Block pre = head->rdom;
            if (pre && (pre->fail != head || pre->branch)) pre = nullptr;
            f.loops.push_back(Loop{head, b, pre, entry, head->loop_pos, b->loop_pos});
        }
    }
    f.written.push_back(static_cast<int>(f.objects.size()));
    // Inner loops come first, so the first loop to claim a position is the
    // innermost one holding it.
    f.innermost.assign(n, -1);
    for (std::size_t k = 0; k < f.loops.size(); k++)
        for (int p = f.loops[k].first; p <= f.loops[k].last; p++)
            if (f.innermost[p] < 0) f.innermost[p] = static_cast<int>(k);
    return f;
}

}  // namespace

LoopForest zukFindLoops() { return FindLoops(nullptr, false); }

void zukFetchLoopsAhead(const LoopForest &f, std::size_t k) {
    // The blocks far ahead; the instruction from a block asked for before.
    const std::size_t kFar = 8, kNear = 4;
    if (k + kFar < f.loops.size()) {
        __builtin_prefetch(f.loops[k + kFar].head);
        __builtin_prefetch(f.loops[k + kFar].latch);
    }
    if (k + kNear < f.loops.size())
        if (Node first = f.loops[k + kNear].head->first) __builtin_prefetch(first);
}

namespace {

LoopForest kept;
bool have_kept = false;

#ifdef RADUR_CHECK_IR
bool SameLoops(const LoopForest &a, const LoopForest &b) {
    if (a.loops.size() != b.loops.size()) return false;
    for (std::size_t k = 0; k < a.loops.size(); k++) {
        const Loop &x = a.loops[k], &y = b.loops[k];
        if (x.head != y.head || x.latch != y.latch || x.preheader != y.preheader ||
            x.entry != y.entry || x.first != y.first || x.last != y.last)
            return false;
    }
    if (a.innermost != b.innermost || a.facts.size() != b.facts.size()) return false;
    for (std::size_t p = 0; p < a.facts.size(); p++)
        if ((a.facts[p] ^ b.facts[p]) & (kBlockCalls | kBlockCallsItself | kBlockLeaves))
            return false;
    return true;
}
#endif

}  // namespace

const LoopForest &zukLoopForest() {
    if (!have_kept) {
        kept = zukFindLoops();
        have_kept = true;
    }
#ifdef RADUR_CHECK_IR
    // A fresh forest restamps the blocks: the kept one takes its stamp.
    LoopForest fresh = zukFindLoops();
    if (!SameLoops(kept, fresh)) zukError("loop forest kept past a change of the blocks");
    kept.stamp = fresh.stamp;
#endif
    return kept;
}

void zukForgetLoops() {
    have_kept = false;
    kept = LoopForest();
}

const LoopForest &zukFindLoopsVisiting(InstructionVisitor &visit) {
    // The users index, which the passes after need, is built on the way
    // unless kept already: a walk of the whole program fewer.
    bool index = zukStartUsersIndex();
    kept = FindLoops(&visit, index);
    have_kept = true;
    return kept;
}

void zukAppendToPreheader(Block pre, Node instr) {
    // Unlink from where it is.
    Block from = instr->block;
    if (instr->prev) instr->prev->next = instr->next;
    else from->first = instr->next;
    if (instr->next) instr->next->prev = instr->prev;
    else from->last = instr->prev;
    instr->prev = instr->next = nullptr;

    Node last = pre->last;
    bool branch = last && ((last->op >= zukBeq && last->op <= zukBge) ||
                           last->op == zukBr);
    if (!last) {
        pre->first = pre->last = instr;
    } else if (branch) {
        instr->next = last;
        instr->prev = last->prev;
        if (last->prev) last->prev->next = instr;
        else pre->first = instr;
        last->prev = instr;
    } else {
        instr->prev = last;
        last->next = instr;
        pre->last = instr;
    }
    instr->block = pre;
}

bool zukIsBaseAddress(Node o) {
    if (!o || o->mode != CSGInstr || o->deleted) return false;
    if (o->op == zukAdda)
        return o->x && o->x->mode == CSGPtr && o->y && o->y->mode == CSGReg;
    if (o->op != zukAdd) return false;
    bool cx = o->x && o->x->mode == CSGConst, cy = o->y && o->y->mode == CSGConst;
    return (cx && zukIsBaseAddress(o->y)) || (cy && zukIsBaseAddress(o->x));
}

bool zukLoopInvariant(const LoopForest &f, const Loop &l, Node o) {
    if (!o || zukIsBaseAddress(o)) return true;
    // A version (moves leave theirs without a mode): invariant when defined
    // outside the loop.  A variable itself (an aggregate, or a parameter's
    // entry value) is not judged here.
    if (o->master && o->master != o && o->master->mode == CSGVar)
        return !o->current || !f.Contains(l, o->current->block);
    switch (o->mode) {
        case CSGConst: case CSGPtr: case CSGReg: return true;
        case CSGInstr: return !o->deleted && !f.Contains(l, o->block);
        default: return false;
    }
}

Node zukBeforeLoop(const LoopForest &f, const Loop &l, Node o,
                   std::unordered_map<Node, Node> &copies, std::vector<Node> *made_list) {
    if (!zukIsBaseAddress(o) || !f.Contains(l, o->block)) return o;
    auto found = copies.find(o);
    if (found == copies.end()) {
        Node x = o->x->mode == CSGInstr ? zukBeforeLoop(f, l, o->x, copies, made_list) : o->x;
        Node y = o->y->mode == CSGInstr ? zukBeforeLoop(f, l, o->y, copies, made_list) : o->y;
        Node made = add_instruction(l.preheader, BeforeLastBranch, o->op, x, y, 1);
        made->type = o->type;
        made->lev = o->lev;
        made->xtype = o->xtype;
        made->ytype = o->ytype;
        if (made_list) made_list->push_back(made);
        copies[o] = made;
        return made;
    }
    return found->second;
}

Node zukInstructionAfter(Node where, int op, Node x, Node y) {
    Block b = where->block;
    Node n = add_instruction(b, End, op, x, y, 1);
    // add_instruction put it last: move it behind `where`.
    if (n != where->next) {
        n->prev->next = nullptr;
        b->last = n->prev;
        n->next = where->next;
        n->prev = where;
        if (where->next) where->next->prev = n;
        else b->last = n;
        where->next = n;
    }
    return n;
}
