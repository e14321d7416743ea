// Passes at -O3 that read a list the pass before them made instead of
// walking the program: the stored values read the loads and stores that
// the field-address walk listed, the induction variables the instructions
// that LICM left in each loop.  Without the list a pass walks the program
// itself; both ways must give the same code, and a list made stale by a
// change between the two passes is an error in the test build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block.h"
#include "field_addresses.h"
#include "globals.h"
#include "ir_generator.h"
#include "licm.h"
#include "loops.h"
#include "parser.h"
#include "pipeline.h"
#include "test_util.h"

namespace {

// Records updated in place (the loads of p[i].v and p[i].x after their
// stores take the stored values), a store-only block, an input between a
// store and a load of g, a call, and a char store between word accesses;
// nested loops, the outer one stepping where the inner one's row starts.
const char *kProgram =
    "struct pt { long x; long v; } p[8];\n"
    "long g; char c; int q[2][3][4];\n"
    "long bump(long v) { while (v > 100) { v = v - 1; } g = g + v; return g; }\n"
    "long sum_q() { long i; long j; long k; long s; s = 0;\n"
    "  for (i = 0; i < 2; i++) { for (j = 0; j < 3; j++) { for (k = 0; k < 4; k++) {\n"
    "    s = s + q[i][j][k]; } } }\n"
    "  return s; }\n"
    "int main() { long i; long r; i = 0;\n"
    "  while (i < 8) {\n"
    "    p[i].v = i - 3; p[i].x = p[i].x + p[i].v;\n"
    "    if (p[i].x < 0) { p[i].x = -p[i].x; }\n"
    "    i = i + 1; }\n"
    "  i = 0;\n"
    "  while (i < 8) { g = i; ReadLong(r); p[i].x = g + r + bump(i);\n"
    "    c = 7; p[i].v = p[i].x + c; g = p[i].v; i = i + g; }\n"
    "  i = 0; while (i < 8) { WriteLong(p[i].x); i = i + 1; }\n"
    "  WriteLong(sum_q());\n"
    "  return 0; }\n";

// The assembly of kProgram at -O3 with the IR check on: with `extra` run
// as a stage of its own right before the stage `before`, or with that
// stage left out when `extra` is null.
RunResult Compile(const char *before, void (*extra)(const char *), std::string *assembly) {
    TempDir dir;
    dir.write("p.c", kProgram);
    static const char *stage;
    static void (*run)(const char *);
    stage = before;
    run = extra;
    RunResult r = RunInChild([&] {
        IRInit();
        optimize_level = 3;
        pipeline_check_ir = true;
        zukParse(dir.file("p.c").c_str());
        std::vector<PipelineStage> list(PipelineStages().begin(), PipelineStages().end());
        size_t at = 0;
        while (at < list.size() && std::string(list[at].name) != stage) at++;
        if (at < list.size()) {
            if (run) list.insert(list.begin() + at, PipelineStage{"extra", 0, run});
            else list.erase(list.begin() + at);
        }
        RunStages(list, dir.file("p").c_str());
    });
    *assembly = dir.read("p.s");
    return r;
}

// A pass that reads the list the pass before it made gives the same code
// as when it walks the program itself (the list dropped by `drop`), and
// the program gives it something to do (without it the code differs).
void ExpectListedAsWalked(const char *stage, void (*drop)(const char *)) {
    std::string listed, walked, none;
    RunResult r = Compile("", nullptr, &listed);
    ASSERT_EQ(r.status, 0) << r.out;
    r = Compile(stage, drop, &walked);
    ASSERT_EQ(r.status, 0) << r.out;
    r = Compile(stage, nullptr, &none);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(listed.find("bl\tbump"), std::string::npos) << listed;
    EXPECT_EQ(walked, listed) << stage;
    EXPECT_NE(none, listed) << stage;
}

// A change between the two passes that the list misses: an error in the
// test build, which lists again and compares.
void ExpectStaleListCaught(const char *stage, void (*change)(const char *), const char *message) {
    std::string assembly;
    RunResult r = Compile(stage, change, &assembly);
#ifdef RADUR_SANITIZED
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
#else
    (void)message;
    EXPECT_EQ(r.status, 0) << r.out;
#endif
}

}  // namespace

TEST(PassLists, StoredValuesReadWhatFieldAddressesListed) {
    ExpectListedAsWalked("stored values", [](const char *) { zukTakeMemoryAccesses(); });
    ExpectStaleListCaught("stored values", [](const char *) {
        // A store that a load of its block follows: one the list holds.
        for (Block b = root_block; b; b = b->link) {
            Node store = nullptr;
            for (Node i = b->first; i; i = i->next) {
                if (i->deleted) continue;
                if (i->op == zukStore && !store) store = i;
                if (i->op == zukLoad && store) {
                    UnlinkInstruction(store);
                    return;
                }
            }
        }
    }, "memory accesses listed before a change of the program");
}

TEST(PassLists, InductionVariablesReadWhatLICMListed) {
    ExpectListedAsWalked("induction variables", [](const char *) { zukTakeLoopInstructions(); });
    ExpectStaleListCaught("induction variables", [](const char *) {
        // An addition in the first loop body, which the lists do not hold.
        for (Block b = root_block; b; b = b->link)
            if (b->kind == blockWhileBody && b->first) {
                zukInstructionAfter(b->first, zukAdd, CSGMakeConstNode(&globscope, CSGlongType, 1),
                                    CSGMakeConstNode(&globscope, CSGlongType, 2));
                return;
            }
    }, "loop instructions listed before a change of the loop");
}
