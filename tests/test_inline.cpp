// The shape inlining leaves behind when a callee branches: the diamonds it
// inserts must keep what every later -O3 pass reads from the block graph
// (dominators, the dominator children, the parser's loop shapes and
// ranges).  Whether the copies compute what the calls did is for the
// end-to-end programs (inline_branches.c, inline_leaves.c).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "loops.h"
#include "opcodes.h"
#include "parser.h"
#include "pipeline.h"
#include "test_util.h"

namespace {

// Branching leaves called in nested loop bodies, in both arms of an if, in
// a loop's condition, and a leaf made of leaves.
const char *kProgram =
    "long g;\n"
    "long max(long a, long b) { if (a > b) { return a; } return b; }\n"
    "long pick(long a) { if (a < 0) { g = g + 1; return 0 - a; }\n"
    "  if (a > 9) { return 9; } return a; }\n"
    "long max3(long a, long b, long c) { return max(max(a, b), c); }\n"
    "int main() { long i; long j; long s; s = 0;\n"
    "  for (i = 0; i < 5; i++) {\n"
    "    for (j = 0; j < max(i, 3); j++) { s = s + pick(i - j); }\n"
    "    if (s > 4) { s = s - max3(s, i, j); } else { s = s + pick(s); }\n"
    "  }\n"
    "  WriteLong(s); return 0; }\n";

// The calls left in the procedure entered at `entry`, by callee.
std::map<std::string, int> Calls(Block entry) {
    std::map<std::string, int> calls;
    for (Block b = entry; b && (b == entry || b->kind != blockProc); b = b->link)
        for (Node i = b->first; i; i = i->next)
            if (!i->deleted && i->op == zukBsr) calls[i->x->name]++;
    return calls;
}

// Checks the procedure entered at `entry`; prints each fault.
void CheckProcedure(Block entry) {
    std::vector<Block> blocks;
    for (Block b = entry; b && (b == entry || b->kind != blockProc); b = b->link)
        blocks.push_back(b);
    // Dominators from the successors, by the plain iterative algorithm.
    std::map<Block, std::vector<Block>> preds;
    for (Block b : blocks) {
        if (b->fail) preds[b->fail].push_back(b);
        if (b->branch && b->branch != b->fail) preds[b->branch].push_back(b);
    }
    std::set<Block> all(blocks.begin(), blocks.end());
    std::map<Block, std::set<Block>> dom;
    for (Block b : blocks) dom[b] = b == entry ? std::set<Block>{entry} : all;
    for (bool changed = true; changed;) {
        changed = false;
        for (Block b : blocks) {
            if (b == entry) continue;
            std::set<Block> d = all;
            for (Block p : preds[b]) {
                std::set<Block> keep;
                for (Block x : d)
                    if (dom[p].count(x)) keep.insert(x);
                d = keep;
            }
            d.insert(b);
            if (d != dom[b]) {
                dom[b] = d;
                changed = true;
            }
        }
    }
    for (Block b : blocks) {
        if (b == entry) continue;
        // The immediate dominator: the strict dominator dominated by all
        // the others.  A loop's join names the loop's head instead.
        Block idom = nullptr;
        for (Block d : dom[b])
            if (d != b && (!idom || dom[d].size() > dom[idom].size())) idom = d;
        bool join_of_loop = b->kind == blockWhileJoin && b->rdom && dom[b].count(b->rdom) &&
                            b->rdom != b;
        if (b->rdom != idom && !join_of_loop)
            printf("block %d: rdom is not its immediate dominator\n", b->num);
        int listed = 0;
        for (Block c = b->rdom ? b->rdom->dsc : nullptr; c; c = c->next) listed += c == b;
        if (listed != 1) printf("block %d: listed %d times among its rdom's children\n", b->num, listed);
        if (b->kind == blockIfJoin || b->kind == blockThen || b->kind == blockElse) {
            // The parser's if: the branch block is the rdom of its arms and join.
            Block k = b->rdom;
            Node last = k ? k->last : nullptr;
            if (!last || !OpIsCondBranch(last->op) || k->fail == k->branch)
                printf("block %d: its rdom does not end in a test\n", b->num);
        }
    }
    // Each loop: a contiguous layout range whose only exit is its test's
    // branch to the join, the block after the latch.
    LoopForest f = zukFindLoops();
    for (const Loop &l : f.loops) {
        if (l.entry != entry) continue;
        LoopShape s = LoopOf(l.head);
        if (s.last != l.latch || s.join != l.latch->link)
            printf("loop at block %d: LoopOf disagrees with the layout\n", l.head->num);
        for (Block b = l.head;; b = b->link) {
            for (Block to : {b->fail, b->branch})
                if (to && !f.Contains(l, to) && !(b == s.cond && to == s.join))
                    printf("loop at block %d: block %d leaves it for block %d\n",
                           l.head->num, b->num, to->num);
            if (b == l.latch) break;
        }
    }
}

TEST(Inlining, DiamondsKeepDominatorsAndLoopShapes) {
    TempDir dir;
    dir.write("p.c", kProgram);
    RunResult r = RunInChild([&] {
        IRInit();
        optimize_level = 3;
        pipeline_check_ir = true;
        zukParse(dir.file("p.c").c_str());
        pipeline_hook = [](const char *stage) {
            if (strcmp(stage, "inlining") != 0 && strcmp(stage, "induction variables") != 0)
                return;
            printf("after %s:\n", stage);
            for (Block b = root_block; b; b = b->link) {
                if (b->kind != blockProc || !b->vars) continue;
                CheckProcedure(b);
                for (auto &[callee, n] : Calls(b))
                    printf("%s calls %s %d\n", b->vars->name, callee.c_str(), n);
            }
        };
        IRGenerate(globscope, dir.file("p").c_str());
    });
    ASSERT_EQ(r.status, 0) << r.out;
    size_t at = r.out.find("after inlining:\n");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string found;  // without the progress lines
    for (size_t end; at < r.out.size(); at = end + 1) {
        end = r.out.find('\n', at);
        if (end == std::string::npos) end = r.out.size();
        std::string line = r.out.substr(at, end - at);
        if (line.rfind("COMPILING: ", 0) && line.rfind("OPTIMIZING: ", 0)) found += line + "\n";
    }
    // max3 became a leaf and was copied too; the call in the loop's
    // condition stays (its test must end the condition).
    const std::string calls = "main calls max 1\n";
    EXPECT_EQ(found,
              "after inlining:\n" + calls + "after induction variables:\n" + calls)
        << r.out;
}

}  // namespace
