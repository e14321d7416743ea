// SSA listing and dominator graph (placeholder).
#include "debug.h"

void zukAddStupidLineNumbers() {}
void zukDumpInstructions(FILE *) {}
void zukPrintDominatorTree(FILE *, Block) {}
