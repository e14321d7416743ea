// Common-subexpression elimination (placeholder).
#include "cse.h"

#include <cstdio>

void zukEliminateCommonSubexpressions(anchor_type, Block) {
    printf("OPTIMIZING: Removing Common Subexpressions...\n");
}
void zukActuallyEliminateCSE(anchor_type, Block) {}
int zukInstructionsAreEqual(Node, Node) { return 0; }
Node zukWhatAreWeLoading(Node) { return nullptr; }
// Unlinks every value-less store: the kill markers add_instruction leaves
// at the heads of join blocks and loop heads are needed by nothing after
// common-subexpression elimination.
void zukRemoveFakeStores() {
    for (Block b = root_block; b; b = b->link) {
        Node i = b->first;
        while (i) {
            Node next = i->next;
            if (i->op == zukStore && i->x == nullptr) {
                if (i->prev)
                    i->prev->next = next;
                else
                    b->first = next;
                if (next)
                    next->prev = i->prev;
                else
                    b->last = i->prev;
            }
            i = next;
        }
    }
}
