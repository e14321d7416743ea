// Common-subexpression elimination and fake-store removal.
#pragma once

#include "globals.h"

struct anchor_type {
    Node anchor[zukPhi + 1];  // chain heads indexed by opcode, zukNop .. zukPhi
};

// With drop_fake_stores, also does the work of zukRemoveFakeStores as it
// reads each block.
void zukEliminateCommonSubexpressions(anchor_type anchor, Block root,
                                      bool drop_fake_stores = false);
// The same without the progress line: for a caller that runs it on one
// procedure at a time and announces the stage once.
void zukRemoveCommonSubexpressions(anchor_type anchor, Block root,
                                   bool drop_fake_stores = false);
void zukActuallyEliminateCSE(anchor_type anchor, Block root);
int zukInstructionsAreEqual(Node x, Node y);
Node zukWhatAreWeLoading(Node x);
// Unlinks every value-less store of the program, or of one block.
void zukRemoveFakeStores();
void zukRemoveBlockFakeStores(Block b);
