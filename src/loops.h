// The loops of the program as the parser builds them, for the loop passes.
#pragma once

#include <cstddef>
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

// What the instructions of a block inside a loop do, as the loop passes
// ask it of every loop holding the block: read once, when the forest is
// found, instead of once per loop and pass.  The passes between the first
// loop pass and the last add, move and delete only arithmetic, loads,
// moves and phis, which leaves calls and ways out as they were; what the
// stores write is as LICM found it (induction variables change the
// addresses of stores later).
enum : unsigned char {
    kBlockCalls = 1,        // a call
    kBlockCallsItself = 2,  // a call of the procedure holding the block
    // A store through an address of no known variable, or an instruction
    // other than arithmetic, loads, stores, moves, phis, output, branches
    // and calls: it may write anything.
    kBlockWritesAnything = 4,
    // Input, output, a parameter, a return or a halt: a way out of the
    // loop or a system call, which a loop on ctr cannot hold.
    kBlockLeaves = 8,
};

// Each block in the chain gets its layout position in loop_pos, valid
// where its loop_stamp is the forest's stamp: a field read, not a map
// lookup, for every operand the loop passes judge.  Only the forest made
// last answers Contains.
struct LoopForest {
    std::vector<Loop> loops;  // inner loops before the loops holding them
    // By layout position: the index in loops of the innermost loop that
    // holds the block, -1 for none.
    std::vector<int> innermost;
    // By layout position, for the blocks inside loops: the kBlock facts,
    // and the variables its stores write (known by zukWhatAreWeLoading),
    // objects[written[p]] .. objects[written[p + 1] - 1].
    std::vector<unsigned char> facts;
    std::vector<int> written;
    std::vector<Node> objects;
    unsigned stamp = 0;

    bool Contains(const Loop &l, Block b) const {
        return b && b->loop_stamp == stamp && b->loop_pos >= l.first &&
               b->loop_pos <= l.last;
    }
    int Innermost(Block b) const {
        return b && b->loop_stamp == stamp ? innermost[b->loop_pos] : -1;
    }
    // The loop headed by b, when b is a loop's head; else null.
    const Loop *HeadedBy(Block b) const {
        int k = Innermost(b);
        return k >= 0 && loops[k].head == b ? &loops[k] : nullptr;
    }
};

LoopForest zukFindLoops();

// For a pass that takes the loops in the forest's order: asks for what it
// reads first of the loops after loops[k] (their head and latch blocks,
// the head's first instruction), a few loops early, so that those records,
// seldom in the cache, arrive while the loops before them are worked on.
void zukFetchLoopsAhead(const LoopForest &f, std::size_t k);

// What a pass that reads every instruction anyway gets from the walk that
// finds the forest: each live instruction of the program, in layout order.
class InstructionVisitor {
  public:
    virtual void Visit(Node i) = 0;

  protected:
    ~InstructionVisitor() = default;
};

// The forest the loop passes share: found on the first call and kept
// while the passes that follow change no block's successors and add or
// remove no block (they move, add and delete instructions only); a pass
// that changes them calls zukForgetLoops, and the next call finds the
// loops again.  The test build checks the kept forest against a fresh one.
const LoopForest &zukLoopForest();
void zukForgetLoops();
// Finds and keeps the forest as zukLoopForest does (found again even when
// one is kept), handing each instruction to `visit` on the way: the walk
// of a pass that reads them all anyway finds the loops for the loop passes
// that come after it.  That pass may change instructions, but not what
// the forest says of them (calls, stores, ways out).  The same walk builds
// the users index when there is none (zukStartUsersIndex), so the pass
// keeps it as any pass after the index is built must.
const LoopForest &zukFindLoopsVisiting(InstructionVisitor &visit);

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
// copies).  Each copy made is appended to *made when given.
Node zukBeforeLoop(const LoopForest &f, const Loop &l, Node o,
                   std::unordered_map<Node, Node> &copies,
                   std::vector<Node> *made = nullptr);

// Makes instruction op x, y right after `where`, in its block.
Node zukInstructionAfter(Node where, int op, Node x, Node y);
