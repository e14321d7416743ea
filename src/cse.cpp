// Common-subexpression elimination (placeholder).
#include "cse.h"

#include <cstdio>

void zukEliminateCommonSubexpressions(anchor_type, Block) {
    printf("OPTIMIZING: Removing Common Subexpressions...\n");
}
void zukActuallyEliminateCSE(anchor_type, Block) {}
int zukInstructionsAreEqual(Node, Node) { return 0; }
Node zukWhatAreWeLoading(Node) { return nullptr; }
void zukRemoveFakeStores() {}
