// Common-subexpression elimination over the dominator tree, and the
// removal of the fake stores that serve it as kill markers.
//
// Requires: the dominator tree's child lists (dsc/next, built from rdom);
// every operand of an instruction defined earlier in its block or in a
// block that dominates it; a fake store (a zukStore without value) at the
// head of each join block and loop head for every store, and every call,
// made inside the construct or in a construct nested in it.
// Changes: `deleted` on each recomputation, the operands that used it
// (redirected to the earlier instruction by zukReplaceNode), and
// `op_list`, which links the entries of each chain.  No instruction leaves
// its block here; zukRemoveFakeStores is the only change of list shape.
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
#include "cse.h"

#include <cstdio>
#include <functional>
#include <unordered_map>
#include <vector>

#include "opcodes.h"
#include "scanner.h"

namespace {

// What makes two instructions equal, in canonical form: the commutative
// operations keep their operands in address order, so a + b and b + a
// meet under one key.  The size is 0 for arithmetic.
struct Key {
    int op;
    Node x;
    Node y;
    int size;
    bool operator==(const Key &o) const {
        return op == o.op && x == o.x && y == o.y && size == o.size;
    }
};

struct KeyHash {
    size_t operator()(const Key &k) const {
        size_t h = std::hash<const void *>()(k.x);
        h ^= std::hash<const void *>()(k.y) + 0x9e3779b97f4a7c15ULL +
             (h << 6) + (h >> 2);
        h ^= static_cast<size_t>(k.op * 131 + k.size) + 0x9e3779b97f4a7c15ULL +
             (h << 6) + (h >> 2);
        return h;
    }
};

Key KeyOf(Node i) {
    Key k{i->op, i->x, i->y, 0};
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

// One change to the tables, kept so that leaving a subtree can take it
// back.
struct Undo {
    enum Kind : char { kTable, kObjectKill, kAllKill, kStoreKill, kHead };
    Kind kind;
    bool had;        // kTable, kObjectKill: there was an old value
    int op;          // kHead: the chain
    Key key;         // kTable
    Entry old;       // kTable
    Node object;     // kObjectKill
    long long seq;   // kObjectKill, kAllKill, kStoreKill: the old value
    Node head;       // kHead: the old head
};

class Walker {
  public:
    // Starts from the chains in `start` as a walk that had entered them
    // one by one, oldest first.
    explicit Walker(const anchor_type &start) {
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
        struct Frame {
            Block block;
            Block next_child;
            size_t undo_mark;
        };
        std::vector<Frame> stack;
        auto enter = [&](Block b) {
            if (mark) b->cse_mark = mark;
            stack.push_back(Frame{b, b->dsc, undo_.size()});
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

  private:
    void Seed(Node head) {
        std::vector<Node> chain;
        for (Node e = head; e; e = e->op_list) chain.push_back(e);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) Enter(*it);
    }

    // Every instruction of the block, in order, whether or not something
    // marked it deleted before.
    void DoBlock(Block b) {
        for (Node i = b->first; i; i = i->next) {
            if (OpIsArith(i->op) || OpTouchesMemory(i->op)) {
                Node earlier = Find(i);
                if (earlier && earlier != i) {
                    i->deleted = 1;
                    zukReplaceNode(earlier, i);
                } else {
                    Enter(i);
                }
            }
            if (i == b->last) break;
        }
    }

    // The object whose kills matter for the load or store i; null for an
    // address with no known object.
    static Node ObjectOf(Node i) {
        return zukWhatAreWeLoading(i->op == zukLoad ? i->x : i->y);
    }

    // The earlier instruction that i recomputes, or null.
    Node Find(Node i) {
        if (i->op == zukBsr) return nullptr;
        // A fake store stands for stores on paths this walk does not see:
        // an equal one seen earlier does not make it redundant.
        if (i->op == zukStore && !i->x) return nullptr;
        auto it = table_.find(KeyOf(i));
        if (it == table_.end()) return nullptr;
        Entry e = it->second;
        // The key was taken when the entry was made; an operand of it may
        // have been redirected since.
        if (!zukInstructionsAreEqual(e.instr, i)) return nullptr;
        if (OpTouchesMemory(i->op) && LastKill(ObjectOf(i)) > e.seq) return nullptr;
        return e.instr;
    }

    // The newest kill that stops the search of a load or store whose
    // address designates `object` (null: no known object).
    long long LastKill(Node object) const {
        long long k = all_kill_;
        if (object) {
            auto it = object_kill_.find(object);
            if (it != object_kill_.end() && it->second > k) k = it->second;
        } else if (store_kill_ > k) {
            k = store_kill_;
        }
        return k;
    }

    // Pushes i on the front of its chain and files it under its key; calls
    // and stores also count as kills from here on.
    void Enter(Node i) {
        long long seq = ++seq_;
        int chain = OpTouchesMemory(i->op) ? static_cast<int>(zukLoad) : i->op;
        Undo head{};
        head.kind = Undo::kHead;
        head.op = chain;
        head.head = heads_.anchor[chain];
        undo_.push_back(head);
        i->op_list = heads_.anchor[chain];
        heads_.anchor[chain] = i;

        if (i->op == zukBsr) {
            SetAllKill(seq);
            return;
        }
        Key key = KeyOf(i);
        Undo table{};
        table.kind = Undo::kTable;
        table.key = key;
        auto it = table_.find(key);
        if (it != table_.end()) {
            table.had = true;
            table.old = it->second;
            it->second = Entry{i, seq};
        } else {
            table_.emplace(key, Entry{i, seq});
        }
        undo_.push_back(table);

        if (i->op == zukStore) {
            Undo store{};
            store.kind = Undo::kStoreKill;
            store.seq = store_kill_;
            undo_.push_back(store);
            store_kill_ = seq;
            Node object = ObjectOf(i);
            if (!object) {
                SetAllKill(seq);
                return;
            }
            Undo kill{};
            kill.kind = Undo::kObjectKill;
            kill.object = object;
            auto k = object_kill_.find(object);
            if (k != object_kill_.end()) {
                kill.had = true;
                kill.seq = k->second;
                k->second = seq;
            } else {
                object_kill_.emplace(object, seq);
            }
            undo_.push_back(kill);
        }
    }

    void SetAllKill(long long seq) {
        Undo u{};
        u.kind = Undo::kAllKill;
        u.seq = all_kill_;
        undo_.push_back(u);
        all_kill_ = seq;
    }

    void Rollback(size_t mark) {
        while (undo_.size() > mark) {
            const Undo &u = undo_.back();
            switch (u.kind) {
                case Undo::kTable:
                    if (u.had)
                        table_[u.key] = u.old;
                    else
                        table_.erase(u.key);
                    break;
                case Undo::kObjectKill:
                    if (u.had)
                        object_kill_[u.object] = u.seq;
                    else
                        object_kill_.erase(u.object);
                    break;
                case Undo::kAllKill:
                    all_kill_ = u.seq;
                    break;
                case Undo::kStoreKill:
                    store_kill_ = u.seq;
                    break;
                case Undo::kHead:
                    heads_.anchor[u.op] = u.head;
                    break;
            }
            undo_.pop_back();
        }
    }

    anchor_type heads_;  // the chains as the walk sees them at this point
    std::unordered_map<Key, Entry, KeyHash> table_;
    std::unordered_map<Node, long long> object_kill_;
    long long all_kill_ = 0;    // last call or store to an unknown object
    long long store_kill_ = 0;  // last store of any kind
    long long seq_ = 0;
    std::vector<Undo> undo_;
};

}  // namespace

// A walk from a block other than a procedure's entry finds nothing that
// the walk from the entry, whose subtree holds it, has not already found;
// so each tree is walked once, from its root (a block without rdom).  A
// block no such walk reaches is walked from itself.
void zukEliminateCommonSubexpressions(anchor_type anchor, Block root) {
    zukPrint(zukProgress, "OPTIMIZING: Removing Common Subexpressions...\n");
    static unsigned runs;
    unsigned visited = ++runs;
    for (Block b = root; b; b = b->link) {
        if (b->rdom) continue;
        if (b->kind == blockProc)
            for (Node &head : anchor.anchor) head = nullptr;
        Walker(anchor).Walk(b, visited);
    }
    for (Block b = root; b; b = b->link) {
        if (b->cse_mark == visited) continue;
        if (b->kind == blockProc)
            for (Node &head : anchor.anchor) head = nullptr;
        Walker(anchor).Walk(b, visited);
    }
}

void zukActuallyEliminateCSE(anchor_type anchor, Block root) {
    if (root) Walker(anchor).Walk(root, 0);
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

// Unlinks every value-less store: the kill markers add_instruction leaves
// at the heads of join blocks and loop heads are needed by nothing after
// common-subexpression elimination.
void zukRemoveFakeStores() {
    for (Block b = root_block; b; b = b->link) {
        Node i = b->first;
        while (i) {
            Node next = i->next;
            if (i->op == zukStore && i->x == nullptr) UnlinkInstruction(i);
            i = next;
        }
    }
}
