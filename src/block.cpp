// The basic-block chain (placeholder).
#include "block.h"

#include "globals.h"
#include "scanner.h"

Block root_block;
Block current_block;
int block_num;

Block InsertBlock(Block *, int, int) { return nullptr; }
Block find_last_block(Block first, Block) { return first; }
void zukConnectBlocks() {}
