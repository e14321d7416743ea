// Register allocation (placeholder).
#include "register_allocate.h"

set_type *copy_set(set_type *) { return nullptr; }
void expand_sets(set_type **, liveset_type **, int) {}
void add_liveset_link(liveset_type **, set_type **, int, int) {}
int equalize_lengths(set_type **, set_type **) { return 0; }
set_type *union_set(set_type *, set_type *) { return nullptr; }
int set_member(set_type *, int, int) { return 0; }
void set_remove(set_type *, int) {}
void set_add(set_type **, liveset_type **, int) {}
void link_all_live(liveset_type **, set_type **, int, int) {}
void zukRegisterAllocate(Block, set_type **, liveset_type **, int *) {}
void zukRegisterAllocateBeginEnd(Block, Block, set_type **, liveset_type **,
                                 int *) {}
void zukRegisterAllocateAll(Block) {}
void zukColorMeStupid(liveset_type **, int *, int) {}
