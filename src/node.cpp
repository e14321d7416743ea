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
    int next_seq;
};

namespace {

// Every named node is filed under its key (chain, level, name).  Each
// (chain, level) has a small open-addressed table of its own, from name to
// entry: the names of a procedure are declared and looked up while it is
// read, so its table (and that of level 0) stays in the processor's
// caches, where one table for the whole program would be megabytes read
// at random.  A lookup hashes the name once and compares a few words,
// without making a string, and filing a node is a link, not a vector per
// name.  The nodes of one key form a list through name_older, newest
// first.  Each slot keeps its name's hash, so a probe past other names
// reads only the slot array, and the entry keeps the name itself and the
// newest node's position, so a match costs no visit to the node.
struct NameEntry {
    Node newest;     // null once every node of the key was unfiled
    int newest_seq;  // newest's chain_seq
    char name[32];
};

struct NameSlot {
    unsigned entry;  // 1 + index into entries; 0 is a free slot
    unsigned hash;
};

struct NameTable {
    std::vector<NameEntry> entries;
    std::vector<NameSlot> slots;
};

struct ScopeKey {
    SymbolChain *chain;
    int lev;
    bool operator==(const ScopeKey &) const = default;
};

struct ScopeHash {
    size_t operator()(const ScopeKey &k) const {
        return static_cast<size_t>(reinterpret_cast<uintptr_t>(k.chain) * 0x9E3779B97F4A7C15ULL ^
                                   static_cast<uint64_t>(static_cast<unsigned>(k.lev)) *
                                       0xC2B2AE3D27D4EB4FULL);
    }
};

// Small tables by scope.  The node-based map keeps each table where it
// is, so the answers for the last few scopes asked can be remembered (a
// table, or that there is none): nearly every lookup is in the scope being
// read, at level 0, or in a struct's fields (which are filed at the
// struct's level, so every lookup first finds none at the current level).
template <class Key, class Table, class Hash>
class TablesByScope {
public:
    // The table of the scope, or null; with `create`, a new empty one when
    // there is none.
    Table *Find(const Key &key, bool create) {
        for (Recent &r : recent_) {
            if (!r.known || !(r.key == key)) continue;
            if (!r.table && create) {
                r.table = &map_[key];
                made_.push_back(key);
            }
            return r.table;
        }
        Table *t = nullptr;
        if (create) {
            auto [it, fresh] = map_.try_emplace(key);
            if (fresh) made_.push_back(key);
            t = &it->second;
        } else {
            auto it = map_.find(key);
            if (it != map_.end()) t = &it->second;
        }
        for (size_t i = std::size(recent_) - 1; i > 0; i--) recent_[i] = recent_[i - 1];
        recent_[0] = Recent{true, key, t};
        return t;
    }

    void Clear() {
        map_.clear();
        made_.clear();
        for (Recent &r : recent_) r.known = false;
    }

    // Drops the tables whose keys `dead` picks.
    template <class Dead>
    void Drop(Dead dead) {
        size_t kept = 0;
        for (const Key &key : made_) {
            if (dead(key))
                map_.erase(key);
            else
                made_[kept++] = key;
        }
        made_.resize(kept);
        for (Recent &r : recent_) r.known = false;
    }

private:
    struct Recent {
        bool known = false;
        Key key{};
        Table *table = nullptr;  // null: the scope has no table
    };
    std::unordered_map<Key, Table, Hash> map_;
    std::vector<Key> made_;  // the keys of the tables, oldest first
    Recent recent_[4];
};

TablesByScope<ScopeKey, NameTable, ScopeHash> name_tables;

// A name with its hash, taken once for all the keys a lookup or an append
// tries (the current level, then level 0).
struct Name {
    explicit Name(const char *text) : text(text) {
        uint64_t h = 1469598103934665603ULL;  // FNV-1a
        for (int i = 0; i < 32 && text[i]; i++) {
            h ^= static_cast<unsigned char>(text[i]);
            h *= 1099511628211ULL;
        }
        hash = static_cast<unsigned>(h ^ (h >> 32));
    }
    const char *text;
    unsigned hash;
};

void GrowSlots(NameTable &t) {
    std::vector<NameSlot> old(t.slots.empty() ? 16 : 2 * t.slots.size());
    old.swap(t.slots);
    size_t mask = t.slots.size() - 1;
    for (const NameSlot &s : old) {
        if (!s.entry) continue;
        size_t i = s.hash & mask;
        while (t.slots[i].entry) i = (i + 1) & mask;
        t.slots[i] = s;
    }
}

// The entry of the key, or null; with `create`, a new empty entry when
// there is none.  The name must be shorter than 32 characters.
NameEntry *Lookup(SymbolChain *chain, int lev, const Name &key, bool create) {
    NameTable *t = name_tables.Find(ScopeKey{chain, lev}, create);
    if (!t) return nullptr;
    const char *name = key.text;
    if (t->slots.empty()) {
        if (!create) return nullptr;
        GrowSlots(*t);
    }
    unsigned h = key.hash;
    size_t mask = t->slots.size() - 1;
    size_t i = h & mask;
    for (; t->slots[i].entry; i = (i + 1) & mask) {
        if (t->slots[i].hash != h) continue;
        NameEntry &e = t->entries[t->slots[i].entry - 1];
        if (strncmp(e.name, name, 32) == 0) return &e;
    }
    if (!create) return nullptr;
    NameEntry e{nullptr, 0, {}};
    memcpy(e.name, name, strnlen(name, 31));
    t->entries.push_back(e);
    t->slots[i] = NameSlot{static_cast<unsigned>(t->entries.size()), h};
    if (2 * t->entries.size() > t->slots.size()) GrowSlots(*t);
    return &t->entries.back();
}

SymbolChain *ChainOf(Node n) { return n->symbol ? n->symbol->chain : nullptr; }

void File(Node n, const Name &name) {
    NameEntry *e = Lookup(n->symbol->chain, n->lev, name, true);
    n->symbol->name_older = e->newest;
    e->newest = n;
    e->newest_seq = n->symbol->chain_seq;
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
    return ChainOf(start) != nullptr && name[0] != '\0';
}

// The last node of (chain, lev, name) at or after `start`, or null.
Node LastFrom(Node start, int lev, const Name &name) {
    NameEntry *e = Lookup(start->symbol->chain, lev, name, false);
    if (!e || !e->newest) return nullptr;
    return e->newest_seq >= start->symbol->chain_seq ? e->newest : nullptr;
}

void Unfile(Node n) {
    if (n->name[0] == '\0' || ChainOf(n) == nullptr) return;
    NameEntry *e = Lookup(n->symbol->chain, n->lev, Name(n->name), false);
    if (!e) return;
    if (e->newest == n) {
        e->newest = n->symbol->name_older;
        if (e->newest) e->newest_seq = e->newest->symbol->chain_seq;
    } else {
        Node p = e->newest;
        while (p && p->symbol->name_older != n) p = p->symbol->name_older;
        if (p) p->symbol->name_older = n->symbol->name_older;
    }
    n->symbol->name_older = nullptr;
}

// Fails on a second declaration of `name` at the current level, counting
// only the nodes from `start` on.
void CheckDuplicate(Node start, const char *name) {
    if (!NameCanMatch(name)) return;
    bool dup = false;
    if (Indexed(start, name)) {
        dup = LastFrom(start, current_level, Name(name)) != nullptr;
    } else {
        Node p = start;
        while (!(p->lev == current_level && SameName(p, name)) && p->next)
            p = p->next;
        dup = p->lev == current_level && SameName(p, name);
    }
    if (dup) zukError("Duplicate identifier");
}

// Every node a list routine makes is a symbol and gets its record here,
// but for constants, jump nodes and versions.
Node NewNode(const char *message, bool symbol) {
    Node n = ArenaNew<NodeDesc>(message);
    if (symbol) n->symbol = ArenaNew<SymbolDesc>(message);
    return n;
}

void UnfileNumbered(Node n);

// The defaults every maker of a list node relies on.
void SetDefaults(Node node) {
    node->mode = -1;
    node->lev = current_level;
    node->next = nullptr;
    node->master = node;
    node->type = nullptr;
    node->op = -1;
    node->ind = -1;
    node->reg = -1;
    node->current = node;
}

}  // namespace

namespace {

// Appends a node to the chain *list is part of (or starts the list) and
// gives it the defaults every maker relies on; with `symbol` false, the
// node gets no symbol record unless it starts the list.
Node Append(Node *list, const char *name, bool symbol, bool dies = false) {
    Node start = *list;
    Node node;
    if (start == nullptr) {
        node = NewNode("Out of memory!", true);
        *list = node;
        node->symbol->chain = new SymbolChain{node, 1};
        node->symbol->chain_seq = 0;
    } else {
        if (name) CheckDuplicate(start, name);
        SymbolChain *chain = ChainOf(start);
        Node last = chain ? chain->tail : start;
        while (last->next) last = last->next;  // links made by hand
        node = dies ? instruction_arena.New<NodeDesc>("Out of memory")
                    : NewNode("Out of memory", symbol);
        last->next = node;
        if (chain) {
            if (node->symbol) {
                node->symbol->chain = chain;
                node->symbol->chain_seq = chain->next_seq++;
            }
            chain->tail = node;
        }
    }
    SetDefaults(node);
    if (name) SetNodeName(node, name);
    if (name && name[0] && node->symbol->chain) File(node, Name(node->name));
    return node;
}

}  // namespace

Node AddToList(Node *list, const char *name) { return Append(list, name, true); }

// Versions are half of the nodes the list routines make, and nothing asks
// one for the fields of a symbol record or looks one up by name: none has
// a record, and the variable's record keeps the list's tail, so that an
// append costs the same for the first version and the thousandth.
Node AddVersion(Node var) {
    SymbolDesc *s = SymbolOf(var);
    Node last = s->last_version ? s->last_version : s->var_list;
    if (last)
        while (last->next) last = last->next;  // links made by hand
    // A local's versions are read only while its procedure is compiled,
    // like the instructions that define them, and live beside them.
    Node v = var->lev > 0 ? instruction_arena.New<NodeDesc>("Out of memory")
                          : NewNode("Out of memory", false);
    SetDefaults(v);
    if (last)
        last->next = v;
    else
        s->var_list = v;
    s->last_version = v;
    return v;
}

// The visible node of that name: the last one at current_level, else the
// last one at level 0, counting from the node *list names.
Node FindNode(Node *list, const char *name) {
    Node start = *list;
    if (start == nullptr || !NameCanMatch(name)) return nullptr;
    if (Indexed(start, name)) {
        Name key(name);
        Node n = LastFrom(start, current_level, key);
        if (!n && current_level != 0) n = LastFrom(start, 0, key);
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
    SymbolOf(obj)->dsc = dsc;
    obj->type = type;
    obj->val = val;
    if (obj->next) {
        for (Node d = obj->next; d; d = d->next) {
            Unfile(d);
            if (d->symbol)
                d->symbol->chain = nullptr;
            else
                UnfileNumbered(d);
        }
        if (ChainOf(obj)) obj->symbol->chain->tail = obj;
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

namespace {

// Each (kind, level) has a small open-addressed table of its own, from
// number to node: the literals of a procedure are made and looked up while
// it is read, so its table stays in the processor's caches, where one
// table for the whole program would be megabytes read at random.
// Only filing adds entries, and a number is never filed twice under one
// key (a maker files a node only after finding none), so no slot is ever
// emptied: a node cut from its chain keeps its slot, as a node that is
// skipped (one with a symbol record, whose chain is then null) or as
// kCutNode (a constant, which has no record).
struct NumberedSlot {
    int number;
    Node node;  // null: a free slot
};

struct NumberedTable {
    std::vector<NumberedSlot> slots;
    size_t count = 0;
};

// Tables by 2 * level + kind.
TablesByScope<unsigned, NumberedTable, std::hash<unsigned>> numbered;

// The chain that the filed nodes were appended to: the symbol list of the
// program being compiled.  Filing for another list (a test parsing its
// next program) starts afresh, since the nodes of the earlier list can no
// longer be found anyway.
SymbolChain *numbered_chain;
NodeDesc cut_node;
Node const kCutNode = &cut_node;

unsigned KindLev(int kind, int lev) { return 2 * static_cast<unsigned>(lev) + kind; }

// The number's 32 bits through MurmurHash3's finaliser, so that nearby
// numbers spread over the table.
size_t NumberHash(int number) {
    uint32_t h = static_cast<uint32_t>(number);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// The slot of the number in t: its entry, or the free slot for it.
NumberedSlot &SlotIn(NumberedTable &t, int number) {
    size_t mask = t.slots.size() - 1;
    size_t i = NumberHash(number) & mask;
    while (t.slots[i].node && t.slots[i].number != number) i = (i + 1) & mask;
    return t.slots[i];
}

Node FindNumberedAt(int kind, int lev, int number) {
    // A node of an earlier program (tests parse many), or one cut from the
    // symbol list, is not on the list globscope heads.
    if (!numbered_chain || !globscope || ChainOf(globscope) != numbered_chain) return nullptr;
    NumberedTable *t = numbered.Find(KindLev(kind, lev), false);
    if (!t) return nullptr;
    Node n = SlotIn(*t, number).node;
    if (!n || n == kCutNode) return nullptr;
    // Constants are cut through UnfileNumbered, so only a jump node needs
    // its record read (the constant that starts a list has one too, but
    // nothing comes before it to cut it off).
    if (kind == kNumberedJump && n->symbol && n->symbol->chain != numbered_chain) return nullptr;
    return n;
}

// Files n, appended to `chain`, under (kind, n->lev, number).
void FileNumberedIn(SymbolChain *chain, Node n, int kind, int number) {
    if (!chain) return;  // never found: not on a list the routines keep
    if (chain != numbered_chain) {
        numbered.Clear();
        numbered_chain = chain;
    }
    NumberedTable &t = *numbered.Find(KindLev(kind, n->lev), true);
    if (2 * (t.count + 1) > t.slots.size()) {
        std::vector<NumberedSlot> old(t.slots.empty() ? 16 : 2 * t.slots.size());
        old.swap(t.slots);
        for (const NumberedSlot &s : old)
            if (s.node) SlotIn(t, s.number) = s;
    }
    NumberedSlot &s = SlotIn(t, number);
    if (!s.node) t.count++;
    s = NumberedSlot{number, n};
}

// A constant cut from the symbol list (InitObj) is no longer found.
void UnfileNumbered(Node n) {
    if (n->mode != CSGConst) return;
    NumberedTable *t = numbered.Find(KindLev(kNumberedConst, n->lev), false);
    if (!t) return;
    NumberedSlot &s = SlotIn(*t, n->val);
    if (s.node == n) s.node = kCutNode;
}

}  // namespace

// A procedure's names and literals are many, and nothing asks for them
// once it is read: dropping its tables keeps the memory they take that of
// one procedure, not of every procedure of the program.
void ForgetLevel(int lev) {
    if (lev == 0) return;
    name_tables.Drop([lev](const ScopeKey &key) { return key.lev == lev; });
    numbered.Drop([lev](unsigned key) { return key / 2 == static_cast<unsigned>(lev); });
}

Node FindNumbered(int kind, int number) {
    Node n = FindNumberedAt(kind, current_level, number);
    if (!n && current_level != 0) n = FindNumberedAt(kind, 0, number);
    return n;
}

// Nothing looks a constant or a jump node up by name (no identifier is a
// number or starts with "->"), and nothing asks one for a symbol record: a
// third of the symbols of a program are constants, each of which would
// otherwise cost a record, an entry in the name index and two lookups in it.
bool procedure_nodes_die;

namespace {

// Whether a new numbered node is read only while the procedure being
// compiled is: a literal of the procedure's own level, or a jump node
// (numbered after a block, which only its procedure's code names).
bool DiesWithProcedure(int kind) {
    return procedure_nodes_die && globscope && (kind == kNumberedJump || current_level > 0);
}

// Gives n a copy of name cut to 31 characters, made in `arena` (whose
// zeroed bytes end it).
void CopyName(Node n, const char *name, Arena &arena) {
    size_t len = strnlen(name, 31);
    if (len == 0) {
        n->name = "";
        return;
    }
    char *text = static_cast<char *>(arena.Alloc(len + 1, "Out of memory"));
    memcpy(text, name, len);
    n->name = text;
}

}  // namespace

Node AddNumbered(int kind, int number, const char *name) {
    bool dies = DiesWithProcedure(kind);
    Node n = Append(&globscope, nullptr, false, dies);
    CopyName(n, name, dies ? instruction_arena : record_arena);
    FileNumberedIn(ChainOf(globscope), n, kind, number);
    return n;
}

Node zukForgetProcedureNodes(Node from) {
    Node last = from;
    for (Node n = from->next; n; n = n->next) {
        if (instruction_arena.Holds(n)) continue;
        last->next = n;
        last = n;
    }
    last->next = nullptr;
    if (SymbolChain *chain = ChainOf(globscope)) chain->tail = last;
    return last;
}

void SetNodeName(Node n, const char *name) { CopyName(n, name, record_arena); }

SymbolDesc *SymbolOf(Node n) {
    if (!n->symbol) n->symbol = ArenaNew<SymbolDesc>("Out of memory");
    return n->symbol;
}

namespace {

std::unordered_map<Node, UseFields> use_fields;

}  // namespace

UseFields &UseFieldsOf(Node n) { return use_fields[n]; }

bool source_lines_kept;

namespace {

std::unordered_map<Node, int> source_lines;

}  // namespace

void SetSourceLine(Node n, int line) {
    if (source_lines_kept) source_lines[n] = line;
}

int SourceLine(Node n) {
    auto it = source_lines.find(n);
    return it == source_lines.end() ? 0 : it->second;
}

const UseFields &ReadUseFields(Node n) {
    static const UseFields none;
    auto it = use_fields.find(n);
    return it == use_fields.end() ? none : it->second;
}

unsigned NewNodeMark() {
    static unsigned last;
    return ++last;
}

// zukReplaceNode runs once per instruction the optimiser removes, so it
// works from an index of the instructions that use each node: built from
// the whole program on the first call, then kept by zukReplaceNode itself
// and by add_instruction (zukNoteUses).  Entries may be stale (an operand
// changed since); each is checked against the operands before it counts.
//
// Each node's users are a list of cells in one pool, linked by index from
// the node's users_head: noting a use is an append to the pool, moving the
// users of a replaced node is relinking cells, and dropping the index
// empties the pool and the heads it set, with no map keyed by node.
//
// Only the instructions that are replaced (by CSE and inlining) need their
// users, so only uses of instructions are indexed: the versions, constants
// and addresses that make up half of all operands cost nothing.  Replacing
// any other node walks the program instead.
namespace {

struct UseCell {
    Node user;
    unsigned next;  // 1 + index of the next cell of the list; 0 ends it
};

std::vector<UseCell> cells;
std::vector<Node> listed;  // nodes whose users_head was set
bool users_built = false;

void PushCell(Node used, unsigned cell) {
    if (!used->users_head) listed.push_back(used);
    cells[cell - 1].next = used->users_head;
    used->users_head = cell;
}

void Note(Node used, Node user) {
    cells.push_back(UseCell{user, 0});
    PushCell(used, static_cast<unsigned>(cells.size()));
}

bool IndexedUse(Node used) { return used && used->mode == CSGInstr; }

void NoteOperands(Node i) {
    if (i->op == zukPhi) {
        for (Node c = i->y; c; c = c->next)
            if (IndexedUse(c->x)) Note(c->x, i);
        return;
    }
    if (IndexedUse(i->x)) Note(i->x, i);
    if (IndexedUse(i->y) && i->y != i->x) Note(i->y, i);
}

// Points i's uses of `replaced` at `replacement`; whether any changed.
bool Redirect(Node i, Node replacement, Node replaced) {
    bool changed = false;
    if (i->op == zukPhi) {
        for (Node c = i->y; c; c = c->next) {
            if (c->x == replaced) {
                c->x = replacement;
                c->xtype = replacement->mode;
                changed = true;
            }
        }
        return changed;
    }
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
    return changed;
}

void DropUsers() {
    for (Node n : listed) n->users_head = 0;
    listed.clear();
    cells.clear();
}

void BuildUsers() {
    DropUsers();
    for (Block b = root_block; b; b = b->link)
        for (Node i = b->first; i; i = i->next) {
            zukFetchAhead(i);
            NoteOperands(i);
        }
    users_built = true;
}

}  // namespace

bool zukStartUsersIndex() {
    if (users_built) return false;
    DropUsers();
    users_built = true;
    return true;
}

void zukIndexUses(Node instr) { NoteOperands(instr); }

void zukNoteUses(Node instr) {
    if (users_built) NoteOperands(instr);
}

void zukListUsers(Node n, std::vector<Node> &out) {
    if (!users_built) BuildUsers();
    for (unsigned cell = n->users_head; cell; cell = cells[cell - 1].next)
        out.push_back(cells[cell - 1].user);
}

void zukForgetUses() {
    DropUsers();
    users_built = false;
}

// The order in which the users are visited does not matter: each is
// redirected on its own.
void zukReplaceNode(Node replacement, Node replaced) {
    if (!users_built) BuildUsers();
    if (!IndexedUse(replaced)) {
        for (Block b = root_block; b; b = b->link)
            for (Node i = b->first; i; i = i->next)
                if (!i->deleted && i != replaced && Redirect(i, replacement, replaced) &&
                    IndexedUse(replacement))
                    Note(replacement, i);
        return;
    }
    unsigned cell = replaced->users_head;
    replaced->users_head = 0;
    while (cell) {
        unsigned next = cells[cell - 1].next;
        Node i = cells[cell - 1].user;
        if (!i->deleted && i != replaced && Redirect(i, replacement, replaced) &&
            IndexedUse(replacement))
            PushCell(replacement, cell);
        cell = next;
    }
}
