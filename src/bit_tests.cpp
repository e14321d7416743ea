// Low bits by masks (-O3).  The language has no `&`, so programs reach a
// value's low bits the long way:
//
//   x - ((x >> k) << k)   the low k bits: (x >> k) << k clears them, for
//                         either sign, so the difference is x & (2^k - 1)
//   x % 2^k == c          for c = 0: the low k bits are 0; for 0 < c < 2^k:
//                         x is not negative and its low bits are c; for
//                         -2^k < c < 0: x is negative and its low bits are
//                         those of c.  So (x & (2^31 | 2^k - 1)) equals c's
//                         image under the same mask (and 0 for c = 0).
//
// Both become one `and` (andi. or rlwinm), the first three instructions
// fewer, the second four (the remainder's quotient, product and
// difference).  A shift that the difference no longer needs is deleted;
// the shift it kept (x >> k used again, as in `x = x >> 1` after the test)
// moves to just behind the mask, where x's last use now is, so that both
// can share a register.
//
// Requires: SSA form, CSE done (one shift for equal operands), no use
// fields yet (`used` and `mark` serve as scratch), the blocks as the loop
// passes will find them.  Keeps: SSA form, the blocks, the users index.
// Changes: opcodes and operands of the rewritten instructions and of the
// tests of a remainder; deletes the dead shifts.  Finds the loop forest
// (loops.h) on its walk and leaves it kept: what it changes is arithmetic,
// which the forest's facts do not tell apart.
#include "bit_tests.h"

#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "live_uses.h"
#include "loops.h"
#include "opcodes.h"
#include "scanner.h"

namespace {

bool IsConst(Node n) { return n && n->mode == CSGConst; }

bool IsLive(Node n, int op) { return n && n->mode == CSGInstr && !n->deleted && n->op == op; }

Node Const(int v) { return CSGMakeConstNode(&globscope, CSGlongType, v); }

// A shift count that keeps some bits and clears some: 1..31.
bool ShiftCount(Node n, int *k) {
    if (!IsConst(n) || n->val < 1 || n->val > 31) return false;
    *k = n->val;
    return true;
}

class Masker : public InstructionVisitor {
  public:
    void Run() {
        // The candidates first; the uses are counted only of their shifts
        // and remainders (stamped by `mark`), in `used`: from the users
        // index, each when first asked for or before a rewrite changes one
        // of its users, so each count is the one the program started with,
        // less what the rewrites take off explicitly.  The walk that finds
        // them also finds the loop forest for the loop passes.
        stamp_ = NewNodeMark();
        counted_ = NewNodeMark();
        zukFindLoopsVisiting(*this);
        for (Node sub : subs_) LowBitsByShifts(sub);
        for (Node test : tests_) RemainderTest(test);
    }

    void Visit(Node i) override {
        if (i->op == zukSub && ShiftedPair(i)) {
            subs_.push_back(i);
            Stamp(i->y);
            Stamp(i->y->x);
        } else if (Node rem = TestedRemainder(i)) {
            tests_.push_back(i);
            Stamp(rem);
        }
    }

  private:
    unsigned stamp_ = 0, counted_ = 0;
    std::vector<Node> subs_, tests_;

    void Stamp(Node n) { n->mark = stamp_; }
    // The count of a stamped node.
    int &Uses(Node n) {
        if (n->mark == stamp_) {
            n->used = zukCountUses(n);
            n->mark = counted_;
        }
        return n->used;
    }
    // Before the operands of n change or n is deleted.
    void Freeze(Node n) {
        for (Node o : {n->x, n->y})
            if (o && o->mark == stamp_) Uses(o);
    }

    // sub x, (lshift (rshift x k) k)
    static bool ShiftedPair(Node sub) {
        Node left = sub->y;
        int k, k2;
        if (!IsLive(left, zukLshift) || !ShiftCount(left->y, &k)) return false;
        Node right = left->x;
        return IsLive(right, zukRshift) && ShiftCount(right->y, &k2) && k2 == k &&
               right->x == sub->x;
    }

    // The remainder by 2^k or -2^k that the equality test i compares with
    // a constant, or null.
    static Node TestedRemainder(Node i) {
        if (i->op != zukBeq && i->op != zukBneq) return nullptr;
        Node rem = IsConst(i->x) ? i->y : i->x, c = IsConst(i->x) ? i->x : i->y;
        if (!IsLive(rem, zukMod) || !IsConst(c) || !IsConst(rem->y)) return nullptr;
        int divisor = rem->y->val;
        unsigned magnitude = divisor < 0 ? 0u - static_cast<unsigned>(divisor)
                                         : static_cast<unsigned>(divisor);
        if (magnitude < 2 || magnitude > (1u << 30) || (magnitude & (magnitude - 1)) != 0)
            return nullptr;
        return rem;
    }

    //  ->  and x, 2^k - 1
    void LowBitsByShifts(Node sub) {
        if (!ShiftedPair(sub)) return;  // an earlier rewrite took its shifts
        Node left = sub->y, right = left->x;
        int k = left->y->val;
        Freeze(sub);
        sub->op = zukAnd;
        sub->y = Const(static_cast<int>((1u << k) - 1));
        sub->ytype = CSGConst;
        if (--Uses(left) > 0) return;
        Freeze(left);
        left->deleted = 1;
        if (--Uses(right) > 0) {
            KeepShiftBehind(right, sub);
        } else {
            Freeze(right);
            right->deleted = 1;
        }
    }

    // The shift `right` is still used, later: it moves to just behind the
    // mask when nothing between reads it and the mask is no test's operand
    // (a test right behind its mask reads the mask's own condition).
    static void KeepShiftBehind(Node right, Node mask) {
        if (right->block != mask->block) return;
        if (mask->next && OpIsCondBranch(mask->next->op)) return;
        Node n = right->next;
        for (; n && n != mask; n = n->next)
            if (!n->deleted && (n->x == right || n->y == right)) return;
        if (!n) return;  // the shift is not ahead of the mask
        UnlinkInstruction(right);
        LinkAfter(mask, right);
    }

    static void LinkAfter(Node where, Node n) {
        Block b = where->block;
        n->prev = where;
        n->next = where->next;
        if (where->next) where->next->prev = n;
        else b->last = n;
        where->next = n;
        n->block = b;
    }

    // bXX (mod x 2^k) c, for beq and bneq: the remainder becomes the mask
    // when the test is its only use.
    void RemainderTest(Node test) {
        Node rem = TestedRemainder(test);
        if (!rem || Uses(rem) != 1) return;
        bool swapped = IsConst(test->x);
        Node c = swapped ? test->x : test->y;
        int divisor = rem->y->val;
        unsigned magnitude = divisor < 0 ? 0u - static_cast<unsigned>(divisor)
                                         : static_cast<unsigned>(divisor);
        unsigned low = magnitude - 1;
        int want = c->val;
        if (want > static_cast<int>(low) || want < -static_cast<int>(low)) return;  // never equal
        unsigned mask = want == 0 ? low : 0x80000000u | low;
        unsigned image = want == 0 ? 0 : want > 0 ? static_cast<unsigned>(want)
                                                  : 0x80000000u | (static_cast<unsigned>(want) & low);
        rem->op = zukAnd;
        rem->y = Const(static_cast<int>(mask));
        Node k = Const(static_cast<int>(image));
        if (swapped) test->x = k;
        else test->y = k;
    }
};

}  // namespace

void zukMaskLowBits() {
    zukPrint(zukProgress, "OPTIMIZING: Testing low bits with masks...\n");
    // Operands changed by hand only to constants: the users index holds.
    Masker().Run();
}
