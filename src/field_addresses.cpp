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
// Requires: SSA form, CSE done, no use fields yet.  Keeps: SSA form, the
// blocks.  Adds one addition per moved access; deletes an address left
// without users.
#include "field_addresses.h"

#include <unordered_map>
#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "loops.h"
#include "opcodes.h"
#include "scanner.h"

namespace {

bool IsConstLike(Node n) { return n && (n->mode == CSGConst || n->mode == CSGFld); }

// The element address P of P + K, or null when a is no such address.
Node ElementOf(Node a) {
    if (!a || a->mode != CSGInstr || a->deleted || (a->op != zukAdd && a->op != zukAdda))
        return nullptr;
    if (zukIsBaseAddress(a)) return nullptr;  // a constant address costs nothing anyway
    Node p = IsConstLike(a->y) ? a->x : IsConstLike(a->x) ? a->y : nullptr;
    if (!p || IsConstLike(p) || p->mode == CSGPtr || p->mode == CSGReg) return nullptr;
    return p;
}

struct Use {
    Node user;
    bool access;  // the address of a load or store
};

class Remaker {
  public:
    void Run() {
        for (Block b = root_block; b; b = b->link)
            for (Node i = b->first; i; i = i->next) {
                if (i->deleted || i->op == zukPhi) {
                    if (!i->deleted) NotePhi(i);
                    continue;
                }
                Note(i, i->x, i->op == zukLoad);
                Note(i, i->y, i->op == zukStore && i->x != i->y);
            }
        for (Node a : order_) Remake(a, uses_[a]);
    }

  private:
    std::unordered_map<Node, std::vector<Use>> uses_;  // of the candidates
    std::vector<Node> order_;                           // candidates, first use first

    std::vector<Use> &UsesOf(Node a) {
        auto [it, made] = uses_.try_emplace(a);
        if (made) order_.push_back(a);
        return it->second;
    }

    void Note(Node i, Node o, bool access) {
        if (!o) return;
        if (ElementOf(o)) UsesOf(o).push_back({i, access});
    }

    void NotePhi(Node phi) {
        for (Node c = phi->y; c; c = c->next)
            if (c->x && ElementOf(c->x)) UsesOf(c->x).push_back({phi, false});
    }

    void Remake(Node a, const std::vector<Use> &uses) {
        for (const Use &u : uses)
            if (!u.access) return;
        Node next = a->next;
        while (next && next->deleted) next = next->next;
        int left = 0;
        for (const Use &u : uses) {
            Block b = u.user->block;
            if (u.user == next) {  // right behind its address already
                left++;
                continue;
            }
            Node copy = u.user->prev ? zukInstructionAfter(u.user->prev, a->op, a->x, a->y)
                                     : add_instruction(b, Before, a->op, a->x, a->y, 1);
            copy->type = a->type;
            copy->lev = a->lev;
            copy->xtype = a->xtype;
            copy->ytype = a->ytype;
            copy->src_line = u.user->src_line;
            if (u.user->op == zukLoad) u.user->x = copy;
            else u.user->y = copy;
        }
        if (left == 0) a->deleted = 1;
    }
};

}  // namespace

void zukRemakeFieldAddresses() {
    zukPrint(zukProgress, "OPTIMIZING: Making field addresses at their accesses...\n");
    Remaker().Run();
    zukForgetUses();  // operands changed by hand
}
