// Diagnostic dumps: the numbering of blocks and instructions, the SSA
// listing (".ssa" before phi removal, ".ssa2" after) and the dominator
// tree in Graphviz form.  The listing text is compared by tests character
// for character, so every blank and tab here matters.
//
// Requires: the block chain with its instruction lists; the listings also
// the numbering done here, the graph the dominator tree's child lists.
#include "debug.h"

#include <charconv>
#include <unordered_map>
#include <utility>
#include <vector>

#include "opcodes.h"
#include "text_buffer.h"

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
// backwards, so a listing stays linear in the program's size.  Kept by
// position in the chain, which is the block's number (1, 2, ...) while
// the numbering holds: an index instead of a hash lookup per jump.
class FirstNumbers {
  public:
    FirstNumbers() {
        for (Block b = root_block; b; b = b->link) {
            if (b->num != static_cast<int>(chain_.size()) + 1) numbered_ = false;
            chain_.push_back({b, -1});
        }
        int after = -1;
        for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
            int own = OwnFirst(it->first);
            if (own != -2) after = own;
            it->second = after;
            if (!numbered_) by_block_[it->first] = after;
        }
    }

    int Of(Block b) const {
        size_t k = static_cast<size_t>(b->num) - 1;
        if (numbered_) {
            if (b->num > 0 && k < chain_.size() && chain_[k].first == b) return chain_[k].second;
        } else if (auto it = by_block_.find(b); it != by_block_.end()) {
            return it->second;
        }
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

    std::vector<std::pair<Block, int>> chain_;  // (block, its first number)
    bool numbered_ = true;                       // block k of the chain has num k + 1
    std::unordered_map<Block, int> by_block_;    // when it has not
};

const char *MasterName(Node n) {
    if (n->master) return n->master->name;
    return n->name;
}

int DefiningNumber(Node n) { return n->current ? n->current->line_number : 0; }

// The listing's text, written to `file` a megabyte at a time.
struct Listing {
    FILE *file;
    Text text;
    void WriteSome() {
        if (text.size() >= (1u << 20)) WriteAll();
    }
    void WriteAll() {
        if (text.size()) fwrite(text.data(), 1, text.size(), file);
        text.clear();
    }
};

// "%4i": v right-aligned in four columns.
void AddRightAligned(Text &t, int v) {
    char digits[12];
    char *end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    for (long pad = 4 - (end - digits); pad > 0; pad--) t.Add(' ');
    t.Add(digits, end - digits);
}

void WriteSizeSuffix(Text &t, int size) {
    switch (size) {
        case 1: t.Add("_b"); return;
        case 2: t.Add("_s"); return;
        case 4: t.Add("_w"); return;
        case 8: t.Add("_l"); return;
        default: t.Put<"_%i">(size); return;
    }
}

void WriteOpcode(Text &t, Node i) {
    switch (i->op) {
        case zukLoad:
        case zukStore:
            t.Add(OpName(i->op));
            WriteSizeSuffix(t, i->target_size);
            return;
        case zukPhi: {
            Node v = i->x;
            t.Put<"%s^%i = phi (">(v ? MasterName(v) : "", v ? DefiningNumber(v) : 0);
            for (Node cell = i->y; cell; cell = cell->next) {
                Node x = cell->x;
                if (cell->xtype == CSGInstr && x)
                    t.Put<" (%i) ">(x->line_number);
                else if (cell->xtype == CSGConst && x)
                    t.Put<" %s ">(MasterName(x));
                else if (x)
                    t.Put<" %s^%i ">(MasterName(x), DefiningNumber(x));
            }
            t.Add(')');
            return;
        }
        default:
            t.Add(OpName(i->op));
    }
}

// One operand column, chosen by the mode the operand had when the
// instruction was made.  `second` selects the y variants of the field and
// jump rules.
void WriteOperand(Text &t, Node n, int mode, bool second,
                  const FirstNumbers &firsts) {
    if (!n) return;
    switch (mode) {
        case CSGConst:
            t.Add(n->name);
            break;
        case CSGInstr:
            t.Put<"(%i)">(n->line_number);
            break;
        case CSGVar:
            t.Put<"%s^%i">(MasterName(n), DefiningNumber(n));
            break;
        case CSGPtr:
            t.Add(n->name[0] ? n->name + 1 : n->name);
            t.Add("base");
            break;
        case CSGFld:
            t.Add(n->name);
            if (second) t.Add("offs");
            break;
        case CSGJmp:
            if (n->jump_target)
                t.Put<"[%i]">(firsts.Of(n->jump_target));
            else if (second)
                t.Add("[-1]");
            else
                t.Add(n->name);
            break;
        case CSGPhi:
            break;
        default:
            t.Add(n->name);
    }
}

void WriteBlockRef(Text &t, const char *label, Block b) {
    t.Add(label);
    if (b)
        t.AddInt(b->num);
    else
        t.Add('-');
}

}  // namespace

// The listing of every block in layout order: a header with the block's
// links, then one line per instruction (see the column comments).
void zukDumpInstructions(FILE *file) {
    FirstNumbers firsts;
    Listing out{file, {}};
    Text &t = out.text;
    for (Block b = root_block; b; b = b->link) {
        t.Put<"*** block %i">(b->num);
        WriteBlockRef(t, "  fail ", b->fail);
        WriteBlockRef(t, "  branch ", b->branch);
        WriteBlockRef(t, "  rdom ", b->rdom);
        WriteBlockRef(t, "  dsc ", b->dsc);
        WriteBlockRef(t, "  next ", b->next);
        WriteBlockRef(t, "  link ", b->link);
        t.Add('\n');

        for (Node i = b->first; i; i = i->next) {
            t.Add("   instr ");
            AddRightAligned(t, i->line_number);
            t.Add(":  ");
            if (i->deleted) t.Add("***DELETED*** ");
            WriteOpcode(t, i);
            t.Add('\t');
            WriteOperand(t, i->x, i->xtype, false, firsts);
            t.Add('\t');
            WriteOperand(t, i->y, i->ytype, true, firsts);
            t.Add('\t');
            if (i->jump_target) t.Put<"[%i]\t">(firsts.Of(i->jump_target));
            const UseFields &u = ReadUseFields(i);
            if (u.use) t.Put<"use: %i ">(u.use->line_number);
            t.Add('\t');
            if (u.xLastUse) t.Put<"xlu: %i">(u.xLastUse->line_number);
            t.Add('\t');
            if (u.yLastUse) t.Put<"ylu: %i">(u.yLastUse->line_number);
            t.Add("\t\n");
            if (i == b->last) break;
        }
        out.WriteSome();
    }
    out.WriteAll();
}

// One "parent -> child;" line per dominator-tree edge below `block`, each
// followed by the child's subtree.  A straight run of calls makes the tree
// as deep as the program is long, so the walk keeps its own stack.
void zukPrintDominatorTree(FILE *file, Block block) {
    if (!block) return;
    Listing out{file, {}};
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
        out.text.Put<"%i -> %i;\n">(top.first->num, child->num);
        stack.emplace_back(child, child->dsc);
        out.WriteSome();
    }
    out.WriteAll();
}

// Every procedure's entry block has no immediate dominator and roots a
// tree of its own; no other block lacks one.
void zukPrintDominatorForest(FILE *file, Block first) {
    for (Block b = first; b; b = b->link)
        if (!b->rdom) zukPrintDominatorTree(file, b);
}
