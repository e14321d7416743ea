// Uses of an instruction read from the users index (node.cpp) instead of
// a walk of the whole program.  The first -O3 pass that asks builds the
// index; from then on the passes keep it up to date (zukNoteUses after each
// operand they change by hand to an instruction), and most of them need the
// users of a handful of nodes.
#pragma once

#include <vector>

#include "globals.h"

// The live users of instruction n, each once: instructions linked into
// their block and not deleted that hold n in x or y (a phi: in a cell).
void zukLiveUsers(Node n, std::vector<Node> &out);

// The operand slots of live instructions that hold n, as a walk of the
// program would count them (each phi cell one).  Users whose mark is
// `skip` (when not 0) are left out.
int zukCountUses(Node n, unsigned skip = 0);

// Every use of `from` by a live instruction takes `to`: with kRetype the
// slot's type byte becomes to's mode, as zukReplaceNode sets it (without,
// it stays, as a walk that rewrites operands in place leaves it); with
// kDeletedToo the deleted instructions still in their blocks take it as
// well (the listings show their operands).
enum { kRetype = 1, kDeletedToo = 2 };
void zukRedirectUses(Node from, Node to, int flags);
