// Leaving SSA form: each phi function becomes moves at the ends of its
// predecessor blocks.  Runs after numbering, before register allocation.
#pragma once

#include "globals.h"

void zukRemoveFreakingPhiFunctions(Block root);
// The numbering of zukAddStupidLineNumbers and then the above, in one walk
// of the program: for a run that looks at nothing in between.  With
// fake_stores, each block's fake stores are dropped first
// (zukRemoveBlockFakeStores).
void zukNumberAndRemovePhis(Block root, bool fake_stores = false);
// The numbers handed out so far, for a numbering done a piece at a time.
struct LineCounts {
    int blocks = 0;
    int instructions = 0;
};
// The same for the blocks from root on, numbered after those `counts`
// says were numbered before, which it then counts too.
void zukNumberAndRemovePhis(Block root, bool fake_stores, LineCounts &counts);
