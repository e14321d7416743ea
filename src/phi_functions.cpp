// Phi functions (placeholder).
#include "phi_functions.h"

#include "scanner.h"

Block current_phi_block;
int current_path;
int current_depth;

Node MakePhi(Node *, Node *, Node *, int) { return nullptr; }
void CloseOutPhis(Block, Block, int) {}
void zukRemoveFreakingPhiFunctions(Block) {}
