// Loop-invariant code motion (-O3).
#pragma once

// Moves the invariant instructions of every loop to its preheader.
void zukMoveLoopInvariants();
