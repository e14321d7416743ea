// Phi functions: collected at joins and loop heads while the parser reads
// the arms of a construct, closed out into phi instructions when the
// construct ends, and turned into moves before register allocation.
//
// SSA is built during parsing, so there is no dominance-frontier pass: the
// parser only makes two shapes of join (the block after an if, the head of
// a loop), and every phi function has exactly two operand cells, cell k
// holding the value that arrives on path k (current_path).
//
// Requires, while parsing: current_phi_block, current_path and
// current_depth kept by the parser for the innermost open construct.
// Phi removal requires the dominator tree's child lists and the jumps that
// zukConnectBlocks adds.
#include "phi_functions.h"
#include "phi_removal.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "arena.h"
#include "cse.h"
#include "scanner.h"

Block current_phi_block;
int current_path;
int current_depth;

namespace {

// A variable's pending records form a stack, innermost construct first:
// its symbol record holds the top, and each record's prev the record of
// the next construct out that has one.  The parser only adds to the
// innermost open construct's block and closes constructs from the inside
// out, so the record an assignment looks for is on top, or there is none
// for its block yet; and a block closed out takes its records off the top.
// A record's block and variable are its block and master.

// The record of var at block b, or null.
Node FindRecord(Node var, Block b) {
    for (Node r = SymbolOf(var)->pending_phi; r; r = r->prev)
        if (r->block == b) return r;
    return nullptr;
}

void PushRecord(Node var, Block b, Node record) {
    SymbolDesc *s = SymbolOf(var);
    record->block = b;
    record->master = var;
    record->prev = s->pending_phi;
    s->pending_phi = record;
}

// Takes the record off its variable's stack (from the top, as the parser
// closes constructs; from further down only when they were closed out of
// order).
void PopRecord(Node record) {
    Node *link = &record->master->symbol->pending_phi;
    while (*link && *link != record) link = &(*link)->prev;
    if (*link) *link = record->prev;
}

// Records and their cells die when their block is closed out: the phi
// instructions get copies of the cells.  The dead ones, linked through
// next, are what new records and cells are made of, so that the memory
// they take is that of the records pending at one time, not of all ever
// made.
Node dead_records;

Node NewNode() {
    if (Node n = dead_records) {
        dead_records = n->next;
        // Made in place: an assignment from a temporary would be cleared
        // on the stack and copied, and the copy stalls on those stores.
        return new (n) NodeDesc();
    }
    return ArenaNew<NodeDesc>("Improbably, we are out of memory");
}

void Recycle(Node n) {
    n->next = dead_records;
    dead_records = n;
}

int CellCount(Node record) {
    int n = 0;
    for (Node cell = record->y; cell; cell = cell->next) n++;
    return n;
}

// The phi instructions of a block's records and copies of the records'
// cells, in one piece of the instruction arena: the phis, then the cells.
// The phis go into the block in reverse record order (each at its start),
// so both parts are handed out from their ends: a walk of the block reads
// memory in order, and so does a walk of the phis' cells.
class PhiMemory {
  public:
    PhiMemory(size_t phis, size_t cells) : phis_left_(phis), cells_left_(cells) {
        size_t total = phis_left_ + cells_left_;
        if (total)
            phis_ = static_cast<Node>(instruction_arena.Alloc(
                total * sizeof(NodeDesc), "Improbably, we are out of memory"));
        cells_ = phis_ + phis_left_;
    }

    // A fresh node for the phi of `record`, the records being taken in
    // list order; its y is the first of the copies of the cells.
    Node PhiOf(Node record) {
        Node phi = new (&phis_[--phis_left_]) NodeDesc();
        cells_left_ -= CellCount(record);
        Node *link = &phi->y;
        Node copy = &cells_[cells_left_];
        for (Node cell = record->y; cell; cell = cell->next, copy++) {
            new (copy) NodeDesc(*cell);
            *link = copy;
            link = &copy->next;
        }
        return phi;
    }

  private:
    size_t phis_left_;
    size_t cells_left_;
    Node phis_ = nullptr;
    Node cells_ = nullptr;
};

// Cell number `path` of the list starting at `first`, appending missing
// cells whose x is `fill`.
Node CellAt(Node first, int path, Node fill) {
    Node cell = first;
    for (int k = 0; k < path; k++) {
        if (!cell->next) {
            cell->next = NewNode();
            cell->next->x = fill;
        }
        cell = cell->next;
    }
    return cell;
}

// The entry versions of a loop and the phi versions that replace them,
// found by address in a small open-addressed table: the renaming looks
// each operand up without reading the node it names, which lies anywhere
// in memory.  An entry made twice keeps the later version.
class LoopRenames {
  public:
    void Clear(size_t entries) {
        size_t size = 16;
        while (size < 2 * entries) size *= 2;
        slots_.assign(size, Slot{});
        mask_ = size - 1;
    }
    void Add(Node from, Node to) {
        Slot &s = SlotOf(from);
        s = Slot{from, to};
    }
    // The replacement of n, or null.
    Node Find(Node n) const {
        for (size_t i = Home(n);; i = (i + 1) & mask_) {
            if (slots_[i].from == n) return slots_[i].to;
            if (!slots_[i].from) return nullptr;
        }
    }

  private:
    struct Slot {
        Node from = nullptr;
        Node to = nullptr;
    };
    size_t Home(Node n) const {
        return (reinterpret_cast<uintptr_t>(n) >> 3) * 0x9E3779B97F4A7C15ULL >> 40 & mask_;
    }
    Slot &SlotOf(Node n) {
        size_t i = Home(n);
        while (slots_[i].from && slots_[i].from != n) i = (i + 1) & mask_;
        return slots_[i];
    }
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

LoopRenames loop_renames;

// Renames, after a loop has been closed, the uses of each entry version
// that the condition and body made before the head's phi functions
// existed.  In the head only x and y of its instructions change; in the
// blocks the head dominates also the cells of their phi instructions.
//
// The loop's blocks follow the head in layout up to its join (still
// empty here), and every one of them was made while the loop was read,
// with its immediate dominator inside the loop: each is dominated by the
// head.  Blocks are numbered as they are made, so a block whose immediate
// dominator is older than the head is not.
void RenameLoopUses(Block head, const LoopRenames &renames) {
    auto rename = [&renames](Node &slot) {
        if (!slot) return;
        if (Node to = renames.Find(slot)) slot = to;
    };
    for (Node i = head->first; i; i = i->next) {
        rename(i->x);
        rename(i->y);
    }
    // Operands change by hand here: the replacement index must not keep
    // the old users.
    zukForgetUses();
    Block join = LoopOf(head).join;
    for (Block b = head->link; b != join; b = b->link) {
        Block dom = b->rdom;
        if (!dom || (dom != head && dom->num < head->num)) continue;
        for (Node i = b->first; i; i = i->next) {
            if (i->op == zukPhi)
                for (Node cell = i->y; cell; cell = cell->next)
                    rename(cell->x);
            rename(i->x);
            rename(i->y);
        }
    }
}

}  // namespace

// Records that the version in *new_value arrives on `path` at
// current_phi_block for the variable in *parent.  The first record made
// for a variable remembers the version it had before the construct
// (*original_value), which also fills the cells of the paths before this
// one.
Node MakePhi(Node *parent, Node *original_value, Node *new_value, int path) {
    Node original = *original_value;
    if (!original || !original->master) zukError("IO\n");
    if (!current_phi_block) zukError("Null Block");

    Block b = current_phi_block;
    Node var = *parent;
    if (Node record = FindRecord(var, b)) {
        CellAt(record->y, path, nullptr)->x = *new_value;
        return record;
    }

    Node record = NewNode();
    record->name = var->name;
    record->op = zukPhi;
    if (original->mode == CSGInstr) zukError("WHAT?\n");
    record->x = original;
    record->y = NewNode();
    record->y->x = original;
    CellAt(record->y, path, record->x)->x = *new_value;

    if (b->phi_functions)
        b->phi_tail->next = record;
    else
        b->phi_functions = record;
    b->phi_tail = record;
    PushRecord(var, b, record);
    return record;
}

// Turns the pending records of `block` (a join or loop head whose
// construct has just been parsed) into phi instructions at its start.
// Each phi's version becomes its variable's current one (see
// CloseOutLoopPhis for the exception) and is handed on to the enclosing
// construct's block `parent` on `parent_path`.  For a
// loop head the entry versions used inside the loop are renamed to the
// phi versions.
void CloseOutPhis(Block block, Block parent, int parent_path) {
    CloseOutLoopPhis(block, parent, parent_path, {});
}

// The loop head's phi keeps the entry version and the back edge's; only
// what the loop hands on changes for a variable the condition assigns.
// The renaming maps entry versions, which are defined before the loop, so
// it never meets the condition's versions.
void CloseOutLoopPhis(Block block, Block parent, int parent_path,
                      const std::unordered_map<Node, Node> &exits) {
    // Every record gets its second cell, and is counted for the memory of
    // the phis.
    size_t records = 0, cells = 0;
    for (Node record = block->phi_functions; record; record = record->next) {
        record->y->mode = CSGPhi;
        if (!record->y->next) {
            record->y->next = NewNode();
            record->y->next->x = record->x;
        }
        records++;
        cells += CellCount(record);
    }
    bool loop = block->kind == blockWhileHead;
    if (loop) loop_renames.Clear(records);
    PhiMemory memory(records, cells);
    for (Node record = block->phi_functions; record;) {
        PopRecord(record);
        // A version (mode CSGVar) stands for its defining instruction; a
        // phi instruction has no master: look through it.
        Node entry = record->x->mode == CSGVar ? record->x->current : record->x;
        Node phi = memory.PhiOf(record);
        InsertInstructionAt(phi, block, Before, zukPhi, entry, phi->y);
        Node var = phi->x->master;
        if (!var && phi->x->x) var = phi->x->x->master;
        if (!var) zukError("IO\n");

        Node version = AddVersion(var);
        version->current = phi;
        version->master = var;

        phi->x = version;
        phi->xtype = CSGPhi;
        phi->ytype = CSGPhi;
        version->mode = CSGVar;

        // The version the construct leaves: the phi's, unless the loop's
        // condition assigned the variable after the phi.
        Node leaving = version;
        if (!exits.empty()) {
            auto exit = exits.find(var);
            if (exit != exits.end()) leaving = exit->second;
        }
        var->current = leaving;

        // The record's cells are copied: they are done with, and may make
        // the record the enclosing construct gets.
        for (Node cell = record->y; cell;) {
            Node next_cell = cell->next;
            Recycle(cell);
            cell = next_cell;
        }
        if (current_depth > 1) {
            Block saved_block = current_phi_block;
            int saved_path = current_path;
            current_phi_block = parent;
            current_path = parent_path;
            MakePhi(&var, &record->x, &leaving, parent_path);
            current_phi_block = saved_block;
            current_path = saved_path;
        }

        if (loop) loop_renames.Add(record->x, version);
        // The record is done with too: the block is closed.
        Node next = record->next;
        Recycle(record);
        record = next;
    }
    block->phi_functions = block->phi_tail = nullptr;
    if (loop && records) RenameLoopUses(block, loop_renames);

    // A store or call inside this construct also changes what code after
    // the enclosing construct may load: hand its fake stores on to the
    // enclosing construct's block.
    if (current_depth > 1 && parent) {
        for (Node i = block->first; i; i = i->next)
            if (i->op == zukStore && i->x == nullptr) {
                Node y = i->y && i->y->mode == CSGVar ? i->y->current : i->y;
                Node handed = InsertInstruction(parent, Before, zukStore, nullptr, y);
                if (i->y) handed->ytype = i->y->mode;
            }
    }
}

namespace {

// The block that ends the path from `start` to `target`: following the
// final branch first steps over whole nested constructs (a loop head's or
// condition block's branch leads past the construct).  Null when the path
// runs into a block without successors.
Block WalkToBranchInto(Block start, Block target) {
    for (Block b = start; b;) {
        if (b->branch == target) return b;
        b = b->branch ? b->branch : b->fail;
    }
    return nullptr;
}

}  // namespace

namespace {

// Only joins and loop heads have predecessors to put moves in: the phis
// of any other block are left alone, so its instructions need not be
// read.
bool HasMoves(Block b) { return b->kind == blockIfJoin || b->kind == blockWhileHead; }

// Leaves SSA form, and with `numbered` also numbers blocks and
// instructions on the same walk, after dropping each block's fake stores
// when `markers` says so.  The moves get the stamp `made` in mark; those
// of a loop's back edge land in a block the walk has yet to reach, which
// numbers around them: every move keeps number 0, as when the numbering
// came first.
void RemovePhis(Block root, bool numbered, bool markers, LineCounts &counts) {
    unsigned made = numbered ? NewNodeMark() : 0;
    int block_count = counts.blocks, instr_count = counts.instructions;
    // The phis of the blocks a few ahead are asked for early, so that
    // their reads overlap the work on the blocks before: the first phi
    // eight blocks ahead, the cells of all four blocks ahead.
    Block far = root, near = root;
    for (int k = 0; far && k < 8; k++, far = far->link)
        if ((numbered || HasMoves(far)) && far->first) __builtin_prefetch(far->first);
    for (int k = 0; near && k < 4; k++) near = near->link;
    for (Block b = root; b; b = b->link) {
        if (far) {
            if ((numbered || HasMoves(far)) && far->first) __builtin_prefetch(far->first);
            far = far->link;
        }
        if (near) {
            if (HasMoves(near))
                for (Node phi = near->first; phi && phi->op == zukPhi; phi = phi->next)
                    __builtin_prefetch(phi->y);
            near = near->link;
        }
        if (markers) zukRemoveBlockFakeStores(b);
        if (numbered) {
            b->num = ++block_count;
            for (Node i = b->first; i; i = i->next) {
                zukFetchAhead(i);
                if (i->mark != made) i->line_number = ++instr_count;
            }
        }
        if (!HasMoves(b)) continue;
        Node first = b->first;
        if (!first || first->op != zukPhi) continue;

        // The moves read the mode of every operand and version, which lie
        // anywhere in memory: asking for all of the block's at once lets
        // the reads overlap instead of waiting for each in turn.
        for (Node phi = first; phi && phi->op == zukPhi; phi = phi->next) {
            __builtin_prefetch(phi->x);
            for (Node cell = phi->y; cell; cell = cell->next) __builtin_prefetch(cell->x);
        }

        Block fall = nullptr;    // predecessor delivering cell 0
        Block taken = nullptr;   // predecessor delivering cell 1
        if (b->kind == blockIfJoin) {
            Block cond = b->rdom;
            // The condition's branch ends the last block of the condition,
            // which follows the block before it when a call intervened.
            while (cond && !cond->branch && cond->fail) cond = cond->fail;
            if (cond) {
                fall = WalkToBranchInto(cond->fail, b);
                if (!fall) fall = cond;
                taken = WalkToBranchInto(cond, b);
            }
        } else if (b->kind == blockWhileHead) {
            fall = b->rdom;
            taken = LoopOf(b).last;
            if (!taken) zukError("While NULL ERROR!\n");
        }
        // The moves go at the ends of these two.
        if (taken && taken->last) __builtin_prefetch(taken->last);
        if (fall && fall->last) __builtin_prefetch(fall->last);

        for (Node phi = first; phi && phi->op == zukPhi; phi = phi->next) {
            if (phi->deleted) continue;
            if (!taken) zukError("THEN block NULL");
            if (!fall) zukError("ELSE block NULL");
            if (!phi->y || !phi->y->next)
                zukError("Phi function without two operands");
            Node back = InsertInstruction(taken, BeforeLastBranch, zukMove, phi->y->next->x, phi->x);
            Node entry = InsertInstruction(fall, BeforeLastBranch, zukMove, phi->y->x, phi->x);
            back->mark = entry->mark = made;
            phi->deleted = 1;
        }
    }
    counts.blocks = block_count;
    counts.instructions = instr_count;
}

}  // namespace

// Leaves SSA form: each phi instruction becomes a move into its version at
// the end of each of its block's two predecessors (ahead of a final
// branch), and is marked deleted.  Requires the dominator-tree child lists
// and the jumps added by zukConnectBlocks, and the phis of each block at its
// start (the IR checker holds to it): the walk reads no instruction behind
// them.
void zukRemoveFreakingPhiFunctions(Block root) {
    LineCounts unused;
    RemovePhis(root, false, false, unused);
}

void zukNumberAndRemovePhis(Block root, bool fake_stores) {
    LineCounts counts;
    RemovePhis(root, true, fake_stores, counts);
}

void zukNumberAndRemovePhis(Block root, bool fake_stores, LineCounts &counts) {
    RemovePhis(root, true, fake_stores, counts);
}
