// Loads of a value the block has just stored (-O3).  A record updated in
// place reads a field it has just written: `p[i].x = p[i].x + p[i].v;
// if (p[i].x < 0) ...` loads p[i].x again after storing it.  Within a
// block, a load of a word at the address of an earlier store takes the
// stored value instead, when nothing in between may have written it.
//
// Addresses are told apart only as P + K of one P: two accesses at the
// same P whose bytes [K, K + size) do not overlap cannot meet.  A store
// anywhere else, a call and an input forget everything; a store at P
// forgets what it overlaps.  Only whole words (a byte store reduces its
// value), and only values held in registers (no constants, which some
// users take only as the second operand).
//
// Requires: SSA form, the field addresses made at their accesses (their
// copies are equal by operands, not by node).  Keeps: SSA form, the
// blocks.  Deletes the replaced loads.
#include "stored_values.h"

#include <cstddef>
#include <vector>

#include "globals.h"
#include "opcodes.h"
#include "scanner.h"

namespace {

// Stores remembered in one block, newest last.
constexpr std::size_t kMaxStores = 16;

bool IsConstLike(Node n) { return n && (n->mode == CSGConst || n->mode == CSGFld); }

struct Place {
    Node base;
    long long offset;
};

// An address as P + K (P itself for an address of any other form).
Place PlaceOf(Node a) {
    if (a && a->mode == CSGInstr && !a->deleted && (a->op == zukAdd || a->op == zukAdda)) {
        if (IsConstLike(a->y) && !IsConstLike(a->x)) return {a->x, a->y->val};
        if (IsConstLike(a->x) && !IsConstLike(a->y)) return {a->y, a->x->val};
    }
    return {a, 0};
}

struct Stored {
    Place at;
    int size;
    Node value;
};

bool Overlap(const Stored &s, Place p, int size) {
    return p.offset < s.at.offset + s.size && s.at.offset < p.offset + size;
}

void ForwardInBlock(Block b, std::vector<Stored> &stored) {
    stored.clear();
    for (Node i = b->first; i; i = i->next) {
        if (i->deleted) continue;
        if (i->op == zukLoad) {
            Place p = PlaceOf(i->x);
            if (i->target_size != 4 || !p.base) continue;
            for (const Stored &s : stored)
                if (s.at.base == p.base && s.at.offset == p.offset && s.size == 4) {
                    zukReplaceNode(s.value, i);
                    i->deleted = 1;
                    break;
                }
        } else if (i->op == zukStore && i->x) {
            Place p = PlaceOf(i->y);
            int size = i->target_size;
            std::size_t kept = 0;
            for (const Stored &s : stored)
                if (p.base && s.at.base == p.base && !Overlap(s, p, size)) stored[kept++] = s;
            stored.resize(p.base ? kept : 0);
            Node v = i->x;
            bool held = v->mode == CSGInstr || (v->master && v->master != v && v->master->mode == CSGVar);
            if (size == 4 && p.base && held && !v->deleted) {
                if (stored.size() == kMaxStores) stored.erase(stored.begin());
                stored.push_back({p, size, v});
            }
        } else if (OpHas(i->op, kOpWritesMemory) || i->op == zukRead) {
            stored.clear();
        }
    }
}

}  // namespace

void zukForwardStoredValues() {
    zukPrint(zukProgress, "OPTIMIZING: Reusing values just stored...\n");
    std::vector<Stored> stored;
    for (Block b = root_block; b; b = b->link) ForwardInBlock(b, stored);
}
