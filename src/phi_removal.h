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
