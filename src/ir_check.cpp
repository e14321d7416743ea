// Structural invariants of the IR, checked after every stage of the
// pipeline in the test build.  The stages rely on these without checking
// them; a pass that breaks one usually shows it only much later, as wrong
// code.
//
// What holds after parsing and after every later pass:
// - the layout chain from root_block is finite and its prev links mirror
//   link;
// - each block's list runs from first (no prev) to last (no next), every
//   prev mirrors next, and every instruction names its block;
// - phi instructions stand at the start of a join or loop head and have
//   two operand cells;
// - value-less stores (the kill markers) stand there too, among the phis:
//   their removal reads no further than that leading run;
// - a branch (conditional or br) is its block's last instruction, and a
//   conditional branch has a target;
// - a block with both successors falls through to its fail block;
// - no live instruction uses a deleted one.
#include "ir_check.h"

#include <string>
#include <unordered_set>

#include "globals.h"
#include "opcodes.h"
#include "scanner.h"

namespace {

std::string where;

[[noreturn]] void Violation(Block b, const std::string &what) {
    std::string msg = "IR check after " + where + ": " + what;
    if (b) msg += " (block " + std::to_string(b->num) + ")";
    zukError(msg.c_str());
}

bool DeletedInstr(Node n) { return n && n->mode == CSGInstr && n->deleted; }

void CheckInstructions(Block b) {
    if (!b->first != !b->last) Violation(b, "first and last disagree");
    if (b->first && b->first->prev) Violation(b, "first instruction has a prev");
    bool leading = true;  // still in the block's leading run of phis
    Node last = nullptr;
    for (Node i = b->first; i; i = i->next) {
        if (i->mode != CSGInstr) Violation(b, "list holds a non-instruction");
        if (i->block != b) Violation(b, "instruction names another block");
        if (i->next && i->next->prev != i) Violation(b, "prev does not mirror next");
        if (i->op == zukPhi) {
            if (!leading) Violation(b, "phi after other instructions");
            if (b->kind != blockIfJoin && b->kind != blockWhileHead)
                Violation(b, "phi outside a join or loop head");
            int cells = 0;
            for (Node c = i->y; c; c = c->next) cells++;
            if (cells != 2) Violation(b, "phi without exactly two cells");
        } else if (i->op == zukStore && !i->x) {
            // Fake stores stand among a head's phis until they are removed.
            if (!leading || (b->kind != blockIfJoin && b->kind != blockWhileHead))
                Violation(b, "value-less store outside the leading run of a join or loop head");
        } else {
            leading = false;
        }
        if (OpIsBranch(i->op) && i->next)
            Violation(b, "branch is not the last instruction");
        if (OpIsCondBranch(i->op) && !i->jump_target)
            Violation(b, "conditional branch without a target");
        if (!i->deleted) {
            if (i->op == zukPhi) {
                for (Node c = i->y; c; c = c->next)
                    if (DeletedInstr(c->x))
                        Violation(b, "phi uses a deleted instruction");
            } else if (DeletedInstr(i->x) || DeletedInstr(i->y)) {
                Violation(b, "live instruction uses a deleted one");
            }
        }
        last = i;
    }
    if (last != b->last) Violation(b, "last is not the end of the list");
}

}  // namespace

void zukCheckIR(const char *stage) {
    where = stage ? stage : "?";
    if (root_block && root_block->prev) Violation(root_block, "root has a prev");
    std::unordered_set<Block> seen;
    for (Block b = root_block; b; b = b->link) {
        if (!seen.insert(b).second) Violation(b, "layout chain loops");
        if (b->link && b->link->prev != b)
            Violation(b, "prev does not mirror link");
        if (b->fail && b->branch && b->fail != b->link)
            Violation(b, "two successors but fail is not the next block");
        CheckInstructions(b);
    }
}
