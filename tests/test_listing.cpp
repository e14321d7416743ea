// The SSA listing and the dominator graph: the exact text of every column
// on hand-built IR, then whole programs through the compiler compared with
// golden files.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "listing_fixture.h"
#include "test_util.h"

using namespace fixture;

namespace {

// Resets the block chain so each test builds its own program.
void FreshProgram() {
    root_block = nullptr;
    first_instruction = nullptr;
}

}  // namespace

// One fragment that touches every operand rule, the deleted marker, the
// size suffixes, the jump-target search (empty block, deleted first
// instruction, end of chain), the use columns, phi texts and unknown
// opcodes.
TEST(Listing, EveryColumnOnAHandBuiltFragment) {
    FreshProgram();
    Block a = Append(blockProc), b = Append(blockDefault),
          c = Append(blockIfJoin), d = Append(blockDefault);
    a->fail = b;
    a->branch = c;
    b->rdom = c->rdom = a;
    a->dsc = c;
    c->next = b;

    Node va = Var("a"), vb = Var("b");
    Node b0 = vb->current;
    Node five = MakeNode(CSGConst, "5"), ten = MakeNode(CSGConst, "10"),
         seven = MakeNode(CSGConst, "7"), three = MakeNode(CSGConst, "3");
    Node ptr = MakeNode(CSGPtr, "^arr"), gp = MakeNode(CSGReg, "GP");
    Node fld = MakeNode(CSGFld, "f"), call = MakeNode(CSGJmp, "f");
    Node to_b = MakeNode(CSGJmp, "->1"), to_d = MakeNode(CSGJmp, "->3");
    Node nowhere = MakeNode(CSGJmp, "->9");
    to_b->jump_target = b;
    to_d->jump_target = d;

    Node i1 = Instr(a, zukMove, five, nullptr);
    Node a1 = Version(va, i1);
    i1->y = a1;
    i1->ytype = CSGVar;
    Node i2 = Instr(a, zukAdda, ptr, gp);
    Node i3 = Instr(a, zukAdd, i2, fld);
    Node i4 = Instr(a, zukLoad, i3);
    i4->target_size = 1;
    Node i5 = Instr(a, zukStore, a1, i3, CSGVar);
    i5->target_size = 3;
    Instr(a, zukNeg, a1, nullptr, CSGVar)->deleted = 1;
    Instr(a, zukBsr, call);
    Instr(a, zukBlt, a1, ten, CSGVar)->jump_target = b;
    Node i9 = Instr(a, zukMove, a1, nullptr, -1, CSGVar);
    Instr(a, zukBr, to_d);
    UseFieldsOf(i2).use = i3;
    UseFieldsOf(i3).xLastUse = i3;
    UseFieldsOf(i5).yLastUse = i5;

    Instr(c, zukAdd, a1, five, CSGVar)->deleted = 1;
    Node phi_a = Instr(c, zukPhi, nullptr, Cells(a1, i2), CSGPhi, CSGPhi);
    phi_a->x = Version(va, phi_a, CSGVar);
    phi_a->y->next->xtype = CSGInstr;
    i9->y = phi_a->x;
    Node phi_b = Instr(c, zukPhi, nullptr, Cells(seven, b0), CSGPhi, CSGPhi);
    phi_b->x = Version(vb, phi_b, CSGVar);
    phi_b->y->xtype = CSGConst;
    Instr(c, zukNop);
    Instr(c, 40, three, nowhere);
    Instr(d, zukWrl)->deleted = 1;

    zukAddStupidLineNumbers();
    EXPECT_EQ(Dump(),
              "*** block 1  fail 2  branch 3  rdom -  dsc 3  next -  link 2\n"
              "   instr    1:  move\t5\ta^1\t\t\t\t\n"
              "   instr    2:  adda\tarrbase\tGP\tuse: 3 \t\t\t\n"
              "   instr    3:  add\t(2)\tfoffs\t\txlu: 3\t\t\n"
              "   instr    4:  load_b\t(3)\t\t\t\t\t\n"
              "   instr    5:  store_3\ta^1\t(3)\t\t\tylu: 5\t\n"
              "   instr    6:  ***DELETED*** neg\ta^1\t\t\t\t\t\n"
              "   instr    7:  bsr\tf\t\t\t\t\t\n"
              "   instr    8:  blt\ta^1\t10\t[12]\t\t\t\t\n"
              "   instr    9:  move\t\ta^12\t\t\t\t\n"
              "   instr   10:  br\t[-1]\t\t\t\t\t\n"
              "*** block 2  fail -  branch -  rdom 1  dsc -  next -  link 3\n"
              "*** block 3  fail -  branch -  rdom 1  dsc -  next 2  link 4\n"
              "   instr   11:  ***DELETED*** add\ta^1\t5\t\t\t\t\n"
              "   instr   12:  a^12 = phi ( a^1  (2) )\t\t\t\t\t\t\n"
              "   instr   13:  b^13 = phi ( 7  b^0 )\t\t\t\t\t\t\n"
              "   instr   14:  EIEIO\t\t\t\t\t\t\n"
              "   instr   15:  EIEIO\t3\t[-1]\t\t\t\t\n"
              "*** block 4  fail -  branch -  rdom -  dsc -  next -  link -\n"
              "   instr   16:  ***DELETED*** wrl\t\t\t\t\t\t\n");
}

// Access sizes and the opcodes with fixed texts, one instruction each.
TEST(Listing, OpcodeTexts) {
    struct Case {
        int op, size;
        const char *text;
    } cases[] = {
        {zukLoad, 1, "load_b"},   {zukLoad, 2, "load_s"},
        {zukLoad, 4, "load_w"},   {zukStore, 8, "store_l"},
        {zukStore, 3, "store_3"}, {zukNeg, 4, "neg"},
        {zukAdd, 4, "add"},       {zukSub, 4, "sub"},
        {zukMul, 4, "mul"},       {zukDiv, 4, "div"},
        {zukMod, 4, "mod"},       {zukAdda, 4, "adda"},
        {zukLshift, 4, "lshift"}, {zukRshift, 4, "rshift"},
        {zukAnd, 4, "and"},       {zukOr, 4, "or"},
        {zukXor, 4, "xor"},       {zukNot, 4, "not"},
        {zukBoolnot, 4, "bnot"},  {zukMove, 4, "move"},
        {zukParam, 4, "param"},   {zukBeq, 4, "beq"},
        {zukBneq, 4, "bneq"},     {zukBlt, 4, "blt"},
        {zukBle, 4, "ble"},       {zukBgt, 4, "bgt"},
        {zukBge, 4, "bge"},       {zukBsr, 4, "bsr"},
        {zukBr, 4, "br"},         {zukRet, 4, "ret"},
        {zukEarlyRet, 4, "return"}, {zukRead, 4, "read"},
        {zukWrite, 4, "write"},   {zukWrl, 4, "wrl"},
        {zukCount, 4, "count"},   {zukBdnz, 4, "bdnz"},
        {zukHCF, 4, "end"},       {zukNop, 4, "EIEIO"},
        {-1, 4, "EIEIO"},
    };
    for (const Case &k : cases) {
        FreshProgram();
        Block b = Append(blockProc);
        Instr(b, k.op)->target_size = k.size;
        zukAddStupidLineNumbers();
        EXPECT_EQ(Dump(), "*** block 1  fail -  branch -  rdom -  dsc -  "
                          "next -  link -\n   instr    1:  " +
                              std::string(k.text) + "\t\t\t\t\t\t\n")
            << "opcode " << k.op;
    }
}

// Numbers run on across blocks and count deleted instructions; a second
// numbering is never made, so an instruction added later shows 0.
TEST(Listing, NumberingRunsAcrossBlocks) {
    FreshProgram();
    Block a = Append(blockProc, 7), b = Append(blockDefault, 3),
          c = Append(blockDefault, 0);
    Node i1 = Instr(a, zukWrl);
    Node i2 = Instr(a, zukWrl);
    i2->deleted = 1;
    Node i3 = Instr(c, zukHCF);
    zukAddStupidLineNumbers();
    EXPECT_EQ(a->num, 1);
    EXPECT_EQ(b->num, 2);
    EXPECT_EQ(c->num, 3);
    EXPECT_EQ(i1->line_number, 1);
    EXPECT_EQ(i2->line_number, 2);
    EXPECT_EQ(i3->line_number, 3);
}

// Children in list order, each followed by its own subtree; a tree as
// deep as a long run of calls makes must not exhaust the stack.
TEST(DominatorGraph, PreorderAndDepth) {
    FreshProgram();
    Block b0 = Append(blockProc, 0), b1 = Append(blockThen, 1),
          b2 = Append(blockIfJoin, 2), b3 = Append(blockDefault, 3);
    b0->dsc = b3;
    b3->next = b1;
    b1->dsc = b2;
    EXPECT_EQ(DomTree(b0), "0 -> 3;\n0 -> 1;\n1 -> 2;\n");
    EXPECT_EQ(DomTree(b2), "");

    Block top = new BlockDesc(), prev = top;
    for (int k = 1; k <= 200000; k++) {
        Block b = new BlockDesc();
        b->num = k;
        prev->dsc = b;
        prev = b;
    }
    std::string deep = DomTree(top);
    EXPECT_EQ(deep.substr(deep.size() - 18), "199999 -> 200000;\n");
}

namespace {

const std::string kGolden = RADUR_SOURCE_DIR "/tests/golden/";

}  // namespace

// Each golden program's three files, compared character for character.
TEST(Listing, GoldenPrograms) {
    for (const char *name : {"straight", "if", "while", "for", "nested"}) {
        TempDir dir;
        std::string src = std::string(name) + ".c";
        dir.write(src, ReadFile(kGolden + src));
        auto [status, out] = Compile(dir.path, "-O0 -S -ssa -dom", src);
        ASSERT_EQ(status, 0) << name << ":\n" << out;
        for (const char *ext : {".ssa", ".ssa2", ".dot"}) {
            std::string file = std::string(name) + ext;
            EXPECT_EQ(dir.read(file), ReadFile(kGolden + file)) << file;
        }
    }
}

// Every procedure's tree, in source order, in one graph that Graphviz
// accepts.  The first procedure has a single block (no edges of its own),
// the second an if with an else, the third a loop with calls in its body.
TEST(DominatorGraph, EveryProcedureInOneGraph) {
    TempDir dir;
    dir.write("procs.c", ReadFile(kGolden + "procs.c"));
    auto [status, out] = Compile(dir.path, "-O0 -S -dom", "procs.c");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(dir.read("procs.dot"), ReadFile(kGolden + "procs.dot"));
    std::string cmd = "dot -Tsvg '" + dir.file("procs.dot") + "' -o '" +
                      dir.file("procs.svg") + "' 2>&1";
    EXPECT_EQ(system(cmd.c_str()), 0) << "dot (Graphviz) refused the graph or is missing";
    EXPECT_NE(dir.read("procs.svg").find("<svg"), std::string::npos);
}

// The progress lines of a run by level, with and without the listings
// and the graph; the listings are written exactly when asked for.
TEST(Listing, ProgressLines) {
    const std::string head =
        "COMPILING: source \"while.c\" into output \"while.s\"\n"
        "COMPILING: PPC architecture:  sizeof long=4, sizeof int=4, "
        "sizeof char=1\n";
    const std::string disabled = "OPTIMIZING: Optimizations are disabled.\n";
    const std::string cse = "OPTIMIZING: Removing Common Subexpressions...\n";
    const std::string dom = "DEBUG: Printing dominator tree to \"while.dot\"\n";
    auto tail = [](bool ssa) {
        return std::string("COMPILING: Initial SSA completed.") +
               (ssa ? "  Wrote to file while.ssa" : "") +
               "\nCOMPILING: Removing phi functions...\n"
               "COMPILING: Final SSA completed." +
               (ssa ? "  Wrote to file while.ssa2" : "") +
               "\nCOMPILING: Allocating Registers...\n"
               "COMPILING: Coloring N registers\n"
               "COMPILING: Generating Assembly...\n";
    };
    // -O3 has an allocator and back-end choices of its own.
    auto o3 = [](std::string lines) {
        const std::string alloc = "COMPILING: Allocating Registers...\n";
        lines.insert(lines.find(alloc) + alloc.size(),
                     "OPTIMIZING: Allocating registers with copy coalescing...\n");
        const std::string assembly = "COMPILING: Generating Assembly...\n";
        lines.insert(lines.find(assembly),
                     "OPTIMIZING: Threading jumps past tests of known registers...\n");
        return lines +
               "OPTIMIZING: Selecting immediate, indexed and displacement forms...\n"
               "OPTIMIZING: Placing loop tests at the bottom...\n";
    };
    struct Case {
        const char *options;
        std::string expected;
        bool ssa, dot;
    } cases[] = {
        {"-O0 -S", head + disabled + tail(false), false, false},
        {"-O0 -S -ssa", head + disabled + tail(true), true, false},
        {"-O1 -S", head + tail(false), false, false},
        {"-O -S -ssa", head + tail(true), true, false},
        {"-O2 -S", head + cse + tail(false), false, false},
        {"-O2 -S -ssa", head + cse + tail(true), true, false},
        {"-O2 -S -dom", head + dom + cse + tail(false), false, true},
        {"-O3 -S",
         head + cse + "OPTIMIZING: Inlining small leaf procedures...\n" +
             "OPTIMIZING: Testing low bits with masks...\n" +
             "OPTIMIZING: Moving loop-invariant code out of loops...\n" +
             "OPTIMIZING: Stepping induction variables...\n" +
             "OPTIMIZING: Making field addresses at their accesses...\n" +
             "OPTIMIZING: Reusing values just stored...\n" +
             "OPTIMIZING: Counting loops down in the count register...\n" + o3(tail(false)),
         false, false},
    };
    for (const Case &k : cases) {
        TempDir dir;
        dir.write("while.c", ReadFile(kGolden + "while.c"));
        auto [status, out] = Compile(dir.path, k.options, "while.c");
        EXPECT_EQ(status, 0) << k.options;
        // The register count is the allocator's business, not the
        // pipeline's.
        out = std::regex_replace(out, std::regex("Coloring \\d+ registers"),
                                 "Coloring N registers");
        EXPECT_EQ(out, k.expected) << k.options;
        EXPECT_EQ(access(dir.file("while.ssa").c_str(), F_OK) == 0, k.ssa)
            << k.options;
        EXPECT_EQ(access(dir.file("while.ssa2").c_str(), F_OK) == 0, k.ssa)
            << k.options;
        EXPECT_EQ(access(dir.file("while.dot").c_str(), F_OK) == 0, k.dot)
            << k.options;
        EXPECT_EQ(access(dir.file("while.s").c_str(), F_OK), 0) << k.options;
    }
}
