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
// blocks, the users index.  Deletes the replaced loads.
#include "stored_values.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "field_addresses.h"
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

// The loads replaced so far, each by the value it takes.  Their users are
// redirected at the end, through the users index; until then every
// operand the pass reads goes through Now, which sees what the
// redirection will have made of it.
class Forwarder {
  public:
    Forwarder() : stamp_(NewNodeMark()) {}

    Node Now(Node n) const {
        return n && n->mark == stamp_ ? taken_.find(n)->second : n;
    }

    void Replace(Node load, Node value) {
        load->deleted = 1;
        load->mark = stamp_;
        taken_[load] = value;
    }

    // Every live operand that is a replaced load takes its value (no value
    // is itself a replaced load: Now saw to that).
    void Redirect() const {
        for (const auto &[load, value] : taken_) zukReplaceNode(value, load);
    }

  private:
    unsigned stamp_;
    std::unordered_map<Node, Node> taken_;
};

// An address as P + K (P itself for an address of any other form).
Place PlaceOf(const Forwarder &f, Node a) {
    a = f.Now(a);
    if (a && a->mode == CSGInstr && !a->deleted && (a->op == zukAdd || a->op == zukAdda)) {
        Node x = f.Now(a->x), y = f.Now(a->y);
        if (IsConstLike(y) && !IsConstLike(x)) return {x, y->val};
        if (IsConstLike(x) && !IsConstLike(y)) return {y, x->val};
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

// One instruction of a block, live; `stored` holds the block's stores so far.
void Forward(Node i, std::vector<Stored> &stored, Forwarder &f) {
    if (i->op == zukLoad) {
        Place p = PlaceOf(f, i->x);
        if (i->target_size != 4 || !p.base) return;
        for (const Stored &s : stored)
            if (s.at.base == p.base && s.at.offset == p.offset && s.size == 4) {
                f.Replace(i, s.value);
                break;
            }
    } else if (i->op == zukStore && i->x) {
        Place p = PlaceOf(f, i->y);
        int size = i->target_size;
        std::size_t kept = 0;
        for (const Stored &s : stored)
            if (p.base && s.at.base == p.base && !Overlap(s, p, size)) stored[kept++] = s;
        stored.resize(p.base ? kept : 0);
        Node v = f.Now(i->x);
        bool held = v->mode == CSGInstr || (v->master && v->master != v && v->master->mode == CSGVar);
        if (size == 4 && p.base && held && !v->deleted) {
            if (stored.size() == kMaxStores) stored.erase(stored.begin());
            stored.push_back({p, size, v});
        }
    } else if (OpHas(i->op, kOpWritesMemory) || i->op == zukRead) {
        stored.clear();
    }
}

#ifdef RADUR_CHECK_IR
// The list handed over must be the one a walk of the program makes now.
void CheckListed(const std::vector<Node> &listed) {
    MemoryAccessList fresh;
    for (Block b = root_block; b; b = b->link) {
        fresh.BeginBlock();
        for (Node i = b->first; i; i = i->next)
            if (!i->deleted) fresh.Note(i);
        fresh.EndBlock();
    }
    if (fresh.List() != listed) zukError("memory accesses listed before a change of the program");
}
#endif

}  // namespace

void zukForwardStoredValues() {
    zukPrint(zukProgress, "OPTIMIZING: Reusing values just stored...\n");
    std::vector<Stored> stored;
    Forwarder f;
    if (std::vector<Node> *listed = zukTakeMemoryAccesses()) {
#ifdef RADUR_CHECK_IR
        CheckListed(*listed);
#endif
        // The list skips the blocks and instructions that cannot change
        // what is forwarded; a new block starts with nothing stored.
        Block at = nullptr;
        for (size_t k = 0; k < listed->size(); k++) {
            // The accesses lie far apart: asked for a few entries early.
            if (k + 8 < listed->size()) __builtin_prefetch((*listed)[k + 8]);
            Node i = (*listed)[k];
            if (i->block != at) {
                stored.clear();
                at = i->block;
            }
            Forward(i, stored, f);
        }
    } else {
        for (Block b = root_block; b; b = b->link) {
            stored.clear();
            for (Node i = b->first; i; i = i->next)
                if (!i->deleted) Forward(i, stored, f);
        }
    }
    f.Redirect();
}
