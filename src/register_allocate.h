// Register allocation: bit sets, liveness and interference, colouring.
#pragma once

#include "globals.h"

struct set_type {
    int length32;  // number of 32-bit words
    int *set;
    // Which words may hold members, on two levels: bit w % 32 of held[w /
    // 32] for word w, and after those words of `held`, one bit for each of
    // them that is not zero.  Set when a member is added (by set_add, or
    // through a copy, union or growth) and cleared by the walk where it
    // finds a word empty.  So the walk of a large procedure visits the
    // words of its few live values, not every word of a set as long as the
    // procedure, at every definition and pairing.  Null in the rows of the
    // matrix.
    unsigned *held;
    // How many members and how many words not zero: kept by the
    // operations below, so that the walk counts its work without reading
    // every word.
    int members;
    int words_used;
};

struct liveset_rows;  // the interference rows of a large procedure

struct liveset_type {
    int length32;        // words per row; 32 * length32 rows
    set_type *liveset;   // the rows as bit sets; null in the sparse form
    liveset_rows *sparse;  // the rows as neighbour lists; null as bits
};

set_type *copy_set(set_type *set);
void expand_sets(set_type **set, liveset_type **liveset, int new_size);
void add_liveset_link(liveset_type **liveset, set_type **set, int node,
                      int link);
int equalize_lengths(set_type **set1, set_type **set2);
set_type *union_set(set_type *set1, set_type *set2);
int set_member(set_type *set, int n, int test);
void set_remove(set_type *set, int n);
void set_add(set_type **set, liveset_type **liveset, int n);
void link_all_live(liveset_type **liveset, set_type **set, int n, int m);

void zukRegisterAllocate(Block block, set_type **current_set,
                         liveset_type **liveset, int *max);
void zukRegisterAllocateBeginEnd(Block start_block, Block end_block,
                                 set_type **current_set,
                                 liveset_type **liveset, int *max);
void zukRegisterAllocateAll(Block root);
// The same without releasing the allocator's memory, for a caller that
// hands it the procedures one at a time: their walks reuse that memory,
// whose pages are present, instead of asking for fresh pages each.
void zukRegisterAllocateProcedures(Block root);
// The same for the one procedure whose blocks run from t to e in layout.
void zukRegisterAllocateProcedure(Block t, Block e);
// Gives back what the allocator keeps from one procedure to the next (its
// copy of the instructions): called after the last procedure, before the
// back end reaches the peak of memory.
void zukReleaseAllocatorMemory();
void zukColorMeStupid(liveset_type **liveset, int *reg_num, int num_sets);

// Makers and releasers for the two structures (zero-filled; `words` is
// the set's length, or the matrix's words per row with 32 * words rows).
// A matrix made here keeps all its rows in one block of words.
set_type *new_set(int words);
void free_set(set_type *set);
liveset_type *new_liveset(int words);
void free_liveset(liveset_type *liveset);

// Whether a and b interfere, in either form of the matrix.
bool liveset_linked(liveset_type *liveset, int a, int b);

// A matrix of up to this many rows is a bit matrix (n * n bits); above
// it every row is a sorted list of neighbours, or a bit row once the list
// would be larger, and a procedure's walk that starts in that form keeps
// the links to the values below a definition as runs of the walk instead
// (liveset_linked and colouring read both).  Tests lower it to run the
// sparse form on anything.
extern int liveset_dense_rows;
// The most bytes the sparse rows of one procedure may hold; beyond it the
// run ends with a message instead of growing without bound.
extern long long liveset_memory_limit;
// Formerly: whether a region walked again with the same live sets was
// skipped.  The walk now goes over every block once, so it has no effect.
extern bool liveness_reuse_walks;
// The most work (word operations and links) the liveness walk of one
// procedure may take; loops nested very deep reach it, and the run ends
// with a message rather than walking for hours.
extern long long liveness_work_limit;

// When set, called for every procedure after its liveness walk and before
// colouring: the procedure's first and last block, the matrix, the count
// of numbers and the node holding each number.  Tests judge the links.
extern void (*liveness_hook)(Block first, Block last, liveset_type *matrix,
                             int count, const Node *numbered);
