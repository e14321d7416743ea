// Basic blocks and the block chain.
#pragma once

#include "node.h"

// Field order matters for speed: the walks of the chain and of each
// block's instructions read the first fields, so they share a cache line;
// the char sits with an int, so that the record has hardly any padding.
struct BlockDesc {
    Node first;             // first instruction
    Node last;              // last instruction
    Block link;             // next block in layout order
    Block fail;             // successor reached by falling through
    Block branch;           // successor reached by the final branch
    int num;
    char kind;              // block kind (blockDefault ...)
    Block rdom;             // immediate dominator
    Block dsc;              // first child in the dominator tree
    Block next;             // next sibling in the dominator tree
    Block prev;             // previous block in layout order
    Node phi_functions;     // pending phi records
    Node phi_tail;          // the last of them, where the next is appended
    Node vars;              // entry block of a procedure: the procedure's node
    int entry;              // 1 on the entry block of main
    int offset;
    int framesize;
    int level;
    int regs_used;
    int prototype;
    unsigned cse_mark;      // the last CSE run that walked this block
    unsigned loop_stamp;    // the loop forest that set loop_pos (loops.h)
    unsigned use_walk;      // the use fields' serial of this block's procedure
    int loop_pos;
};

Block InsertBlock(Block *after, int kind, int level);
Block find_last_block(Block first, Block target);
void zukConnectBlocks();
// A loop as the parser lays it out, contiguous in layout from head up to
// join: the head, then (when the condition calls) the blocks after the
// calls up to cond, whose branch leaves for the join; the body from cond's
// fail to last, whose branch is the back edge to the head.  The blocks of
// the loop are those from head up to (not including) join, so loops nest
// exactly as these ranges do.
struct LoopShape {
    Block head, cond, body, last, join;
};
// The loop headed by `head`, a blockWhileHead.  Requires the successors
// the parser set; costs the length of the head and of the body's top
// level.  A head without a condition's branch gives only the head; the
// caller says what is missing.
LoopShape LoopOf(Block head);
// The jump node of target ("->" and its number), made once.
Node CSGMakeJumpNode(Node *x, Block target);

// The pass toolkit for instruction lists.  None of these does SSA
// bookkeeping: operands stay exactly as given.
//
// Links n into b: Before at the start, After behind the first
// instruction, End at the end, BeforeLastBranch ahead of a final branch
// (at the end when there is none).
void LinkInstruction(Block b, int location, Node n);
// Takes n out of its block's list; n keeps its fields.
void UnlinkInstruction(Node n);
// Takes n out of its block and links it into `to` at location.
void MoveInstruction(Node n, Block to, int location);
// A new instruction op x, y in b at location, noted as a user of its
// operands for zukReplaceNode.
Node InsertInstruction(Block b, int location, int op, Node x, Node y);
// InsertInstruction on n, a fresh node the caller placed (phis next to
// their cells).
Node InsertInstructionAt(Node n, Block b, int location, int op, Node x, Node y);
