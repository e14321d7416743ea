// The basic-block chain.
//
// The chain through `link`/`prev` is the layout order: the order the back
// end emits blocks in and every whole-program walk follows.  `fail` and
// `branch` are the control-flow successors, `rdom` the immediate dominator;
// the parser sets those as it makes blocks.
#include "block.h"

#include <cstdlib>

#include "arena.h"
#include "globals.h"
#include "ir_generator.h"
#include "scanner.h"

Block root_block;
Block current_block;
int block_num;

// A new block right after *after in layout order; with *after null, the
// program's first block (also stored in root_block).
Block InsertBlock(Block *after, int kind, int level) {
    Block b = ArenaNew<BlockDesc>("Improbably, we are out of memory");
    Block p = *after;
    Block s = nullptr;
    if (p == nullptr) {
        *after = b;
        root_block = b;
    } else {
        s = p->link;
        p->link = b;
        if (s) s->prev = b;
    }
    b->kind = static_cast<char>(kind);
    b->level = level;
    b->prev = p;
    b->link = s;
    b->num = block_num++;
    return b;
}

// The block reached from `first` whose branch is `target` (the last block
// of a loop body, when `target` is the loop head).
Block find_last_block(Block first, Block target) {
    Block b = first;
    while (b->branch != target) {
        b = b->branch ? b->branch : b->fail;
        if (!b || (!b->branch && !b->fail)) zukError("I give up!\n");
    }
    return b;
}

// Adds the jumps the layout does not give: a block whose only successor is
// not the next block in the chain ends with a zukBr to it.
void zukConnectBlocks() {
    for (Block b = root_block; b; b = b->link) {
        if (b->fail && b->branch) {
            if (b->fail != b->link) zukError("Invalid Block!\n");
        } else if (b->fail && b->fail != b->link) {
            add_instruction(b, End, zukBr,
                            CSGMakeJumpNode(&globscope, b->fail), nullptr, 0);
        } else if (b->branch && b->branch != b->link) {
            add_instruction(b, End, zukBr,
                            CSGMakeJumpNode(&globscope, b->branch), nullptr,
                            0);
        }
    }
}
