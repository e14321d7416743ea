// The pass pipeline: the IR checker runs after parsing and after every
// stage, so a pass that breaks an invariant is named at once instead of
// showing up stages later as wrong code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "parser.h"
#include "pipeline.h"
#include "test_util.h"

namespace {

// A loop with a call and a store, an if and a global: blocks of every
// kind, phis, and instructions that use others.
const char *kProgram =
    "int g;\n"
    "long f(long v) { return v + 1; }\n"
    "int main() { long i; i = 0;\n"
    "  while (i < 5) { i = i + f(i); g = i; }\n"
    "  if (i > 3) { WriteLong(i * g); }\n"
    "  return 0; }\n";

// Parses kProgram at -O3 (every stage runs) in a child, then runs `run`
// with the IR check on and the output going to the temporary directory.
RunResult Compile(void (*run)(const char *name)) {
    TempDir dir;
    dir.write("p.c", kProgram);
    return RunInChild([&] {
        IRInit();
        optimize_level = 3;
        pipeline_check_ir = true;
        zukParse(dir.file("p.c").c_str());
        run(dir.file("p").c_str());
    });
}

// The first instruction of the program for which `pick` holds.
template <typename Pick>
Node Find(Pick pick) {
    for (Block b = root_block; b; b = b->link)
        for (Node i = b->first; i; i = i->next)
            if (pick(i)) return i;
    return nullptr;
}

bool IsBranch(Node i) { return i->op == zukBr || (i->op >= zukBeq && i->op <= zukBge); }

}  // namespace

// The test build is where the pipeline checks; a release build must not
// pay for it.
TEST(Pipeline, ChecksTheIROnlyInTheTestBuild) {
#ifdef RADUR_SANITIZED
    EXPECT_TRUE(pipeline_check_ir);
#else
    EXPECT_FALSE(pipeline_check_ir);
#endif
}

// Faults a pass could make, each run as a stage after common
// subexpressions (where new passes go): the check after it names it, and
// no later stage runs.
TEST(Pipeline, ABrokenPassIsNamedByTheCheckAfterIt) {
    struct Case {
        const char *what;
        void (*pass)(const char *);
        const char *message;
    } cases[] = {
        {"an instruction appended after the block's branch",
         [](const char *) {
             Node br = Find([](Node i) { return IsBranch(i); });
             add_instruction(br->block, End, zukWrl, nullptr, nullptr, 0);
         },
         "branch is not the last instruction"},
        {"an instruction unlinked forwards only",
         [](const char *) {
             Node i = Find([](Node n) { return n->prev && n->next; });
             i->prev->next = i->next;
         },
         "prev does not mirror next"},
        {"a definition deleted while an instruction still uses it",
         [](const char *) {
             Node user = Find([](Node n) {
                 return n->op != zukPhi && !n->deleted && n->x &&
                        n->x->mode == CSGInstr && !n->x->deleted;
             });
             user->x->deleted = 1;
         },
         "live instruction uses a deleted one"},
        {"an instruction moved to another block, still naming its own",
         [](const char *) {
             Node i = Find([](Node n) {
                 return n->prev && n->next && n->block->link && n->block->link->first;
             });
             i->prev->next = i->next;
             i->next->prev = i->prev;
             Block to = i->block->link;
             i->prev = nullptr;
             i->next = to->first;
             to->first->prev = i;
             to->first = i;
         },
         "instruction names another block"},
    };
    for (const Case &k : cases) {
        static void (*pass)(const char *);
        pass = k.pass;
        RunResult r = Compile([](const char *name) {
            std::vector<PipelineStage> list(PipelineStages().begin(), PipelineStages().end());
            size_t at = 0;
            while (std::string(list[at].name) != "common subexpressions") at++;
            list.insert(list.begin() + at + 1, PipelineStage{"broken pass", 0, pass});
            RunStages(list, name);
        });
        EXPECT_EQ(r.status, 1) << k.what << ": " << r.out;
        EXPECT_NE(r.out.find("IR check after broken pass: " + std::string(k.message)),
                  std::string::npos)
            << k.what << ": " << r.out;
        EXPECT_EQ(r.out.find("COMPILING: Initial SSA completed."), std::string::npos)
            << k.what << ": " << r.out;
    }
}

// IRGenerate checks after parsing and after every stage: IR broken before
// it starts is reported by the check after parsing, IR broken right after
// one stage by the check after the next.
TEST(Pipeline, IRGenerateChecksAfterEveryStage) {
    std::vector<std::string> breaks = {""}, caught = {"parsing"};  // "": before it starts
    for (const PipelineStage &s : PipelineStages()) {
        breaks.push_back(s.name);
        caught.push_back(s.name);
    }
    breaks.pop_back();  // nothing checks after the last stage
    caught.erase(caught.begin() + 1);
    for (size_t k = 0; k < breaks.size(); k++) {
        static std::string break_after;
        break_after = breaks[k];
        RunResult r = Compile([](const char *name) {
            // Nothing walks the layout chain backwards from its first
            // block, so this fault reaches the checker unharmed.
            if (break_after.empty()) root_block->prev = root_block->link;
            pipeline_hook = [](const char *stage) {
                if (break_after == stage) root_block->prev = root_block->link;
            };
            IRGenerate(globscope, name);
        });
        EXPECT_EQ(r.status, 1) << "after " << breaks[k] << ": " << r.out;
        EXPECT_NE(r.out.find("IR check after " + caught[k] + ": root has a prev"),
                  std::string::npos)
            << "broken after '" << breaks[k] << "': " << r.out;
    }
}
