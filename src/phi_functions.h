// Phi functions at joins while parsing.  Their removal, a later stage,
// is declared in phi_removal.h so that the parser does not see it.
#pragma once

#include <unordered_map>

#include "globals.h"

Node MakePhi(Node *parent, Node *original_value, Node *new_value, int path);
void CloseOutPhis(Block block, Block parent, int parent_path);
// CloseOutPhis for a loop head whose condition assigns variables: each
// variable in `exits` (variable -> the version its last assignment in the
// condition made) leaves the loop with that version, since the loop ends
// after an evaluation of the condition.  It is the variable's current
// version afterwards and what the enclosing construct receives.
void CloseOutLoopPhis(Block head, Block parent, int parent_path,
                      const std::unordered_map<Node, Node> &exits);
