// Diagnostic dumps: the numbering of blocks and instructions, the SSA
// listing (".ssa" before phi removal, ".ssa2" after) and the dominator
// tree in Graphviz form.  The listing text is compared by tests character
// for character, so every blank and tab here matters.
//
// Requires: the block chain with its instruction lists; the listings also
// the numbering done here, the graph the dominator tree's child lists.
#include "debug.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "opcodes.h"

// Blocks get 1, 2, ... in layout order; instructions, deleted or not, one
// running count over the whole program.  Done once: moves added later by
// phi removal keep number 0.
void zukAddStupidLineNumbers() {
    int block_count = 0;
    int instr_count = 0;
    for (Block b = root_block; b; b = b->link) {
        b->num = ++block_count;
        for (Node i = b->first; i; i = i->next) i->line_number = ++instr_count;
    }
}

namespace {

// "[n]" of a jump shows the first live instruction at or after the target
// block in layout.  Worked out once per dump from the end of the chain
// backwards, so a listing stays linear in the program's size.
class FirstNumbers {
  public:
    FirstNumbers() {
        std::vector<Block> chain;
        for (Block b = root_block; b; b = b->link) chain.push_back(b);
        int after = -1;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            int own = OwnFirst(*it);
            if (own != -2) after = own;
            first_[*it] = after;
        }
    }

    int Of(Block b) const {
        auto it = first_.find(b);
        if (it != first_.end()) return it->second;
        // A block outside the chain: search from it as the listing rule
        // says.
        for (; b; b = b->link) {
            int own = OwnFirst(b);
            if (own != -2) return own;
        }
        return -1;
    }

  private:
    // The number of b's first live instruction, or -2 when it has none.
    static int OwnFirst(Block b) {
        for (Node i = b->first; i; i = i->next)
            if (!i->deleted) return i->line_number;
        return -2;
    }

    std::unordered_map<Block, int> first_;
};

const char *MasterName(Node n) {
    if (n->master) return n->master->name;
    return n->name;
}

int DefiningNumber(Node n) { return n->current ? n->current->line_number : 0; }

const char *SizeSuffix(int size, char *buf, size_t len) {
    switch (size) {
        case 1: return "_b";
        case 2: return "_s";
        case 4: return "_w";
        case 8: return "_l";
        default: snprintf(buf, len, "_%i", size); return buf;
    }
}

void WriteOpcode(FILE *f, Node i) {
    char buf[16];
    switch (i->op) {
        case zukLoad:
        case zukStore:
            fprintf(f, "%s%s", OpName(i->op),
                    SizeSuffix(i->target_size, buf, sizeof buf));
            return;
        case zukPhi: {
            Node v = i->x;
            fprintf(f, "%s^%i = phi (", v ? MasterName(v) : "",
                    v ? DefiningNumber(v) : 0);
            for (Node cell = i->y; cell; cell = cell->next) {
                Node x = cell->x;
                if (cell->xtype == CSGInstr && x)
                    fprintf(f, " (%i) ", x->line_number);
                else if (cell->xtype == CSGConst && x)
                    fprintf(f, " %s ", MasterName(x));
                else if (x)
                    fprintf(f, " %s^%i ", MasterName(x), DefiningNumber(x));
            }
            fputs(")", f);
            return;
        }
        default:
            fputs(OpName(i->op), f);
    }
}

// One operand column, chosen by the mode the operand had when the
// instruction was made.  `second` selects the y variants of the field and
// jump rules.
void WriteOperand(FILE *f, Node n, int mode, bool second,
                  const FirstNumbers &firsts) {
    if (!n) return;
    switch (mode) {
        case CSGConst:
            fputs(n->name, f);
            break;
        case CSGInstr:
            fprintf(f, "(%i)", n->line_number);
            break;
        case CSGVar:
            fprintf(f, "%s^%i", MasterName(n), DefiningNumber(n));
            break;
        case CSGPtr:
            fputs(n->name[0] ? n->name + 1 : n->name, f);
            fputs("base", f);
            break;
        case CSGFld:
            fprintf(f, second ? "%soffs" : "%s", n->name);
            break;
        case CSGJmp:
            if (n->jump_target)
                fprintf(f, "[%i]", firsts.Of(n->jump_target));
            else if (second)
                fputs("[-1]", f);
            else
                fputs(n->name, f);
            break;
        case CSGPhi:
            break;
        default:
            fputs(n->name, f);
    }
}

void WriteBlockRef(FILE *f, const char *label, Block b) {
    if (b)
        fprintf(f, "%s%i", label, b->num);
    else
        fprintf(f, "%s-", label);
}

}  // namespace

// The listing of every block in layout order: a header with the block's
// links, then one line per instruction (see the column comments).
void zukDumpInstructions(FILE *file) {
    FirstNumbers firsts;
    for (Block b = root_block; b; b = b->link) {
        fprintf(file, "*** block %i", b->num);
        WriteBlockRef(file, "  fail ", b->fail);
        WriteBlockRef(file, "  branch ", b->branch);
        WriteBlockRef(file, "  rdom ", b->rdom);
        WriteBlockRef(file, "  dsc ", b->dsc);
        WriteBlockRef(file, "  next ", b->next);
        WriteBlockRef(file, "  link ", b->link);
        fputs("\n", file);

        for (Node i = b->first; i; i = i->next) {
            fprintf(file, "   instr %4i:  ", i->line_number);
            if (i->deleted) fputs("***DELETED*** ", file);
            WriteOpcode(file, i);
            fputs("\t", file);
            WriteOperand(file, i->x, i->xtype, false, firsts);
            fputs("\t", file);
            WriteOperand(file, i->y, i->ytype, true, firsts);
            fputs("\t", file);
            if (i->jump_target)
                fprintf(file, "[%i]\t", firsts.Of(i->jump_target));
            if (i->use) fprintf(file, "use: %i ", i->use->line_number);
            fputs("\t", file);
            if (i->xLastUse) fprintf(file, "xlu: %i", i->xLastUse->line_number);
            fputs("\t", file);
            if (i->yLastUse) fprintf(file, "ylu: %i", i->yLastUse->line_number);
            fputs("\t", file);
            fputs("\n", file);
            if (i == b->last) break;
        }
    }
}

// One "parent -> child;" line per dominator-tree edge below `block`, each
// followed by the child's subtree.  A straight run of calls makes the tree
// as deep as the program is long, so the walk keeps its own stack.
void zukPrintDominatorTree(FILE *file, Block block) {
    if (!block) return;
    std::vector<std::pair<Block, Block>> stack;  // (parent, next child)
    stack.emplace_back(block, block->dsc);
    while (!stack.empty()) {
        auto &top = stack.back();
        Block child = top.second;
        if (!child) {
            stack.pop_back();
            continue;
        }
        top.second = child->next;
        fprintf(file, "%i -> %i;\n", top.first->num, child->num);
        stack.emplace_back(child, child->dsc);
    }
}

// Every procedure's entry block has no immediate dominator and roots a
// tree of its own; no other block lacks one.
void zukPrintDominatorForest(FILE *file, Block first) {
    for (Block b = first; b; b = b->link)
        if (!b->rdom) zukPrintDominatorTree(file, b);
}
