// A checker of the IR's structural invariants, run between passes.
#pragma once

// Verifies the block chain, every block's instruction list, phi and
// branch placement and operands; the first violation is reported through
// zukError with `stage` (the pass that ran last) in the message.
void zukCheckIR(const char *stage);
