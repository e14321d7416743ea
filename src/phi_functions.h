// Phi functions at joins while parsing, and their removal before
// register allocation.
#pragma once

#include "globals.h"

Node MakePhi(Node *parent, Node *original_value, Node *new_value, int path);
void CloseOutPhis(Block block, Block parent, int parent_path);
void zukRemoveFreakingPhiFunctions(Block root);
