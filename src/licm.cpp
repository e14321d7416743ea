// Loop-invariant code motion (-O3): instructions whose operands do not
// change in a loop move to the loop's preheader, innermost loops first, so
// that a value invariant in several nested loops climbs out of all of them.
//
// Requires: the block chain as the parser built it (loop heads, rdom,
// fail/branch), SSA form, no fake stores.  Keeps SSA form and every
// block's successors, the users index (operands it changes are noted) and
// the loop forest; moves instructions between blocks, changes nothing
// else.  Runs before the use fields are computed.  Lists what stays in
// each loop for the induction variables (licm.h).
//
// What moves: arithmetic, and the loads that cannot see a store of the
// loop.  The preheader runs even when the loop's test is false on entry,
// so nothing that can trap moves: a division or remainder only by a
// constant other than 0 and -1, and a load only from a known variable at
// an offset inside it (in the loop's head, which runs whenever the loop is
// entered, at any invariant address of it), when no call and no store in
// the loop can write that variable.
#include "licm.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "cse.h"
#include "ir_generator.h"
#include "live_uses.h"
#include "loops.h"
#include "scanner.h"

namespace {

bool IsArithmetic(int op) { return op >= zukNeg && op <= zukXor; }

bool PowerOfTwo(int v) {
    unsigned u = static_cast<unsigned>(v);
    return u && (u & (u - 1)) == 0;
}

// A divisor of +-2^n, which the back end divides by with shifts.
bool PowerOfTwoMagnitude(int v) {
    return PowerOfTwo(v) || PowerOfTwo(static_cast<int>(0u - static_cast<unsigned>(v)));
}

// What the loop may write: everything (a call, an input, a store through
// an unknown address), or the variables whose pointer nodes carry the
// stamp `objects` in mark.  The variables are stamped only when a load
// first asks, since most loops have no load that gets that far.
struct Writes {
    bool all = false;
    bool recursive = false;  // a call of the loop's own procedure
    unsigned objects = 0;    // 0 until stamped
};

Writes LoopWrites(const LoopForest &f, const Loop &l) {
    Writes w;
    for (int p = l.first; p <= l.last; p++) {
        unsigned char facts = f.facts[p];
        w.all = w.all || (facts & (kBlockCalls | kBlockWritesAnything));
        w.recursive = w.recursive || (facts & kBlockCallsItself);
    }
    return w;
}

void StampWritten(const LoopForest &f, const Loop &l, Writes *w) {
    w->objects = NewNodeMark();
    for (int k = f.written[l.first]; k < f.written[l.last + 1]; k++)
        f.objects[k]->mark = w->objects;
}

LoopInstructions kept;
bool have_kept = false;

class Mover {
  public:
    Mover(const LoopForest &f, const Loop &l) : f_(f), l_(l) {}

    void Run() {
        writes_ = LoopWrites(f_, l_);
        int index = static_cast<int>(&l_ - f_.loops.data());
        kept.of_loop[index].first = static_cast<int>(kept.list.size());
        for (Block b = l_.head; b; b = b->link) {
            // A loop inside this one that has a preheader went through its
            // own Mover first.  What stayed in it is not invariant here
            // either (an operand outside this loop is outside that one, and
            // this loop writes all that one writes), and its constants are
            // made before it already: its blocks are skipped.
            const Loop *inner = b == l_.head ? nullptr : f_.HeadedBy(b);
            if (inner && inner->preheader) {
                b = inner->latch;
                continue;
            }
            bool own = f_.Innermost(b) == index;
            Node i = b->first;
            while (i) {
                zukFetchAhead(i);
                Node next = i->next;
                if (Movable(i)) {
                    Node x = zukBeforeLoop(f_, l_, i->x, copies_);
                    Node y = zukBeforeLoop(f_, l_, i->y, copies_);
                    if (x != i->x || y != i->y) {
                        i->x = x;
                        i->y = y;
                        zukNoteUses(i);  // the users index stays up to date
                    }
                    zukAppendToPreheader(l_.preheader, i);
                    moved_.push_back(i);
                } else if (!i->deleted) {
                    if (own && zukReadByInduction(i->op)) kept.list.push_back(i);
                    // Across a recursive call the constant takes a saved
                    // register, saved and restored at every level of the
                    // recursion: dearer than making it where it is used.
                    if (!writes_.recursive) HoistConstants(i);
                }
                i = next;
            }
            if (b == l_.latch) break;
        }
        kept.of_loop[index].second = static_cast<int>(kept.list.size());
    }

    // What moved, in order (for the merging of equal moved instructions).
    std::vector<Node> moved_;

  private:
    // Operands that would make the back end build a constant in every
    // iteration: a stored constant, a compare with one beyond 16 bits, a
    // product with one beyond 16 bits that is no power of two, a divisor
    // (of a quotient or a remainder) that is no power of two.  Such a
    // constant is made once before the loop (K | 0, which the back end
    // folds into one load of the constant) and the operand takes it.
    void HoistConstants(Node i) {
        auto wide = [](Node c) { return c->val < -32768 || c->val > 32767; };
        auto isconst = [](Node c) { return c && c->mode == CSGConst; };
        if (i->op == zukStore && isconst(i->x) && i->y) {
            i->x = Constant(i->x);
        } else if (i->op >= zukBeq && i->op <= zukBge && isconst(i->y) &&
                   !isconst(i->x) && wide(i->y)) {
            i->y = Constant(i->y);
        } else if (i->op == zukMul && isconst(i->y) && !isconst(i->x) &&
                   wide(i->y) && !PowerOfTwo(i->y->val)) {
            i->y = Constant(i->y);
        } else if ((i->op == zukDiv || i->op == zukMod) && isconst(i->y) && !isconst(i->x) &&
                   i->y->val != 0 && i->y->val != -1 && !PowerOfTwoMagnitude(i->y->val)) {
            // divw takes its divisor only in a register
            i->y = Constant(i->y);
        } else {
            return;
        }
        zukNoteUses(i);
    }

    Node Constant(Node c) {
        Node &made = constants_[c];
        if (!made) {
            made = add_instruction(l_.preheader, BeforeLastBranch, zukOr, c,
                                   zero_, 1);
            moved_.push_back(made);
        }
        return made;
    }

    bool Movable(Node i) {
        // Only arithmetic and loads move: what else the loop holds (moves,
        // stores, branches, phis) is told by its opcode, without reading
        // its operands.
        if (!IsArithmetic(i->op) && i->op != zukLoad) return false;
        if (i->deleted || zukIsBaseAddress(i) ||
            !zukLoopInvariant(f_, l_, i->x) || !zukLoopInvariant(f_, l_, i->y))
            return false;
        if (i->op == zukDiv || i->op == zukMod) {
            Node d = i->y;
            return d && d->mode == CSGConst && d->val != 0 && d->val != -1;
        }
        if (IsArithmetic(i->op)) return i->x != nullptr;
        if (i->op == zukLoad) return SafeLoad(i);
        return false;
    }

    // A load from a variable (adda of its pointer node) at a constant
    // offset that keeps the access inside it, which nothing in the loop
    // writes.  In the head, which runs each time the loop is entered, any
    // invariant address of a known variable will do: the preheader runs
    // the load exactly when the head would have run it first.
    bool SafeLoad(Node i) {
        if (writes_.all) return false;
        if (i->block == l_.head) {
            Node object = zukWhatAreWeLoading(i->x);
            return object && !Written(object);
        }
        Node a = i->x;
        int offset = 0;
        if (a && a->mode == CSGInstr && a->op == zukAdd) {
            Node c = a->x, rest = a->y;
            if (c && c->mode != CSGConst) std::swap(c, rest);
            if (!c || c->mode != CSGConst) return false;
            offset = c->val;
            a = rest;
        }
        if (!a || a->mode != CSGInstr || a->op != zukAdda || !a->x ||
            a->x->mode != CSGPtr)
            return false;
        Node var = a->x->current;
        if (!var || !var->type || Written(a->x)) return false;
        return offset >= 0 && offset + i->target_size <= var->type->size;
    }

    bool Written(Node object) {
        if (!writes_.objects) StampWritten(f_, l_, &writes_);
        return object->mark == writes_.objects;
    }

    const LoopForest &f_;
    const Loop &l_;
    Writes writes_;
    std::unordered_map<Node, Node> copies_;  // base address -> its copy
    std::unordered_map<Node, Node> constants_;  // constant -> K | 0
  public:
    Node zero_ = nullptr;
};

// Instructions that moved out of different places can meet in one
// preheader as equals (the row offset of an inner loop and of the store
// after it): the later one is deleted and its users take the first.  The
// moved instructions are taken block by block in layout order, which puts
// every definition before its uses; the users of a merged instruction are
// found through the users index.
//
// A preheader can be long (all the straight code before a loop), so it is
// not read: every move appends to the end of its preheader (ahead of a
// final branch), so the moved instructions of a block stand in the order
// of their last moves, the order of `moved` after its repeats.
void MergeMoved(const std::vector<Node> &moved) {
    if (moved.empty()) return;
    unsigned stamp = NewNodeMark();
    std::vector<Node> order;  // each moved instruction once, at its last move
    for (auto n = moved.rbegin(); n != moved.rend(); ++n) {
        if ((*n)->mark == stamp) continue;
        (*n)->mark = stamp;
        order.push_back(*n);
    }
    std::reverse(order.begin(), order.end());
    // The forest gave every block its layout position.
    std::stable_sort(order.begin(), order.end(), [](Node a, Node b) {
        return a->block->loop_pos < b->block->loop_pos;
    });
    std::vector<Node> here;  // moved instructions kept in the block
    Block at = nullptr;
    for (Node i : order) {
        if (i->block != at) {
            here.clear();
            at = i->block;
        }
        if (i->deleted) continue;
        Node same = nullptr;
        for (Node h : here)
            if (zukInstructionsAreEqual(h, i)) same = h;
        if (same) {
            i->deleted = 1;
            zukRedirectUses(i, same, kDeletedToo);
        } else {
            here.push_back(i);
        }
    }
}

}  // namespace

bool zukReadByInduction(int op) {
    return op == zukMove || op == zukAdd || op == zukSub || op == zukMul || op == zukLshift;
}

const LoopInstructions *zukTakeLoopInstructions() {
    if (!have_kept) return nullptr;
    have_kept = false;
    return &kept;
}

void zukMoveLoopInvariants() {
    zukPrint(zukProgress, "OPTIMIZING: Moving loop-invariant code out of loops...\n");
    // The masks' walk found the forest (loops.h), or it is found here.
    const LoopForest &f = zukLoopForest();
    Node zero = CSGMakeConstNode(&globscope, CSGlongType, 0);
    std::vector<Node> moved;
    kept.list.clear();
    kept.of_loop.assign(f.loops.size(), {0, 0});
    have_kept = true;
    for (size_t k = 0; k < f.loops.size(); k++) {
        const Loop &l = f.loops[k];
        zukFetchLoopsAhead(f, k);
        if (!l.preheader) continue;
        Mover m(f, l);
        m.zero_ = zero;
        m.Run();
        moved.insert(moved.end(), m.moved_.begin(), m.moved_.end());
    }
    MergeMoved(moved);
}
