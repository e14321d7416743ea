// Common-subexpression elimination and fake-store removal.
#pragma once

#include "globals.h"

struct anchor_type {
    Node anchor[zukPhi + 1];  // chain heads indexed by opcode, zukNop .. zukPhi
};

void zukEliminateCommonSubexpressions(anchor_type anchor, Block root);
void zukActuallyEliminateCSE(anchor_type anchor, Block root);
int zukInstructionsAreEqual(Node x, Node y);
Node zukWhatAreWeLoading(Node x);
// Unlinks every value-less store of the program, or of one block.
void zukRemoveFakeStores();
void zukRemoveBlockFakeStores(Block b);
