// Common-subexpression elimination: the equality and object rules as
// tables, the kill rules on hand-built straight-line code, the scoping of
// the walk over the dominator tree, and whole programs through the
// compiler with the instructions each one must keep or lose at -O2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cse.h"
#include "ir_generator.h"
#include "listing_fixture.h"
#include "parser.h"
#include "test_util.h"

using namespace fixture;

namespace {

// A fresh program for hand-built IR: no blocks, and no replacement index
// left from the previous test.
void FreshProgram() {
    root_block = nullptr;
    first_instruction = nullptr;
    zukForgetUses();
}

// A procedure's entry, then-part, else-part and join, the last three
// dominated by the first.
struct IfElseBlocks {
    Block r, t, e, j;
};

IfElseBlocks IfElse() {
    Block r = Append(blockProc), t = Append(blockThen),
          e = Append(blockElse), j = Append(blockIfJoin);
    t->rdom = e->rdom = j->rdom = r;
    return {r, t, e, j};
}

anchor_type EmptyTable() {
    anchor_type t;
    for (Node &head : t.anchor) head = nullptr;
    return t;
}

// Shared operands for the hand-built cases.
struct Operands {
    Node a = MakeNode(CSGConst, "1");
    Node b = MakeNode(CSGConst, "2");
    Node p = MakeNode(CSGPtr, "^p");
    Node q = MakeNode(CSGPtr, "^q");
    Node gp = MakeNode(CSGReg, "GP");
    Node fld = MakeNode(CSGFld, "f");
    Node callee = MakeNode(CSGJmp, "f");
};

}  // namespace

// ------------------------------------------------------------ equality

TEST(CseEqual, SameOperandsAndTheExchangedPairOnlyForCommutativeOps) {
    Operands o;
    struct Case {
        int op;
        bool exchanged_equal;
    } cases[] = {
        {zukAdd, true},     {zukMul, true},     {zukAnd, true},
        {zukOr, true},      {zukXor, true},     {zukAdda, true},
        {zukSub, false},    {zukDiv, false},    {zukMod, false},
        {zukLshift, false}, {zukRshift, false}, {zukStore, false},
        {zukLoad, false},
    };
    FreshProgram();
    Block blk = Append(blockProc);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        Node i = Instr(blk, c.op, o.a, o.b);
        Node same = Instr(blk, c.op, o.a, o.b);
        Node swapped = Instr(blk, c.op, o.b, o.a);
        Node other_op = Instr(blk, c.op == zukAdd ? zukSub : zukAdd, o.a, o.b);
        EXPECT_EQ(zukInstructionsAreEqual(i, same), 1);
        EXPECT_EQ(zukInstructionsAreEqual(i, swapped), c.exchanged_equal ? 1 : 0);
        EXPECT_EQ(zukInstructionsAreEqual(swapped, i), c.exchanged_equal ? 1 : 0);
        EXPECT_EQ(zukInstructionsAreEqual(i, other_op), 0);
    }
    // Loads and stores must also move the same number of bytes.
    Node l4 = Instr(blk, zukLoad, o.a);
    Node l1 = Instr(blk, zukLoad, o.a);
    l1->target_size = 1;
    EXPECT_EQ(zukInstructionsAreEqual(l4, l1), 0);
    Node s4 = Instr(blk, zukStore, o.a, o.b);
    Node s2 = Instr(blk, zukStore, o.a, o.b);
    s2->target_size = 2;
    EXPECT_EQ(zukInstructionsAreEqual(s4, s2), 0);
    // Arithmetic never looks at the size.
    Node n1 = Instr(blk, zukNeg, o.a);
    Node n2 = Instr(blk, zukNeg, o.a);
    n2->target_size = 8;
    EXPECT_EQ(zukInstructionsAreEqual(n1, n2), 1);
}

// ------------------------------------------------------------ objects

TEST(CseObject, TheAddressShapesAndTheirObjects) {
    Operands o;
    FreshProgram();
    Block blk = Append(blockProc);
    Node off = Instr(blk, zukLshift, o.a, o.b);
    Node base_p = Instr(blk, zukAdda, o.p, o.gp);
    Node elem = Instr(blk, zukAdd, off, base_p);              // p[i]
    Node field = Instr(blk, zukAdd, base_p, o.fld);           // p.f
    Node field_of_elem = Instr(blk, zukAdd, elem, o.fld);     // p[i].f
    Node elem_of_field = Instr(blk, zukAdd, off, field);      // p.f[i]
    Node const_elem = Instr(blk, zukAdd, o.b, base_p);        // p[2]
    Node load = Instr(blk, zukLoad, base_p);
    Node product = Instr(blk, zukMul, o.p, o.gp);
    struct Case {
        const char *what;
        Node address;
        Node object;
    } cases[] = {
        {"null", nullptr, nullptr},
        {"a constant", o.a, nullptr},
        {"a pointer node itself", o.p, nullptr},
        {"adda", base_p, o.p},
        {"element", elem, o.p},
        {"element at a constant offset", const_elem, o.p},
        {"field", field, o.p},
        {"field of an element", field_of_elem, nullptr},
        {"element of a field", elem_of_field, nullptr},
        {"a load", load, nullptr},
        {"another opcode", product, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zukWhatAreWeLoading(c.address), c.object);
    }
}

// ------------------------------------------------------------ kills

// `first`, then what stands between, then an equal copy of `first`, all
// in one block: is the copy deleted?
TEST(CseKill, WhatStopsALoadOrStoreFromMatchingAnEarlierOne) {
    enum Middle {
        kNothing,
        kLoadOther,      // a load of another object
        kStoreOther,     // a store to another known object
        kStoreSame,      // a store to the same object, another address
        kStoreUnknown,   // a store to an address with no known object
        kCall,
        kFakeStoreSame,  // a fake store to the same object
        kFakeNoAddress,  // a fake store without address (a call inside)
    };
    struct Case {
        const char *what;
        int op;             // zukLoad or zukStore
        bool known;         // the address has a known object
        Middle middle;
        bool deleted;
    } cases[] = {
        {"load, nothing", zukLoad, true, kNothing, true},
        {"load, load of another", zukLoad, true, kLoadOther, true},
        {"load, store to another", zukLoad, true, kStoreOther, true},
        {"load, store to same object", zukLoad, true, kStoreSame, false},
        {"load, store to unknown", zukLoad, true, kStoreUnknown, false},
        {"load, call", zukLoad, true, kCall, false},
        {"load, fake store same", zukLoad, true, kFakeStoreSame, false},
        {"load, fake store no address", zukLoad, true, kFakeNoAddress, false},
        {"unknown load, nothing", zukLoad, false, kNothing, true},
        {"unknown load, load", zukLoad, false, kLoadOther, true},
        {"unknown load, store to another", zukLoad, false, kStoreOther, false},
        {"unknown load, call", zukLoad, false, kCall, false},
        {"store, nothing", zukStore, true, kNothing, true},
        {"store, load of another", zukStore, true, kLoadOther, true},
        {"store, store to another", zukStore, true, kStoreOther, true},
        {"store, store to same object", zukStore, true, kStoreSame, false},
        {"store, store to unknown", zukStore, true, kStoreUnknown, false},
        {"store, call", zukStore, true, kCall, false},
        {"store, fake store no address", zukStore, true, kFakeNoAddress, false},
        {"unknown store, nothing", zukStore, false, kNothing, true},
        {"unknown store, store to another", zukStore, false, kStoreOther,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FreshProgram();
        Operands o;
        Block blk = Append(blockProc);
        Node off = Instr(blk, zukLshift, o.a, o.b);
        Node base_p = Instr(blk, zukAdda, o.p, o.gp);
        Node base_q = Instr(blk, zukAdda, o.q, o.gp);
        Node elem_p = Instr(blk, zukAdd, off, base_p);
        Node unknown = Instr(blk, zukAdd, elem_p, o.fld);
        Node addr = c.known ? base_p : unknown;

        Node first = c.op == zukLoad ? Instr(blk, zukLoad, addr)
                                     : Instr(blk, zukStore, o.a, addr);
        switch (c.middle) {
            case kNothing: break;
            case kLoadOther: Instr(blk, zukLoad, base_q); break;
            case kStoreOther: Instr(blk, zukStore, o.b, base_q); break;
            case kStoreSame: Instr(blk, zukStore, o.b, elem_p); break;
            case kStoreUnknown: {  // an element of a field of q
                Node field_q = Instr(blk, zukAdd, base_q, o.fld);
                Instr(blk, zukStore, o.b, Instr(blk, zukAdd, off, field_q));
                break;
            }
            case kCall: Instr(blk, zukBsr, o.callee); break;
            case kFakeStoreSame: Instr(blk, zukStore, nullptr, elem_p); break;
            case kFakeNoAddress: Instr(blk, zukStore, nullptr, nullptr); break;
        }
        Node again = c.op == zukLoad ? Instr(blk, zukLoad, addr)
                                     : Instr(blk, zukStore, o.a, addr);
        Node user = Instr(blk, zukWrite, again);

        zukEliminateCommonSubexpressions(EmptyTable(), root_block);
        EXPECT_EQ(first->deleted, 0);
        EXPECT_EQ(again->deleted, c.deleted ? 1 : 0);
        if (c.deleted && c.op == zukLoad) {
            EXPECT_EQ(user->x, first);
        }
    }
}

// ------------------------------------------------------------ the walk

// R holds the condition; T and E are the arms (siblings), J the join.
// What an arm adds or kills is gone in its sibling; what R holds reaches
// all three; the join's phi cell follows a replacement.  J starts with
// the fake store that T's call leaves there.
TEST(CseWalk, SiblingsAreSeparateAndTheDominatorPathIsShared) {
    FreshProgram();
    Operands o;
    auto [r, t, e, j] = IfElse();
    zukMakeStupidDominatorTree(root_block);

    Node base = Instr(r, zukAdda, o.p, o.gp);
    Node load_r = Instr(r, zukLoad, base);
    Node sum_r = Instr(r, zukAdd, o.a, o.b);

    Node diff_t = Instr(t, zukSub, o.a, o.b);
    Node sum_t = Instr(t, zukAdd, o.b, o.a);  // as R's, exchanged
    Instr(t, zukBsr, o.callee);
    Node load_t = Instr(t, zukLoad, base);    // after the call: kept

    Node diff_e = Instr(e, zukSub, o.a, o.b); // T's is a sibling's
    Node load_e = Instr(e, zukLoad, base);    // T's call is not on the path

    Instr(j, zukStore, nullptr, nullptr);
    Node cells = Cells(load_t, load_e);
    Node phi = Instr(j, zukPhi, nullptr, cells, CSGPhi, CSGPhi);
    Node load_j = Instr(j, zukLoad, base);
    Node diff_j = Instr(j, zukSub, o.a, o.b);
    Node sum_j = Instr(j, zukAdd, o.a, o.b);

    zukEliminateCommonSubexpressions(EmptyTable(), root_block);
    EXPECT_EQ(load_r->deleted + sum_r->deleted, 0);
    EXPECT_EQ(sum_t->deleted, 1);
    EXPECT_EQ(load_t->deleted, 0);
    EXPECT_EQ(diff_t->deleted, 0);
    EXPECT_EQ(diff_e->deleted, 0);
    EXPECT_EQ(load_e->deleted, 1);
    EXPECT_EQ(load_j->deleted, 0);
    EXPECT_EQ(diff_j->deleted, 0);
    EXPECT_EQ(sum_j->deleted, 1);
    EXPECT_EQ(phi->y->x, load_t);
    EXPECT_EQ(phi->y->next->x, load_r);
    EXPECT_EQ(phi->y->next->xtype, CSGInstr);
}

// Users are redirected as the walk reaches them, so the ones it meets
// before the recomputation need care: a loop head's phi names a value of
// the body, which the head dominates, and a user may itself be a
// recomputation once its operand is redirected (the second product).
TEST(CseWalk, UsersMetBeforeTheRecomputationAndChainsOfRecomputations) {
    FreshProgram();
    Operands o;
    Block p = Append(blockProc), h = Append(blockWhileHead),
          b = Append(blockWhileBody), j = Append(blockWhileJoin);
    h->rdom = p;
    b->rdom = j->rdom = h;
    zukMakeStupidDominatorTree(root_block);

    Node sum_p = Instr(p, zukAdd, o.a, o.b);
    Node product_p = Instr(p, zukMul, sum_p, o.a);
    Node phi = Instr(h, zukPhi, nullptr, Cells(sum_p, nullptr), CSGPhi, CSGPhi);
    Node sum_b = Instr(b, zukAdd, o.b, o.a);
    Node product_b = Instr(b, zukMul, o.a, sum_b);
    Node user = Instr(b, zukWrite, product_b);
    phi->y->next->x = sum_b;
    phi->y->next->xtype = CSGInstr;

    zukEliminateCommonSubexpressions(EmptyTable(), root_block);
    EXPECT_EQ(sum_b->deleted + product_b->deleted, 2);
    EXPECT_EQ(product_b->y, sum_p);
    EXPECT_EQ(user->x, product_p);
    EXPECT_EQ(phi->y->x, sum_p);
    EXPECT_EQ(phi->y->next->x, sum_p);
    EXPECT_EQ(phi->y->next->xtype, CSGInstr);
}

// A block that no tree reaches (its rdom was set after the child lists
// were made) is walked from itself, and its use of a recomputation that
// another walk found is redirected all the same.
TEST(CseWalk, ABlockOutsideTheTreesIsRedirectedToo) {
    FreshProgram();
    Operands o;
    Block p = Append(blockProc), late = Append(blockDefault);
    zukMakeStupidDominatorTree(root_block);
    late->rdom = p;
    Node sum = Instr(p, zukAdd, o.a, o.b);
    Node again = Instr(p, zukAdd, o.b, o.a);
    Node user = Instr(late, zukNeg, again);
    zukEliminateCommonSubexpressions(EmptyTable(), root_block);
    EXPECT_EQ(again->deleted, 1);
    EXPECT_EQ(user->x, sum);
}

// Each procedure starts with an empty table, and a dominator chain as deep
// as a long run of calls makes is walked without recursion.
TEST(CseWalk, ProceduresAreSeparateAndADeepChainIsWalked) {
    FreshProgram();
    Operands o;
    Block first = Append(blockProc);
    Node sum0 = Instr(first, zukAdd, o.a, o.b);
    Node neg0 = Instr(first, zukNeg, sum0);
    const int kDepth = 100000;
    int live = 0, redirected = 0;
    std::vector<Node> sums, negs;
    Block prev = first;
    for (int k = 0; k < kDepth; k++) {
        Block b = new BlockDesc();  // linked here: Append walks the chain
        b->kind = blockDefault;
        b->rdom = prev;
        prev->link = b;
        b->prev = prev;
        sums.push_back(Instr(b, zukAdd, o.a, o.b));
        negs.push_back(Instr(b, zukNeg, sums.back()));
        prev = b;
    }
    Block other = new BlockDesc();
    other->kind = blockProc;
    prev->link = other;
    other->prev = prev;
    Node sum_other = Instr(other, zukAdd, o.a, o.b);
    zukMakeStupidDominatorTree(root_block);

    zukEliminateCommonSubexpressions(EmptyTable(), root_block);
    for (int k = 0; k < kDepth; k++) {
        live += !sums[k]->deleted + !negs[k]->deleted;
        redirected += negs[k]->x == sum0;
    }
    EXPECT_EQ(live, 0);
    EXPECT_EQ(redirected, kDepth);
    EXPECT_EQ(sum0->deleted + neg0->deleted, 0);
    EXPECT_EQ(sum_other->deleted, 0);
}

// Entries a subtree added are taken back when the walk leaves it, also
// when the table grew while they were in it.  The else part is walked
// before the then part (children are in reverse order): it overwrites the
// root's kills of objects, then files enough entries to make the table
// grow several times; the then part and the next procedure see only what
// they should.
TEST(CseWalk, EntriesAreTakenBackAcrossTheTableGrowing) {
    FreshProgram();
    Operands o;
    auto [r, t, e, j] = IfElse();
    // Objects stored in R and again in E, where their kill entries are
    // overwritten before the table grows.
    std::vector<Node> bases, loads_r;
    for (int k = 0; k < 16; k++) {
        std::string name = "^v" + std::to_string(k);
        bases.push_back(Instr(r, zukAdda, MakeNode(CSGPtr, name.c_str()), o.gp));
        Instr(r, zukStore, o.a, bases.back());
        loads_r.push_back(Instr(r, zukLoad, bases.back()));
    }
    Node base = bases[0];
    Node store_r = base->next;
    Node load_r = loads_r[0];
    Node sum_r = Instr(r, zukAdd, o.a, o.b);

    for (Node b : bases) Instr(e, zukStore, o.b, b);
    Node store_e = e->first;
    std::vector<Node> chain{Instr(e, zukNeg, o.a)};
    for (int k = 0; k < 3000; k++) chain.push_back(Instr(e, zukSub, chain.back(), o.a));
    Node sum_e = Instr(e, zukAdd, o.b, o.a);
    Node load_e = Instr(e, zukLoad, base);  // E's store is newer than R's load
    std::vector<Node> again_e;  // every entry is found, also those filed as the table grew
    for (size_t k = 0; k + 1 < chain.size(); k++)
        again_e.push_back(Instr(e, zukSub, chain[k], o.a));

    // E's entries are a sibling's.
    for (size_t k = 0; k + 1 < chain.size(); k++) Instr(t, zukSub, chain[k], o.a);
    Node sum_t = Instr(t, zukAdd, o.a, o.b);
    Node load_t = Instr(t, zukLoad, base);  // E's stores are not on the path
    std::vector<Node> loads_t;
    for (Node b : bases) loads_t.push_back(Instr(t, zukLoad, b));
    Node again_j = Instr(j, zukSub, chain[5], o.a);
    Block other = Append(blockProc);
    Node sum_other = Instr(other, zukAdd, o.a, o.b);
    zukMakeStupidDominatorTree(root_block);

    zukEliminateCommonSubexpressions(EmptyTable(), root_block);
    int chain_deleted = 0;
    for (Node n : chain) chain_deleted += n->deleted;
    int again_t = 0;
    for (Node n = t->first; n; n = n->next) again_t += n->op == zukSub && n->deleted;
    EXPECT_EQ(chain_deleted + store_r->deleted + load_r->deleted + sum_r->deleted, 0);
    EXPECT_EQ(store_e->deleted + load_e->deleted, 0);
    EXPECT_EQ(sum_e->deleted, 1);
    int found_e = 0;
    for (Node n : again_e) found_e += n->deleted;
    EXPECT_EQ(found_e, 3000);
    EXPECT_EQ(again_t, 0);
    EXPECT_EQ(sum_t->deleted + load_t->deleted, 2);
    EXPECT_EQ(load_t->last_operand, load_r);
    for (size_t k = 0; k < bases.size(); k++)
        EXPECT_EQ(loads_t[k]->deleted ? loads_t[k]->last_operand : nullptr, loads_r[k]) << k;
    EXPECT_EQ(again_j->deleted + sum_other->deleted, 0);
}

// A walk started with a table already holding entries: arithmetic entries
// match, and a call newer than a load in the shared chain stops it.
TEST(CseWalk, AGivenTableIsSearchedNewestFirst) {
    FreshProgram();
    Operands o;
    Block before = Append(blockProc);
    Node base = Instr(before, zukAdda, o.p, o.gp);
    Node load = Instr(before, zukLoad, base);
    Node call = Instr(before, zukBsr, o.callee);
    Node sum = Instr(before, zukAdd, o.a, o.b);
    anchor_type table = EmptyTable();
    table.anchor[zukAdd] = sum;
    table.anchor[zukAdda] = base;
    call->op_list = load;
    table.anchor[zukLoad] = call;

    Block blk = Append(blockDefault);
    Node sum2 = Instr(blk, zukAdd, o.b, o.a);
    Node base2 = Instr(blk, zukAdda, o.p, o.gp);
    Node load2 = Instr(blk, zukLoad, base2);
    Node load3 = Instr(blk, zukLoad, base2);
    zukActuallyEliminateCSE(table, blk);
    EXPECT_EQ(sum2->deleted, 1);
    EXPECT_EQ(base2->deleted, 1);
    EXPECT_EQ(load2->deleted, 0);
    EXPECT_EQ(load2->x, base);
    EXPECT_EQ(load3->deleted, 1);
    EXPECT_EQ(load3->last_operand, load2);  // named its replacement, not chained
    EXPECT_EQ(load2->op_list, call);
}

// ------------------------------------------------------------ programs

namespace {

// The listing of `program` compiled at `level`, and what the compiler
// printed.
struct Compiled {
    int status;
    std::string out;
    std::string ssa;
};

Compiled Compile(const std::string &program, int level) {
    TempDir dir;
    dir.write("p.c", program);
    std::string cmd = "cd '" + dir.path + "' && ASAN_OPTIONS=detect_leaks=0 " + kTimeLimit +
                      "'" + RADUR_BIN + "' -O" + std::to_string(level) +
                      " -S -ssa p.c > out.txt 2>&1";
    int st = system(cmd.c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, dir.read("out.txt"),
            dir.read("p.ssa")};
}

// Opcode text (as the listing prints it, size suffix included) -> number
// of live and of deleted instructions.
struct Counts {
    std::map<std::string, int> live, deleted;
};

Counts CountOps(const std::string &ssa) {
    Counts c;
    std::istringstream in(ssa);
    std::string line;
    const std::string mark = "***DELETED*** ";
    while (std::getline(in, line)) {
        size_t p = line.find(":  ");
        if (line.rfind("   instr", 0) != 0 || p == std::string::npos) continue;
        std::string rest = line.substr(p + 3);
        bool del = rest.rfind(mark, 0) == 0;
        if (del) rest = rest.substr(mark.size());
        std::string op = rest.substr(0, rest.find('\t'));
        (del ? c.deleted : c.live)[op]++;
    }
    return c;
}

const char *kGlobals =
    "long g; long h; long arr[10];\n"
    "struct pt { long a; long b; } s;\n"
    "struct rw { long id; long cells[4]; } rows[3], r1;\n"
    "void f() { }\n";

struct ProgramCase {
    const char *what;
    const char *body;  // statements of main, with locals a, b, c, x, y, i
    std::map<std::string, int> live;  // opcode -> live count at -O2
};

std::string Program(const char *body) {
    return std::string(kGlobals) +
           "int main() {\n  long a; long b; long c; long x; long y; long i;\n"
           "  ReadLong(a); ReadLong(b); ReadLong(c); ReadLong(i);\n" +
           body + "\n}\n";
}

void ExpectLive(const ProgramCase &c) {
    SCOPED_TRACE(c.what);
    Compiled r = Compile(Program(c.body), 2);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("OPTIMIZING: Removing Common Subexpressions...\n"),
              std::string::npos);
    Counts n = CountOps(r.ssa);
    for (const auto &[op, want] : c.live)
        EXPECT_EQ(n.live[op], want) << op << " in\n" << r.ssa;
}

}  // namespace

// Four ReadLong calls open every program: `read` counts include them.
TEST(CsePrograms, WhatIsMergedAndWhatIsKept) {
    const ProgramCase cases[] = {
        {"exchanged sum in a dominated block",
         "  x = a + b;\n  if (c > 0) { WriteLong(b + a); }\n  WriteLong(x);",
         {{"add", 1}}},
        {"siblings are not merged; after the if a copy from before is",
         "  x = a * b;\n"
         "  if (c > 0) { WriteLong(a - b); } else { WriteLong(a - b); }\n"
         "  WriteLong(a * b); WriteLong(x);",
         {{"mul", 1}, {"sub", 2}}},
        {"non-commutative operators in both orders",
         "  WriteLong(a - b); WriteLong(b - a); WriteLong(a / b);\n"
         "  WriteLong(b / a); WriteLong(a % b); WriteLong(b % a);\n"
         "  WriteLong(a << b); WriteLong(b << a); WriteLong(a >> b);\n"
         "  WriteLong(b >> a); WriteLong(a * b); WriteLong(b * a);",
         {{"sub", 2}, {"div", 2}, {"mod", 2}, {"lshift", 2}, {"rshift", 2},
          {"mul", 1}}},
        {"two loads of g in one block collapse with their address",
         "  WriteLong(g); WriteLong(g);", {{"adda", 1}, {"load_w", 1}}},
        {"a call between two loads keeps both",
         "  x = g; f(); y = g; WriteLong(x + y);", {{"load_w", 2}}},
        {"a store to another global does not",
         "  x = g; h = 1; y = g; WriteLong(x + y);", {{"load_w", 1}}},
        {"a store to the same array stops an element's load",
         "  x = arr[i]; arr[2] = 5; y = arr[i]; WriteLong(x + y);",
         {{"load_w", 2}}},
        {"a store in an if arm stops a load after the if",
         "  x = g; if (c > 0) { g = 1; } y = g; WriteLong(x + y);",
         {{"load_w", 2}}},
        {"ReadLong and not are never merged",
         "  WriteLong(~a); WriteLong(~a);", {{"read", 4}, {"not", 2}}},
        {"an equal store with a store to the same object between is kept",
         "  g = 1; g = 2; g = 1;", {{"store_w", 3}}},
        {"an equal store with only another object's store between is not",
         "  g = 1; h = 2; g = 1;", {{"store_w", 2}}},
        {"an equal store with a call between is kept",
         "  g = 1; f(); g = 1;", {{"store_w", 2}}},
        {"a store to a field of an element may write anything",
         "  x = g; rows[i].id = 5; y = g; WriteLong(x + y);",
         {{"load_w", 2}}},
        {"a store to an element of a field may write anything",
         "  x = s.a; r1.cells[i] = 5; y = s.a; WriteLong(x + y);",
         {{"load_w", 2}}},
        {"a load with no known object is stopped by any store",
         "  x = r1.cells[i]; g = 5; y = r1.cells[i]; WriteLong(x + y);",
         {{"load_w", 2}}},
        {"a load with no known object is merged when nothing stores",
         "  x = r1.cells[i]; WriteLong(x); y = r1.cells[i]; WriteLong(y);",
         {{"load_w", 1}}},
        {"a store to a global scalar leaves a field load alone",
         "  x = s.b; g = 5; y = s.b; WriteLong(x + y);", {{"load_w", 1}}},
    };
    for (const ProgramCase &c : cases) ExpectLive(c);
}

TEST(CsePrograms, BelowLevelTwoNothingIsCompared) {
    std::string p = Program("  WriteLong(a + b); WriteLong(a + b);");
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        Compiled r = Compile(p, level);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("Removing Common Subexpressions"),
                  std::string::npos);
        Counts n = CountOps(r.ssa);
        EXPECT_TRUE(n.deleted.empty());
        EXPECT_EQ(n.live["add"], 2);
    }
}

// ------------------------------------------------- stores and calls nested

// A store or call inside a construct nested in another, or a call inside
// any construct, must keep a load after the outer construct from being
// taken from before it: the parser hands fake stores on to the enclosing
// construct and leaves one for a call.
TEST(CsePrograms, StoresAndCallsInNestedConstructsProtectLaterLoads) {
    const ProgramCase cases[] = {
        {"store in an if inside an if",
         "  x = g; if (c > 0) { if (c > 1) { g = 1; } } y = g;\n"
         "  WriteLong(x + y);",
         {{"load_w", 2}}},
        {"store in an if inside a loop",
         "  x = g; while (c < 2) { if (c > 0) { g = 1; } c++; } y = g;\n"
         "  WriteLong(x + y);",
         {{"load_w", 2}}},
        {"store in a loop inside an if",
         "  x = g; if (c > 0) { while (c < 2) { g = c; c++; } } y = g;\n"
         "  WriteLong(x + y);",
         {{"load_w", 2}}},
        {"call in a loop",
         "  x = g; while (c < 2) { f(); c++; } y = g; WriteLong(x + y);",
         {{"load_w", 2}}},
        {"call in an if arm",
         "  x = g; if (c > 0) { f(); } y = g; WriteLong(x + y);",
         {{"load_w", 2}}},
        {"call in a loop and the loop condition's load",
         "  x = g; while (g < 10) { f(); } WriteLong(x);", {{"load_w", 2}}},
        {"no store in the loop: the load after it is merged",
         "  x = g; while (c < 2) { c++; } y = g; WriteLong(x + y);",
         {{"load_w", 1}}},
    };
    for (const ProgramCase &c : cases) ExpectLive(c);
}
