// Symbol lists and scopes (placeholder).
#include "node.h"

#include "globals.h"
#include "scanner.h"

Node globscope;
int current_level;

Node AddToList(Node *, const char *) { return nullptr; }
Node FindNode(Node *, const char *) { return nullptr; }
void InitObj(Node, int, Node, Type, int) {}
Node InsertNode(Node *, int, Type, const char *, int) { return nullptr; }
void zukReplaceNode(Node, Node) {}
