// Counted loops (-O3): a loop whose number of iterations is known when it
// is entered runs on the count register.  The block before the loop puts
// the number into ctr and leaves for the exit when the loop would not run
// at all (count a, bound); the test at the head becomes bdnz, which the
// back end writes below the body: one instruction an iteration instead of
// a compare and a branch.
//
// Which loops: the head holds only its phis and the test of a counter
// (a phi stepped by one move of counter + constant) against a value that
// does not change in the loop; the loop has no call (ctr is volatile),
// input or output (system calls) and no return, so the test is its only
// way out; and no loop inside it is counted.  The counter stays as long
// as something else needs it; when the induction variables have taken
// its other uses, the register allocator finds it unneeded and drops it.
//
// Exactness, for a step s > 0 and the loop run while i < n (the exit
// test i >= n); a negative step is the mirror image.  The loop runs at
// all iff a < n, the entry value failing the exit test; then the counter
// takes the values a, a + s, ... and the loop ends at the first one that
// is not below n, provided no step wraps past 2^31 - 1 first.  The last
// value run is at most n - 1, so the step after it stays at most
// n - 1 + s: for s = 1 that never wraps; for a larger step the pass asks
// for a constant n with n - 1 + s <= 2^31 - 1.  The number run is then
// ceil((n - a) / s) = (n - a - 1) / s + 1, with n - a between 1 and
// 2^32 - 1 as an unsigned number, which is what the back end computes (s
// a power of two, or a and n constants).  A test i <= n becomes i < n + 1
// only for a constant n below 2^31 - 1: with n = 2^31 - 1 the original
// loop never ends, and no count says so.
//
// Requires: the induction variables done, SSA form, the parser's loop
// shapes, the block ends.  Adds the count instruction as the preheader's
// last and a branch from it to the exit (the preheader's branch
// successor), so the loop forest is dropped; turns the head's test into
// bdnz.  The counter's phi and
// step stay: the register allocator drops what nothing needs.  The back
// end must write the test of such a loop below its body (it does at -O3
// for a head that branches out of the loop past its body).
#include "counted_loops.h"

#include <climits>
#include <set>
#include <vector>

#include "ir_generator.h"
#include "loops.h"
#include "opcodes.h"
#include "scanner.h"

namespace {

bool IsConst(Node n) { return n && n->mode == CSGConst; }

// A loop that may run on ctr: what the count instruction needs.
struct Candidate {
    const Loop *loop;
    Node test;     // the head's branch out of the loop
    Node entry;    // the counter's value on entry
    Node bound;    // the loop runs while counter < bound (step > 0) or > bound
    int step;
};

// The constant that v stands for when it is a version made by a move of
// a constant, or a constant made before the loop (K | 0); else v.
Node KnownValue(Node v) {
    if (v && v->master && v->current && v->current->mode == CSGInstr &&
        v->current->op == zukMove && v->current->y == v && IsConst(v->current->x))
        return v->current->x;
    if (v && v->mode == CSGInstr && !v->deleted && v->op == zukOr && IsConst(v->x) &&
        IsConst(v->y) && v->y->val == 0)
        return v->x;
    return v;
}

// The constant step of the counter defined by phi, a phi of l's head, or 0.
int StepOf(const LoopForest &f, const Loop &l, Node phi) {
    if (!phi->y || !phi->y->next) return 0;
    Node back = phi->y->next->x;
    Node move = back ? back->current : nullptr;
    if (!move || move->mode != CSGInstr || move->op != zukMove || move->deleted ||
        move->y != back || !f.Contains(l, move->block))
        return 0;
    Node a = move->x;
    if (!a || a->mode != CSGInstr || a->deleted) return 0;
    Node v = phi->x;
    Node k = nullptr;
    int sign = 1;
    if (a->op == zukAdd && a->x == v) k = a->y;
    else if (a->op == zukAdd && a->y == v) k = a->x;
    else if (a->op == zukSub && a->x == v) { k = a->y; sign = -1; }
    // Steps beyond 2^30 would overflow the arithmetic below.
    if (!IsConst(k) || k->val < -(1 << 30) || k->val > (1 << 30)) return 0;
    return sign * k->val;
}

bool PowerOfTwo(unsigned u) { return u && (u & (u - 1)) == 0; }

// Fills c from the loop's head when the loop has the counted shape (all
// but its calls and the nesting, which come later).
bool Shape(const LoopForest &f, const Loop &l, Candidate *c) {
    Block head = l.head, exit = l.latch->link;
    if (!l.preheader || !exit || head->fail != head->link) return false;
    Node test = nullptr;
    for (Node i = head->first; i; i = i->next) {
        if (i->deleted || i->op == zukPhi) continue;
        if (test) return false;  // more than the test
        test = i;
    }
    if (!test || test->op < zukBeq || test->op > zukBge ||
        test->jump_target != exit || test->jump_target == head->link)
        return false;
    // Which operand is a counter.
    Node phi = nullptr;
    for (Node i = head->first; i && i->op == zukPhi; i = i->next)
        if (!i->deleted && (i->x == test->x || i->x == test->y)) phi = i;
    if (!phi) return false;
    Node var = phi->x->master;
    if (!var || !var->type || var->type->size != 4 ||
        (var->type->form != CSGInt && var->type->form != CSGLong))
        return false;
    int step = StepOf(f, l, phi);
    if (step == 0) return false;
    int rel = test->op;  // exit when counter rel bound
    Node bound = test->y;
    if (test->y == phi->x) {
        rel = MirroredBranch(rel);
        bound = test->x;
    }
    if (bound == phi->x || !zukLoopInvariant(f, l, bound) || zukIsBaseAddress(bound))
        return false;
    bound = KnownValue(bound);
    // Normalise to the exit test counter >= bound (step > 0) or <= bound.
    if (step > 0 && rel == zukBgt) {
        if (!IsConst(bound) || bound->val == INT_MAX) return false;
        bound = CSGMakeConstNode(&globscope, CSGlongType, bound->val + 1);
    } else if (step < 0 && rel == zukBlt) {
        if (!IsConst(bound) || bound->val == INT_MIN) return false;
        bound = CSGMakeConstNode(&globscope, CSGlongType, bound->val - 1);
    } else if (!(step > 0 && rel == zukBge) && !(step < 0 && rel == zukBle)) {
        return false;
    }
    Node entry = KnownValue(phi->y->x);
    // Both known: the loop must run, else it is left as it is.
    if (IsConst(entry) && IsConst(bound) &&
        (step > 0 ? entry->val >= bound->val : entry->val <= bound->val))
        return false;
    unsigned size = step > 0 ? static_cast<unsigned>(step) : 0u - static_cast<unsigned>(step);
    if (size != 1) {
        // The back end divides by shifting unless everything is known.
        if (!IsConst(bound) || (!PowerOfTwo(size) && !IsConst(entry))) return false;
        long long after = step > 0 ? bound->val - 1LL + step : bound->val + 1LL + step;
        if (after > INT_MAX || after < INT_MIN) return false;
    }
    *c = Candidate{&l, test, entry, bound, step};
    return true;
}

void MakeCounted(const Candidate &c) {
    const Loop &l = *c.loop;
    Block exit = c.test->jump_target;
    Node count = add_instruction(l.preheader, End, zukCount, c.entry, c.bound, 1);
    count->val = c.step;
    count->jump_target = exit;
    count->type = CSGlongType;
    l.preheader->branch = exit;
    c.test->op = zukBdnz;
    c.test->x = c.test->y = nullptr;
    c.test->xtype = c.test->ytype = 0;
}

}  // namespace

void zukMakeCountedLoops() {
    zukPrint(zukProgress, "OPTIMIZING: Counting loops down in the count register...\n");
    const LoopForest &f = zukLoopForest();
    // Blocks with a call or another way out, as a running count by layout
    // position, so that each loop asks in constant time.  These questions
    // come before the loop's own shape: they read no instruction, and most
    // loops that fail fail here.
    std::vector<int> bad_before{0};
    for (unsigned char facts : f.facts)
        bad_before.push_back(bad_before.back() + ((facts & (kBlockCalls | kBlockLeaves)) != 0));
    std::set<int> counted;  // layout positions of the counted heads
    for (std::size_t k = 0; k < f.loops.size(); k++) {  // inner loops first
        const Loop &l = f.loops[k];
        zukFetchLoopsAhead(f, k);
        if (bad_before[l.last + 1] != bad_before[l.first]) continue;
        auto inner = counted.lower_bound(l.first);
        if (inner != counted.end() && *inner <= l.last) continue;
        Candidate c;
        if (!Shape(f, l, &c)) continue;
        MakeCounted(c);
        counted.insert(l.first);
    }
    zukForgetLoops();  // the preheaders of counted loops branch to the exit now
}
