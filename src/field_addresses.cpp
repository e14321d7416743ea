// Field addresses made again at their accesses (-O3).
//
// The address of a field of an element, P + K (P the element's address,
// K the field's offset), costs nothing where the load or store right
// behind it takes K as its displacement and P as its base.  Common-
// subexpression elimination merges the equal P + K of several places into
// one, which then lives in a register of its own up to its last use and
// costs an addition: in `if (p[i].x < 0) { p[i].x = -p[i].x; }` the
// then-block reuses the test's address.  Here each load and store of such
// an address gets a copy of P + K right before it, which the back end
// leaves to the access's displacement; the merged addition stays only for
// an access right behind it.
//
// Only for addresses used by nothing but loads and stores (as the
// address, not the stored value): P then stands where P + K did, one
// value held in place of another (of several, when the element's other
// fields were merged too).
//
// Requires: SSA form, CSE done, no use fields yet (`used` and `mark` serve
// as scratch).  Keeps: SSA form, the blocks, the users index.  Adds one
// addition per moved access; deletes an address left without users.
// Lists the accesses the stored-values pass reads (MemoryAccessList).
#include "field_addresses.h"

#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "live_uses.h"
#include "loops.h"
#include "opcodes.h"
#include "scanner.h"

namespace {

MemoryAccessList accesses_listed;
bool have_listed = false;

bool IsConstLike(Node n) { return n && (n->mode == CSGConst || n->mode == CSGFld); }

// The element address P of P + K, or null when a is no such address.
Node ElementOf(Node a) {
    if (!a || a->mode != CSGInstr || a->deleted || (a->op != zukAdd && a->op != zukAdda))
        return nullptr;
    // y first: a global's address, ^g + GP, is told by GP alone, without
    // reading the pointer node.
    Node p;
    if (IsConstLike(a->y)) {
        p = a->x;
    } else {
        if (!a->y || a->y->mode == CSGPtr || a->y->mode == CSGReg) return nullptr;
        p = IsConstLike(a->x) ? a->y : nullptr;
    }
    if (!p || IsConstLike(p) || p->mode == CSGPtr || p->mode == CSGReg) return nullptr;
    if (zukIsBaseAddress(a)) return nullptr;  // a constant address costs nothing anyway
    return p;
}

// Each candidate (stamped by `mark`) has its uses counted in `used`, from
// the users index: -1 when one of them is not the address of a load or
// store.  The walk reads the operands of additions and of accesses only:
// a candidate stands before its accesses, as every definition before its
// uses.
class Remaker {
  public:
    void Run() {
        stamp_ = NewNodeMark();
        accesses_listed.List().clear();
        for (Block b = root_block; b; b = b->link) {
            accesses_listed.BeginBlock();
            for (Node i = b->first; i; i = i->next) {
                zukFetchAhead(i);
                if (i->deleted) continue;
                if (i->op == zukAdd || i->op == zukAdda) {
                    if (ElementOf(i)) Count(i);
                    continue;
                }
                accesses_listed.Note(i);
                Node a = i->op == zukLoad ? i->x : i->op == zukStore ? i->y : nullptr;
                if (a && a->mode == CSGInstr && a->mark == stamp_) accesses_.push_back(i);
            }
            accesses_listed.EndBlock();
        }
        have_listed = true;
        // The accesses of candidates, in program order: a second walk of
        // the whole program would read every instruction again for them.
        for (Node i : accesses_) Remake(i, i->op == zukLoad ? i->x : i->y);
    }

  private:
    unsigned stamp_ = 0;
    std::vector<Node> accesses_;
    std::vector<Node> users_;

    void Count(Node a) {
        a->mark = stamp_;
        a->used = 0;
        users_.clear();
        zukLiveUsers(a, users_);
        for (Node u : users_) {
            // As an address: a load's x, or the y of a store of another value.
            bool x_ok = u->op == zukLoad, y_ok = u->op == zukStore && u->x != u->y;
            if (u->op == zukPhi || (u->x == a && !x_ok) || (u->y == a && !y_ok)) {
                a->used = -1;
                return;
            }
            a->used += (u->x == a) + (u->y == a);
        }
    }

    // The access `user` of address a, when a is a candidate.
    void Remake(Node user, Node a) {
        if (!a || a->mark != stamp_ || a->used <= 0) return;
        Node next = a->next;
        while (next && next->deleted) next = next->next;
        if (user == next) return;  // right behind its address already
        Block b = user->block;
        Node copy = user->prev ? zukInstructionAfter(user->prev, a->op, a->x, a->y)
                               : add_instruction(b, Before, a->op, a->x, a->y, 1);
        copy->type = a->type;
        copy->lev = a->lev;
        copy->xtype = a->xtype;
        copy->ytype = a->ytype;
        SetSourceLine(copy, SourceLine(user));
        if (user->op == zukLoad) user->x = copy;
        else user->y = copy;
        zukNoteUses(user);  // the users index stays up to date
        if (--a->used == 0) a->deleted = 1;  // every use has a copy
    }
};

}  // namespace

void MemoryAccessList::Note(Node i) {
    int op = i->op;
    if (op == zukStore) stored_ = true;
    if (!stored_ || (op != zukLoad && op != zukStore && op != zukRead && !OpHas(op, kOpWritesMemory)))
        return;
    list_.push_back(i);
    if (op == zukLoad) loaded_ = true;
}

std::vector<Node> *zukTakeMemoryAccesses() {
    if (!have_listed) return nullptr;
    have_listed = false;
    return &accesses_listed.List();
}

void zukRemakeFieldAddresses() {
    zukPrint(zukProgress, "OPTIMIZING: Making field addresses at their accesses...\n");
    Remaker().Run();
}
