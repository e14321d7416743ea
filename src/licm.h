// Loop-invariant code motion (-O3).
#pragma once

#include <utility>
#include <vector>

#include "globals.h"

// Moves the invariant instructions of every loop to its preheader.
void zukMoveLoopInvariants();

// What the induction-variable pass that follows reads of a loop: the
// moves, additions, subtractions, products and left shifts that stay in
// the blocks whose innermost loop it is, in layout order.  LICM's walk
// has just read them, and leaves them so (no later move of an outer loop
// reaches into a loop with a preheader); only deletions can follow, which
// the reader skips.  A list of records is read faster than a chain of
// them; the test build walks the blocks again there and compares.
bool zukReadByInduction(int op);
struct LoopInstructions {
    std::vector<Node> list;
    // By index in the forest's loops: list[first] .. list[second - 1].
    std::vector<std::pair<int, int>> of_loop;
};
// The lists of the last zukMoveLoopInvariants, handed over once: null when
// there are none.
const LoopInstructions *zukTakeLoopInstructions();
