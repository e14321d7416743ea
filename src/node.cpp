// Symbol lists and scopes.
//
// Every list of NodeDesc records (the one symbol list, a struct's fields, a
// variable's versions) is a singly linked chain appended at the end.  Scopes
// are levels: a lookup sees the nodes of current_level and of level 0, a
// match at the current level winning, the last of equal matches winning.
//
// The chain itself is what the rest of the compiler walks; beside it each
// chain keeps a tail pointer and every named node is filed under (chain,
// level, name), so appends and lookups cost the same for the first symbol
// and the hundred-thousandth.  The results are those of walking the chain
// from the node the caller passed: every node carries its position in its
// chain, and a lookup only accepts nodes at or after the starting node.
#include "node.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "arena.h"
#include "globals.h"
#include "scanner.h"

Node globscope;
int current_level;

struct SymbolChain {
    Node tail;
    long long next_seq;
};

namespace {

// Every named node is filed under its key (chain, level, name).  The keys
// are open-addressed: a lookup hashes the name once and compares a few
// words, without making a string, and filing a node is a link, not a
// vector per name.  The nodes of one key form a list through name_older,
// newest first.
struct NameEntry {
    SymbolChain *chain;
    int lev;
    unsigned hash;
    Node newest;   // null once every node of the key was unfiled
    char name[32];
};

std::vector<NameEntry> entries;
std::vector<unsigned> slots;  // 1 + index into entries; 0 is a free slot

unsigned HashKey(const SymbolChain *chain, int lev, const char *name) {
    uint64_t h = 1469598103934665603ULL;  // FNV-1a over the name
    for (int i = 0; i < 32 && name[i]; i++) {
        h ^= static_cast<unsigned char>(name[i]);
        h *= 1099511628211ULL;
    }
    h ^= reinterpret_cast<uintptr_t>(chain) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<uint64_t>(static_cast<unsigned>(lev)) *
         0xC2B2AE3D27D4EB4FULL;
    return static_cast<unsigned>(h ^ (h >> 32));
}

void GrowSlots() {
    slots.assign(slots.empty() ? 1024 : 2 * slots.size(), 0);
    size_t mask = slots.size() - 1;
    for (size_t k = 0; k < entries.size(); k++) {
        size_t i = entries[k].hash & mask;
        while (slots[i]) i = (i + 1) & mask;
        slots[i] = static_cast<unsigned>(k + 1);
    }
}

// The entry of the key, or null; with `create`, a new empty entry when
// there is none.  The name must be shorter than 32 characters.
NameEntry *Lookup(SymbolChain *chain, int lev, const char *name, bool create) {
    if (slots.empty()) {
        if (!create) return nullptr;
        GrowSlots();
    }
    unsigned h = HashKey(chain, lev, name);
    size_t mask = slots.size() - 1;
    size_t i = h & mask;
    for (; slots[i]; i = (i + 1) & mask) {
        NameEntry &e = entries[slots[i] - 1];
        if (e.hash == h && e.chain == chain && e.lev == lev &&
            strncmp(e.name, name, 32) == 0)
            return &e;
    }
    if (!create) return nullptr;
    NameEntry e{chain, lev, h, nullptr, {}};
    snprintf(e.name, sizeof e.name, "%s", name);
    entries.push_back(e);
    slots[i] = static_cast<unsigned>(entries.size());
    if (2 * entries.size() > slots.size()) GrowSlots();
    return &entries.back();
}

void File(Node n) {
    NameEntry *e = Lookup(n->chain, n->lev, n->name, true);
    n->name_older = e->newest;
    e->newest = n;
}

// Names are compared over 32 characters and stored cut to 31, so a name of
// 32 characters or more never equals a stored one.
bool NameCanMatch(const char *name) { return strnlen(name, 32) < 32; }

bool SameName(const Node n, const char *name) {
    return strncmp(n->name, name, 32) == 0;
}

// Nameless nodes and nodes no list routine made are never filed; lookups
// that could meet them walk the chain as the plain algorithm does.
bool Indexed(Node start, const char *name) {
    return start->chain != nullptr && name[0] != '\0';
}

// The last node of (chain, lev, name) at or after `start`, or null.
Node LastFrom(Node start, int lev, const char *name) {
    NameEntry *e = Lookup(start->chain, lev, name, false);
    if (!e || !e->newest) return nullptr;
    Node n = e->newest;
    return n->chain_seq >= start->chain_seq ? n : nullptr;
}

void Unfile(Node n) {
    if (n->name[0] == '\0' || n->chain == nullptr) return;
    NameEntry *e = Lookup(n->chain, n->lev, n->name, false);
    if (!e) return;
    if (e->newest == n) {
        e->newest = n->name_older;
    } else {
        Node p = e->newest;
        while (p && p->name_older != n) p = p->name_older;
        if (p) p->name_older = n->name_older;
    }
    n->name_older = nullptr;
}

// Fails on a second declaration of `name` at the current level, counting
// only the nodes from `start` on.
void CheckDuplicate(Node start, const char *name) {
    if (!NameCanMatch(name)) return;
    bool dup = false;
    if (Indexed(start, name)) {
        dup = LastFrom(start, current_level, name) != nullptr;
    } else {
        Node p = start;
        while (!(p->lev == current_level && SameName(p, name)) && p->next)
            p = p->next;
        dup = p->lev == current_level && SameName(p, name);
    }
    if (dup) zukError("Duplicate identifier");
}

Node NewNode(const char *message) {
    return ArenaNew<NodeDesc>(message);
}

}  // namespace

// Appends a node to the chain *list is part of (or starts the list) and
// gives it the defaults every maker relies on.
Node AddToList(Node *list, const char *name) {
    Node start = *list;
    Node node;
    if (start == nullptr) {
        node = NewNode("Out of memory!");
        *list = node;
        node->chain = new SymbolChain{node, 1};
        node->chain_seq = 0;
    } else {
        if (name) CheckDuplicate(start, name);
        SymbolChain *chain = start->chain;
        Node last = chain ? chain->tail : start;
        while (last->next) last = last->next;  // links made by hand
        node = NewNode("Out of memory");
        last->next = node;
        if (chain) {
            node->chain = chain;
            node->chain_seq = chain->next_seq++;
            chain->tail = node;
        }
    }
    node->mode = -1;
    node->lev = current_level;
    node->next = nullptr;
    node->dsc = nullptr;
    node->master = node;
    node->type = nullptr;
    if (name) snprintf(node->name, sizeof node->name, "%s", name);
    node->op = -1;
    node->ind = -1;
    node->reg = -1;
    node->current = node;
    if (name && name[0] && node->chain) File(node);
    return node;
}

// The visible node of that name: the last one at current_level, else the
// last one at level 0, counting from the node *list names.
Node FindNode(Node *list, const char *name) {
    Node start = *list;
    if (start == nullptr || !NameCanMatch(name)) return nullptr;
    if (Indexed(start, name)) {
        Node n = LastFrom(start, current_level, name);
        if (!n && current_level != 0) n = LastFrom(start, 0, name);
        return n;
    }
    Node result = nullptr;
    int level = -1;
    for (Node p = start; p; p = p->next) {
        if (!SameName(p, name)) continue;
        if (p->lev == current_level) {
            result = p;
            level = p->lev;
        } else if (p->lev == 0 && level <= 0) {
            result = p;
            level = 0;
        }
    }
    return result;
}

// Clearing `next` cuts the chain after obj, as it would for a walk: nodes
// appended behind it in the meantime (constants of an array dimension)
// leave the list and are no longer found.
void InitObj(Node obj, int mode, Node dsc, Type type, int val) {
    obj->mode = static_cast<signed char>(mode);
    obj->dsc = dsc;
    obj->type = type;
    obj->val = val;
    if (obj->next) {
        for (Node d = obj->next; d; d = d->next) {
            Unfile(d);
            d->chain = nullptr;
        }
        if (obj->chain) obj->chain->tail = obj;
    }
    obj->next = nullptr;
}

Node InsertNode(Node *list, int mode, Type type, const char *name, int val) {
    char cut[32];
    snprintf(cut, sizeof cut, "%s", name);
    Node n = AddToList(list, cut);
    n->mode = static_cast<signed char>(mode);
    n->type = type;
    n->val = val;
    return n;
}

// zukReplaceNode runs once per instruction the optimiser removes, so it
// works from an index of the instructions that use each node: built from
// the whole program on the first call, then kept by zukReplaceNode itself
// and by add_instruction (zukNoteUses).  Entries may be stale (an operand
// changed since); each is checked against the operands before it counts.
namespace {

std::unordered_map<Node, std::vector<Node>> users;
bool users_built = false;

void NoteOperands(Node i) {
    if (i->op == zukPhi) {
        for (Node c = i->y; c; c = c->next)
            if (c->x) users[c->x].push_back(i);
        return;
    }
    if (i->x) users[i->x].push_back(i);
    if (i->y && i->y != i->x) users[i->y].push_back(i);
}

void BuildUsers() {
    users.clear();
    for (Block b = root_block; b; b = b->link)
        for (Node i = b->first; i; i = i->next) NoteOperands(i);
    users_built = true;
}

}  // namespace

void zukNoteUses(Node instr) {
    if (users_built) NoteOperands(instr);
}

void zukForgetUses() {
    users.clear();
    users_built = false;
}

void zukReplaceNode(Node replacement, Node replaced) {
    if (!users_built) BuildUsers();
    auto it = users.find(replaced);
    if (it == users.end()) return;
    std::vector<Node> candidates;
    candidates.swap(it->second);
    std::vector<Node> moved;
    for (Node i : candidates) {
        if (i->deleted || i == replaced) continue;
        bool changed = false;
        if (i->op == zukPhi) {
            for (Node c = i->y; c; c = c->next) {
                if (c->x == replaced) {
                    c->x = replacement;
                    c->xtype = replacement->mode;
                    changed = true;
                }
            }
        } else {
            if (i->x == replaced) {
                i->x = replacement;
                i->xtype = replacement->mode;
                changed = true;
            }
            if (i->y == replaced) {
                i->y = replacement;
                i->ytype = replacement->mode;
                changed = true;
            }
        }
        if (changed) moved.push_back(i);
    }
    std::vector<Node> &dest = users[replacement];
    dest.insert(dest.end(), moved.begin(), moved.end());
}
