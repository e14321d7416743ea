// The basic-block chain and the instruction lists of its blocks, with the
// few list operations every pass uses.
//
// The chain through `link`/`prev` is the layout order: the order the back
// end emits blocks in and every whole-program walk follows.  `fail` and
// `branch` are the control-flow successors, `rdom` the immediate dominator;
// the parser sets those as it makes blocks.  A block's instructions run
// from `first` to `last` through next/prev, each naming its block.
#include "block.h"

#include <cstdio>
#include <cstdlib>

#include "arena.h"
#include "globals.h"
#include "opcodes.h"
#include "scanner.h"

Block root_block;
Block current_block;
int block_num;

// Blocks have an arena of their own: every pass walks the chain, and
// blocks made one after another are read far faster than blocks spread
// among the symbols and phi cells of the record arena.
static Arena block_arena;

// A new block right after *after in layout order; with *after null, the
// program's first block (also stored in root_block).
Block InsertBlock(Block *after, int kind, int level) {
    Block b = block_arena.New<BlockDesc>("Improbably, we are out of memory");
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

LoopShape LoopOf(Block head) {
    LoopShape l;
    l.head = head;
    // A call ends its block with both successors on the next block; the
    // condition's branch is the first whose two successors differ.
    l.cond = head;
    while (l.cond && l.cond->branch == l.cond->fail) l.cond = l.cond->fail;
    if (!l.cond) return LoopShape{head, nullptr, nullptr, nullptr, nullptr};
    if (!l.cond->branch || !l.cond->fail) zukError("I give up!\n");
    l.join = l.cond->branch;
    l.body = l.cond->fail;
    l.last = find_last_block(l.body, head);
    return l;
}

// Adds the jumps the layout does not give: a block whose only successor is
// not the next block in the chain ends with a zukBr to it.
void zukConnectBlocks() {
    // The block's only successor when it is not the next block, which
    // needs the jump; else null.
    auto jump_target = [](Block b) -> Block {
        if (b->fail && b->branch) return nullptr;
        Block only = b->fail ? b->fail : b->branch;
        return only != b->link ? only : nullptr;
    };
    // The last instruction of the blocks a few ahead that get a jump is
    // asked for early, so that its read overlaps the work on the blocks
    // before.
    Block ahead = root_block;
    for (int k = 0; ahead && k < 8; k++, ahead = ahead->link)
        if (ahead->last && jump_target(ahead)) __builtin_prefetch(ahead->last);
    for (Block b = root_block; b; b = b->link) {
        if (ahead) {
            if (ahead->last && jump_target(ahead)) __builtin_prefetch(ahead->last);
            ahead = ahead->link;
        }
        if (b->fail && b->branch) {
            if (b->fail != b->link) zukError("Invalid Block!\n");
        } else if (Block target = jump_target(b)) {
            InsertInstruction(b, End, zukBr, CSGMakeJumpNode(&globscope, target), nullptr);
        }
    }
}

Node CSGMakeJumpNode(Node *, Block target) {
    Node j = FindNumbered(kNumberedJump, target->num);
    if (!j) {
        char name[32];
        snprintf(name, sizeof name, "->%i", target->num);
        // No source name can start with "->", so the name index and a
        // symbol record would be dead weight.
        j = AddNumbered(kNumberedJump, target->num, name);
        j->mode = CSGJmp;
    }
    j->jump_target = target;
    return j;
}

// ---------------------------------------------------------------------
// Instruction lists
// ---------------------------------------------------------------------

namespace {

// The block's last instruction.  `last` is kept by every insertion; the
// walk only covers links someone else made after it.
Node LastOf(Block b) {
    Node l = b->last ? b->last : b->first;
    while (l && l->next) l = l->next;
    return l;
}

}  // namespace

void LinkInstruction(Block b, int location, Node n) {
    Node first = b->first;
    if (first == nullptr) {
        b->first = b->last = n;
        return;
    }
    Node last = LastOf(b);
    if (location == Before) {
        n->next = first;
        first->prev = n;
        b->first = n;
    } else if (location == After) {
        n->prev = first;
        n->next = first->next;
        if (first->next) first->next->prev = n;
        first->next = n;
        if (last == first) last = n;
    } else if (location == BeforeLastBranch && OpIsBranch(last->op)) {
        n->next = last;
        n->prev = last->prev;
        if (last->prev)
            last->prev->next = n;
        else
            b->first = n;
        last->prev = n;
    } else {  // End, or BeforeLastBranch behind a non-branch
        n->prev = last;
        last->next = n;
        last = n;
    }
    b->last = last;
}

void UnlinkInstruction(Node n) {
    Block b = n->block;
    if (n->prev)
        n->prev->next = n->next;
    else
        b->first = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else
        b->last = n->prev;
    n->prev = n->next = nullptr;
}

void MoveInstruction(Node n, Block to, int location) {
    UnlinkInstruction(n);
    n->block = to;
    LinkInstruction(to, location, n);
}

Node InsertInstruction(Block b, int location, int op, Node x, Node y) {
    Node n = instruction_arena.New<NodeDesc>("Improbably, we are out of memory");
    return InsertInstructionAt(n, b, location, op, x, y);
}

Node InsertInstructionAt(Node n, Block b, int location, int op, Node x, Node y) {
    LinkInstruction(b, location, n);
    n->mode = CSGInstr;
    n->op = static_cast<signed char>(op);
    n->target_size = 4;
    n->reg = -1;
    n->ind = -1;
    n->x = x;
    if (x) n->xtype = x->mode;
    n->y = y;
    if (y) n->ytype = y->mode;
    n->type = CSGlongType;
    n->block = b;
    n->lev = 1;
    zukNoteUses(n);
    return n;
}
