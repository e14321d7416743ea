// The page that shows every pass.  Runs last: the stage hook copies the
// instruction lists after each stage (operands, modes, deleted flags and
// registers change in place, so the copy is the only record of what a
// stage saw), the back end's place hook says where each instruction's
// assembly begins, and the writer turns it all into one HTML file with its
// data as JSON and a small script that draws the chosen procedure.
//
// Values keep one identity across columns: the node that defines them (an
// instruction, or the initial version of a variable), so "(12)" in one
// column and "i^12" in another are the same value.  Instructions are
// numbered once by the pipeline; the page shows those numbers in every
// column, also in the ones taken before the numbering.
#include "html_page.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "backends.h"
#include "globals.h"
#include "pipeline.h"
#include "scanner.h"

// Keeps a record of the instruction lists while the compiler runs and later turns it into one HTML
// page. zukPageBegin empties the shared lists `stages` and `places`, takes the first snapshot and
// installs the two hooks that fill them. zukPageWrite then drives the rest in a fixed order:
// page::Build makes rows and columns, DrawGraphs adds the SVG drawings, and Write prints style,
// data and script. Snapshots hold node and block pointers, so the nodes and blocks must still
// exist when Build runs. The assembly must already be in its file by then, because recorded
// offsets are used to cut its text.
extern char **environ;

using page::Column;
using page::Procedure;
using page::Row;
using page::Segment;

namespace {

// One instruction as a stage left it.
struct Shot {
    // The node itself is not copied. Its name, line number and master are read when the page is
    // built, so what a stage may change and the page must show as it was has to be a field of
    // Shot.
    Node n;
    Node x, y;
    // Worked out when the snapshot is taken, because KeyOf reads the node's `current` link, which
    // is not kept here. Both stay null for a phi, whose operands are in the cells.
    Node xkey, ykey;  // the values the operands show (null: none)
    Block jump;
    signed char op, xtype, ytype;
    int deleted;
    int size;
    int reg;          // the colour of the value it defines, -1: none
    // Indexes and not pointers, since the cells vector may move its storage while the stage is
    // still being filled. The range is half open, and empty for anything but a phi.
    int cells_begin, cells_end;  // phi operands in Stage::cells
};

// A phi operand cell.
struct Cell {
    // The operand as linked in the phi's list, with its mode taken from the list record and not
    // from the node.
    Node node;
    Node key;
    signed char mode;
};

// A block's links as they stood at the snapshot. The number is not copied: it is read through b
// when the page is built.
struct BlockShot {
    Block b;
    Block fail, branch, rdom;
    int kind;
    // Half open: begin is the first instruction's index, end is one past the last, so an empty
    // block has begin == end.
    int begin, end;  // its instructions in Stage::instrs
};

// One snapshot. Blocks, instructions and phi cells lie in three flat vectors joined by index
// ranges, so a Shot or BlockShot can be read only together with the Stage it came from.
struct Stage {
    std::string name;
    std::vector<BlockShot> blocks;
    std::vector<Shot> instrs;
    std::vector<Cell> cells;
};

// In the order the stages ran, with the program as constructed at index 0. Build compares
// neighbours, so entry k - 1 has to be the state just before stage k.
std::vector<Stage> stages;

// A point in the assembly text. A block of kind blockProc marks where a procedure begins, an
// instruction marks where its own text begins, and an entry with neither marks the end of the
// procedures.
struct Place {
    Block block;
    Node instr;
    long offset;
};
// Readers move through this list with a cursor that goes forward, so offsets must not decrease
// from one entry to the next.
std::vector<Place> places;

// A version points to a variable other than itself as its master. A variable that is its own
// master, or has none, does not count.
bool IsVersion(Node n) {
    return n->master && n->master != n && n->master->mode == CSGVar;
}

// The value an operand shows: an instruction is its own value, a version
// is the value of the instruction that defines it; an initial version,
// defined by the placeholder, is a value of its own.
Node KeyOf(Node n, int mode) {
    // The key is what ties columns together. If version i was defined by instruction 12, the key
    // is node 12, the same key that the operand "(12)" gets, so a click on either lights both.
    if (!n) return nullptr;
    if (mode == CSGInstr) return n;
    if (mode == CSGVar || IsVersion(n)) {
        if (IsVersion(n) && n->current && n->current != first_instruction)
            return n->current;
        // A plain variable, or a version with no defining instruction besides the placeholder, is
        // its own key. VersionText recognises this case by key == n and writes "^0".
        return n;
    }
    // Constants, registers, fields and the like carry no value. The null key becomes value number
    // -1, which the page draws as plain text.
    return nullptr;
}

// Its signature is that of pipeline_hook, which calls it with the stage's name. It reads the lists
// from root_block on and changes nothing in them.
void TakeSnapshot(const char *name) {
    stages.emplace_back();
    Stage &s = stages.back();
    s.name = name;
    for (Block b = root_block; b; b = b->link) {
        // The end index is not known yet. It is set once the block's instructions have been
        // appended.
        BlockShot bs{b, b->fail, b->branch, b->rdom, b->kind,
                     (int)s.instrs.size(), 0};
        for (Node i = b->first; i; i = i->next) {
            Shot sh{};
            sh.n = i;
            sh.x = i->x;
            sh.y = i->y;
            sh.op = i->op;
            sh.xtype = i->xtype;
            sh.ytype = i->ytype;
            sh.jump = i->jump_target;
            sh.deleted = i->deleted;
            sh.size = i->target_size;
            // A move or phi defines a version, which holds the colour.
            sh.reg = i->reg;
            // A move writes its y operand and a phi its x operand, so that is where the colour is
            // looked up when the instruction has none itself.
            Node defined = i->op == zukMove ? i->y : i->op == zukPhi ? i->x : nullptr;
            if (sh.reg < 0 && defined) sh.reg = defined->reg;
            sh.cells_begin = sh.cells_end = (int)s.cells.size();
            if (i->op == zukPhi) {
                // For a phi, y heads a list of records, one per operand, each holding its operand
                // in x. Records without an operand are left out, so a cell's position need not be
                // its path number.
                for (Node c = i->y; c; c = c->next)
                    if (c->x) s.cells.push_back({c->x, KeyOf(c->x, c->xtype), c->xtype});
                sh.cells_end = (int)s.cells.size();
            } else {
                sh.xkey = KeyOf(i->x, i->xtype);
                sh.ykey = KeyOf(i->y, i->ytype);
            }
            s.instrs.push_back(sh);
            // The block ends at b->last, whatever that instruction's next link holds.
            if (i == b->last) break;
        }
        bs.end = (int)s.instrs.size();
        s.blocks.push_back(bs);
    }
}

// Installed as the back end's place hook. The offset is used later as a byte position in the
// assembly file.
void NotePlace(BlockDesc *block, NodeDesc *instr, long offset) {
    places.push_back({block, instr, offset});
}

const char *KindName(int kind) {
    // Indexed by block kind, so the order must follow the enum. A kind added behind
    // blockReturnProc needs a name here and a new upper bound in the test below, else it shows as
    // "?".
    static const char *const names[] = {"", "If", "Then", "Else", "IfJoin",
                                        "WhileHead", "WhileBody", "WhileJoin",
                                        "Proc", "Return"};
    return kind >= 0 && kind <= blockReturnProc ? names[kind] : "?";
}

const char *OpName(int op) {
    static const char *const names[] = {
        "nop",   "neg",    "add",    "sub",   "mul",   "div",  "mod",
        "adda",  "lshift", "rshift", "and",   "or",    "xor",  "not",
        "bnot",  "load",   "store",  "move",  "param", "beq",  "bneq",
        "blt",   "ble",    "bgt",    "bge",   "bsr",   "br",   "ret",
        "return", "read",  "write",  "wrl",   "count", "bdnz", "phi",
        "end"};
    // Stops the build when an opcode is added without a name. It compares the count alone, so the
    // order of the names must be kept equal to the enum by hand.
    static_assert(sizeof names / sizeof names[0] == zukHCF + 1);
    return op >= 0 && op <= zukHCF ? names[op] : "?";
}

// Builds the page's rows; owns the value numbering.
class Builder {
  public:
    // Numbers are given out in order of first request: the first key gets 0, the next new one 1,
    // and a repeated key gets its old number back. One Builder must serve the whole page, or equal
    // values would differ between columns.
    int ValueId(Node key) {
        if (!key) return -1;
        auto [it, fresh] = ids_.try_emplace(key, (int)ids_.size());
        return it->second;
    }

    // The number an instruction shows: the pipeline's, or for one made
    // or dropped outside the numbering a mark of the page's own.
    std::string Label(Node n) {
        // Numbered instructions show the number the pipeline gave them. The others are counted
        // from 1 in order of appearance, as "~1", "~2", and keep that mark in every column.
        if (n->line_number > 0) return std::to_string(n->line_number);
        auto [it, fresh] = unnumbered_.try_emplace(n, (int)unnumbered_.size() + 1);
        return "~" + std::to_string(it->second);
    }

    // The name comes from the master variable, the number from the defining instruction: variable
    // i with key instruction 12 gives "i^12", and with itself or nothing as key "i^0".
    std::string VersionText(Node n, Node key) {
        const char *var = n->master ? n->master->name : n->name;
        if (!key || key == n) return std::string(var) + "^0";
        return std::string(var) + "^" + Label(key);
    }

    // Operand text after the listing's rules, with the value it shows.
    Segment Operand(Node n, int mode, Node key, bool second) {
        Segment s;
        s.value = ValueId(key);
        // The order of the tests matters. An instruction operand shows its number before anything
        // else is looked at, and a version is recognised by its master even when the mode is not
        // CSGVar.
        if (mode == CSGInstr) {
            s.text = "(" + Label(n) + ")";
        } else if (mode == CSGVar || IsVersion(n)) {
            s.text = VersionText(n, key);
        } else if (mode == CSGPtr) {
            // Drops the first character of the pointer's name and appends "base", so "^g" shows as
            // "gbase". An empty name has nothing to drop.
            s.text = std::string(n->name[0] ? n->name + 1 : n->name) + "base";
        } else if (mode == CSGFld) {
            s.text = std::string(n->name) + (second ? "offs" : "");
        } else if (mode == CSGJmp) {
            // The target is read from the node now, not from the snapshot. InstrRow adds the
            // snapshot's own jump separately.
            s.text = n->jump_target ? "B" + std::to_string(n->jump_target->num) : n->name;
        } else {
            s.text = n->name;
        }
        return s;
    }

    // `st` must be the stage that `sh` was taken in, because a phi's operands are found by index
    // in that stage's cells. A row for a dropped instruction therefore gets the previous stage.
    Row InstrRow(const Stage &st, const Shot &sh, int state) {
        Row r;
        r.state = state;
        // The row carries the value its instruction defines, so clicking anywhere on it outside an
        // operand lights that value's uses too.
        r.value = ValueId(sh.n);
        r.src = Src(sh.n);
        r.segs.push_back({Label(sh.n), r.value});
        r.segs.push_back({": ", -1});
        if (sh.op == zukPhi) {
            // The phi itself is passed as the key, so phi 12 of variable i reads "i^12 = phi ("
            // and the name links to the same value as the row's number.
            Node v = sh.x;
            if (v) r.segs.push_back({VersionText(v, sh.n), r.value});
            r.segs.push_back({" = phi (", -1});
            for (int c = sh.cells_begin; c < sh.cells_end; c++) {
                const Cell &cell = st.cells[c];
                r.segs.push_back({" ", -1});
                // A constant operand is written as the name of its master if it has one, else its
                // own, and with value -1, so it cannot be clicked.
                if (cell.mode == CSGConst)
                    r.segs.push_back({cell.node->master ? cell.node->master->name
                                                        : cell.node->name, -1});
                else
                    r.segs.push_back(Operand(cell.node, cell.mode, cell.key, false));
            }
            r.segs.push_back({" )", -1});
        } else {
            std::string op = OpName(sh.op);
            if (sh.op == zukLoad || sh.op == zukStore) {
                // The access width in bytes becomes a suffix: a load of 4 bytes is "load_w", of 8
                // "load_l". Any other size is spelled out, so 16 gives "load_16".
                switch (sh.size) {
                    case 1: op += "_b"; break;
                    case 2: op += "_s"; break;
                    case 4: op += "_w"; break;
                    case 8: op += "_l"; break;
                    default: op += "_" + std::to_string(sh.size);
                }
            }
            r.segs.push_back({op, -1});
            if (sh.x) {
                r.segs.push_back({" ", -1});
                r.segs.push_back(Operand(sh.x, sh.xtype, sh.xkey, false));
            }
            if (sh.y) {
                r.segs.push_back({" ", -1});
                r.segs.push_back(Operand(sh.y, sh.ytype, sh.ykey, true));
            }
            if (sh.jump)
                r.segs.push_back({" -> B" + std::to_string(sh.jump->num), -1});
        }
        // Colours are allocator numbers, not machine registers. zukPPCColourRegister translates
        // them, and a negative answer means the colour has no register, so it is shown as a spill
        // under its own number.
        if (sh.reg >= 0) {
            int machine = zukPPCColourRegister(sh.reg);
            r.segs.push_back({machine >= 0 ? "  => r" + std::to_string(machine)
                                           : "  => spill " + std::to_string(sh.reg),
                              -1});
        }
        return r;
    }

    // Joins the parts that exist, for example "B3 WhileHead  fall B4  branch B6  idom B2". It
    // needs no value numbers, hence static.
    static Row HeaderRow(const BlockShot &bs) {
        Row r;
        r.state = Row::kHeader;
        std::string t = "B" + std::to_string(bs.b->num);
        if (bs.kind != blockDefault) t += std::string(" ") + KindName(bs.kind);
        if (bs.fail) t += "  fall B" + std::to_string(bs.fail->num);
        if (bs.branch) t += "  branch B" + std::to_string(bs.branch->num);
        if (bs.rdom) t += "  idom B" + std::to_string(bs.rdom->num);
        r.segs.push_back({t, -1});
        return r;
    }

    // Source lines: an instruction made after parsing (a move of phi
    // removal, the end of main) takes the line of the instruction before
    // it in the first stage that shows it.
    void ResolveLines() {
        // Must run before the first row is made, since Src answers from the table filled here.
        // try_emplace makes the first stage that shows an instruction decide, and later stages
        // read that line back.
        for (const Stage &st : stages) {
            int last = 0;
            for (const Shot &sh : st.instrs) {
                auto [it, fresh] = src_.try_emplace(sh.n, SourceLine(sh.n));
                if (fresh && it->second == 0) it->second = last;
                last = it->second;
            }
        }
    }

    // An instruction found in no snapshot falls back to its own recorded line.
    int Src(Node n) const {
        auto it = src_.find(n);
        return it == src_.end() ? SourceLine(n) : it->second;
    }

  private:
    // Shared by all stages, procedures and the assembly, which makes a value number unique over
    // the whole page.
    std::unordered_map<Node, int> ids_;
    std::unordered_map<Node, int> unnumbered_;
    std::unordered_map<Node, int> src_;
};

// The blocks of each procedure in a stage: index ranges into
// Stage::blocks, keyed by the procedure's entry block.
std::unordered_map<Block, std::pair<int, int>> ProcRanges(const Stage &st) {
    // For block kinds Proc, If, Return, Proc, Return the result is {0,3} for the first entry and
    // {3,5} for the second. Blocks of one procedure must be adjacent in layout order.
    std::unordered_map<Block, std::pair<int, int>> ranges;
    Block entry = nullptr;
    for (int i = 0; i < (int)st.blocks.size(); i++) {
        const BlockShot &bs = st.blocks[i];
        // The first block opens a range even when it is not of kind blockProc, so each block
        // belongs to some range. Build picks its entries by the same rule.
        if (bs.kind == blockProc || !entry) {
            entry = bs.b;
            ranges[entry] = {i, i};
        }
        ranges[entry].second = i + 1;
    }
    return ranges;
}

// The column of stage k for the procedure whose blocks are
// `range` in that stage (and `prev_range` in stage k-1).  Instructions the
// stage dropped from the lists stay visible, struck through, after the
// instruction that came before them.
Column StageColumn(Builder &bld, int k, std::pair<int, int> range,
                   const std::pair<int, int> *prev_range,
                   const std::vector<std::unordered_map<Node, int>> &where) {
    const Stage &st = stages[k];
    Column col;
    col.title = st.name;
    // The comparison is with the stage directly before, even when that one got no column of its
    // own.
    const Stage *prev = k > 0 ? &stages[k - 1] : nullptr;

    // Dropped instructions, by the surviving instruction or block they
    // followed (null: the procedure's start).
    std::unordered_map<const void *, std::vector<const Shot *>> dropped;
    // A block that the stage removed is not in this set and cannot serve as an anchor. Its lost
    // instructions attach to the last surviving block or instruction before it.
    std::unordered_set<Block> blocks_here;
    for (int b = range.first; b < range.second; b++) blocks_here.insert(st.blocks[b].b);
    if (prev && prev_range) {
        const void *anchor = nullptr;
        for (int b = prev_range->first; b < prev_range->second; b++) {
            const BlockShot &bs = prev->blocks[b];
            if (blocks_here.count(bs.b)) anchor = bs.b;
            for (int i = bs.begin; i < bs.end; i++) {
                const Shot &sh = prev->instrs[i];
                // If stage k - 1 had 10, 11, 12, 13 and stage k keeps 10 and 13, both 11 and 12
                // are filed under 10 in their old order. An instruction already marked deleted was
                // struck through earlier and is not shown again.
                if (where[k].count(sh.n))
                    anchor = sh.n;
                else if (!sh.deleted)
                    dropped[anchor].push_back(&sh);
            }
        }
    }
    // The rows are built from the previous stage's snapshot, the last one that has these
    // instructions and their phi operands.
    auto emit_dropped = [&](const void *anchor) {
        auto it = dropped.find(anchor);
        if (it == dropped.end()) return;
        for (const Shot *sh : it->second)
            col.rows.push_back(bld.InstrRow(*prev, *sh, Row::kDeletedHere));
    };

    // Instructions with no survivor before them come out ahead of the first block header.
    emit_dropped(nullptr);
    for (int b = range.first; b < range.second; b++) {
        const BlockShot &bs = st.blocks[b];
        col.rows.push_back(Builder::HeaderRow(bs));
        emit_dropped(bs.b);
        for (int i = bs.begin; i < bs.end; i++) {
            const Shot &sh = st.instrs[i];
            int state = Row::kLive;
            // The same instruction one stage earlier, found by its node. Null means that it is new
            // or that this is the first stage.
            const Shot *before = nullptr;
            if (prev) {
                auto it = where[k - 1].find(sh.n);
                if (it != where[k - 1].end()) before = &prev->instrs[it->second];
            }
            // A deleted flag set by this stage shows as removed here. If the flag was set in the
            // previous snapshot too, the row is shown as removed before. Nothing counts as new in
            // the first stage, which has no predecessor.
            if (sh.deleted)
                state = before && before->deleted ? Row::kDeletedBefore : Row::kDeletedHere;
            else if (prev && !before)
                state = Row::kNew;
            col.rows.push_back(bld.InstrRow(st, sh, state));
            emit_dropped(sh.n);
        }
    }
    return col;
}

// Phi operands are compared by content, cell by cell, and not by their index ranges: a phi earlier
// in the list that lost an operand shifts the indexes of all later ones without changing them.
bool SameShot(const Stage &a, const Shot &s, const Stage &b, const Shot &t) {
    if (s.n != t.n || s.x != t.x || s.y != t.y || s.xkey != t.xkey || s.ykey != t.ykey ||
        s.jump != t.jump || s.op != t.op || s.xtype != t.xtype || s.ytype != t.ytype ||
        s.deleted != t.deleted || s.size != t.size || s.reg != t.reg ||
        s.cells_end - s.cells_begin != t.cells_end - t.cells_begin)
        return false;
    for (int c = 0; c < s.cells_end - s.cells_begin; c++) {
        const Cell &x = a.cells[s.cells_begin + c], &y = b.cells[t.cells_begin + c];
        if (x.node != y.node || x.key != y.key || x.mode != y.mode) return false;
    }
    return true;
}

// Whether stage k left anything the page shows different from stage k-1.
bool Changed(size_t k) {
    // k must be at least 1. The sizes are compared first, so the loops below can pair entries by
    // index without running past either vector.
    const Stage &a = stages[k - 1], &b = stages[k];
    if (a.blocks.size() != b.blocks.size() || a.instrs.size() != b.instrs.size()) return true;
    for (size_t i = 0; i < a.blocks.size(); i++) {
        const BlockShot &x = a.blocks[i], &y = b.blocks[i];
        if (x.b != y.b || x.fail != y.fail || x.branch != y.branch || x.rdom != y.rdom ||
            x.kind != y.kind || x.begin != y.begin || x.end != y.end)
            return true;
    }
    for (size_t i = 0; i < a.instrs.size(); i++)
        if (!SameShot(a, a.instrs[i], b, b.instrs[i])) return true;
    return false;
}

// A null name or a file that cannot be opened gives an empty text, which callers treat as nothing
// to show. Binary mode keeps byte offsets equal to those the back end reported.
std::string ReadFile(const char *name) {
    std::string text;
    FILE *f = name ? fopen(name, "rb") : nullptr;
    if (!f) return text;
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    fclose(f);
    return text;
}

// A newline ends a line and does not start another: "a\nb\n" gives two lines, while "a\n\nb" gives
// three with an empty one between.
std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// The assembly rows from offset `from` to `to`: each line belongs to the
// instruction whose text it is part of, block headers and prologues to
// none.
Column AsmColumn(Builder &bld, const std::string &text, long from, long to,
                 size_t &place) {
    // `place` is the caller's cursor into `places`. It stays where this procedure ended, so the
    // list is walked once for all procedures together.
    Column col;
    col.title = "assembly";
    Node owner = nullptr;
    long pos = from;
    while (pos < to) {
        long end = (long)text.find('\n', pos);
        if (end < 0 || end > to) end = to;
        // The owner is the last place at or before the start of the line. With places at 100 and
        // 130, a line starting at 120 belongs to the first and one starting at 130 to the second.
        // A place without an instruction clears the owner.
        for (; place < places.size() && places[place].offset <= pos; place++)
            owner = places[place].instr;
        Row r;
        if (owner) {
            r.value = bld.ValueId(owner);
            r.src = bld.Src(owner);
        }
        r.segs.push_back({text.substr(pos, end - pos), -1});
        col.rows.push_back(r);
        pos = end + 1;
    }
    return col;
}

// Procedures with more blocks than this get no graph. Their empty cfg_dot is what the later steps
// test, so no separate flag is needed.
const size_t kMaxDrawnBlocks = 300;

void Graphs(Procedure &p, const Stage &st, std::pair<int, int> range) {
    if ((size_t)(range.second - range.first) > kMaxDrawnBlocks) return;
    std::string cfg = "digraph cfg {\nnode [shape=box,fontname=\"monospace\",fontsize=10];\n";
    std::string dom = "digraph dom {\nnode [shape=box,fontname=\"monospace\",fontsize=10];\n";
    for (int b = range.first; b < range.second; b++) {
        const BlockShot &bs = st.blocks[b];
        std::string id = "b" + std::to_string(bs.b->num);
        // Node names are built from block numbers, which must therefore differ within a procedure.
        // The doubled backslash leaves a \n in the text, which dot itself turns into a line break
        // in the label.
        std::string node = id + " [label=\"B" + std::to_string(bs.b->num) +
                           (bs.kind != blockDefault ? std::string("\\n") + KindName(bs.kind) : "") +
                           "\"];\n";
        cfg += node;
        dom += node;
        // Solid edges are the fall-through, dashed ones the branch. In the other graph the edge
        // runs from rdom to the block, and a block without one becomes a root.
        if (bs.fail) cfg += id + " -> b" + std::to_string(bs.fail->num) + ";\n";
        if (bs.branch)
            cfg += id + " -> b" + std::to_string(bs.branch->num) + " [style=dashed];\n";
        if (bs.rdom) dom += "b" + std::to_string(bs.rdom->num) + " -> " + id + ";\n";
    }
    p.cfg_dot = cfg + "}\n";
    p.dom_dot = dom + "}\n";
}

}  // namespace

// To be called once the instruction lists exist and before the first stage runs, so that
// "construction" is stage 0. Clearing both lists drops whatever an earlier page collected.
void zukPageBegin() {
    stages.clear();
    places.clear();
    TakeSnapshot("construction");
    pipeline_hook = TakeSnapshot;
    zukAsmPlaceHook = NotePlace;
}

namespace page {

std::string Row::Text() const {
    std::string t;
    for (const Segment &s : segs) t += s.text;
    return t;
}

// Works from the collected snapshots and the two files. Without snapshots it returns a page that
// holds the source lines and no procedures.
Page Build(const char *source_file, const char *asm_file) {
    Page pg;
    pg.source = SplitLines(ReadFile(source_file));
    if (stages.empty()) return pg;
    Builder bld;
    bld.ResolveLines();

    // For each stage, the index of every instruction in it. StageColumn uses these maps to tell in
    // one lookup whether a node survived or is new.
    std::vector<std::unordered_map<Node, int>> where(stages.size());
    std::vector<std::unordered_map<Block, std::pair<int, int>>> ranges;
    for (size_t k = 0; k < stages.size(); k++) {
        for (int i = 0; i < (int)stages[k].instrs.size(); i++)
            where[k].emplace(stages[k].instrs[i].n, i);
        ranges.push_back(ProcRanges(stages[k]));
    }

    // A column for the IR as built and for each stage that changed it,
    // but the last: that one writes the assembly, which has its own.
    std::vector<bool> shown(stages.size());
    // With four stages where stage 2 equals stage 1, columns are made for 0 and 1, stage 2 is
    // named as unchanged, and stage 3, the last, is neither shown nor named.
    for (size_t k = 0; k < stages.size(); k++) {
        shown[k] = k == 0 || (k + 1 < stages.size() && Changed(k));
        if (k > 0 && !shown[k] && k + 1 < stages.size())
            pg.unchanged += (pg.unchanged.empty() ? "" : ", ") + stages[k].name;
    }

    // Procedures in the order of the last stage.
    const Stage &last = stages.back();
    std::string asm_text = ReadFile(asm_file);
    std::unordered_map<Block, long> asm_start;
    long asm_end = -1;
    for (const Place &p : places) {
        // emplace keeps the first place noted for an entry block, so later instructions of that
        // block do not move the procedure's start.
        if (p.block && p.block->kind == blockProc) asm_start.emplace(p.block, p.offset);
        if (!p.block && !p.instr) asm_end = p.offset;
    }
    std::vector<Block> entries;
    for (const BlockShot &bs : last.blocks)
        if (bs.kind == blockProc || entries.empty()) entries.push_back(bs.b);

    size_t place = 0;
    long asm_first = -1;
    int line_end = 0;
    for (size_t e = 0; e < entries.size(); e++) {
        Block entry = entries[e];
        Procedure p;
        p.name = entry->vars ? entry->vars->name : "(no procedure)";
        // Column 0 is reserved for the source and filled further down, when the procedure's last
        // line is known. The page's script relies on the source being first.
        p.columns.push_back(Column{"source", {}});
        const std::pair<int, int> *prev_range = nullptr;
        int max_line = 0;
        for (size_t k = 0; k < stages.size(); k++) {
            auto it = ranges[k].find(entry);
            if (!shown[k] || it == ranges[k].end()) continue;
            p.columns.push_back(StageColumn(bld, (int)k, it->second, prev_range, where));
            // Stages skipped as unchanged had the same blocks at the same indexes, so the range of
            // the last shown stage also fits the snapshot directly before the next shown one.
            prev_range = &it->second;
            for (const Row &r : p.columns.back().rows) max_line = std::max(max_line, r.src);
        }
        auto start = asm_start.find(entry);
        if (start != asm_start.end()) {
            // The text ends where the next procedure starts, else at the end mark, else at the end
            // of the file. The result is then limited to the text that was actually read.
            long to = e + 1 < entries.size() && asm_start.count(entries[e + 1])
                          ? asm_start[entries[e + 1]]
                          : (asm_end >= 0 ? asm_end : (long)asm_text.size());
            to = std::min(to, (long)asm_text.size());
            if (asm_first < 0) asm_first = start->second;
            while (place < places.size() && places[place].offset < start->second) place++;
            p.columns.push_back(AsmColumn(bld, asm_text, start->second, to, place));
        }
        p.first_line = line_end + 1;
        p.last_line = e + 1 == entries.size() ? (int)pg.source.size()
                                               : std::max(max_line, p.first_line);
        // Keeps the index below inside the source. With an unreadable source file the last line
        // becomes 0 and the loop adds no rows.
        p.last_line = std::min(p.last_line, (int)pg.source.size());
        line_end = std::max(line_end, p.last_line);
        for (int l = p.first_line; l <= p.last_line; l++) {
            Row r;
            r.src = l;
            r.segs.push_back({pg.source[l - 1], -1});
            p.columns[0].rows.push_back(r);
        }
        Graphs(p, last, ranges.back()[entry]);
        pg.procs.push_back(std::move(p));
    }
    if (asm_first > 0) pg.other_asm = asm_text.substr(0, asm_first);
    // The bound on asm_end matters: substr throws when its start lies beyond the end of the
    // string, as it would with a missing or shorter assembly file.
    if (asm_end >= 0 && asm_end <= (long)asm_text.size()) pg.other_asm += asm_text.substr(asm_end);
    return pg;
}

}  // namespace page

namespace {

// The directory entry of `tool` on PATH, or empty.
std::string FindOnPath(const char *tool) {
    const char *path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t pos = 0;
    // The <= lets a trailing colon count: "/bin:" yields "/bin" and then an empty entry, which
    // stands for the current directory.
    while (pos <= dirs.size()) {
        size_t end = dirs.find(':', pos);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(pos, end - pos);
        if (dir.empty()) dir = ".";
        std::string full = dir + "/" + tool;
        struct stat st;
        // Directories can pass the execute test as well, so the entry must also be a regular file.
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0)
            return full;
        pos = end + 1;
    }
    return "";
}

// Runs dot on `input`, leaving the SVG documents in `output`.  Its
// messages go nowhere: the page says when it failed.
bool RunDot(const std::string &dot, const std::string &input, const std::string &output) {
    // With -o, dot keeps only the last graph; on its output it writes all.
    std::vector<std::string> args = {dot, "-Tsvg", input};
    // The pointers refer to the strings in args, which must stay unchanged until the process is
    // started. posix_spawn expects the list to end in a null pointer.
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes into the result file. There is no O_CREAT, so the file must exist
    // already; TempName has created it.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    fflush(stdout);
    pid_t pid;
    int err = posix_spawn(&pid, dot.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return false;
    int st = 0;
    // A signal can interrupt the wait, which is then repeated. Any other error counts as a failed
    // run.
    while (waitpid(pid, &st, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// mkstemps replaces the six X characters in place and creates the file, so the name is taken from
// then on. The caller has to remove it. An empty result means no file was made.
std::string TempName(const char *suffix) {
    std::string name = std::string(P_tmpdir) + "/radur-page-XXXXXX" + suffix;
    int fd = mkstemps(name.data(), (int)strlen(suffix));
    if (fd < 0) return "";
    close(fd);
    return name;
}

}  // namespace

namespace page {

// A page without any graph text returns at once and leaves no note. In every other failing case
// the reader gets a note in place of the drawings.
void DrawGraphs(Page &pg) {
    std::string input;
    for (const Procedure &p : pg.procs) input += p.cfg_dot + p.dom_dot;
    if (input.empty()) return;
    std::string dot = FindOnPath("dot");
    if (dot.empty()) {
        pg.graph_note = "Graphviz dot is not installed: no graphs.";
        return;
    }
    std::string in = TempName(".dot"), out = TempName(".svg");
    bool ok = false;
    if (!in.empty() && !out.empty()) {
        FILE *f = fopen(in.c_str(), "w");
        if (f) {
            ok = fwrite(input.data(), 1, input.size(), f) == input.size();
            // Buffered data may reach the disk as late as fclose, so its result counts too. It
            // stands first in the expression so that the file is closed even after a short write.
            ok = fclose(f) == 0 && ok;
        }
        ok = ok && RunDot(dot, in, out);
    }
    // Read before the temporary files are removed. Both are removed whether dot succeeded or not.
    std::string svg = ok ? ReadFile(out.c_str()) : "";
    if (!in.empty()) unlink(in.c_str());
    if (!out.empty()) unlink(out.c_str());
    if (!ok) {
        pg.graph_note = "Graphviz dot failed: no graphs.";
        return;
    }
    // One <svg> document per graph, in the order of the input.
    size_t pos = 0;
    // Cuts out the next document from `pos` and moves behind it; 6 is the length of the closing
    // tag. When none is left it returns an empty string, so the remaining procedures get no
    // drawing.
    auto next_svg = [&]() {
        size_t begin = svg.find("<svg", pos);
        size_t end = begin == std::string::npos ? begin : svg.find("</svg>", begin);
        if (end == std::string::npos) return std::string();
        pos = end + 6;
        return svg.substr(begin, pos - begin);
    };
    for (Procedure &p : pg.procs) {
        // Such a procedure added nothing to the input. Skipping it keeps documents and procedures
        // in step, two for each: first the control-flow graph, then the dominator tree.
        if (p.cfg_dot.empty()) continue;
        p.cfg_svg = next_svg();
        p.dom_svg = next_svg();
    }
}

std::string JsonString(const std::string &s) {
    std::string out = "\"";
    char buf[8];
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        // A well-formed UTF-8 sequence passes as it is.
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        // A sequence cut off by the end of the string fails the length test, and its bytes are
        // escaped one at a time.
        if (c >= 0x80 && len > 0 && i + len <= s.size()) {
            bool ok = true;
            for (int k = 1; k < len; k++)
                if (((unsigned char)s[i + k] & 0xC0) != 0x80) ok = false;
            unsigned char c1 = len > 1 ? s[i + 1] : 0;
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) ||
                (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
                ok = false;  // overlong, surrogate or beyond U+10FFFF
            if (ok) {
                out.append(s, i, len);
                i += len;
                continue;
            }
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += (char)c;
        } else if (c < 0x20 || c >= 0x7F || c == '<' || c == '>' || c == '&') {
            snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += (char)c;
        }
        i++;
    }
    return out + "\"";
}

namespace {

// A row becomes [state, value, source line, pieces...]. The pieces "12" (value 5), ": ", "add", "
// ", "(7)" (value 3) are written as [5,"12"],": add ",[3,"(7)"]: neighbours without a value merge
// into one string, which shrinks the page.
void PutRow(std::string &out, const Row &r) {
    out += "[" + std::to_string(r.state) + "," + std::to_string(r.value) + "," +
           std::to_string(r.src);
    std::string plain;
    auto flush_plain = [&]() {
        if (plain.empty()) return;
        out += "," + JsonString(plain);
        plain.clear();
    };
    for (const Segment &s : r.segs) {
        if (s.value < 0) {
            plain += s.text;
            continue;
        }
        // Pending plain text goes out first, or it would land behind the value it precedes.
        flush_plain();
        out += ",[" + std::to_string(s.value) + "," + JsonString(s.text) + "]";
    }
    flush_plain();
    out += "]";
}

// The key names are a contract with kScript, which reads the same ones. "big" is derived from the
// empty cfg_dot that Graphs leaves for a procedure over the block limit.
std::string PageData(const Page &pg) {
    std::string out = "{\"title\":" + JsonString(pg.title) +
                      ",\"unchanged\":" + JsonString(pg.unchanged) +
                      ",\"note\":" + JsonString(pg.graph_note) +
                      ",\"other\":" + JsonString(pg.other_asm) + ",\"procs\":[";
    for (size_t p = 0; p < pg.procs.size(); p++) {
        const Procedure &proc = pg.procs[p];
        if (p) out += ",\n";
        out += "{\"name\":" + JsonString(proc.name) + ",\"cfg\":" + JsonString(proc.cfg_svg) +
               ",\"dom\":" + JsonString(proc.dom_svg) + ",\"big\":" +
               (proc.cfg_dot.empty() ? "true" : "false") + ",\"cols\":[";
        for (size_t c = 0; c < proc.columns.size(); c++) {
            const Column &col = proc.columns[c];
            if (c) out += ",\n";
            out += "{\"t\":" + JsonString(col.title) + ",\"r\":[";
            for (size_t r = 0; r < col.rows.size(); r++) {
                if (r) out += ",";
                PutRow(out, col.rows[r]);
            }
            out += "]}";
        }
        out += "]}";
    }
    return out + "]}";
}

// The classes s1 to s4 are the numbers of Row's states, as PutRow writes them. The row height of
// 15px must equal ROW in the script, which uses it to reserve space for chunks not laid out yet.
const char *const kStyle = R"CSS(
body { margin: 0; font: 13px sans-serif; color: #222; background: #fafafa; }
header { padding: 6px 10px; background: #234; color: #fff; display: flex; gap: 14px; align-items: center; flex-wrap: wrap; }
header h1 { font-size: 15px; margin: 0; }
header select { font-size: 13px; }
header .help { color: #cde; font-size: 12px; }
#cols { display: flex; align-items: stretch; overflow-x: auto; height: 68vh; border-bottom: 1px solid #999; }
.col { flex: 0 0 auto; min-width: 12em; max-width: 34em; display: flex; flex-direction: column; border-right: 1px solid #bbb; background: #fff; }
.col > h2 { margin: 0; font-size: 12px; padding: 3px 6px; background: #dde4ec; cursor: pointer; white-space: nowrap; user-select: none; }
.col > h2::before { content: "\25be  "; }
.col.collapsed { min-width: 1.6em; max-width: 1.6em; }
.col.collapsed > h2 { writing-mode: vertical-rl; height: 100%; }
.col.collapsed > h2::before { content: "\25b8  "; }
.col.collapsed > .body { display: none; }
.body { position: relative; overflow: auto; flex: 1; font: 12px monospace; white-space: pre; }
.r { padding: 0 6px; cursor: default; height: 15px; line-height: 15px; }
.chunk { content-visibility: auto; }
.r.s4 { background: #eef1f5; color: #456; font-weight: bold; }
.r.s1 { text-decoration: line-through; color: #b00; background: #fff0f0; }
.r.s2 { text-decoration: line-through; color: #aaa; }
.r.s3 { background: #effbe9; }
.v { color: #05a; cursor: pointer; }
.v:hover { text-decoration: underline; }
.src .r { cursor: pointer; }
.src .r::before { content: attr(data-s); display: inline-block; width: 3.5em; color: #999; }
.hl { background: #ffe35c !important; color: #000; }
.r.hl, .r.hs { background: #fff3b0; }
.r.hs { background: #d6ecff; }
.r.hd { outline: 1px solid #e0a800; }
#graphs { display: flex; gap: 20px; padding: 8px; overflow: auto; }
#graphs > div { flex: 0 0 auto; }
#graphs h3 { font-size: 12px; margin: 0 0 4px; }
#note { padding: 4px 10px; color: #a40; }
#unchanged { padding: 2px 10px; color: #555; font-size: 12px; }
details { padding: 4px 10px; }
details pre { font-size: 12px; max-height: 20em; overflow: auto; background: #fff; }
)CSS";

// Runs once when the browser reaches it: parses the data, fills the procedure list and shows
// "main", or the first procedure if there is none. Choosing another redraws all columns, while
// folded ones are remembered by title.
const char *const kScript = R"JS(
"use strict";
const D = JSON.parse(document.getElementById("page-data").textContent);
const colsEl = document.getElementById("cols");
const pick = document.getElementById("proc");
const collapsed = new Set();
const CHUNK = 100, ROW = 15;  // rows a chunk, pixels a row
let lit = [];

function esc(s) {
  return s.replace(/[&<>"]/g, c => ({"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;"})[c]);
}

function rowHtml(r, isSource) {
  let h = '<div class="r s' + r[0] + '"';
  if (r[1] >= 0 && !isSource) h += ' data-v="' + r[1] + '"';
  if (r[2] > 0) h += ' data-s="' + r[2] + '"';
  h += ">";
  for (let i = 3; i < r.length; i++) {
    const s = r[i];
    if (typeof s === "string") h += esc(s);
    else h += '<span class="v" data-v="' + s[0] + '">' + esc(s[1]) + "</span>";
  }
  return h + "</div>";
}

// Columns are drawn in chunks of rows that the browser lays out only when
// they scroll into view, so a long procedure opens at once.
function show(index) {
  const p = D.procs[index];
  let h = "";
  p.cols.forEach((c, i) => {
    const isSource = i === 0, isAsm = c.t === "assembly";
    const kind = isSource ? "src" : isAsm ? "asm" : "ir";
    h += '<div class="col ' + kind + (collapsed.has(c.t) ? " collapsed" : "") +
         '" data-col="' + esc(c.t) + '"><h2 title="click to fold">' + esc(c.t) +
         '</h2><div class="body">';
    const parts = [];
    for (let k = 0; k < c.r.length; k += CHUNK) {
      const n = Math.min(CHUNK, c.r.length - k);
      parts.push('<div class="chunk" style="contain-intrinsic-size: auto ' + n * ROW + 'px">');
      for (let j = k; j < k + n; j++) parts.push(rowHtml(c.r[j], isSource));
      parts.push("</div>");
    }
    h += parts.join("") + "</div></div>";
  });
  colsEl.innerHTML = h;
  lit = [];
  const g = document.getElementById("graphs");
  if (p.big) g.innerHTML = "<p>Too many blocks to draw.</p>";
  else if (!p.cfg) g.innerHTML = "";
  else g.innerHTML = "<div><h3>control-flow graph (dashed: branch taken)</h3>" + p.cfg +
                     "</div><div><h3>dominator tree</h3>" + p.dom + "</div>";
}

// Looked up when clicked: cheaper than an index built for every drawing.
const byValue = v => colsEl.querySelectorAll('[data-v="' + v + '"]');
const byLine = s => colsEl.querySelectorAll('[data-s="' + s + '"]');

function clear() {
  for (const [el, cls] of lit) el.classList.remove(cls);
  lit = [];
}

function light(els, cls) {
  const seen = new Set();
  for (const el of els) {
    el.classList.add(cls);
    lit.push([el, cls]);
    // Scroll each column to its first hit, never the page sideways.
    const body = el.closest(".body");
    if (body && !seen.has(body)) {
      seen.add(body);
      const top = (el.closest(".r") || el).offsetTop;
      if (top < body.scrollTop || top > body.scrollTop + body.clientHeight - 2 * ROW)
        body.scrollTop = Math.max(0, top - body.clientHeight / 3);
    }
  }
}

colsEl.addEventListener("click", ev => {
  const head = ev.target.closest("h2");
  if (head) {
    const col = head.parentElement;
    col.classList.toggle("collapsed");
    if (col.classList.contains("collapsed")) collapsed.add(col.dataset.col);
    else collapsed.delete(col.dataset.col);
    return;
  }
  const v = ev.target.closest("[data-v]");
  const row = ev.target.closest(".r");
  clear();
  if (v && v.classList.contains("v")) {
    const els = byValue(v.dataset.v);
    light(els, "hl");
    for (const el of els) if (el.parentElement.firstElementChild === el && el.parentElement.classList.contains("r")) {
      el.parentElement.classList.add("hd");
      lit.push([el.parentElement, "hd"]);
    }
  } else if (row && row.dataset.s && row.closest(".src")) {
    light(byLine(row.dataset.s), "hs");
  } else if (row && row.dataset.v) {
    light(byValue(row.dataset.v), "hl");
  }
});

D.procs.forEach((p, i) => {
  const o = document.createElement("option");
  o.value = i;
  o.textContent = p.name;
  pick.appendChild(o);
});
pick.addEventListener("change", () => show(+pick.value));
document.getElementById("note").textContent = D.note;
if (D.unchanged)
  document.getElementById("unchanged").textContent = "Stages that changed nothing shown here: " + D.unchanged + ".";
document.title = "radur: " + D.title;
document.querySelector("header h1").textContent = "radur: " + D.title;
document.getElementById("other").textContent = D.other;
const start = D.procs.findIndex(p => p.name === "main");
pick.value = start >= 0 ? start : 0;
if (D.procs.length) show(+pick.value);
)JS";

}  // namespace

// The order of the parts matters. The script looks up elements and data as soon as it runs, so
// both must stand before it.
void Write(FILE *f, const Page &pg) {
    fputs("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n", f);
    fputs("<title>radur: every pass</title>\n", f);
    // The style sheet contains percent signs, so it is passed as an argument and not as the
    // format.
    fprintf(f, "<style>%s</style>\n</head><body>\n", kStyle);
    fputs("<header><h1>radur: every pass</h1><label>procedure <select id=\"proc\"></select></label>"
          "<span class=\"help\">Click a value to see it and its uses in every column; click a "
          "source line to see what came from it; click a column title to fold it. Struck "
          "through in red: removed by that column's stage; green: new there.</span></header>\n",
          f);
    fputs("<div id=\"unchanged\"></div>\n<div id=\"cols\"></div>\n<div id=\"note\"></div>\n<div id=\"graphs\"></div>\n", f);
    fputs("<details><summary>assembly outside the procedures (code library, data)</summary>"
          "<pre id=\"other\"></pre></details>\n",
          f);
    // With this type the browser does not execute the content; the script fetches it as text by
    // its id.
    fputs("<script type=\"application/json\" id=\"page-data\">", f);
    std::string data = PageData(pg);
    fwrite(data.data(), 1, data.size(), f);
    fputs("</script>\n<script>", f);
    fputs(kScript, f);
    fputs("</script>\n</body></html>\n", f);
}

}  // namespace page

// Call it after the last stage, with the assembly file complete on disk. The output goes to `name`
// with ".html" appended.
void zukPageWrite(const char *name, const char *source_file, const char *asm_file) {
    page::Page pg = page::Build(source_file, asm_file);
    pg.title = source_file ? source_file : "";
    // The title keeps the part behind the last slash, so "dir/test.c" becomes "test.c". A null
    // source file gives an empty title.
    size_t slash = pg.title.find_last_of('/');
    if (slash != std::string::npos) pg.title.erase(0, slash + 1);
    page::DrawGraphs(pg);
    std::string file = std::string(name) + ".html";
    FILE *f = fopen(file.c_str(), "w");
    if (!f) zukError(("Could not open " + file + " for writing").c_str());
    page::Write(f, pg);
    // Checks the close because buffered output may fail to be written just then, for instance on a
    // full disk.
    if (fclose(f) != 0) zukError(("Could not write " + file).c_str());
    zukPrint(zukProgress, "DEBUG: Wrote the pass page to \"%s\"\n", file.c_str());
}
