// IR generation and the pass pipeline (placeholder).
#include "ir_generator.h"

#include "backends.h"
#include "scanner.h"

int optimize_level = 0;
int output_options = 7;
int debug_level = 0;
cpu_info_type cpu_info = {zukPPC, 1, 4, 4};
int entrypc;
Node GP, FP;
Node first_instruction;
Node current_instruction;
Type CSGintType, CSGlongType, CSGcharType, CSGshortType, CSGvoidType,
    CSGboolType;

Node add_instruction(Block, int, int, Node, Node, int) { return nullptr; }
void IRInit() { entrypc = -1; }
void CSGOpen() {}
Node CSGMakeConstNode(Node *, Type, int) { return nullptr; }
Node CSGMakePtrNode(Node *, Node *) { return nullptr; }
Node CSGMakeJumpNode(Node *, Block) { return nullptr; }
Node CSGMakeCallNode(Node *, const char *) { return nullptr; }
void zukMakeStupidDominatorTree(Block) {}
void zukFindUse(Node) {}
void zukRecalculateUse() {}
Node CSGOp1(int, Node *x) { return *x; }
Node CSGOp2(int, Node *x, Node *) { return *x; }
Node CSGRelation(int, Node *x, Node *) { return *x; }
Node CSGBracket(Node *x, Node *, int, Node *, Type *) { return *x; }
Node CSGField(Node *x, Node *, int, Type *) { return *x; }
Node CSGIndex(Node *, Node *y, int) { return *y; }
void CSGStore(Node *, Node *) {}
void CSGEntryPoint() { entrypc = 1; }
void CSGEnter(Node) {}
void CSGEndProc() {}
void CSGClose() {}
void CSGReturn(Node *) {}
void CSGParameter(Node *, Type, int) {}
void CSGCall(Node *) {}
void CSGIOCall(Node *, Node *) {}
void IRGenerate(Node, const char *) {}
void CSGPrepareValue(Node *) {}
