// Register allocation: the bit sets and their growth, colouring of small
// matrices, liveness on hand-built blocks, and a property test over many
// generated programs: no two values live at the same time share a colour,
// judged by a plain fixed-point liveness over the final instructions.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "backends.h"
#include "globals.h"
#include "ir_generator.h"
#include "parser.h"
#include "pipeline.h"
#include "register_allocate.h"
#include "scanner.h"
#include "test_util.h"

namespace {

// ------------------------------------------------------------------
// Hand-built IR: nodes and blocks made directly, so these tests need
// nothing of the parser.  Only used inside RunInChild (nothing is freed).
// ------------------------------------------------------------------

Node NewNode(int mode) {
    Node n = new NodeDesc{};
    n->symbol = new SymbolDesc{};
    n->mode = static_cast<signed char>(mode);
    n->op = -1;
    n->ind = -1;
    n->reg = -1;
    n->master = n;
    n->current = n;
    n->target_size = 4;
    return n;
}

Node Var(const char *name) {
    Node v = NewNode(CSGVar);
    SetNodeName(v, name);
    return v;
}

Node Param(const char *name) {
    Node p = Var(name);
    p->symbol->parameter = 1;
    return p;
}

// An SSA version of a variable.
Node Ver(Node var) {
    Node v = NewNode(-1);
    v->master = var;
    return v;
}

Node Const(int val) {
    Node c = NewNode(CSGConst);
    c->val = val;
    SetNodeName(c, std::to_string(val).c_str());
    return c;
}

// The blocks of one hand-built program, in layout order.
struct Prog {
    std::vector<Block> blocks;
    int line = 1;

    Block Add(int kind, Block rdom) {
        Block b = new BlockDesc{};
        b->kind = static_cast<char>(kind);
        b->rdom = rdom;
        b->num = static_cast<int>(blocks.size());
        if (!blocks.empty()) {
            blocks.back()->link = b;
            b->prev = blocks.back();
        } else {
            root_block = b;
        }
        blocks.push_back(b);
        return b;
    }

    Node Emit(Block b, int op, Node x = nullptr, Node y = nullptr) {
        Node n = NewNode(CSGInstr);
        n->master = nullptr;
        n->op = static_cast<signed char>(op);
        n->x = x;
        n->y = y;
        n->block = b;
        n->line_number = line++;
        n->prev = b->last;
        if (b->last)
            b->last->next = n;
        else
            b->first = n;
        b->last = n;
        return n;
    }

    // The dominator-tree children, from rdom, as the pipeline links them.
    void LinkTree() {
        for (Block b : blocks)
            if (b->rdom) {
                b->next = b->rdom->dsc;
                b->rdom->dsc = b;
            }
    }
};

// ------------------------------------------------------------------
// Reference liveness: fixed point over fail/branch successors of the
// final instruction lists, then every definition is checked against
// everything live after it, and the values live at a procedure's entry
// against each other.  Returns one line per fault.
// ------------------------------------------------------------------

bool IsValue(Node o) {
    return o && (o->mode == CSGInstr ||
                 (o->master && o->master->mode == CSGVar));
}

void Uses(Node n, std::vector<Node> &out) {
    out.clear();
    switch (n->op) {
    case zukNeg: case zukNot: case zukBoolnot: case zukLoad: case zukParam:
    case zukEarlyRet: case zukWrite:
        if (IsValue(n->x)) out.push_back(n->x);
        break;
    default:
        if ((n->op >= zukAdd && n->op <= zukXor) || n->op == zukStore ||
            n->op == zukMove || (n->op >= zukBeq && n->op <= zukBge)) {
            if (IsValue(n->x)) out.push_back(n->x);
            if (n->op != zukMove && IsValue(n->y)) out.push_back(n->y);
        }
    }
}

std::string Name(Node v) {
    char buf[96];
    if (v->mode == CSGInstr)
        snprintf(buf, sizeof buf, "(%i)", v->line_number);
    else
        snprintf(buf, sizeof buf, "%s^%p", v->master->name, (void *)v);
    return buf;
}

// The plain liveness of one procedure (the blocks from its entry t up to
// the next procedure's entry), to a fixed point over fail/branch.
struct RefLiveness {
    std::vector<Block> blocks;
    std::map<Block, size_t> index;
    std::set<Node> used;  // every value some instruction reads
    std::vector<std::set<Node>> in, out;
    std::vector<Node> u;

    explicit RefLiveness(Block t) {
        for (Block b = t; b; b = b->link) {
            if (b != t && b->kind == blockProc) break;
            blocks.push_back(b);
        }
        for (size_t i = 0; i < blocks.size(); i++) index[blocks[i]] = i;
        for (Block b : blocks)
            for (Node n = b->first; n; n = n->next)
                if (!n->deleted) {
                    Uses(n, u);
                    used.insert(u.begin(), u.end());
                }
        Solve();
    }

    // The fixed point on bit sets over dense numbers of the values (loops
    // nested d deep need about d rounds), then the sets as node sets.
    void Solve() {
        std::map<Node, size_t> id;
        std::vector<Node> node_of;
        auto id_of = [&](Node v) {
            auto [it, fresh] = id.emplace(v, node_of.size());
            if (fresh) node_of.push_back(v);
            return it->second;
        };
        struct Step {
            long def;                 // -1: none
            std::vector<size_t> use;
        };
        std::vector<std::vector<Step>> steps(blocks.size());  // backwards
        for (size_t i = 0; i < blocks.size(); i++)
            for (Node n = blocks[i]->last; n; n = n->prev) {
                if (n->deleted) continue;
                Step st{-1, {}};
                if (Node d = DefOf(n)) st.def = static_cast<long>(id_of(d));
                Uses(n, u);
                for (Node v : u) st.use.push_back(id_of(v));
                steps[i].push_back(std::move(st));
            }
        size_t words = node_of.size() / 64 + 1;
        using Bits = std::vector<uint64_t>;
        std::vector<Bits> bin(blocks.size(), Bits(words)),
            bout(blocks.size(), Bits(words));
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = blocks.size(); i-- > 0;) {
                Bits o(words);
                for (Block s : {blocks[i]->fail, blocks[i]->branch})
                    if (s && index.count(s))
                        for (size_t w = 0; w < words; w++)
                            o[w] |= bin[index[s]][w];
                Bits live = o;
                for (const Step &st : steps[i]) {
                    if (st.def >= 0) live[st.def / 64] &= ~(1ull << (st.def % 64));
                    for (size_t v : st.use) live[v / 64] |= 1ull << (v % 64);
                }
                if (live != bin[i] || o != bout[i]) {
                    bin[i] = std::move(live);
                    bout[i] = std::move(o);
                    changed = true;
                }
            }
        }
        auto as_set = [&](const Bits &b) {
            std::set<Node> out;
            for (size_t v = 0; v < node_of.size(); v++)
                if ((b[v / 64] >> (v % 64)) & 1) out.insert(node_of[v]);
            return out;
        };
        for (size_t i = 0; i < blocks.size(); i++) {
            in.push_back(as_set(bin[i]));
            out.push_back(as_set(bout[i]));
        }
    }

    // What instruction n defines: a move its destination, any other
    // instruction itself when something reads it.
    Node DefOf(Node n) {
        if (n->op == zukMove) return IsValue(n->y) ? n->y : nullptr;
        return used.count(n) ? n : nullptr;
    }

    // Block b backwards from `live`; at_def(n, d, live after n) at every
    // definition.  Returns what is live at b's entry.
    using AtDef = std::function<void(Node, Node, const std::set<Node> &)>;
    std::set<Node> Transfer(Block b, std::set<Node> live, const AtDef &at_def) {
        for (Node n = b->last; n; n = n->prev) {
            if (n->deleted) continue;
            Node d = DefOf(n);
            if (d) {
                if (at_def) at_def(n, d, live);
                live.erase(d);
            }
            Uses(n, u);
            live.insert(u.begin(), u.end());
        }
        return live;
    }

    void EachDefinition(const AtDef &at_def) {
        for (size_t i = 0; i < blocks.size(); i++)
            Transfer(blocks[i], out[i], at_def);
    }
};

std::vector<std::string> CheckAllocation(Block root) {
    std::vector<std::string> faults;
    for (Block t = root; t; t = t->link) {
        if (t->kind != blockProc) continue;
        RefLiveness ref(t);
        for (Node v : ref.used)
            if (v->reg < 0) faults.push_back("no colour: " + Name(v));
        ref.EachDefinition([&](Node n, Node d, const std::set<Node> &live) {
            if (d->reg < 0)
                faults.push_back("defined without colour: " + Name(d));
            for (Node v : live)
                if (v != d && v->reg == d->reg)
                    faults.push_back("line " + std::to_string(n->line_number) +
                                     ": " + Name(d) + " and " + Name(v) +
                                     " share colour " + std::to_string(d->reg));
        });
        for (Node a : ref.in[0])
            for (Node b : ref.in[0])
                if (a < b && a->reg == b->reg)
                    faults.push_back("live at entry: " + Name(a) + " and " +
                                     Name(b) + " share a colour");
    }
    return faults;
}

// At -O3 a colour is the register itself and the reference follows the
// control flow the code really has: branches to their targets, a jump or
// a return ends a block's paths, otherwise it falls through.  Besides
// shared colours it judges what the registers go through: a call or a
// runtime routine overwrites r0 and r3..r13 (its system call may too), an
// argument its register from its zukParam to the call.  (The remainder is
// computed inline at -O3, in scratch registers.)  Values that live in memory (globals, arrays, structs) and
// values nothing needs may have no register.
bool InMemory(Node v) {
    return v->mode == CSGVar && v->master == v && !v->symbol->parameter &&
           (v->lev == 0 || (v->type && (v->type->form == CSGArray ||
                                        v->type->form == CSGStruct)));
}

bool ValueOnlyOp(int op) {
    return (op >= zukNeg && op <= zukXor) || op == zukNot ||
           op == zukBoolnot || op == zukLoad;
}

// Whether the back end writes instruction n, and what it defines.
bool Emitted(Node n) {
    if (n->deleted) return false;
    if (ValueOnlyOp(n->op)) return n->reg >= 0;
    if (n->op == zukMove) return n->y && n->y->reg >= 0;
    return true;
}

Node DefinedBy(Node n) {
    if (n->op == zukMove) return n->y;
    if (ValueOnlyOp(n->op) || n->op == zukBsr || n->op == zukRead)
        return n->reg >= 0 ? n : nullptr;
    return nullptr;
}

unsigned ClobbersAtO3(int op) {
    switch (op) {
    case zukBsr: case zukRead: case zukWrite: case zukWrl:
        return 0x3FF9u;  // r0, r3..r13
    default:
        return 0;
    }
}

std::vector<std::string> CheckRegistersO3(Block root) {
    std::vector<std::string> faults;
    std::vector<Node> u;
    auto reads = [&](Node n) {
        Uses(n, u);
        std::vector<Node> out;
        for (Node v : u)
            if (!InMemory(v)) out.push_back(v);
        return out;
    };
    for (Block t = root; t; t = t->link) {
        if (t->kind != blockProc) continue;
        std::vector<Block> blocks;
        std::map<Block, size_t> index;
        for (Block b = t; b && (b == t || b->kind != blockProc); b = b->link) {
            index[b] = blocks.size();
            blocks.push_back(b);
        }
        std::vector<std::vector<Node>> code(blocks.size());
        for (size_t i = 0; i < blocks.size(); i++)
            for (Node n = blocks[i]->first; n; n = n->next) {
                if (Emitted(n)) code[i].push_back(n);
                if (n == blocks[i]->last) break;
            }
        auto target = [&](Node n) -> long {
            Block b = n->op == zukBr ? (n->x ? n->x->jump_target : nullptr)
                                     : n->jump_target;
            auto it = index.find(b);
            return it == index.end() ? -1 : static_cast<long>(it->second);
        };
        auto ends = [](Node n) {
            return n->op == zukBr || n->op == zukEarlyRet || n->op == zukRet ||
                   n->op == zukHCF;
        };
        std::vector<std::set<Node>> in(blocks.size());
        // Block i backwards; at(n, live after n) for every instruction.
        auto walk = [&](size_t i, const std::function<void(Node, const std::set<Node> &)> &at) {
            std::set<Node> live;
            if (i + 1 < blocks.size() && (code[i].empty() || !ends(code[i].back())))
                live = in[i + 1];
            for (size_t k = code[i].size(); k-- > 0;) {
                Node n = code[i][k];
                if (n->op == zukBr) live = target(n) >= 0 ? in[target(n)] : std::set<Node>();
                else if (n->op == zukEarlyRet || n->op == zukRet || n->op == zukHCF) live.clear();
                else if (n->op >= zukBeq && n->op <= zukBge && target(n) >= 0)
                    live.insert(in[target(n)].begin(), in[target(n)].end());
                if (at) at(n, live);
                if (Node d = DefinedBy(n)) live.erase(d);
                for (Node v : reads(n)) live.insert(v);
            }
            return live;
        };
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = blocks.size(); i-- > 0;) {
                std::set<Node> live = walk(i, nullptr);
                if (live != in[i]) {
                    in[i] = live;
                    changed = true;
                }
            }
        }
        auto name = [](Node v) { return Name(v) + " in r" + std::to_string(v->reg); };
        // The register each argument goes to (r3..r7; the rest are pushed),
        // counted as the back end counts: from each call to the next.
        std::map<Node, int> arg_reg;
        int args = 0;
        for (size_t i = 0; i < blocks.size(); i++)
            for (Node n : code[i]) {
                if (n->op == zukParam && args++ <= 4) arg_reg[n] = 2 + args;
                if (n->op == zukBsr) args = 0;
            }
        auto args_of = [&](Node n) {
            auto it = arg_reg.find(n);
            return it == arg_reg.end() ? -100 : it->second;
        };
        for (size_t i = 0; i < blocks.size(); i++) {
            // Argument registers written and not yet read by their call.
            std::set<int> pending;
            for (Node n : code[i]) {
                if (n->op == zukParam) {
                    pending.insert(args_of(n));
                } else if (n->op == zukBsr) {
                    pending.clear();
                } else if (Node d = DefinedBy(n)) {
                    if (pending.count(d->reg))
                        faults.push_back(name(d) + " overwrites an argument");
                }
            }
            walk(i, [&](Node n, const std::set<Node> &live) {
                std::string at = "line " + std::to_string(n->line_number) + ": ";
                for (Node v : reads(n))
                    if (v->reg < 0) faults.push_back(at + "no register: " + Name(v));
                Node d = DefinedBy(n);
                unsigned clobbers = ClobbersAtO3(n->op);
                for (Node v : live) {
                    if (v == d) continue;
                    if (d && v->reg == d->reg && !(n->op == zukMove && n->x == v))
                        faults.push_back(at + name(d) + " and " + name(v) + " share it");
                    if (v->reg >= 0 && v->reg < 32 && ((clobbers >> v->reg) & 1))
                        faults.push_back(at + name(v) + " live across a routine");
                    if (n->op == zukParam && v != n->x && v->reg == args_of(n))
                        faults.push_back(at + name(v) + " overwritten by an argument");
                }
            });
        }
        std::set<Node> entry = in[0];
        for (Node p = globscope; p; p = p->next)
            if (p->mode == CSGVar && p->symbol->parameter && p->block == t && p->reg >= 0)
                entry.insert(p);
        for (Node a : entry)
            for (Node b : entry)
                if (a < b && a->reg == b->reg)
                    faults.push_back("at entry: " + name(a) + " and " + name(b));
    }
    return faults;
}

// The other direction: every link the walk puts into the matrix joins two
// values that the reference finds live together somewhere (after an
// instruction, its own definition counting, or at a block's entry).  A
// walk that lets values stay live longer than they are links more; this
// catches that.  Run from liveness_hook, before colouring.
std::string *link_faults;

void CheckLinks(Block first, Block, liveset_type *m, int count,
                const Node *numbered) {
    if (count > 8000) return;  // judged by the colours alone
    RefLiveness ref(first);
    std::vector<std::vector<char>> together(count, std::vector<char>(count));
    std::vector<int> idx;
    auto mark = [&](const std::set<Node> &live, Node d) {
        idx.clear();
        for (Node v : live)
            if (v->ind >= 0 && v->ind < count && numbered[v->ind] == v)
                idx.push_back(v->ind);
        if (d && d->ind >= 0 && d->ind < count && numbered[d->ind] == d)
            idx.push_back(d->ind);
        for (int a : idx)
            for (int b : idx) together[a][b] = 1;
    };
    ref.EachDefinition(
        [&](Node, Node d, const std::set<Node> &live) { mark(live, d); });
    for (const std::set<Node> &live : ref.in) mark(live, nullptr);
    int shown = 0;
    for (int a = 0; a < count; a++)
        for (int b = a + 1; b < count; b++)
            if (liveset_linked(m, a, b) && !together[a][b] && shown++ < 5)
                *link_faults += "linked, never live together: " +
                                Name(numbered[a]) + " and " +
                                Name(numbered[b]) + "\n";
}

std::string Join(const std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &l : lines) s += l + "\n";
    return s;
}

bool Linked(liveset_type *m, int a, int b) { return liveset_linked(m, a, b); }

// ------------------------------------------------------------------
// Sets and the matrix
// ------------------------------------------------------------------

TEST(RegallocSets, GrowthKeepsMembersAndLinks) {
    RunResult r = RunInChild([] {
        set_type *s = new_set(1);
        liveset_type *m = new_liveset(1);
        for (int n = 0; n < 32; n += 3) set_add(&s, &m, n);
        add_liveset_link(&m, &s, 3, 30);
        add_liveset_link(&m, &s, 7, 7);
        printf("before %i %i\n", s->length32, m->length32);
        set_add(&s, &m, 32);  // the first number that does not fit
        printf("after %i %i rows %i\n", s->length32, m->length32,
               32 * m->length32);
        bool ok = set_member(s, 32, 0) && Linked(m, 3, 30) &&
                  Linked(m, 30, 3) && Linked(m, 7, 7) && !Linked(m, 3, 7);
        for (int n = 0; n < 32; n++)
            ok = ok && set_member(s, n, 0) == (n % 3 == 0);
        // Many growths in a row: still every member and link.
        for (int n = 33; n < 2000; n += 7) {
            set_add(&s, &m, n);
            add_liveset_link(&m, &s, n, n - 33);
        }
        for (int n = 33; n < 2000; n += 7)
            ok = ok && set_member(s, n, 0) && Linked(m, n - 33, n);
        ok = ok && Linked(m, 3, 30) && set_member(s, 30, 0);
        printf("%s\n", ok ? "kept" : "lost");
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("before 1 1\nafter 2 2 rows 64\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("kept"), std::string::npos) << r.out;
}

// The sparse form behind the same operations: growth, links, the switch
// of a crowded row to bits, and the move from bits to lists when the
// matrix outgrows the dense size.
TEST(RegallocSets, SparseFormKeepsLinks) {
    struct Case {
        const char *what;
        int dense_rows;
    };
    for (Case c : {Case{"sparse from the start", 0},
                   Case{"bits, then lists past 64 rows", 64}}) {
        RunResult r = RunInChild([&] {
            liveset_dense_rows = c.dense_rows;
            set_type *s = new_set(1);
            liveset_type *m = new_liveset(1);
            printf("form %s\n", m->sparse ? "lists" : "bits");
            std::set<std::pair<int, int>> want;
            auto link = [&](int a, int b) {
                add_liveset_link(&m, &s, a, b);
                want.insert({a, b});
                want.insert({b, a});
            };
            link(3, 30);
            link(7, 7);
            link(2, 70);  // beyond the matrix: grows it, with its two lines
            std::mt19937 rng(3);
            for (int k = 0; k < 2000; k++) {
                int a = static_cast<int>(rng() % 500);
                set_add(&s, &m, a);
                link(a, static_cast<int>(rng() % 500));
                link(5, a);  // row 5 gets crowded and turns into bits
                link(a, a);  // repeats: one link each
            }
            bool ok = !!m->sparse;
            for (int a = 0; a < 500; a++)
                for (int b = 0; b < 500; b++)
                    if (Linked(m, a, b) != (want.count({a, b}) > 0)) ok = false;
            // Colouring leaves the links as they were.
            std::vector<int> col(500, -1);
            zukColorMeStupid(&m, col.data(), 500);
            for (int a = 0; a < 500; a++)
                for (int b = 0; b < 500; b++)
                    if (Linked(m, a, b) != (want.count({a, b}) > 0)) ok = false;
            printf("%s\n", ok ? "kept" : "lost");
        });
        EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.dense_rows ? "form bits\n" : "form lists\n"),
                  std::string::npos)
            << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("2 0 > \n2 0 > \n"), std::string::npos)
            << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("kept\n"), std::string::npos) << c.what << "\n" << r.out;
    }
}

TEST(RegallocSets, OperationsTable) {
    struct Case {
        const char *what;
        std::function<void()> run;
        int status;
        std::string out;  // expected exactly
    };
    std::vector<Case> cases = {
        {"self link is one diagonal bit",
         [] {
             set_type *s = new_set(1);
             liveset_type *m = new_liveset(1);
             add_liveset_link(&m, &s, 5, 5);
             printf("%x %x\n", m->liveset[5].set[0], m->liveset[4].set[0]);
         },
         0, "20 0\n"},
        {"link is symmetric",
         [] {
             set_type *s = new_set(2);
             liveset_type *m = new_liveset(2);
             add_liveset_link(&m, &s, 1, 40);
             printf("%i %i %i\n", Linked(m, 1, 40), Linked(m, 40, 1),
                    Linked(m, 1, 8));
         },
         0, "1 1 0\n"},
        {"a link beyond the matrix grows it, with its two lines",
         [] {
             set_type *s = new_set(1);
             liveset_type *m = new_liveset(1);
             add_liveset_link(&m, &s, 2, 70);
             printf("%i %i\n", Linked(m, 70, 2), m->length32 >= 3);
         },
         0, "2 0 > \n2 0 > \n1 1\n"},
        {"equalize on equal lengths changes nothing",
         [] {
             set_type *a = new_set(2), *b = new_set(2);
             set_type *a0 = a;
             a->set[1] = 9;
             int len = equalize_lengths(&a, &b);
             printf("%i %i %i\n", len, a == a0, a->set[1]);
         },
         0, "2 1 9\n"},
        {"equalize lengthens the shorter, keeping its words",
         [] {
             set_type *a = new_set(1), *b = new_set(3);
             a->set[0] = 5;
             int len = equalize_lengths(&a, &b);
             printf("%i %i %i %i\n", len, a->length32, a->set[0],
                    a->set[2]);
         },
         0, "3 3 5 0\n"},
        {"union of equal lengths",
         [] {
             set_type *a = new_set(2), *b = new_set(2);
             a->set[0] = 1;
             b->set[1] = 4;
             set_type *c = union_set(a, b);
             printf("%i %i %i %i\n", c->length32, c->set[0], c->set[1],
                    a->set[1]);
         },
         0, "2 1 4 0\n"},
        {"union of unequal lengths is refused",
         [] {
             set_type *a = new_set(2), *b = new_set(1);
             union_set(a, b);
         },
         1, "2 1\nERROR! UNION PACIFIC!\n\n"},
        {"member beyond a short set is absent, quietly",
         [] {
             set_type *s = new_set(1);
             printf("%i\n", set_member(s, 40, 9));
         },
         0, "0\n"},
        {"member beyond a short set warns with -W",
         [] {
             debug_level = 1;
             set_type *s = new_set(1);
             printf("%i\n", set_member(s, 40, 9));
         },
         0, "WARNING:  Set too small 40 1! 9\n0\n"},
        {"remove beyond the set is an error",
         [] {
             set_type *s = new_set(1);
             set_remove(s, 32);
         },
         1, "ERROR! Error rms!\n"},
        {"remove clears one bit",
         [] {
             set_type *s = new_set(1);
             liveset_type *m = new_liveset(1);
             set_add(&s, &m, 3);
             set_add(&s, &m, 31);
             set_remove(s, 3);
             printf("%i %i\n", set_member(s, 3, 0), set_member(s, 31, 0));
         },
         0, "0 1\n"},
        {"copy is independent",
         [] {
             set_type *s = new_set(2);
             s->set[1] = 6;
             set_type *c = copy_set(s);
             s->set[1] = 0;
             printf("%i %i\n", c->length32, c->set[1]);
         },
         0, "2 6\n"},
        {"link_all_live links only members below the count",
         [] {
             set_type *s = new_set(1);
             liveset_type *m = new_liveset(1);
             for (int n : {1, 4, 9, 20}) set_add(&s, &m, n);
             link_all_live(&m, &s, 2, 10);
             printf("%i %i %i %i %i\n", Linked(m, 2, 1), Linked(m, 4, 2),
                    Linked(m, 2, 9), Linked(m, 2, 20), Linked(m, 2, 2));
         },
         0, "1 1 1 0 0\n"},
    };
    for (const Case &c : cases) {
        RunResult r = RunInChild(c.run);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out, c.out) << c.what;
    }
}

// ------------------------------------------------------------------
// Colouring
// ------------------------------------------------------------------

// The removal procedure as first described: remove the lowest number that
// has a link, colour the rest, put it back, then colour it.  Recursive and
// slow; the reference for small matrices.
void ColourByRemoval(liveset_type *m, int *col, int n) {
    int i = 0;
    for (; i < n; i++) {
        bool any = false;
        for (int w = 0; w < m->length32; w++) any = any || m->liveset[i].set[w];
        if (any) break;
    }
    if (i == n) return;
    std::vector<int> saved(m->liveset[i].set,
                           m->liveset[i].set + m->length32);
    for (int w = 0; w < m->length32; w++) m->liveset[i].set[w] = 0;
    for (int j = 0; j < n; j++)
        m->liveset[j].set[i / 32] &= ~(1 << (i % 32));
    ColourByRemoval(m, col, n);
    auto in_saved = [&](int j) { return (saved[j / 32] >> (j % 32)) & 1; };
    for (int j = 0; j < n; j++)
        if (in_saved(j)) m->liveset[j].set[i / 32] |= 1 << (i % 32);
    std::copy(saved.begin(), saved.end(), m->liveset[i].set);
    if (col[i] != -1) return;
    for (int j = 0; j < n; j++)
        if (in_saved(j) && col[j] == -1) col[j] = 0;
    int c = 0;
    for (int j = 0; j < n; j++)
        if (in_saved(j) && col[j] == c) {
            c++;
            j = -1;
        }
    col[i] = c;
}

TEST(RegallocColour, SameColoursAsRemovalOnRandomMatrices) {
    RunResult r = RunInChild([] {
        std::mt19937 rng(7);
        int bad = 0;
        for (int round = 0; round < 300; round++) {
            int n = 1 + static_cast<int>(rng() % 90);
            int words = (n + 31) / 32;
            liveset_type *m = new_liveset(words);
            set_type *s = new_set(words);
            int density = 1 + static_cast<int>(rng() % 40);
            for (int a = 0; a < n; a++)
                for (int b = a; b < n; b++)
                    if (static_cast<int>(rng() % 100) < density &&
                        (a != b || rng() % 4 == 0))
                        add_liveset_link(&m, &s, a, b);
            std::vector<int> before;
            for (int x = 0; x < 32 * words; x++)
                before.insert(before.end(), m->liveset[x].set,
                              m->liveset[x].set + words);
            std::vector<int> mine(n, -1), ref(n, -1);
            zukColorMeStupid(&m, mine.data(), n);
            std::vector<int> after;
            for (int x = 0; x < 32 * words; x++)
                after.insert(after.end(), m->liveset[x].set,
                             m->liveset[x].set + words);
            ColourByRemoval(m, ref.data(), n);
            if (mine != ref || before != after) bad++;
            for (int a = 0; a < n; a++)
                for (int b = 0; b < n; b++)
                    if (a != b && Linked(m, a, b) && mine[a] == mine[b])
                        bad++;
            for (int a = 0; a < n; a++)
                if (Linked(m, a, a) && mine[a] == 0) bad++;
        }
        printf("bad %i\n", bad);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "bad 0\n");
}

// Lists and bits give the same colours on the same links, including
// rows crowded enough to turn into bit rows and numbers without links.
TEST(RegallocColour, SparseFormColoursLikeBits) {
    RunResult r = RunInChild([] {
        std::mt19937 rng(11);
        int bad = 0;
        for (int round = 0; round < 200; round++) {
            int n = 1 + static_cast<int>(rng() % 300);
            int words = (n + 31) / 32;
            std::vector<std::pair<int, int>> links;
            int density = 1 + static_cast<int>(rng() % 30);
            for (int a = 0; a < n; a++)
                for (int b = a; b < n; b++)
                    if (static_cast<int>(rng() % 100) < density &&
                        (a != b || rng() % 4 == 0))
                        links.push_back({a, b});
            for (int b = 0; b < n; b += 1 + static_cast<int>(rng() % 3))
                links.push_back({static_cast<int>(rng() % n), b});  // a hub
            std::vector<int> col[2];
            for (int form = 0; form < 2; form++) {
                liveset_dense_rows = form ? 0 : 1 << 20;
                liveset_type *m = new_liveset(words);
                set_type *s = new_set(words);
                if (!!m->sparse != (form == 1)) bad++;
                for (auto [a, b] : links) add_liveset_link(&m, &s, a, b);
                col[form].assign(n, -1);
                zukColorMeStupid(&m, col[form].data(), n);
            }
            if (col[0] != col[1]) bad++;
        }
        printf("bad %i\n", bad);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "bad 0\n");
}

TEST(RegallocColour, SmallMatrices) {
    RunResult r = RunInChild([] {
        set_type *s = new_set(1);
        // Three values live together: three colours.
        liveset_type *m = new_liveset(1);
        add_liveset_link(&m, &s, 0, 1);
        add_liveset_link(&m, &s, 1, 2);
        add_liveset_link(&m, &s, 0, 2);
        int c[4] = {-1, -1, -1, -1};
        zukColorMeStupid(&m, c, 4);
        printf("triangle %i %i %i, isolated %i\n", c[0], c[1], c[2], c[3]);
        // A self-linked number never gets colour 0.
        liveset_type *m2 = new_liveset(1);
        add_liveset_link(&m2, &s, 0, 0);
        int d[1] = {-1};
        zukColorMeStupid(&m2, d, 1);
        printf("self %i\n", d[0]);
        // Sixteen values live at once need colour 15.
        liveset_type *m3 = new_liveset(1);
        for (int a = 0; a < 16; a++)
            for (int b = a + 1; b < 16; b++) add_liveset_link(&m3, &s, a, b);
        int e[16];
        for (int &x : e) x = -1;
        zukColorMeStupid(&m3, e, 16);
        int most = 0;
        for (int x : e) most = std::max(most, x);
        printf("clique %i\n", most);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("isolated -1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("self 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("clique 15\n"), std::string::npos) << r.out;
    // Three distinct colours out of 0..2.
    int a = -1, b = -1, c = -1;
    sscanf(r.out.c_str(), "triangle %i %i %i", &a, &b, &c);
    EXPECT_EQ(std::set<int>({a, b, c}), std::set<int>({0, 1, 2})) << r.out;
}

// ------------------------------------------------------------------
// Liveness on hand-built procedures
// ------------------------------------------------------------------

// A value defined before an if-else and used (as the only operand) in
// both arms must stay apart from the values of whichever arm is walked
// second.  Two values per arm, so that colour 0 is not the only choice.
TEST(RegallocLiveness, ValueUsedInBothArms) {
    RunResult r = RunInChild([] {
        Prog p;
        Node a = Var("a");
        Node a1 = Ver(a);
        Block k = p.Add(blockProc, nullptr);
        Node rd = p.Emit(k, zukRead);
        p.Emit(k, zukMove, rd, a1);
        Node br = p.Emit(k, zukBge, a1, Const(0));
        std::vector<Node> arm_values;
        auto arm = [&](Block b) {
            Node d1 = p.Emit(b, zukRead);
            Node d2 = p.Emit(b, zukRead);
            p.Emit(b, zukWrite, a1);
            p.Emit(b, zukWrite, d1);
            p.Emit(b, zukWrite, d2);
            arm_values.push_back(d1);
            arm_values.push_back(d2);
        };
        Block t = p.Add(blockThen, k);
        arm(t);
        p.Emit(t, zukBr);
        Block e = p.Add(blockElse, k);
        arm(e);
        Block j = p.Add(blockIfJoin, k);
        p.Emit(j, zukHCF);
        k->fail = t;
        k->branch = e;
        br->jump_target = e;
        t->branch = j;
        e->branch = j;
        p.LinkTree();
        zukRegisterAllocateAll(root_block);
        printf("%s", Join(CheckAllocation(root_block)).c_str());
        for (Node v : arm_values)
            printf("%s\n", v->reg != a1->reg ? "apart" : "BAD");
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("COMPILING: Coloring 6 registers\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("BAD"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("share"), std::string::npos) << r.out;
}

// while (i < n) { t = i * 2; WriteLong(t); i = i + 1; } WriteLong(i);
// after phi removal: n and the loop's version of i are live throughout.
struct LoopProc {
    Prog p;
    Node n1, ih, i2, t, add;
    void Build() {
        Node n = Var("n"), i = Var("i");
        n1 = Ver(n);
        ih = Ver(i);
        ih->mode = CSGVar;
        i2 = Ver(i);
        Block pre = p.Add(blockProc, nullptr);
        Node rd = p.Emit(pre, zukRead);
        p.Emit(pre, zukMove, rd, n1);
        p.Emit(pre, zukMove, Const(0), ih);
        Block h = p.Add(blockWhileHead, pre);
        Node br = p.Emit(h, zukBge, ih, n1);
        Block b = p.Add(blockWhileBody, h);
        t = p.Emit(b, zukMul, ih, Const(2));
        p.Emit(b, zukWrite, t);
        add = p.Emit(b, zukAdd, ih, Const(1));
        p.Emit(b, zukMove, add, i2);
        p.Emit(b, zukMove, i2, ih);
        p.Emit(b, zukBr);
        Block j = p.Add(blockWhileJoin, h);
        p.Emit(j, zukWrite, ih);
        p.Emit(j, zukHCF);
        pre->fail = h;
        h->fail = b;
        h->branch = j;
        br->jump_target = j;
        b->branch = h;
        p.LinkTree();
    }
};

TEST(RegallocLiveness, LoopValuesLiveAroundTheBackEdge) {
    RunResult r = RunInChild([] {
        LoopProc l;
        l.Build();
        zukRegisterAllocateAll(root_block);
        printf("%s", Join(CheckAllocation(root_block)).c_str());
        for (Node v : {l.t, l.add, l.i2, l.ih})
            printf("%s\n", v->reg != l.n1->reg ? "ok" : "BAD");
        printf("%s\n", l.t->reg != l.ih->reg ? "ok" : "BAD");
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("BAD"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("share"), std::string::npos) << r.out;
}

// Parameters are live at entry: they interfere with each other and, being
// live at the entry of a region, never take colour 0.
TEST(RegallocLiveness, ParametersAndProcedures) {
    RunResult r = RunInChild([] {
        Prog p;
        Node pa = Param("pa"), pb = Param("pb"), unused = Param("pc");
        Block f = p.Add(blockProc, nullptr);
        pa->block = pb->block = unused->block = f;
        Node s = p.Emit(f, zukSub, pa, pb);
        Node m = p.Emit(f, zukMul, s, pa);
        p.Emit(f, zukEarlyRet, m);
        p.Emit(f, zukRet);
        // A prototype: nothing to colour.
        Block proto = p.Add(blockProc, nullptr);
        proto->prototype = 1;
        // main: numbering starts again from 0.
        Block mainb = p.Add(blockProc, nullptr);
        mainb->entry = 1;
        Node c = p.Emit(mainb, zukRead);
        p.Emit(mainb, zukWrite, c);
        p.Emit(mainb, zukHCF);
        p.LinkTree();
        zukRegisterAllocateAll(root_block);
        printf("%s", Join(CheckAllocation(root_block)).c_str());
        printf("pa %i pb %i pc %i distinct %i\n", pa->reg > 0, pb->reg > 0,
               unused->reg, pa->reg != pb->reg);
        printf("used %i %i %i, main value %i colour %i\n", f->regs_used,
               proto->regs_used, mainb->regs_used, c->ind, c->reg);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("COMPILING: Coloring 4 registers\n"
                         "COMPILING: Coloring 0 registers\n"
                         "COMPILING: Coloring 1 registers\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("pa 1 pb 1 pc -1 distinct 1\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("used 3 0 1, main value 0 colour 0\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("share"), std::string::npos) << r.out;
}

// A move whose destination nothing reads still writes a register: it
// gets a colour apart from what is live across it, and -W says so.
TEST(RegallocLiveness, UnusedMoveDestination) {
    for (int debug : {0, 1}) {
        RunResult r = RunInChild([debug] {
            debug_level = debug;
            Prog p;
            Node v = Var("v"), w = Var("w");
            Node v1 = Ver(v), w1 = Ver(w);
            Block b = p.Add(blockProc, nullptr);
            Node rd = p.Emit(b, zukRead);
            p.Emit(b, zukMove, rd, w1);
            Node dead = p.Emit(b, zukMove, Const(5), v1);
            p.Emit(b, zukWrite, w1);
            p.Emit(b, zukHCF);
            p.LinkTree();
            zukRegisterAllocateAll(root_block);
            printf("%s", Join(CheckAllocation(root_block)).c_str());
            printf("dead move %i: v %i apart %i\n", dead->line_number,
                   v1->reg >= 0, v1->reg != w1->reg);
        });
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("dead move 3: v 1 apart 1\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("WARNING: Line 3 unused!\n") != std::string::npos,
                  debug == 1)
            << r.out;
    }
}

// ------------------------------------------------------------------
// Real programs: parse, run the pipeline, check the colours
// ------------------------------------------------------------------

// Compiles `source` at `level` in a child (in a temp dir, assembly only),
// after `setup` when given; returns the reference check's faults (or the
// failure), the assembly text and what the compiler printed.
struct Compiled {
    std::string faults;
    std::string assembly;
    std::string printed;
};

Compiled CompileWith(const std::string &source, int level,
                     const std::function<void()> &setup) {
    TempDir dir;
    dir.write("t.c", source);
    RunResult r = RunInChild([&] {
        if (chdir(dir.path.c_str()) != 0) _exit(3);
        if (setup) setup();
        cpu_info = {zukPPC, 1, 4, 4};
        IRInit();
        optimize_level = level;
        output_options = 0;
        zukParse("t.c");
        IRGenerate(globscope, "t");
        printf("CHECK\n%s%s",
               Join(level >= 3 ? CheckRegistersO3(root_block)
                               : CheckAllocation(root_block)).c_str(),
               link_faults ? link_faults->c_str() : "");
    });
    size_t at = r.out.find("CHECK\n");
    if (r.status != 0 || at == std::string::npos)
        return {"status " + std::to_string(r.status) + ": " + r.out, "", ""};
    return {r.out.substr(at + 6), dir.read("t.s"), r.out.substr(0, at)};
}

// Judges the walk's links too (CheckLinks).
void CheckTheLinks() {
    link_faults = new std::string;
    liveness_hook = CheckLinks;
}

std::string CompileAndCheck(const std::string &source, int level) {
    return CompileWith(source, level, CheckTheLinks).faults;
}

// Loops nested `depth` deep, each assigning variables: in turn a while
// with a call in its condition, a for, and a while holding an if.  Each
// runs once (its body leaves s at least t); only s, t and u are assigned,
// so the program stays linear in size.
std::string NestedLoops(int depth) {
    std::string src =
        "long one(long v) { return v - v + 1; }\n"
        "int main() { long s; long t; long u; s = 0; t = 0; u = 1;\n";
    for (int i = 0; i < depth; i++) {
        if (i % 3 == 0)
            src += "t = s + 1; while (s < t + one(u) - 1) { s = s + 1;"
                   " u = (u * 3 + s) % 1000;\n";
        else if (i % 3 == 1)
            src += "for (t = s + 1; s < t; s++) { u = u + t % 7;\n";
        else
            src += "t = s + 1; while (s < t) { s = s + 1; if (u < s) {"
                   " u = u + s; } else { u = u - 1; }\n";
    }
    src += "s = s + t; WriteLong(s);\n";
    for (int i = depth - 1; i >= 0; i--) src += "} WriteLong(u - s);\n";
    src += "WriteLong(s); WriteLong(t); WriteLine(); return 0; }\n";
    return src;
}

// Deep nests are allocated in one walk per loop, and correctly: no shared
// colours, and no links between values that are never live together.
TEST(RegallocPrograms, LoopsNested200Deep) {
    std::string src = NestedLoops(200);
    for (int level : {0, 2, 3})
        EXPECT_EQ(CompileAndCheck(src, level), "") << "-O" << level;
}

TEST(RegallocPrograms, HandWrittenShapes) {
    const char *programs[] = {
        // a value used in both arms, and values live around a loop
        "int main() { long a; long b; long c; ReadLong(a); b = 3;\n"
        "  if (a < b) { c = a + 1; WriteLong(a); } else { c = a - 1;"
        " WriteLong(a); }\n"
        "  while (b < 10) { c = c * 2; b = b + 1; } WriteLong(c);"
        " WriteLong(a); return 0; }\n",
        // an if without else: the move before the condition's branch
        "int main() { long x; long y; x = 1; y = 2;\n"
        "  if (y < 5) { x = y + 7; } WriteLong(x); WriteLong(y);"
        " return 0; }\n",
        // a swap inside a loop: several phi moves in one block
        "int main() { long a; long b; long t; long i; a = 1; b = 2; i = 0;\n"
        "  while (i < 5) { t = a; a = b; b = t; i = i + 1; }\n"
        "  WriteLong(a); WriteLong(b); return 0; }\n",
        // nested loops and ifs, values defined in a head used after
        "int main() { long i; long j; long s; s = 0; i = 0;\n"
        "  while (i < 4) { j = 0; while (j < i) { if (j < 2) { s = s + j; }"
        " else { s = s - 1; } j = j + 1; } i = i + 1; }\n"
        "  WriteLong(s); WriteLong(i); WriteLong(j); return 0; }\n",
        // parameters and values across calls
        "long f(long p, long q) { long r; r = p * q; if (p < q) { return r; }"
        " return p - q; }\n"
        "int main() { long a; long b; long c; a = 3; b = 4; c = f(a, b);\n"
        "  WriteLong(a + b + c); c = f(c, a) + f(b, c); WriteLong(c);"
        " return 0; }\n",
    };
    for (const char *src : programs)
        for (int level : {0, 2, 3})
            EXPECT_EQ(CompileAndCheck(src, level), "")
                << "-O" << level << "\n" << src;
}

// Every end-to-end program of the project, at both levels.
TEST(RegallocPrograms, EndToEndPrograms) {
    std::string dir = std::string(RADUR_SOURCE_DIR) + "/tests/e2e";
    std::vector<std::string> files;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 2 && n.compare(n.size() - 2, 2, ".c") == 0)
                files.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    int checked = 0;
    for (const std::string &f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        for (int level : {0, 2, 3}) {
            std::string faults = CompileAndCheck(text.str(), level);
            // Programs the compiler refuses are other tests' business.
            if (faults.rfind("status 1:", 0) == 0) continue;
            EXPECT_EQ(faults, "") << f << " -O" << level;
            checked++;
        }
    }
    EXPECT_GT(checked, 0) << "no programs in " << dir;
}

// Random programs of the accepted language: assignments, swaps, nested
// if/else, while and for loops, calls with parameters, early returns.
struct ProgramGen {
    std::mt19937 rng;
    std::string out;
    int loop_depth = 0;
    bool in_f = false;
    int nvars;         // locals of main: m0, m1, ...
    bool right_shift;  // ">>" of negative values is the compiler's choice
    explicit ProgramGen(unsigned seed, int vars = 5, bool shr = true)
        : rng(seed), nvars(vars), right_shift(shr) {}

    int Pick(int n) { return static_cast<int>(rng() % n); }
    std::string MainVar(int i) { return "m" + std::to_string(i); }
    std::string VarName() {
        static const char *f_vars[] = {"p", "q", "u", "v"};
        return in_f ? f_vars[Pick(4)] : MainVar(Pick(nvars));
    }
    std::string Expr(int depth) {
        int k = depth > 2 ? Pick(2) : Pick(7);
        switch (k) {
        case 0: return VarName();
        case 1: return std::to_string(Pick(20));
        case 2: return (Pick(2) ? "-" : "~") + VarName();
        case 3: {
            static const char *ops[] = {"+", "-", "*", "+", "-", "*"};
            return "(" + Expr(depth + 1) + " " + ops[Pick(6)] + " " +
                   Expr(depth + 1) + ")";
        }
        case 4:
            return "(" + VarName() + (Pick(2) || !right_shift ? " << " : " >> ") +
                   std::to_string(Pick(3)) + ")";
        case 5:
            if (!in_f) return "f(" + Expr(depth + 2) + ", " + Expr(depth + 2) + ")";
            return VarName();
        default: return VarName() + " + " + VarName();
        }
    }
    std::string Cond() {
        static const char *rel[] = {"<", "<=", ">", ">=", "==", "!="};
        return Expr(2) + " " + rel[Pick(6)] + " " + Expr(2);
    }
    void Stmts(int depth, int n) {
        for (int i = 0; i < n; i++) Stmt(depth);
    }
    void Stmt(int depth) {
        int k = depth > 2 ? Pick(4) : Pick(9);
        switch (k) {
        case 0:
        case 1: out += VarName() + " = " + Expr(0) + ";\n"; break;
        case 2: {
            std::string x = VarName(), y = VarName(), t = VarName();
            out += t + " = " + x + "; " + x + " = " + y + "; " + y + " = " +
                   t + ";\n";
            break;
        }
        case 3: out += "WriteLong(" + Expr(1) + ");\n"; break;
        case 4:
            out += "if (" + Cond() + ") {\n";
            Stmts(depth + 1, 1 + Pick(3));
            out += "}\n";
            break;
        case 5:
            out += "if (" + Cond() + ") {\n";
            Stmts(depth + 1, 1 + Pick(3));
            out += "} else {\n";
            Stmts(depth + 1, 1 + Pick(3));
            if (in_f && Pick(3) == 0) out += "return " + Expr(1) + ";\n";
            out += "}\n";
            break;
        case 6:
        case 7: {
            if (loop_depth >= 3) {
                out += "WriteLong(" + VarName() + ");\n";
                break;
            }
            // Each nesting level has its own counter, so loops end.
            std::string k = "k" + std::to_string(loop_depth);
            loop_depth++;
            if (Pick(2)) {
                out += k + " = 0;\nwhile (" + k + " < " +
                       std::to_string(1 + Pick(3)) + ") {\n";
                Stmts(depth + 1, 1 + Pick(3));
                out += k + " = " + k + " + 1;\n}\n";
            } else {
                out += "for (" + k + " = 0; " + k + " < " +
                       std::to_string(1 + Pick(3)) + "; " + k + "++) {\n";
                Stmts(depth + 1, 1 + Pick(3));
                out += "}\n";
            }
            loop_depth--;
            break;
        }
        default:
            out += VarName() + " = " + VarName() + " + " +
                   std::to_string(Pick(5)) + ";\n";
        }
    }
    std::string Program() {
        out = "long f(long p, long q) {\nlong u; long v; long k0; long k1;"
              " long k2;\nu = p; v = q;\n";
        in_f = true;
        Stmts(1, 2 + Pick(3));
        out += "return " + Expr(1) + ";\n}\n";
        in_f = false;
        out += "int main() {\nlong k0; long k1; long k2;\n";
        for (int i = 0; i < nvars; i++) out += "long " + MainVar(i) + ";\n";
        for (int i = 0; i < nvars; i++)
            out += MainVar(i) + " = " + std::to_string(i + 1) + ";\n";
        Stmts(0, 3 + Pick(6));
        for (int i = 0; i < nvars; i++)
            out += "WriteLong(" + MainVar(i) + ");\n";
        out += "WriteLine();\nreturn 0;\n}\n";
        return out;
    }
};

TEST(RegallocPrograms, NoInterferingValuesShareAColour) {
    for (unsigned seed = 1; seed <= 120; seed++) {
        ProgramGen gen(seed, seed % 3 ? 5 : 20);
        std::string src = gen.Program();
        int level = seed % 3 == 0 ? 3 : seed % 2 ? 0 : 2;
        std::string faults = CompileAndCheck(src, level);
        EXPECT_EQ(faults, "") << "seed " << seed << " -O" << level << "\n"
                              << src;
        if (!faults.empty()) break;  // one program shows it
    }
}

// The large-procedure form changes nothing: neighbour lists instead of
// bits, with a definition's links to the values below it kept as runs of
// the walk and coloured through per-block colour sets, give the very same
// assembly, whatever the size of the bit matrix.
TEST(RegallocPrograms, LargeProcedureFormsGiveTheSameCode) {
    std::vector<std::string> sources;
    std::string dir = std::string(RADUR_SOURCE_DIR) + "/tests/e2e";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 2 && n.compare(n.size() - 2, 2, ".c") == 0) {
                std::ifstream in(dir + "/" + n);
                std::stringstream text;
                text << in.rdbuf();
                sources.push_back(text.str());
            }
        }
        closedir(d);
    }
    size_t generated = sources.size();
    for (unsigned seed = 1; seed <= 40; seed++)
        sources.push_back(ProgramGen(500 + seed, seed % 2 ? 6 : 20).Program());
    // Loops nested five deep, an if in each.
    std::string nest = "int main() { long s; long t;";
    for (int i = 0; i < 5; i++) nest += " long i" + std::to_string(i) + ";";
    nest += " s = 0; t = 1;\n";
    for (int i = 0; i < 5; i++) {
        std::string v = "i" + std::to_string(i);
        nest += v + " = 0; while (" + v + " < 2) { if (s < t) { t = t + " +
                v + "; } else { s = s + 1; }\n";
    }
    nest += "s = s + t;\n";
    for (int i = 4; i >= 0; i--) {
        std::string v = "i" + std::to_string(i);
        nest += v + " = " + v + " + 1; }\n";
    }
    nest += "WriteLong(s); WriteLong(t); return 0; }\n";
    sources.push_back(nest);
    // Seventy values live across a procedure of a few thousand events, ten
    // others changed in ifs and loops among them: colours past 64, and
    // runs over many blocks of events.
    std::string wide = "long g;\nint main() { long i;";
    auto w = [](int v) { return "w" + std::to_string(v); };
    for (int v = 0; v < 80; v++) wide += " long " + w(v) + ";";
    wide += "\n ReadLong(g);";
    for (int v = 0; v < 80; v++)
        wide += " " + w(v) + " = g + " + std::to_string(v) + ";";
    wide += "\n";
    for (int k = 0; k < 600; k++) {
        std::string a = w(k * 7 % 70), b = w((k * 13 + 5) % 70),
                    x = w(70 + k % 10), y = w(70 + (k * 3 + 1) % 10);
        if (k % 5 == 0)
            wide += " if (" + a + " < " + b + ") { " + x + " = " + a + " + " +
                    b + "; } else { " + y + " = " + a + " - g; }\n";
        else if (k % 5 == 2)
            wide += " i = 0; while (i < 2) { " + x + " = " + x + " + " + a +
                    "; i = i + 1; }\n";
        else
            wide += " " + x + " = " + a + " * 3 + " + b + ";\n";
    }
    for (int v = 0; v < 80; v++) wide += " WriteLong(" + w(v) + ");";
    wide += "\n return 0; }\n";
    sources.push_back(wide);

    auto plain = [] { liveset_dense_rows = 1 << 20; };
    auto lists = [] { liveset_dense_rows = 0; };
    int compared = 0;
    for (const std::string &src : sources)
        for (int level : {0, 2}) {
            Compiled a = CompileWith(src, level, plain);
            if (a.faults.rfind("status 1:", 0) == 0) continue;  // refused
            Compiled b = CompileWith(src, level, nullptr);
            Compiled c = CompileWith(src, level, lists);
            EXPECT_EQ(a.assembly, b.assembly) << "-O" << level << "\n" << src;
            EXPECT_EQ(a.assembly, c.assembly) << "-O" << level << "\n" << src;
            compared++;
        }
    EXPECT_GT(compared, 80);
    // With -W, the same warnings too: the membership tests beyond a live
    // set's length warn, so the lists' walk, which keeps one live set and
    // takes back what an arm changed, must give it the lengths that the
    // copies of the bits' walk have.  (The trace lines of calls print heap
    // addresses.)
    auto warnings = [](std::string text) {
        std::string kept;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("curr=", 0) != 0) kept += line + "\n";
        return kept;
    };
    int warned = 0;
    for (size_t k = generated; k < sources.size(); k++) {
        Compiled a = CompileWith(sources[k], 0, [&] { plain(); debug_level = 1; });
        Compiled c = CompileWith(sources[k], 0, [&] { lists(); debug_level = 1; });
        EXPECT_EQ(warnings(a.printed), warnings(c.printed)) << sources[k];
        EXPECT_EQ(a.assembly, c.assembly) << sources[k];
        warned += a.printed.find("Set too small") != std::string::npos;
    }
    EXPECT_GE(warned, 20);
}

// One procedure of more than 32768 numbered values: the live set's
// summary of held words needs both of its levels, the interference rows
// are lists, and the values live across all of it (a, b and the globals,
// read at the very end) crowd their rows into bits.  Ifs and loops every
// few lines give pairings whose live values mostly were paired before.
// The reference liveness judges the colours.
TEST(RegallocPrograms, ProcedureOfMoreThan32768Values) {
    std::string src = "long g0; long g1;\nint main() { long a; long b; long i;";
    for (int v = 0; v < 24; v++) src += " long v" + std::to_string(v) + ";";
    src += "\n ReadLong(a); ReadLong(b); i = 0;\n";
    for (int v = 0; v < 24; v++)
        src += " v" + std::to_string(v) + " = a + " + std::to_string(v) + ";";
    src += "\n";
    for (int k = 0; k < 6000; k++) {
        std::string x = "v" + std::to_string(k % 24),
                    y = "v" + std::to_string((k * 7 + 3) % 24),
                    z = "v" + std::to_string((k * 5 + 11) % 24);
        if (k % 9 == 0)
            src += " if (" + y + " < " + z + ") { " + x + " = " + y + " - g0; }"
                   " else { " + x + " = " + z + " + b; }\n";
        else if (k % 9 == 4)
            src += " i = 0; while (i < 2) { " + x + " = " + x + " + " + y +
                   "; i = i + 1; }\n";
        else
            src += " " + x + " = " + y + " * 3 + " + z + " - g1;\n";
    }
    src += " WriteLong(a + b + g0 + g1);";
    for (int v = 0; v < 24; v++) src += " WriteLong(v" + std::to_string(v) + ");";
    src += "\n return 0; }\n";
    Compiled c = CompileWith(src, 0, [] {
        link_faults = new std::string;
        liveness_hook = [](Block, Block, liveset_type *, int count,
                           const Node *) {
            if (count > 32768) *link_faults += "more than 32768 values\n";
        };
    });
    EXPECT_EQ(c.faults, "more than 32768 values\n");
}

// Past the limits of interference storage and of the walk's work the run
// ends with a message.
TEST(RegallocPrograms, Limits) {
    struct Case {
        const char *what;
        std::function<void()> setup;
        std::string msg;
    };
    std::vector<Case> cases = {
        {"storage",
         [] {
             liveset_dense_rows = 0;
             liveset_memory_limit = 4096;
         },
         "Procedure too large: register interferences need more than 0 MB"},
        {"work", [] { liveness_work_limit = 2000; },
         "Procedure too complex for register allocation: loops nested too "
         "deeply"},
    };
    std::string src = ProgramGen(77, 20).Program();
    for (const Case &c : cases) {
        Compiled r = CompileWith(src, 0, c.setup);
        EXPECT_EQ(r.faults.rfind("status 1:", 0), 0u) << c.what << r.faults;
        const std::string msg = "\nERROR! " + c.msg + "\n";
        EXPECT_TRUE(r.faults.size() > msg.size() &&
                    r.faults.compare(r.faults.size() - msg.size(), msg.size(),
                                     msg) == 0)
            << c.what << "\n" << r.faults;
    }
}

}  // namespace

namespace {

// The programs of dir built by radur at -O0, -O2 and -O3 and by the cross
// gcc, run under qemu-ppc, outputs compared by the project's end-to-end
// runner, which must report `passed` cases and no failure.
void RunLikeGcc(const TempDir &dir, int passed, const std::string &levels = "0 2 3") {
    std::string cmd = kTimeLimit + "bash '" + RADUR_SOURCE_DIR +
                      "/tests/run_e2e.sh' '" + RADUR_BIN + "' '" +
                      RADUR_SOURCE_DIR + "' -O '" + levels + "' -d '" + dir.path + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = pclose(p);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(std::to_string(passed) + " passed, 0 failed"), std::string::npos) << out;
}

// The generated code itself, run: programs of many variables (so that
// values spill).
TEST(RegallocPrograms, GeneratedProgramsRunLikeGcc) {
    REQUIRE_TOOLS("qemu-ppc", "powerpc-linux-gnu-gcc");
    TempDir dir;
    for (unsigned seed = 1; seed <= 30; seed++) {
        ProgramGen gen(1000 + seed, seed % 2 ? 12 : 20, false);
        dir.write("gen" + std::to_string(seed) + ".c", gen.Program());
    }
    dir.write("nested.c", NestedLoops(200));
    RunLikeGcc(dir, 93);
}

// A procedure of `statements` lines over 24 variables with ifs and loops
// among them, returning a global read nowhere else plus every variable;
// with `dead`, each line computes a value that nothing reads.
std::string LongProcedure(const std::string &name, int statements, bool dead) {
    auto v = [](int i) { return "v" + std::to_string(i % 24); };
    std::string src = "long " + name + "(long a, long b) { long i; long t;";
    for (int i = 0; i < 24; i++) src += " long " + v(i) + ";";
    src += "\n";
    for (int i = 0; i < 24; i++) src += " " + v(i) + " = a + " + std::to_string(i) + ";";
    src += "\n t = 0;\n";
    for (int k = 0; k < statements; k++) {
        std::string x = v(k), y = v(k * 7 + 3), z = v(k * 5 + 11);
        if (dead)
            src += " t = (" + y + " * 3 + " + z + ") % 4093;\n";
        else if (k % 9 == 0)
            src += " if (" + y + " < " + z + ") { " + x + " = (" + y + " - g0) % 4093; }"
                   " else { " + x + " = (" + z + " + b) % 4093; }\n";
        else if (k % 9 == 4)
            src += " i = 0; while (i < 2) { " + x + " = (" + x + " + " + y +
                   ") % 4093; i = i + 1; }\n";
        else
            src += " " + x + " = (" + y + " * 3 + " + z + ") % 4093;\n";
    }
    src += " return g2";
    for (int i = 0; i < 24; i++) src += " + " + v(i);
    return src + ";\n}\n";
}

// At -O3 a procedure that needs more values than the coalescing
// allocator's graph takes goes to the plain allocator, found out before
// all of it is read: the values of the part not read (among them the
// global read only at its end) are renumbered as registers all the same.
// One that computes more values than that, but needs few of them, and a
// small one keep the coalescing allocator.
TEST(RegallocPrograms, ProceduresAroundTheO3GraphLimit) {
    REQUIRE_TOOLS("qemu-ppc", "powerpc-linux-gnu-gcc");
    std::string src = "long g0; long g1; long g2;\n" + LongProcedure("over", 4000, false) +
                      LongProcedure("under", 300, false) + LongProcedure("dead", 6000, true) +
                      "int main() { g0 = 5; g1 = 7; g2 = 11;\n"
                      " WriteLong(over(3, 4)); WriteLong(under(5, 6)); WriteLong(dead(1, 2));"
                      " WriteLine(); return 0; }\n";
    TempDir dir;
    dir.write("limit.c", src);
    RunLikeGcc(dir, 1, "3");
}

}  // namespace
