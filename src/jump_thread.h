// Jump threading after register allocation (-O3).
#pragma once

// Sends each block that reaches a test of a register whose value it knows
// straight to the test's outcome.
void zukThreadJumps();
