// Stored values at -O3 read only the loads and stores that the walk of the
// field-address pass listed.  Without the list the pass walks the program
// itself; both ways must give the same code, and a list made stale by a
// change between the two passes is an error in the test build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block.h"
#include "field_addresses.h"
#include "globals.h"
#include "ir_generator.h"
#include "parser.h"
#include "pipeline.h"
#include "test_util.h"

namespace {

// Records updated in place (the loads of p[i].v and p[i].x after their
// stores take the stored values), a store-only block, an input between a
// store and a load of g, a call, and a char store between word accesses.
const char *kProgram =
    "struct pt { long x; long v; } p[8];\n"
    "long g; char c;\n"
    "long bump(long v) { while (v > 100) { v = v - 1; } g = g + v; return g; }\n"
    "int main() { long i; long r; i = 0;\n"
    "  while (i < 8) {\n"
    "    p[i].v = i - 3; p[i].x = p[i].x + p[i].v;\n"
    "    if (p[i].x < 0) { p[i].x = -p[i].x; }\n"
    "    i = i + 1; }\n"
    "  i = 0;\n"
    "  while (i < 8) { g = i; ReadLong(r); p[i].x = g + r + bump(i);\n"
    "    c = 7; p[i].v = p[i].x + c; g = p[i].v; i = i + g; }\n"
    "  i = 0; while (i < 8) { WriteLong(p[i].x); i = i + 1; }\n"
    "  return 0; }\n";

enum class Way { kListed, kWalked, kNone, kStale };

// The assembly of kProgram at -O3 with the IR check on: the pipeline as
// it is, with the list dropped before the stored values (they walk), with
// no stored values at all, or with a store unlinked in between.
RunResult Compile(Way way, std::string *assembly) {
    TempDir dir;
    dir.write("p.c", kProgram);
    static Way how;
    how = way;
    RunResult r = RunInChild([&] {
        IRInit();
        optimize_level = 3;
        pipeline_check_ir = true;
        zukParse(dir.file("p.c").c_str());
        std::vector<PipelineStage> list(PipelineStages().begin(), PipelineStages().end());
        size_t at = 0;
        while (std::string(list[at].name) != "stored values") at++;
        if (how == Way::kNone) list.erase(list.begin() + at);
        if (how == Way::kWalked)
            list.insert(list.begin() + at,
                        PipelineStage{"drop the list", 0, [](const char *) { zukTakeMemoryAccesses(); }});
        if (how == Way::kStale)
            list.insert(list.begin() + at, PipelineStage{"unlink a store", 0, [](const char *) {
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
            }});
        RunStages(list, dir.file("p").c_str());
    });
    *assembly = dir.read("p.s");
    return r;
}

}  // namespace

TEST(StoredValues, ListedAndWalkedGiveTheSameCode) {
    std::string listed, walked, none;
    RunResult r = Compile(Way::kListed, &listed);
    ASSERT_EQ(r.status, 0) << r.out;
    r = Compile(Way::kWalked, &walked);
    ASSERT_EQ(r.status, 0) << r.out;
    r = Compile(Way::kNone, &none);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(listed.find("bl\tbump"), std::string::npos) << listed;
    EXPECT_EQ(walked, listed);
    // The program gives the pass something to do: without it the code differs.
    EXPECT_NE(none, listed);
}

TEST(StoredValues, AStaleListIsAnErrorInTheTestBuild) {
    std::string assembly;
    RunResult r = Compile(Way::kStale, &assembly);
#ifdef RADUR_SANITIZED
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("memory accesses listed before a change of the program"),
              std::string::npos)
        << r.out;
#else
    EXPECT_EQ(r.status, 0) << r.out;
#endif
}
