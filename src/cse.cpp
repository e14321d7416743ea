// Common-subexpression elimination over the dominator tree, and the
// removal of the fake stores that serve it as kill markers.
//
// Requires: the dominator tree's child lists (dsc/next, built from rdom);
// every operand of an instruction defined earlier in its block or in a
// block that dominates it; a fake store (a zukStore without value) at the
// head of each join block and loop head for every store, and every call,
// made inside the construct or in a construct nested in it.
// Changes: `deleted` on each recomputation (and mark and last_operand,
// which name its replacement), the operands and phi cells that used it
// (redirected to the earlier instruction), and `op_list`, which links the
// entries of each chain.  No other instruction leaves its block than the
// fake stores, when the walk is asked to drop them as zukRemoveFakeStores
// would.
//
// What counts as a recomputation, as a walk over the dominator tree would
// find it by searching chains of earlier instructions newest first:
//  - arithmetic (zukNeg .. zukXor): the same opcode on the same operands
//    (either order for the commutative ones) anywhere on the dominator
//    path;
//  - a load or store: the same opcode, operands and size, with no kill in
//    between.  A call kills everything; so does a store whose address has
//    no known object (it may write anything).  A store to object O kills
//    the loads and stores of O, and every store kills the loads and stores
//    whose own address has no known object.
// Searching the chains is quadratic on long straight-line code, so the
// chains are indexed instead: one hash table of the newest entry per
// (opcode, operands, size), and the sequence number of the last kill per
// object, of the last call-or-unknown store, and of the last store.  An
// entry found is usable when no relevant kill is newer than it.  All of it
// is scoped: what a block adds is undone when the walk leaves its subtree,
// so siblings never see each other's entries.  The walk keeps its own
// stack: a straight run of calls makes the tree as deep as the program is
// long.
//
// A recomputation's users are redirected as the walk reaches them, not
// through an index of users built for the whole program: every user but a
// phi or a fake store is dominated by the instruction it uses, so the walk
// meets it later and redirects its operands first.  The phis and fake
// stores met are redirected once the walks are done.
#include "cse.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "opcodes.h"
#include "scanner.h"

namespace {

// The blocks that may start with fake stores.
bool HoldsMarkers(Block b) { return b->kind == blockIfJoin || b->kind == blockWhileHead; }

// What makes two instructions equal, in canonical form: the commutative
// operations keep their operands in address order, so a + b and b + a
// meet under one key.  The size is 0 for arithmetic.
struct Key {
    int op;
    int size;
    Node x;
    Node y;
    bool operator==(const Key &o) const {
        return op == o.op && x == o.x && y == o.y && size == o.size;
    }
};

Key KeyOf(Node i) {
    Key k{i->op, 0, i->x, i->y};
    if (OpIsCommutative(i->op) && std::less<Node>()(k.y, k.x)) {
        k.x = i->y;
        k.y = i->x;
    }
    if (i->op == zukLoad || i->op == zukStore) k.size = i->target_size;
    return k;
}

// The newest instruction entered under a key and its place in the walk.
struct Entry {
    Node instr;
    long long seq;
};

// The last kill of an object is filed in the same table, under this
// opcode and the object as x.
constexpr int kObjectKill = -1;

// The entries by key, open-addressed with linear probing: no node per
// entry to allocate and free, as a node-based map has.  Entries leave in
// the reverse order they came, and the walk takes back all it added, so
// one table serves every procedure.
//
// A slot holds only the key's hash and the number of its record; the keys
// and entries are records kept in the order they came.  So the slots of a
// large procedure's table fit in the cache, where a search reads them,
// and a record is read only when its hash matches.
//
// Linear probing never moves an entry to make room for another, so taking
// back the newest entry only frees its slot: the table is then exactly as
// it was before the entry came.  The walk keeps the slot each entry took
// and frees it without searching for the key again.  Growing the table
// moves every entry; an entry filed before the last growth is taken out
// by its key, with the entries after it in its run moved back into the
// gap.  A record keeps its number for good, so an entry that replaced an
// older one under its key is put back through the number alone.
class Table {
  public:
    // Where an entry was filed: its slot, valid while the table has not
    // grown since.
    struct Place {
        uint32_t slot;
        unsigned growths;
    };

    Table() : slots_(1024) {}

    // The slot of k's entry, or the free slot where k belongs.
    size_t Probe(const Key &k) const {
        uint32_t hash = Hash(k);
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Ref &r = slots_[i];
            if (!r.record || (r.hash == hash && records_[r.record - 1].key == k)) return i;
        }
    }

    // The entry in `slot` (from Probe), or null.
    Entry *At(size_t slot) {
        uint32_t r = slots_[slot].record;
        return r ? &records_[r - 1].entry : nullptr;
    }

    // The number of the record in `slot`, 0 for none; and the entry of a
    // record by its number.
    uint32_t RecordIn(size_t slot) const { return slots_[slot].record; }
    Entry &EntryOf(uint32_t record) { return records_[record - 1].entry; }

    // The entry filed under k, or null.
    Entry *Find(const Key &k) { return At(Probe(k)); }

    // Files e under k, which has no entry; `slot` is Probe(k).
    Place Add(const Key &k, size_t slot, Entry e) {
        if (2 * (records_.size() + 1) > slots_.size()) {
            Grow();
            slot = Probe(k);
        }
        records_.push_back(Record{k, e});
        slots_[slot] = Ref{Hash(k), static_cast<uint32_t>(records_.size())};
        return Place{static_cast<uint32_t>(slot), growths_};
    }

    // Takes back the newest entry, filed at p.
    void RemoveNewest(Place p) {
        if (p.growths == growths_)
            slots_[p.slot].record = 0;
        else
            Remove(records_.back().key);
        records_.pop_back();
    }

  private:
    struct Ref {
        uint32_t hash;
        uint32_t record;  // 1 + its index in records_; 0: a free slot
    };
    struct Record {
        Key key;
        Entry entry;
    };

    static uint32_t Hash(const Key &k) {
        uint64_t h = reinterpret_cast<uintptr_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= reinterpret_cast<uintptr_t>(k.y) * 0xC2B2AE3D27D4EB4Full;
        h ^= static_cast<uint64_t>(k.op * 131 + k.size) * 0x165667B19E3779F9ull;
        return static_cast<uint32_t>(h ^ (h >> 29));
    }

    // Takes k's slot out.  The entries after it in its run move back into
    // the gap when their home allows it, so that every search still meets
    // its key before a free slot.
    void Remove(const Key &k) {
        size_t mask = slots_.size() - 1;
        size_t gap = Probe(k);
        slots_[gap].record = 0;
        for (size_t i = (gap + 1) & mask; slots_[i].record; i = (i + 1) & mask) {
            size_t home = slots_[i].hash & mask;
            // Stays where it is when its home lies cyclically in (gap, i].
            if (((i - home) & mask) < ((i - gap) & mask)) continue;
            slots_[gap] = slots_[i];
            slots_[i].record = 0;
            gap = i;
        }
    }

    void Grow() {
        std::vector<Ref> old(2 * slots_.size());
        old.swap(slots_);
        size_t mask = slots_.size() - 1;
        for (const Ref &r : old) {
            if (!r.record) continue;
            size_t i = r.hash & mask;
            while (slots_[i].record) i = (i + 1) & mask;
            slots_[i] = r;
        }
        growths_++;
    }

    std::vector<Ref> slots_;
    std::vector<Record> records_;
    unsigned growths_ = 0;
};

// The recomputations found in one tree, by address: telling whether an
// operand is one needs no read of the operand itself, which is most often
// a version or constant far away in memory.
class NodeSet {
  public:
    bool Contains(Node n) const {
        if (slots_.empty()) return false;
        for (size_t i = Home(n);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == n) return true;
            if (!slots_[i]) return false;
        }
    }

    void Insert(Node n) {
        if (2 * (filled_.size() + 1) > slots_.size()) Grow();
        size_t i = Home(n);
        while (slots_[i]) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = n;
        filled_.push_back(i);
    }

    // Empties the slots in use, not the whole table.
    void Clear() {
        for (size_t i : filled_) slots_[i] = nullptr;
        filled_.clear();
    }

  private:
    size_t Home(Node n) const {
        uint64_t h = reinterpret_cast<uintptr_t>(n) * 0x9E3779B97F4A7C15ull;
        return (h ^ (h >> 29)) & (slots_.size() - 1);
    }

    void Grow() {
        std::vector<Node> old(slots_.empty() ? 256 : 2 * slots_.size(), nullptr);
        old.swap(slots_);
        filled_.clear();
        for (Node n : old)
            if (n) Insert(n);
    }

    std::vector<Node> slots_;
    std::vector<size_t> filled_;
};

// One change to the tables, kept so that leaving a subtree can take it
// back.  A walk makes two or three for every instruction it enters and
// takes them back in the reverse order: they are kept small (32 bytes),
// so that the log leaves room in the cache for the table.
struct Undo {
    enum Kind : char { kTable, kAllKill, kStoreKill, kHead };
    Kind kind;
    bool had;            // kTable: the record held an older entry
    uint32_t index;      // kTable with had: the record; kHead: the chain
    Table::Place place;  // kTable without had: the new entry's slot
    Entry old;           // kTable: the older entry; kHead: old.instr is the
                         // old head; kAllKill, kStoreKill: old.seq
};
static_assert(sizeof(Undo) == 32);

class Walker {
  public:
    // A recomputation gets `stamp` in its mark and the instruction that
    // replaces it in last_operand, until the walker's users are redirected.
    // With `drop_markers`, the fake stores are unlinked once read.
    Walker(unsigned stamp, bool drop_markers) : stamp_(stamp), drop_markers_(drop_markers) {}

    // Starts a walk from the chains in `start`, as a walk that had entered
    // them one by one, oldest first, and had seen nothing else.
    //
    // Unless `anywhere`, a user of a recomputation is taken to be in the
    // tree the walk covers, as it is when the tree holds its dominators;
    // a walk of blocks the trees did not reach looks at every operand.
    void Start(const anchor_type &start, bool anywhere = false) {
        Rollback(0);
        anywhere_ = anywhere;
        replaced_in_tree_.Clear();
        for (int op = zukNop; op <= zukPhi; op++) heads_.anchor[op] = nullptr;
        for (int op = zukNop; op <= zukPhi; op++)
            if (OpIsArith(op)) Seed(start.anchor[op]);
        Seed(start.anchor[zukLoad]);
    }

    // `root` and its dominator subtree.  With a nonzero `mark`, the blocks
    // the walk enters get it in cse_mark, and blocks that have it already
    // are not entered.  (A mark in the block, not a set of blocks: the
    // test costs nothing.)
    void Walk(Block root, unsigned mark) {
        std::vector<Frame> &stack = stack_;
        auto enter = [&](Block b) {
            if (mark) b->cse_mark = mark;
            stack.push_back(Frame{b, b->dsc, undo_.size()});
            // The walk goes on to the first child, most often: its first
            // instruction is fetched while this block is done.
            if (b->dsc && b->dsc->first) __builtin_prefetch(b->dsc->first);
            DoBlock(b);
        };
        enter(root);
        while (!stack.empty()) {
            Frame &top = stack.back();
            Block child = top.next_child;
            if (!child) {
                Rollback(top.undo_mark);
                stack.pop_back();
                continue;
            }
            top.next_child = child->next;
            if (mark && child->cse_mark == mark) continue;
            enter(child);  // may move `top`
        }
    }

    // Redirects the users the walks met that may come before what they
    // use: the phis' cells, and the fake stores, which name the address
    // of a store in the construct they stand for.
    void RedirectLateUsers() {
        if (replaced_) {
            for (Node i : late_users_) {
                if (i->op == zukPhi) {
                    for (Node cell = i->y; cell; cell = cell->next)
                        if (Redirect(cell->x)) cell->xtype = cell->x->mode;
                } else if (Redirect(i->y)) {
                    i->ytype = i->y->mode;
                }
            }
        }
        late_users_.clear();
    }

  private:
    struct Frame {
        Block block;
        Block next_child;
        size_t undo_mark;
    };

    void Seed(Node head) {
        std::vector<Node> chain;
        for (Node e = head; e; e = e->op_list) chain.push_back(e);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) Enter(*it);
    }

    // Points `operand` at what replaces it; whether it changed.
    bool Redirect(Node &operand) const {
        if (!operand || operand->mark != stamp_) return false;
        while (operand->mark == stamp_) operand = operand->last_operand;
        return true;
    }

    bool MayBeReplaced(Node operand) const {
        return operand && (anywhere_ || replaced_in_tree_.Contains(operand));
    }

    // Every instruction of the block, in order, whether or not something
    // marked it deleted before.
    //
    // The fake stores to drop are those zukRemoveFakeStores would: the
    // ones in the leading run of phis and fake stores of a join or loop
    // head.  Nothing reads them after they are entered as kills.
    void DoBlock(Block b) {
        bool leading = drop_markers_ && HoldsMarkers(b);
        for (Node i = b->first, next; i; i = next) {
            zukFetchAhead(i, true);  // the keys read the second line too
            next = i->next;
            bool last = i == b->last;
            bool marker = i->op == zukStore && !i->x;
            leading = leading && (marker || i->op == zukPhi);
            if (marker && leading) {
                // unlinked below: none of its operands is read again
            } else if (i->op == zukPhi || marker) {
                if (!i->deleted) late_users_.push_back(i);
            } else if (!i->deleted && replaced_) {
                if (MayBeReplaced(i->x) && Redirect(i->x)) i->xtype = i->x->mode;
                if (MayBeReplaced(i->y) && Redirect(i->y)) i->ytype = i->y->mode;
            }
            if (OpIsArith(i->op) || OpTouchesMemory(i->op)) {
                // One search of the table serves the look-up and the filing.
                Key key = KeyOf(i);
                size_t slot = table_.Probe(key);
                Node earlier = Find(i, slot);
                if (earlier && earlier != i) {
                    i->deleted = 1;
                    i->mark = stamp_;
                    i->last_operand = earlier;
                    replaced_ = true;
                    replaced_in_tree_.Insert(i);
                } else {
                    Enter(i, key, slot);
                }
            }
            if (marker && leading) UnlinkInstruction(i);
            if (last) break;
        }
    }

    // The object whose kills matter for the load or store i; null for an
    // address with no known object.
    static Node ObjectOf(Node i) {
        return zukWhatAreWeLoading(i->op == zukLoad ? i->x : i->y);
    }

    static Key KillKey(Node object) { return Key{kObjectKill, 0, object, nullptr}; }

    // The earlier instruction that i recomputes, or null; `slot` is where
    // i's key is or belongs in the table.
    Node Find(Node i, size_t slot) {
        if (i->op == zukBsr) return nullptr;
        // A fake store stands for stores on paths this walk does not see:
        // an equal one seen earlier does not make it redundant.
        if (i->op == zukStore && !i->x) return nullptr;
        Entry *found = table_.At(slot);
        if (!found) return nullptr;
        Entry e = *found;
        // The key was taken when the entry was made; an operand of it may
        // have been redirected since.
        if (!zukInstructionsAreEqual(e.instr, i)) return nullptr;
        if (OpTouchesMemory(i->op) && LastKill(ObjectOf(i)) > e.seq) return nullptr;
        return e.instr;
    }

    // The newest kill that stops the search of a load or store whose
    // address designates `object` (null: no known object).
    long long LastKill(Node object) {
        long long k = all_kill_;
        if (object) {
            Entry *kill = table_.Find(KillKey(object));
            if (kill && kill->seq > k) k = kill->seq;
        } else if (store_kill_ > k) {
            k = store_kill_;
        }
        return k;
    }

    // Files e under key, whose slot is `slot`, keeping the old entry for
    // the undo.
    void File(const Key &key, size_t slot, Entry e) {
        Undo u{};
        u.kind = Undo::kTable;
        if (uint32_t record = table_.RecordIn(slot)) {
            u.had = true;
            u.index = record;
            u.old = table_.EntryOf(record);
            table_.EntryOf(record) = e;
        } else {
            u.place = table_.Add(key, slot, e);
        }
        undo_.push_back(u);
    }

    void Enter(Node i) {
        Key key = KeyOf(i);
        Enter(i, key, table_.Probe(key));
    }

    // Pushes i on the front of its chain and files it under `key`, its
    // key, whose slot is `slot`; calls and stores also count as kills from
    // here on.
    void Enter(Node i, const Key &key, size_t slot) {
        long long seq = ++seq_;
        int chain = OpTouchesMemory(i->op) ? static_cast<int>(zukLoad) : i->op;
        Undo head{};
        head.kind = Undo::kHead;
        head.index = static_cast<uint32_t>(chain);
        head.old.instr = heads_.anchor[chain];
        undo_.push_back(head);
        i->op_list = heads_.anchor[chain];
        heads_.anchor[chain] = i;

        if (i->op == zukBsr) {
            SetKill(Undo::kAllKill, all_kill_, seq);
            return;
        }
        File(key, slot, Entry{i, seq});
        if (i->op == zukStore) {
            SetKill(Undo::kStoreKill, store_kill_, seq);
            Node object = ObjectOf(i);
            if (!object) {
                SetKill(Undo::kAllKill, all_kill_, seq);
            } else {
                Key kill = KillKey(object);
                File(kill, table_.Probe(kill), Entry{nullptr, seq});
            }
        }
    }

    void SetKill(Undo::Kind kind, long long &kill, long long seq) {
        Undo u{};
        u.kind = kind;
        u.old.seq = kill;
        undo_.push_back(u);
        kill = seq;
    }

    void Rollback(size_t mark) {
        while (undo_.size() > mark) {
            const Undo &u = undo_.back();
            switch (u.kind) {
                case Undo::kTable:
                    if (u.had)
                        table_.EntryOf(u.index) = u.old;
                    else
                        table_.RemoveNewest(u.place);
                    break;
                case Undo::kAllKill:
                    all_kill_ = u.old.seq;
                    break;
                case Undo::kStoreKill:
                    store_kill_ = u.old.seq;
                    break;
                case Undo::kHead:
                    heads_.anchor[u.index] = u.old.instr;
                    break;
            }
            undo_.pop_back();
        }
    }

    unsigned stamp_;
    bool drop_markers_;
    bool replaced_ = false;     // some recomputation was found
    bool anywhere_ = false;     // users may be outside the tree
    NodeSet replaced_in_tree_;  // the recomputations of this tree
    std::vector<Node> late_users_;  // the live phis and fake stores met
    anchor_type heads_;  // the chains as the walk sees them at this point
    Table table_;
    long long all_kill_ = 0;    // last call or store to an unknown object
    long long store_kill_ = 0;  // last store of any kind
    long long seq_ = 0;
    std::vector<Undo> undo_;
    std::vector<Frame> stack_;  // kept from one walk to the next
};

}  // namespace

// A walk from a block other than a procedure's entry finds nothing that
// the walk from the entry, whose subtree holds it, has not already found;
// so each tree is walked once, from its root (a block without rdom).  A
// block no such walk reaches is walked from itself.
void zukEliminateCommonSubexpressions(anchor_type anchor, Block root, bool drop_fake_stores) {
    zukPrint(zukProgress, "OPTIMIZING: Removing Common Subexpressions...\n");
    zukRemoveCommonSubexpressions(anchor, root, drop_fake_stores);
}

void zukRemoveCommonSubexpressions(anchor_type anchor, Block root, bool drop_fake_stores) {
    static unsigned runs;
    unsigned visited = ++runs;
    Walker walker(NewNodeMark(), drop_fake_stores);
    for (Block b = root; b; b = b->link) {
        if (b->rdom) continue;
        if (b->kind == blockProc)
            for (Node &head : anchor.anchor) head = nullptr;
        walker.Start(anchor);
        walker.Walk(b, visited);
    }
    for (Block b = root; b; b = b->link) {
        if (b->cse_mark == visited) continue;
        if (b->kind == blockProc)
            for (Node &head : anchor.anchor) head = nullptr;
        walker.Start(anchor, true);
        walker.Walk(b, visited);
    }
    walker.RedirectLateUsers();
}

void zukActuallyEliminateCSE(anchor_type anchor, Block root) {
    if (!root) return;
    Walker walker(NewNodeMark(), false);
    walker.Start(anchor);
    walker.Walk(root, 0);
    walker.RedirectLateUsers();
}

// Same opcode, and the same operand nodes; either pairing for the
// commutative operations; loads and stores also move the same size.
int zukInstructionsAreEqual(Node x, Node y) {
    if (!x || !y || x->op != y->op) return 0;
    if ((x->op == zukLoad || x->op == zukStore) &&
        x->target_size != y->target_size)
        return 0;
    if (x->x == y->x && x->y == y->y) return 1;
    if (OpIsCommutative(x->op) && x->x == y->y && x->y == y->x) return 1;
    return 0;
}

// The variable an address designates: its pointer node, found among the
// address instruction's operands and theirs.  A field of an array element
// or an element of an array field is deeper than that: no known object.
Node zukWhatAreWeLoading(Node x) {
    if (!x || x->mode != CSGInstr) return nullptr;
    if (x->op != zukAdda && x->op != zukAdd) return nullptr;
    Node candidates[6] = {x->x, nullptr, nullptr, x->y, nullptr, nullptr};
    if (x->x) {
        candidates[1] = x->x->x;
        candidates[2] = x->x->y;
    }
    if (x->y) {
        candidates[4] = x->y->x;
        candidates[5] = x->y->y;
    }
    for (Node c : candidates)
        if (c && c->mode == CSGPtr) return c;
    return nullptr;
}

// The kill markers add_instruction leaves at the heads of join blocks and
// loop heads are needed by nothing after common-subexpression elimination.
// They are only ever put at the start of such a block, where only phis
// join them (the IR checker holds to it), so only that leading run is
// read.
void zukRemoveBlockFakeStores(Block b) {
    if (!HoldsMarkers(b)) return;
    Node i = b->first;
    while (i && (i->op == zukPhi || (i->op == zukStore && !i->x))) {
        Node next = i->next;
        if (i->op == zukStore) UnlinkInstruction(i);
        i = next;
    }
}

void zukRemoveFakeStores() {
    // The first instruction of the blocks a few ahead is asked for early,
    // so that its read overlaps the work on the blocks before.
    Block ahead = root_block;
    for (int k = 0; ahead && k < 8; k++, ahead = ahead->link)
        if (HoldsMarkers(ahead) && ahead->first) __builtin_prefetch(ahead->first);
    for (Block b = root_block; b; b = b->link) {
        if (ahead) {
            if (HoldsMarkers(ahead) && ahead->first) __builtin_prefetch(ahead->first);
            ahead = ahead->link;
        }
        zukRemoveBlockFakeStores(b);
    }
}
