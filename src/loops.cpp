// Finding the loops: one walk of the layout chain with a stack of open
// loop heads.  A block that branches back to the innermost open head ends
// that loop.
#include "loops.h"

LoopForest zukFindLoops() {
    LoopForest f;
    std::vector<Block> open;
    int n = 0;
    Block entry = nullptr;
    for (Block b = root_block; b; b = b->link) {
        if (b->kind == blockProc) {
            open.clear();  // a procedure ends them all
            entry = b;
        }
        f.pos[b] = n++;
        if (b->kind == blockWhileHead) open.push_back(b);
        if (!open.empty() && b->branch == open.back()) {
            Block head = open.back();
            open.pop_back();
            Block pre = head->rdom;
            if (pre && (pre->fail != head || pre->branch)) pre = nullptr;
            f.loops.push_back(Loop{head, b, pre, entry, f.pos[head], f.pos[b]});
        }
    }
    return f;
}

void zukAppendToPreheader(Block pre, Node instr) {
    // Unlink from where it is.
    Block from = instr->block;
    if (instr->prev) instr->prev->next = instr->next;
    else from->first = instr->next;
    if (instr->next) instr->next->prev = instr->prev;
    else from->last = instr->prev;
    instr->prev = instr->next = nullptr;

    Node last = pre->last;
    bool branch = last && ((last->op >= zukBeq && last->op <= zukBge) ||
                           last->op == zukBr);
    if (!last) {
        pre->first = pre->last = instr;
    } else if (branch) {
        instr->next = last;
        instr->prev = last->prev;
        if (last->prev) last->prev->next = instr;
        else pre->first = instr;
        last->prev = instr;
    } else {
        instr->prev = last;
        last->next = instr;
        pre->last = instr;
    }
    instr->block = pre;
}
