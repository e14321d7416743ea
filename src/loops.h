// The loops of the program as the parser builds them, for the loop passes.
#pragma once

#include <unordered_map>
#include <vector>

#include "globals.h"

// One while or for loop.  Its blocks are the layout run head .. latch:
// the parser inserts every block of a construct after the construct's
// current block, so nested constructs stay inside the run.  The preheader
// is the block before the head (its immediate dominator), which runs once
// each time the loop is entered and falls into the head only.
struct Loop {
    Block head;
    Block latch;      // last block of the body, branching back to head
    Block preheader;  // null when the shape is not the expected one
    Block entry;      // entry block of the procedure holding the loop
    int first;        // layout positions of head and latch
    int last;
};

// Each block in the chain gets its layout position in loop_pos, valid
// where its loop_stamp is the forest's stamp: a field read, not a map
// lookup, for every operand the loop passes judge.  Only the forest made
// last answers Contains.
struct LoopForest {
    std::vector<Loop> loops;  // inner loops before the loops holding them
    unsigned stamp = 0;

    bool Contains(const Loop &l, Block b) const {
        return b && b->loop_stamp == stamp && b->loop_pos >= l.first &&
               b->loop_pos <= l.last;
    }
};

LoopForest zukFindLoops();

// Moves instr from its block to the end of pre, ahead of a final branch.
void zukAppendToPreheader(Block pre, Node instr);

// Whether the value o stays the same through every iteration of l:
// constants, pointer nodes and base registers, values defined outside the
// loop, and the addresses of variables (see zukIsBaseAddress).
bool zukLoopInvariant(const LoopForest &f, const Loop &l, Node o);

// The address of a variable: its pointer node plus the global or frame
// base, and that plus constants (a field, a constant subscript).  It costs nothing where a load or store takes it as the
// displacement; moved out of a loop it would hold a register through the
// loop, so it stays where it is and users placed before the loop get a
// copy made there.
bool zukIsBaseAddress(Node o);

// o as a value defined before l: o itself, or for a base address inside
// the loop its copy at the end of the preheader (one per address, kept in
// copies).
Node zukBeforeLoop(const LoopForest &f, const Loop &l, Node o,
                   std::unordered_map<Node, Node> &copies);

// Makes instruction op x, y right after `where`, in its block.
Node zukInstructionAfter(Node where, int op, Node x, Node y);

// Calls visit on every operand slot of every live instruction (x and y)
// and phi (its cells' values), in layout order.  A template, not a
// std::function: it runs for every operand of the program, and the visit
// is then inlined instead of an indirect call each.
template <class Visit>
void zukForEachOperand(Visit visit) {
    for (Block b = root_block; b; b = b->link)
        for (Node i = b->first; i; i = i->next) {
            if (i->deleted) continue;
            if (i->op == zukPhi) {
                for (Node c = i->y; c; c = c->next) visit(c->x);
            } else {
                visit(i->x);
                visit(i->y);
            }
        }
}

// Replaces, in every live instruction and phi cell, each operand found in
// `map` by its value there, and tells the replacement index so.
void zukRedirectOperands(const std::unordered_map<Node, Node> &map);
