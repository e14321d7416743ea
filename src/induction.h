// Strength reduction of induction variables (-O3).
#pragma once

// Gives every loop's affine values of its counters variables of their own,
// stepped by addition.
void zukReduceInductionVariables();
