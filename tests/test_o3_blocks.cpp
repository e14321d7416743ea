// The -O3 allocator and jump threading find a block's place by its number
// when the blocks are numbered 1, 2, ... in layout order, and through a
// map otherwise.  Both ways must give the same registers and jumps: the
// numbers are scrambled after phi removal and put back before the
// assembly is written, which must then match a plain run byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "parser.h"
#include "pipeline.h"
#include "test_util.h"

namespace {

// A flag loop whose head's test the arms decide (threaded), a call in a
// loop (values across it, argument and result copies), a leaf with
// parameters and an early return, and a loop that counts down.
const char *kProgram =
    "long g;\n"
    "long add3(long a, long b, long c) { if (a == 0) { return b; } return a + b + c; }\n"
    "long scan(long n) {\n"
    "  long going; long r; long i;\n"
    "  going = 1; r = 0; i = 0;\n"
    "  while (going == 1) {\n"
    "    if (i >= n) { going = 0; } else { r = r + add3(i, r, n); i = i + 1; }\n"
    "  }\n"
    "  return r;\n"
    "}\n"
    "int main() { long k; k = 10;\n"
    "  while (k > 0) { g = g + scan(k); k = k - 1; }\n"
    "  WriteLong(g); return 0; }\n";

// What the blocks are numbered with: kept to be given back.
std::vector<std::pair<Block, int>> numbers;

void Scramble() {
    numbers.clear();
    int count = 0;
    for (Block b = root_block; b; b = b->link) numbers.push_back({b, b->num}), count++;
    // Backwards and spaced out: no block's number says its place.
    for (auto &[b, num] : numbers) b->num = 3 * (count - num) + 7;
}

void Restore() {
    for (auto &[b, num] : numbers) b->num = num;
}

// The assembly of kProgram at -O3; with `scramble`, the block numbers are
// out of order from phi removal until jump threading is done.
std::string Assembly(bool scramble) {
    TempDir dir;
    dir.write("p.c", kProgram);
    static bool scrambling;
    scrambling = scramble;
    RunResult r = RunInChild([&] {
        IRInit();
        optimize_level = 3;
        zukParse(dir.file("p.c").c_str());
        pipeline_hook = [](const char *stage) {
            if (!scrambling) return;
            if (std::string(stage) == "leaving SSA") Scramble();
            if (std::string(stage) == "jump threading") Restore();
        };
        IRGenerate(globscope, dir.file("p").c_str());
    });
    EXPECT_EQ(r.status, 0) << r.out;
    return dir.read("p.s");
}

}  // namespace

TEST(O3Blocks, NumbersOutOfLayoutOrderGiveTheSameCode) {
    std::string plain = Assembly(false);
    ASSERT_NE(plain.find("bl\tscan"), std::string::npos) << plain;
    EXPECT_EQ(Assembly(true), plain);
}
