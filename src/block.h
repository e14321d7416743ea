// Basic blocks and the block chain.
#pragma once

#include "node.h"

struct BlockDesc {
    char kind;              // block kind (blockDefault ...)
    Block fail;             // successor reached by falling through
    Block branch;           // successor reached by the final branch
    Block rdom;             // immediate dominator
    Block dsc;              // first child in the dominator tree
    Block next;             // next sibling in the dominator tree
    Node first;             // first instruction
    Node last;              // last instruction
    Block link;             // next block in layout order
    Block prev;             // previous block in layout order
    int num;
    Node phi_functions;     // pending phi records
    Node vars;              // entry block of a procedure: the procedure's node
    int entry;              // 1 on the entry block of main
    int offset;
    int framesize;
    int level;
    int regs_used;
    int prototype;
};

Block InsertBlock(Block *after, int kind, int level);
Block find_last_block(Block first, Block target);
void zukConnectBlocks();
