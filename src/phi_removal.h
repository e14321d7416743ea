// Leaving SSA form: each phi function becomes moves at the ends of its
// predecessor blocks.  Runs after numbering, before register allocation.
#pragma once

#include "globals.h"

void zukRemoveFreakingPhiFunctions(Block root);
