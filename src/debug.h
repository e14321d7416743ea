// Diagnostic dumps: the SSA listing and the dominator graph.
#pragma once

#include <cstdio>

#include "globals.h"

void zukAddStupidLineNumbers();
void zukDumpInstructions(FILE *file);
void zukPrintDominatorTree(FILE *file, Block block);
// The trees of every procedure, in layout (source) order.
void zukPrintDominatorForest(FILE *file, Block first);
