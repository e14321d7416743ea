// Symbol lists: scopes by level, shadowing, duplicates, name lengths, the
// cut a cleared `next` makes, and zukReplaceNode.  The list routines keep
// an index beside each chain; a differential test checks every answer
// against the plain walk over the chain.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "test_util.h"

namespace {

// Each test starts from an empty symbol list at level 0.  The tests that
// can fail with zukError run in a child.
void Fresh() {
    globscope = nullptr;
    current_level = 0;
}

Node Add(const char *name, int level) {
    current_level = level;
    Node n = AddToList(&globscope, name);
    current_level = 0;
    return n;
}

Node Find(const char *name, int level) {
    current_level = level;
    Node n = FindNode(&globscope, name);
    current_level = 0;
    return n;
}

// The lookup and duplicate rule as a walk over the chain from `start`.
Node WalkFind(Node start, const char *name, int level) {
    Node result = nullptr;
    int remembered = -1;
    for (Node p = start; p; p = p->next) {
        if (strncmp(p->name, name, 32) != 0) continue;
        if (p->lev == level) {
            result = p;
            remembered = level;
        } else if (p->lev == 0 && remembered <= 0) {
            result = p;
            remembered = 0;
        }
    }
    return result;
}

bool WalkDuplicate(Node start, const char *name, int level) {
    for (Node p = start; p; p = p->next)
        if (p->lev == level && strncmp(p->name, name, 32) == 0) return true;
    return false;
}

}  // namespace

// A local hides a global of the same name only inside its own procedure;
// two procedures each see their own `i`; level 0 sees only globals.
TEST(Symbols, LevelsScopeAndShadow) {
    Fresh();
    Node gx = Add("x", 0);
    Node gi = Add("i", 0);
    Node p1 = Add("p1", 0);
    Node x1 = Add("x", 1);
    Node i1 = Add("i", 1);
    Node i2 = Add("i", 2);

    EXPECT_EQ(Find("x", 1), x1);
    EXPECT_EQ(Find("x", 0), gx);
    EXPECT_EQ(Find("x", 2), gx);
    EXPECT_EQ(Find("i", 1), i1);
    EXPECT_EQ(Find("i", 2), i2);
    EXPECT_EQ(Find("i", 0), gi);
    EXPECT_EQ(Find("i", 3), gi);
    EXPECT_EQ(Find("p1", 2), p1);
    EXPECT_EQ(Find("nothing", 1), nullptr);

    // A local made at level 1 is invisible once level 0 is current again,
    // even with no global of that name.
    Node only = Add("only_local", 1);
    EXPECT_EQ(Find("only_local", 1), only);
    EXPECT_EQ(Find("only_local", 0), nullptr);
    EXPECT_EQ(Find("only_local", 2), nullptr);
}

// A procedure's level forgotten once it is read: its names, constants and
// jump nodes are no longer found; those of level 0 and of the other
// procedures still are, and the next procedure files its own afresh.
TEST(Symbols, ForgottenLevel) {
    Fresh();
    auto numbered = [](int kind, int number, int level, bool make) {
        current_level = level;
        Node n = make ? AddNumbered(kind, number, std::to_string(number).c_str())
                      : FindNumbered(kind, number);
        current_level = 0;
        return n;
    };
    Node gx = Add("x", 0);
    Node x1 = Add("x", 1);
    Node y1 = Add("y", 1);
    Node x2 = Add("x", 2);
    Node c0 = numbered(kNumberedConst, 5, 0, true);
    Node c1 = numbered(kNumberedConst, 5, 1, true);
    Node j1 = numbered(kNumberedJump, 7, 1, true);
    Node c2 = numbered(kNumberedConst, 6, 2, true);
    EXPECT_EQ(Find("x", 1), x1);
    EXPECT_EQ(Find("y", 1), y1);
    EXPECT_EQ(numbered(kNumberedConst, 5, 1, false), c1);
    EXPECT_EQ(numbered(kNumberedJump, 7, 1, false), j1);

    ForgetLevel(1);
    EXPECT_EQ(Find("x", 1), gx);
    EXPECT_EQ(Find("y", 1), nullptr);
    EXPECT_EQ(Find("x", 2), x2);
    EXPECT_EQ(Find("x", 0), gx);
    EXPECT_EQ(numbered(kNumberedConst, 5, 1, false), c0);
    EXPECT_EQ(numbered(kNumberedJump, 7, 1, false), nullptr);
    EXPECT_EQ(numbered(kNumberedConst, 6, 2, false), c2);
    EXPECT_EQ(numbered(kNumberedConst, 5, 0, false), c0);
    ForgetLevel(0);  // never: level 0 is every procedure's
    EXPECT_EQ(Find("x", 0), gx);
    Node x3 = Add("x", 3);
    EXPECT_EQ(Find("x", 3), x3);
    EXPECT_EQ(Find("x", 2), x2);
}

// The defaults a new node carries, on the first node of a list and on an
// appended one; nameless nodes (versions) chain in order without checks.
TEST(Symbols, NewNodeDefaultsAndNamelessAppends) {
    Fresh();
    current_level = 5;
    Node a = AddToList(&globscope, "a");
    Node b = AddToList(&globscope, "b");
    current_level = 0;
    for (Node n : {a, b}) {
        EXPECT_EQ(n->mode, -1);
        EXPECT_EQ(n->op, -1);
        EXPECT_EQ(n->reg, -1);
        EXPECT_EQ(n->ind, -1);
        EXPECT_EQ(n->lev, 5);
        EXPECT_EQ(n->master, n);
        EXPECT_EQ(n->current, n);
    }
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(globscope, a);
    EXPECT_EQ(a->next, b);

    Node versions = nullptr;
    Node v0 = AddToList(&versions, nullptr);
    Node v1 = AddToList(&versions, nullptr);
    Node v2 = AddToList(&versions, nullptr);
    EXPECT_EQ(versions, v0);
    EXPECT_EQ(v0->next, v1);
    EXPECT_EQ(v1->next, v2);
    EXPECT_STREQ(v1->name, "");

    // A variable's versions, in order behind any linked by hand, with the
    // defaults and no symbol record.
    Node var = AddToList(&globscope, "var");
    Node w0 = AddVersion(var);
    Node w1 = AddVersion(var);
    EXPECT_EQ(var->symbol->var_list, w0);
    EXPECT_EQ(w0->next, w1);
    for (Node w : {w0, w1}) {
        EXPECT_EQ(w->symbol, nullptr);
        EXPECT_EQ(w->mode, -1);
        EXPECT_EQ(w->reg, -1);
        EXPECT_EQ(w->current, w);
    }
    Node by_hand = new NodeDesc();
    w1->next = by_hand;
    Node w2 = AddVersion(var);
    EXPECT_EQ(by_hand->next, w2);
    EXPECT_EQ(w2->next, nullptr);
}

// "Duplicate identifier" for a second name at the same level, counting
// from the node the caller passes; other levels never clash.
TEST(Symbols, Duplicates) {
    struct Case {
        const char *what;
        std::function<void()> run;
        bool fails;
    };
    std::vector<Case> cases = {
        {"same name twice at level 0",
         [] {
             Add("a", 0);
             Add("a", 0);
         },
         true},
        {"a parameter and a local of one procedure",
         [] {
             current_level = 0;
             Node proc = AddToList(&globscope, "f");
             current_level = 1;
             AddToList(&proc, "n");  // parameter, from the procedure on
             AddToList(&proc, "n");  // local of the same name
         },
         true},
        {"global and local of the same name",
         [] {
             Add("a", 0);
             Add("a", 1);
         },
         false},
        {"locals of two procedures",
         [] {
             Add("i", 1);
             Add("i", 2);
         },
         false},
        {"a match before the starting node does not count",
         [] {
             current_level = 0;
             AddToList(&globscope, "a");
             Node later = AddToList(&globscope, "b");
             AddToList(&later, "a");
         },
         false},
        {"a match at the starting node counts",
         [] {
             current_level = 0;
             AddToList(&globscope, "z");
             Node later = AddToList(&globscope, "a");
             AddToList(&later, "a");
         },
         true},
        {"nameless nodes never clash",
         [] {
             Node l = nullptr;
             AddToList(&l, nullptr);
             AddToList(&l, nullptr);
         },
         false},
        {"names agreeing in 31 characters clash through InsertNode",
         [] {
             InsertNode(&globscope, CSGVar, nullptr,
                        "abcdefghijklmnopqrstuvwxyz012345", 0);
             InsertNode(&globscope, CSGVar, nullptr,
                        "abcdefghijklmnopqrstuvwxyz01234X", 0);
         },
         true},
    };
    for (const Case &c : cases) {
        RunResult r = RunInChild([&] {
            Fresh();
            c.run();
        });
        if (c.fails) {
            EXPECT_EQ(r.status, 1) << c.what;
            EXPECT_NE(r.out.find("Duplicate identifier"), std::string::npos)
                << c.what << ": " << r.out;
        } else {
            EXPECT_EQ(r.status, 0) << c.what << ": " << r.out;
        }
    }
}

// Among matches of one level the last wins; a search from a later node
// ignores the nodes before it; a level-0 match after a current-level one
// does not replace it.
TEST(Symbols, LastMatchAndStartingNode) {
    Fresh();
    Node a1 = Add("a", 0);
    Node mid = Add("m", 0);
    Node a2 = AddToList(&mid, "a");  // allowed: the check starts at m
    EXPECT_EQ(Find("a", 0), a2);
    current_level = 0;
    EXPECT_EQ(FindNode(&mid, "a"), a2);
    Node after = a2;
    EXPECT_EQ(FindNode(&after, "m"), nullptr);
    (void)a1;

    Node l = Add("b", 3);
    Node m2 = Add("m2", 0);
    AddToList(&m2, "b");  // level 0, after the level-3 one
    EXPECT_EQ(Find("b", 3), l);
}

// Names: 31 characters are kept whole, InsertNode cuts longer ones to 31,
// and a name of 32 characters or more is never found (names are compared
// over 32 characters).
TEST(Symbols, NameLengths) {
    Fresh();
    std::string n31(31, 'q');
    std::string n40 = n31 + "123456789";
    Node a = InsertNode(&globscope, CSGConst, CSGlongType, n31.c_str(), 7);
    EXPECT_EQ(std::string(a->name), n31);
    EXPECT_EQ(a->mode, CSGConst);
    EXPECT_EQ(a->val, 7);
    Node b = InsertNode(&globscope, CSGVar, nullptr, ("r" + n40).c_str(), 0);
    EXPECT_EQ(std::string(b->name), "r" + n31.substr(0, 30));
    EXPECT_EQ(Find(n31.c_str(), 0), a);
    EXPECT_EQ(Find(n40.c_str(), 0), nullptr);
}

// Levels are full ints: procedures 200 and 456 (= 200 + 256) do not see
// each other's locals.
TEST(Symbols, LevelsBeyondOneByte) {
    Fresh();
    Node a = Add("t", 200);
    Node b = Add("t", 456);
    EXPECT_EQ(a->lev, 200);
    EXPECT_EQ(Find("t", 200), a);
    EXPECT_EQ(Find("t", 456), b);
    EXPECT_EQ(Find("t", 72), nullptr);
}

// InitObj clears `next`: nodes appended after its node in the meantime
// leave the chain (they are no longer found), and the next append goes
// right after it.
TEST(Symbols, InitObjCutsTheChain) {
    Fresh();
    Node v = Add("arr", 0);
    Node ten = Add("10", 0);
    InitObj(v, CSGVar, nullptr, CSGintType, 0);
    EXPECT_EQ(v->mode, CSGVar);
    EXPECT_EQ(v->type, CSGintType);
    EXPECT_EQ(v->next, nullptr);
    EXPECT_EQ(Find("10", 0), nullptr);
    Node w = Add("w", 0);
    EXPECT_EQ(v->next, w);
    Node again = Add("10", 0);  // no duplicate: the old one is gone
    EXPECT_NE(again, ten);
    EXPECT_EQ(Find("10", 0), again);
}

// Random appends and lookups at random levels from random starting nodes,
// each answer compared with the walk over the chain.
TEST(Symbols, IndexAgreesWithTheWalk) {
    Fresh();
    std::mt19937 rng(12345);
    std::vector<Node> nodes;
    const char *names[] = {"a", "b", "c", "d", "e", "1", "^a", "->3"};
    nodes.push_back(Add("head", 0));
    for (int step = 0; step < 20000; step++) {
        const char *name = names[rng() % 8];
        int level = static_cast<int>(rng() % 4);
        Node start = rng() % 3 == 0 ? nodes[rng() % nodes.size()] : globscope;
        if (rng() % 2 == 0) {
            if (WalkDuplicate(start, name, level)) continue;
            current_level = level;
            Node n = AddToList(&start, name);
            current_level = 0;
            nodes.push_back(n);
        } else {
            current_level = level;
            Node got = FindNode(&start, name);
            current_level = 0;
            ASSERT_EQ(got, WalkFind(start, name, level))
                << "step " << step << " name " << name << " level " << level;
        }
    }
}

// Many symbols: globals, then procedures with locals of shared names; each
// lookup finds the right node.  (A sanity check of the index, not timed.)
TEST(Symbols, HundredThousandSymbols) {
    Fresh();
    const int kGlobals = 50000, kProcs = 10000;
    std::vector<Node> globals;
    char name[32];
    for (int i = 0; i < kGlobals; i++) {
        snprintf(name, sizeof name, "g%d", i);
        globals.push_back(Add(name, 0));
    }
    std::vector<Node> locals;
    for (int p = 1; p <= kProcs; p++) {
        for (int k = 0; k < 5; k++) {
            snprintf(name, sizeof name, "v%d", k);
            locals.push_back(Add(name, p));
        }
    }
    for (int i = 0; i < kGlobals; i += 997) {
        snprintf(name, sizeof name, "g%d", i);
        EXPECT_EQ(Find(name, 1 + i % kProcs), globals[i]);
    }
    for (int p = 1; p <= kProcs; p += 101)
        EXPECT_EQ(Find("v3", p), locals[(p - 1) * 5 + 3]);
    EXPECT_EQ(Find("v3", 0), nullptr);
}

// zukReplaceNode redirects x, y and phi cells of live instructions (with
// the operand modes), never the replaced instruction's own operands or a
// deleted instruction's; chained replacements and instructions made after
// the first replacement are followed too.
TEST(Symbols, ReplaceNode) {
    RunResult r = RunInChild([] {
        Fresh();
        IRInit();
        CSGOpen();
        root_block = current_block = nullptr;
        Block b = InsertBlock(&current_block, blockProc, 1);
        Node c1 = CSGMakeConstNode(nullptr, CSGlongType, 1);
        Node d = add_instruction(b, End, zukAdd, c1, c1, 0);
        Node r1 = add_instruction(b, End, zukSub, c1, c1, 0);
        Node u1 = add_instruction(b, End, zukAdd, d, c1, 0);
        Node u2 = add_instruction(b, End, zukMul, d, d, 0);
        Node dead = add_instruction(b, End, zukNeg, d, nullptr, 0);
        dead->deleted = 1;
        // A phi instruction with d in its second cell.
        Node cell0 = new NodeDesc();
        Node cell1 = new NodeDesc();
        cell0->x = c1;
        cell0->next = cell1;
        cell1->x = d;
        Node phi = add_instruction(b, Before, zukPhi, c1, cell0, 1);

        zukReplaceNode(r1, d);
        bool ok = u1->x == r1 && u1->xtype == CSGInstr && u1->y == c1 &&
                  u2->x == r1 && u2->y == r1 && cell1->x == r1 &&
                  cell1->xtype == CSGInstr && cell0->x == c1 &&
                  dead->x == d && d->x == c1 && phi->x == c1;
        printf("first %d\n", ok);

        Node late = add_instruction(b, End, zukNot, r1, nullptr, 0);
        Node r2 = add_instruction(b, End, zukOr, c1, c1, 0);
        zukReplaceNode(r2, r1);
        ok = u1->x == r2 && u2->x == r2 && u2->y == r2 && cell1->x == r2 &&
             late->x == r2;
        printf("second %d\n", ok);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "first 1\nsecond 1\n");
}
