// The -O3 register allocator: liveness over the real control flow of the
// final instructions, an interference graph with the registers themselves
// as precoloured nodes, conservative copy coalescing and colouring into
// the volatile and the callee-saved registers.
#pragma once

#include "globals.h"

// At -O3 a colour is the register's own number; colours from
// kO3SpillBase up are stack slots (slot = colour - kO3SpillBase), used only
// by procedures that fall back to the plain allocator.
const int kO3SpillBase = 32;

// Allocates every procedure; a procedure whose values do not fit the
// registers (or that is too large for the graph) falls back to the plain
// allocator, whose colours are then renumbered as registers r16..r30 and
// spill slots.  Leaves `reg` on every value, -1 on values nothing needs
// (dead copies, dead phi versions), and `regs_used` on every procedure's
// entry block: the highest colour plus one.
void zukAllocateRegistersO3(Block root);

// The callee-saved registers (bit r for register r) that the procedure
// with entry block `proc` writes, as the allocator left them.
unsigned zukO3SavedRegisters(Block proc);

// Registers that the code of an instruction with opcode `op` overwrites
// besides its own result (bit r for register r): the calls and the runtime
// routines, which run system calls.
unsigned zukO3Clobbers(int op);
