// Instructions, shared nodes, operators, memory access, procedures and
// calls.
#pragma once

#include "globals.h"

// Instruction list and node makers.
Node add_instruction(Block our_block, int location, int instruction, Node x,
                     Node y, int no_extra_work);
void IRInit();
void CSGOpen();
Node CSGMakeConstNode(Node *x, Type typ, int val);
// While `on`, CSGMakeConstNode remembers its answers until the next call:
// the parser turns this on for the program it reads and calls it again
// wherever a declaration may cut constants off the symbol list (InitObj).
void CSGRememberConstants(bool on);
Node CSGMakePtrNode(Node *x, Node *point_to);
Node CSGMakeCallNode(Node *x, const char *name);
void zukMakeStupidDominatorTree(Block root);
void zukFindUse(Node source);
void zukRecalculateUse();
// zukAddStupidLineNumbers and zukRecalculateUse in one walk.
void zukNumberAndRecalculateUse();

// Operators and constant folding (operands are slots).
Node CSGOp1(int op, Node *x);
Node CSGOp2(int op, Node *x, Node *y);
Node CSGRelation(int op, Node *x, Node *y);
Node CSGBracket(Node *x, Node *y, int first, Node *old, Type *curr_type);

// Fields, indexing, loads and stores.
Node CSGField(Node *x, Node *y, int load, Type *curr_type);
Node CSGIndex(Node *x, Node *y, int load);
void CSGStore(Node *x, Node *y);

// Procedures, calls and built-in I/O.
void CSGEntryPoint();
void CSGEnter(Node proc);
void CSGEndProc();
void CSGClose();
void CSGReturn(Node *x);
void CSGParameter(Node *x, Type ftyp, int cls);
void CSGCall(Node *x);
void CSGIOCall(Node *x, Node *y);

// Prepares the operand in the slot as a value: a constant becomes its
// normalised constant node, a global scalar variable is loaded (with its
// own size), anything else is left as it is.
void CSGPrepareValue(Node *x);
