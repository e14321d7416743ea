// What every opcode is: one table, indexed by the opcode, that every stage
// asks instead of keeping its own lists.
#pragma once

#include "enums.h"

enum : unsigned {
    kOpArith = 1,        // arithmetic that CSE merges when recomputed
    kOpCommutative = 2,  // x op y == y op x
    kOpReadsMemory = 4,
    kOpWritesMemory = 8,
    kOpPure = 16,        // its only effect is its value: dropped when unused
    kOpCondBranch = 32,  // ends its block, to jump_target or the next block
    kOpJump = 64,        // ends its block, always to its target
};

struct OpInfo {
    int op;
    const char *name;  // in the SSA listing
    int operands;      // how many of x and y it uses as values
    unsigned flags;
};

inline constexpr OpInfo kOpTable[] = {
    {zukNop, "EIEIO", 0, 0},
    {zukNeg, "neg", 1, kOpArith | kOpPure},
    {zukAdd, "add", 2, kOpArith | kOpCommutative | kOpPure},
    {zukSub, "sub", 2, kOpArith | kOpPure},
    {zukMul, "mul", 2, kOpArith | kOpCommutative | kOpPure},
    {zukDiv, "div", 2, kOpArith | kOpPure},
    {zukMod, "mod", 2, kOpArith | kOpPure},
    {zukAdda, "adda", 2, kOpArith | kOpCommutative | kOpPure},
    {zukLshift, "lshift", 2, kOpArith | kOpPure},
    {zukRshift, "rshift", 2, kOpArith | kOpPure},
    {zukAnd, "and", 2, kOpArith | kOpCommutative | kOpPure},
    {zukOr, "or", 2, kOpArith | kOpCommutative | kOpPure},
    {zukXor, "xor", 2, kOpArith | kOpCommutative | kOpPure},
    {zukNot, "not", 1, kOpPure},
    {zukBoolnot, "bnot", 1, kOpPure},
    {zukLoad, "load", 1, kOpReadsMemory | kOpPure},
    {zukStore, "store", 2, kOpWritesMemory},
    {zukMove, "move", 2, 0},
    {zukParam, "param", 1, 0},
    {zukBeq, "beq", 2, kOpCondBranch},
    {zukBneq, "bneq", 2, kOpCondBranch},
    {zukBlt, "blt", 2, kOpCondBranch},
    {zukBle, "ble", 2, kOpCondBranch},
    {zukBgt, "bgt", 2, kOpCondBranch},
    {zukBge, "bge", 2, kOpCondBranch},
    {zukBsr, "bsr", 0, kOpReadsMemory | kOpWritesMemory},  // a call
    {zukBr, "br", 0, kOpJump},
    {zukRet, "ret", 0, 0},
    {zukEarlyRet, "return", 1, 0},
    {zukRead, "read", 0, 0},
    {zukWrite, "write", 1, 0},
    {zukWrl, "wrl", 0, 0},
    // Counted loops (-O3): count x, y puts the number of iterations of a
    // loop from x to the bound y by val into the count register, and
    // branches when it is zero; bdnz counts one down and branches when
    // none is left.
    {zukCount, "count", 2, kOpCondBranch},
    {zukBdnz, "bdnz", 0, kOpCondBranch},
    {zukPhi, "phi", 0, 0},  // its operands are the cells in y
    {zukHCF, "end", 0, 0},
};

constexpr bool OpTableInOrder() {
    int k = 0;
    for (const OpInfo &info : kOpTable)
        if (info.op != k++) return false;
    return k == zukHCF + 1;
}
static_assert(OpTableInOrder(), "one row per opcode, in opcode order");

inline constexpr bool OpHas(int op, unsigned flag) {
    return op >= 0 && op <= zukHCF && (kOpTable[op].flags & flag) != 0;
}

// The listing's name of op; "EIEIO" for a number that is no opcode.
inline constexpr const char *OpName(int op) {
    return op >= 0 && op <= zukHCF ? kOpTable[op].name : "EIEIO";
}
inline constexpr int OpOperands(int op) {
    return op >= 0 && op <= zukHCF ? kOpTable[op].operands : 0;
}
inline constexpr bool OpIsArith(int op) { return OpHas(op, kOpArith); }
inline constexpr bool OpIsCommutative(int op) { return OpHas(op, kOpCommutative); }
// Loads, stores and calls: what CSE orders against the kills.
inline constexpr bool OpTouchesMemory(int op) {
    return OpHas(op, kOpReadsMemory | kOpWritesMemory);
}
inline constexpr bool OpIsPure(int op) { return OpHas(op, kOpPure); }
inline constexpr bool OpIsCondBranch(int op) { return OpHas(op, kOpCondBranch); }
// A conditional branch or a jump: the last instruction of its block.
inline constexpr bool OpIsBranch(int op) { return OpHas(op, kOpCondBranch | kOpJump); }

// op on the constants a and b as the target computes it, into *result:
// arithmetic wraps in 32 bits (INT_MIN / -1 is INT_MIN), shift counts are
// taken modulo 64 and 32 or more shift everything out.  False when there
// is no value: a division or remainder by zero, or no such operation.
inline constexpr bool FoldOp(int op, int a, int b, int *result) {
    auto wrap = [](long long v) { return static_cast<int>(static_cast<unsigned>(v)); };
    long long x = a, y = b;
    int count = b & 63;
    switch (op) {
    case zukAdd:
    case zukAdda: *result = wrap(x + y); return true;
    case zukSub: *result = wrap(x - y); return true;
    case zukMul: *result = wrap(x * y); return true;
    case zukDiv:
    case zukMod:
        if (b == 0) return false;
        *result = wrap(op == zukDiv ? x / y : x % y);
        return true;
    case zukAnd: *result = a & b; return true;
    case zukOr: *result = a | b; return true;
    case zukXor: *result = a ^ b; return true;
    case zukLshift:
        *result = count >= 32 ? 0 : wrap(static_cast<long long>(static_cast<unsigned>(a) << count));
        return true;
    case zukRshift: *result = count >= 32 ? (a < 0 ? -1 : 0) : a >> count; return true;
    default: return false;
    }
}

// The conditional branches (beq .. bge) on constants: whether op a, b is
// taken; the branch on swapped operands; the one taken exactly when op is
// not.  Shared by the passes that decide or rewrite tests.
inline constexpr bool BranchTaken(int op, int a, int b) {
    switch (op) {
    case zukBeq: return a == b;
    case zukBneq: return a != b;
    case zukBlt: return a < b;
    case zukBle: return a <= b;
    case zukBgt: return a > b;
    default: return a >= b;  // bge
    }
}

inline constexpr int MirroredBranch(int op) {
    switch (op) {
    case zukBlt: return zukBgt;
    case zukBgt: return zukBlt;
    case zukBle: return zukBge;
    case zukBge: return zukBle;
    default: return op;  // beq, bneq
    }
}

inline constexpr int NegatedBranch(int op) {
    switch (op) {
    case zukBeq: return zukBneq;
    case zukBneq: return zukBeq;
    case zukBlt: return zukBge;
    case zukBge: return zukBlt;
    case zukBle: return zukBgt;
    default: return zukBle;  // bgt
    }
}
