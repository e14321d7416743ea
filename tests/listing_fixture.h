// Hand-built IR for tests of the listing and of phi handling: blocks and
// nodes made directly, without the parser, so each test shows exactly the
// shape it needs.
#pragma once

#include <cstdio>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "debug.h"
#include "globals.h"
#include "test_util.h"

namespace fixture {

inline Node MakeNode(int mode, const char *name = "") {
    Node n = new NodeDesc();
    n->mode = mode;
    n->op = -1;
    n->reg = n->ind = -1;
    n->target_size = 4;
    // As in the compiler, an instruction has no symbol record: its word
    // holds the passes' scratch.
    if (mode != CSGInstr) n->symbol = new SymbolDesc();
    SetNodeName(n, name);
    n->master = n;
    n->current = n;
    return n;
}

// A block appended at the end of the layout chain.
inline Block Append(int kind, int num = 0) {
    Block b = new BlockDesc();
    b->kind = kind;
    b->num = num;
    if (!root_block) {
        root_block = b;
    } else {
        Block last = root_block;
        while (last->link) last = last->link;
        last->link = b;
        b->prev = last;
    }
    return b;
}

// Operand mode "as the operand's own mode" for Instr.
constexpr int kOwnMode = 100;

// An instruction appended to b; the operand modes default to the
// operands' own modes.
inline Node Instr(Block b, int op, Node x = nullptr, Node y = nullptr,
                  int xtype = kOwnMode, int ytype = kOwnMode) {
    Node i = MakeNode(CSGInstr);
    i->master = nullptr;
    i->current = nullptr;
    i->op = op;
    i->lev = 1;
    i->x = x;
    i->y = y;
    i->xtype = xtype != kOwnMode ? xtype : (x ? x->mode : 0);
    i->ytype = ytype != kOwnMode ? ytype : (y ? y->mode : 0);
    i->block = b;
    if (!b->first) {
        b->first = i;
    } else {
        b->last->next = i;
        i->prev = b->last;
    }
    b->last = i;
    return i;
}

// A scalar variable with its initial version (defined by instruction 0).
inline Node Var(const char *name) {
    Node v = MakeNode(CSGVar, name);
    if (!first_instruction) {
        first_instruction = MakeNode(CSGInstr);
        first_instruction->op = zukNop;
        first_instruction->master = nullptr;
    }
    Node ver = MakeNode(-1);
    ver->master = v;
    ver->current = first_instruction;
    v->symbol->var_list = ver;
    v->current = ver;
    return v;
}

// A new version of v defined by `def`.
inline Node Version(Node v, Node def, int mode = -1) {
    Node ver = MakeNode(mode);
    ver->master = v;
    ver->current = def;
    v->current = ver;
    return ver;
}

// A two-cell operand list.
inline Node Cells(Node path0, Node path1) {
    Node c0 = MakeNode(CSGPhi);
    Node c1 = MakeNode(0);
    c0->master = c1->master = nullptr;
    c0->x = path0;
    c1->x = path1;
    c0->xtype = c1->xtype = 0;
    c0->next = c1;
    return c0;
}

// The listing as text.
inline std::string Dump() {
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    zukDumpInstructions(f);
    fclose(f);
    std::string s(buf, len);
    free(buf);
    return s;
}

inline std::string DomTree(Block root) {
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    zukPrintDominatorTree(f, root);
    fclose(f);
    std::string s(buf, len);
    free(buf);
    return s;
}

inline std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs radur with `options` on `source` inside `dir`; its exit status and
// everything it printed.
inline std::pair<int, std::string> Compile(const std::string &dir,
                                           const std::string &options,
                                           const std::string &source) {
    std::string cmd = "cd '" + dir + "' && " + kTimeLimit + "'" RADUR_BIN "' " + options + " " +
                      source + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

}  // namespace fixture
