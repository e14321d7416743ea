// Constant folding, shared by the IR generator and the back end: the
// results must be what the PowerPC computes, at the edges where C's own
// arithmetic would be undefined.
#include <gtest/gtest.h>

#include <climits>

#include "opcodes.h"

TEST(FoldOp, GivesTheTargetsResultAtTheEdges) {
    struct Case {
        int op, a, b, result;
    } cases[] = {
        {zukAdd, INT_MAX, 1, INT_MIN},
        {zukAdda, -1, INT_MIN, INT_MAX},
        {zukSub, INT_MIN, 1, INT_MAX},
        {zukMul, 65536, 65536, 0},
        {zukMul, INT_MIN, -1, INT_MIN},
        {zukDiv, INT_MIN, -1, INT_MIN},
        {zukDiv, -7, 2, -3},  // toward zero
        {zukMod, INT_MIN, -1, 0},
        {zukMod, -7, 2, -1},
        {zukLshift, 1, 31, INT_MIN},
        {zukLshift, 1, 32, 0},
        {zukLshift, 1, 64, 1},  // counts are taken modulo 64
        {zukRshift, -8, 1, -4},
        {zukRshift, INT_MIN, 40, -1},
        {zukRshift, INT_MAX, 32, 0},
        {zukAnd, -1, 255, 255},
        {zukXor, -1, 1, -2},
    };
    for (const Case &k : cases) {
        int r = 12345;
        EXPECT_TRUE(FoldOp(k.op, k.a, k.b, &r)) << OpName(k.op) << " " << k.a << " " << k.b;
        EXPECT_EQ(r, k.result) << OpName(k.op) << " " << k.a << " " << k.b;
    }
}

TEST(FoldOp, DivisionByZeroAndNonArithmeticHaveNoValue) {
    for (int op : {zukDiv, zukMod, zukLoad, zukBeq, zukNeg}) {
        int r = 12345;
        EXPECT_FALSE(FoldOp(op, 7, 0, &r)) << OpName(op);
        EXPECT_EQ(r, 12345) << OpName(op);
    }
}
