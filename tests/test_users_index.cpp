// The -O3 passes keep the users index (zukReplaceNode's, which CSE builds)
// up to date instead of dropping and rebuilding it, and count and redirect
// uses through it.  So after every stage from CSE on, each instruction in
// the blocks must be listed as a user of every instruction it uses: a
// deleted user too, as long as the used node is live (a redirect of a
// merged instruction rewrites the deleted ones as well, for the listings).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "parser.h"
#include "pipeline.h"
#include "test_util.h"

namespace {

int faults = 0;
int checked = 0;

void Expect(Node user, Node used, const char *stage) {
    if (!used || used->mode != CSGInstr || (user->deleted && used->deleted)) return;
    std::vector<Node> users;
    zukListUsers(used, users);
    checked++;
    if (std::find(users.begin(), users.end(), user) == users.end() && faults++ < 5)
        printf("after %s: an instruction of line %d is not listed as a user\n", stage,
               SourceLine(user));
}

// The stages the check follows, in order, from the first one checked
// (the first check builds the index, unless a pass did).
const char *const kStages[] = {"common subexpressions", "fake stores", "inlining",
                               "low-bit masks", "loop-invariant code motion",
                               "induction variables", "field addresses",
                               "stored values", "counted loops"};
size_t first_checked = 0;

// Every use in the blocks, against the index.
void CheckIndex(const char *stage) {
    bool ours = false;
    for (size_t k = first_checked; k < std::size(kStages); k++)
        ours = ours || strcmp(kStages[k], stage) == 0;
    if (!ours) return;
    printf("checked %s\n", stage);
    for (Block b = root_block; b; b = b->link)
        for (Node i = b->first; i; i = i->next) {
            if (i->op == zukPhi) {
                for (Node c = i->y; c; c = c->next) Expect(i, c->x, stage);
            } else {
                Expect(i, i->x, stage);
                Expect(i, i->y, stage);
            }
        }
}

RunResult CompileAtO3(const std::string &file, void (*broken)(const char *),
                      size_t from = 0) {
    static void (*breaker)(const char *);
    breaker = broken;
    first_checked = from;
    return RunInChild([&] {
        IRInit();
        optimize_level = 3;
        pipeline_check_ir = true;
        source_lines_kept = true;  // the faults name their lines
        zukParse(file.c_str());
        pipeline_hook = [](const char *stage) {
            if (breaker) breaker(stage);
            CheckIndex(stage);
        };
        IRGenerate(globscope, ("/tmp/radur-users-" + std::to_string(getpid())).c_str());
        std::remove(("/tmp/radur-users-" + std::to_string(getpid()) + ".s").c_str());
        printf("faults %d checked %d\n", faults, checked);
    });
}

// The e2e programs hold every shape the -O3 passes rewrite (inlined
// leaves, merged invariants, stepped variables, field copies, forwarded
// loads, counted loops).  Checked from CSE on, the check's first look
// builds the index; checked from the masks on, the masks' walk builds it
// (when inlining did not), with the deleted users among them.
TEST(UsersIndex, KeptUpToDateByTheO3Passes) {
    std::vector<std::string> files;
    for (auto &e : std::filesystem::directory_iterator(RADUR_SOURCE_DIR "/tests/e2e"))
        if (e.path().extension() == ".c") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 20u);
    for (const char *from : {"common subexpressions", "low-bit masks"}) {
        size_t k = std::find_if(std::begin(kStages), std::end(kStages),
                                [from](const char *s) { return strcmp(s, from) == 0; }) -
                   std::begin(kStages);
        long uses = 0;
        for (const std::string &file : files) {
            RunResult r = CompileAtO3(file, nullptr, k);
            ASSERT_EQ(r.status, 0) << file << "\n" << r.out;
            EXPECT_NE(r.out.find("checked counted loops\n"), std::string::npos) << file;
            size_t at = r.out.find("faults 0 checked ");
            EXPECT_NE(at, std::string::npos) << from << ": " << file << "\n" << r.out;
            if (at != std::string::npos) uses += atol(r.out.c_str() + at + 17);
        }
        EXPECT_GT(uses, 10000) << from;
    }
}

// The check finds an operand changed by hand without telling the index.
TEST(UsersIndex, CheckFindsAnUnnotedOperand) {
    TempDir dir;
    dir.write("p.c",
              "long g;\n"
              "int main() { long a; long b; a = g + 1; b = g + 2; g = a * b; WriteLong(g);"
              " return 0; }\n");
    RunResult r = CompileAtO3(dir.file("p.c"), [](const char *stage) {
        if (strcmp(stage, "fake stores") != 0) return;
        // The sum takes the address under its load, by hand.
        for (Block b = root_block; b; b = b->link)
            for (Node i = b->first; i; i = i->next)
                if (!i->deleted && i->op == zukAdd && i->x && i->x->mode == CSGInstr &&
                    i->x->op == zukLoad && i->x->x && i->x->x->mode == CSGInstr) {
                    i->x = i->x->x;
                    return;
                }
    });
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("after fake stores: an instruction of line 2 is not listed as a user"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("faults 0 checked"), std::string::npos) << r.out;
}

}  // namespace
