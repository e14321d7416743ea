// The one record for symbols, constants, fields, SSA versions,
// instructions and phi functions, and the symbol-list routines.
#pragma once

#include <vector>

#include "type.h"

struct BlockDesc;
typedef BlockDesc *Block;
struct SymbolChain;  // the list routines' private index (node.cpp)

// What only the nodes the list routines make (variables and their
// versions, fields, constants, types, procedures, parameters, jump and
// address nodes) carry.  Instructions, phi records and phi cells, which are
// most of the nodes, have none: keeping these fields out of NodeDesc makes
// every instruction smaller, so the passes that walk them touch fewer
// cache lines and the program fewer fresh pages.
struct SymbolDesc {
    void *initial_data;     // int for numeric initialisers, char text for strings
    Node dsc;               // CSGProc: first parameter; parameter: its procedure
    Type result_type;       // CSGProc: the declared result type
    Node var_list;          // variable: its SSA versions, oldest first
    Node last_version;      // variable: the newest of them, for AddVersion
    Node pending_phi;       // variable: its innermost pending phi record (phi_functions.cpp)
    Node pointer_node;      // a variable's address node, made on its first use
    // Private to the list routines: the chain this node was appended to,
    // the next older node filed under the same name and level, and (below)
    // the node's position in its chain.
    SymbolChain *chain;
    Node name_older;
    int bss_offset;
    int parameter;
    int pointer;
    int chain_seq;
};

// Field order matters for speed, not meaning.  The walks over every
// instruction (the allocator's copy of the steps, numbering, the back end,
// CSE) read the kind bytes, the links, the operands, block, reg, ind, mark
// and line_number, so those fill the first 64 bytes: a walk touches one
// cache line of each record.  What fewer walks read (type, jump_target,
// the use counts) comes next, and what only symbols, versions and a few
// passes read comes last.  The record is two cache lines, and the arenas
// start it on one.  Every byte counts: a large program has hundreds of
// thousands of nodes, and most of its memory is theirs.
struct NodeDesc {
    signed char mode;       // node kind (CSGVar ...); -1 until set
    signed char op;         // instructions and phi records: opcode
    signed char xtype;      // mode of x when the instruction was made
    signed char ytype;
    signed char deleted;    // 1 once a pass took the instruction out
    signed char target_size;  // loads and stores: bytes accessed
    Node next;              // next node of the list holding this one
    Node prev;              // instructions: previous instruction in the block
    Node x;
    Node y;
    Block block;            // instruction: its block; parameter: entry block
    int reg;                // colour; -1 when none
    int ind;                // allocator's value number; -1 when none
    // A walk's "seen" stamp: a pass that needs to know which nodes it met
    // takes a fresh number from NewNodeMark() and compares it here, so
    // nothing has to be cleared before or after the pass.
    unsigned mark;
    int line_number;
    // 64 bytes: the rest is read by fewer walks.
    Type type;
    Block jump_target;
    int used;               // instruction: its uses, as a pass last counted them
    // zukReplaceNode's index: 1 + the pool index of this node's first
    // user cell, 0 for none (node.cpp).
    unsigned users_head;
    int lev;                // scope level (a full int: any number of procedures)
    int val;
    Node master;            // the node this one is a version of
    Node current;           // variable: current version; version: defining instr
    // At most 31 characters; never null.  The text is shared, not copied,
    // by the nodes named after another (phi records after their variable),
    // and set through SetNodeName.
    const char *name = "";
    // One word for what only one kind of node carries, one use at a time.
    // Only the list routines' nodes have a symbol record, and no one asks
    // an instruction for one; op_list and last_operand are instructions'
    // scratch.  A CSE run puts an instruction on a chain (op_list) or
    // finds it a recomputation (last_operand, under the run's stamp in
    // mark), never both, and reads no chain it did not make or was not
    // given; every other pass that writes last_operand stamps mark first
    // and reads it only under its own stamp.
    union {
        SymbolDesc *symbol;  // list nodes: their symbol record, or null
        Node op_list;        // CSE chain link, during the run that made it
        // Scratch of the pass whose stamp is in mark: zukRecalculateUse's
        // last live instruction with this one in x or y, CSE's replacement
        // for a recomputation.
        Node last_operand;
    };
};
static_assert(sizeof(NodeDesc) == 128, "a node is two cache lines");

// An instruction's use fields: its last user, and the last instructions
// that share its operands, as zukRecalculateUse found them.  Only the SSA
// listings show them, so they live in a table beside the nodes, filled
// only when a listing is written, instead of in three words of every node.
// Instructions are never freed, so an entry never outlives its node.
struct UseFields {
    Node use = nullptr;
    Node xLastUse = nullptr;
    Node yLastUse = nullptr;
};
// n's use fields, made empty when it has none yet.
UseFields &UseFieldsOf(Node n);
// n's use fields; all null when it has none.
const UseFields &ReadUseFields(Node n);

// The source line an instruction was made for (0 if none), which only the
// HTML page shows: kept in a table beside the nodes while
// source_lines_kept is set (before parsing, by what writes the page), so
// that no node carries a word for it.  Instructions are never freed.
extern bool source_lines_kept;
void SetSourceLine(Node n, int line);
int SourceLine(Node n);

// Constants and jump nodes are named after a number ("42", "->7") and are
// looked up far more often than made, so they are also filed under (kind,
// level, number): finding one needs no name formatted or hashed.  The
// results are those of FindNode(&globscope, name) for their names, which
// nothing else can carry: a node cut from its chain (InitObj) is no longer
// found.
enum { kNumberedConst, kNumberedJump };
// The node filed under (kind, current_level, number), else under (kind,
// 0, number), or null.
Node FindNumbered(int kind, int number);
// A new constant or jump node named `name` at the end of the symbol list,
// filed under (kind, current_level, number) and nowhere else: no symbol
// record, no entry in the name index.
Node AddNumbered(int kind, int number, const char *name);
// When set (by a caller that compiles each procedure as soon as it is
// read and then reuses the instruction arena), the constants of a
// procedure's level and the jump nodes are made in the instruction arena,
// beside the instructions that name them; zukForgetProcedureNodes then
// takes them off the symbol list, from the node after `from` on, before
// their memory is reused, and returns the list's last node.
extern bool procedure_nodes_die;
Node zukForgetProcedureNodes(Node from);
// Gives n a copy of `name` cut to 31 characters.
void SetNodeName(Node n, const char *name);
// n's symbol record, made (zero-filled) when n has none yet.
SymbolDesc *SymbolOf(Node n);

// Nothing is looked up at level lev from now on (a procedure's level once
// the procedure is read: each has a level of its own): its names and
// numbers are no longer found, and the memory of their index is freed.
void ForgetLevel(int lev);

// Appends a new node to the list *list (or to the chain that *list is part
// of).  A null name makes a nameless node without the duplicate check.
Node AddToList(Node *list, const char *name);
// A new version at the end of var's version list (var_list), without a
// symbol record of its own.
Node AddVersion(Node var);
// The node named `name` visible at current_level, or null.
Node FindNode(Node *list, const char *name);
void InitObj(Node obj, int mode, Node dsc, Type type, int val);
Node InsertNode(Node *list, int mode, Type type, const char *name, int val);
// Redirects every use of `replaced` (in live instructions) to `replacement`.
void zukReplaceNode(Node replacement, Node replaced);
// zukReplaceNode's index of users: add_instruction reports each new
// instruction to it; zukForgetUses drops it, so that the next replacement
// rebuilds it from the program (after operands were changed by hand).
void zukNoteUses(Node instr);
// Appends to `out` the instructions the index lists as users of the
// instruction n, building the index when there is none: for a pass that
// keeps the index up to date (zukNoteUses after changing an operand by
// hand) instead of walking the program for the users of a few nodes.
// Stale entries (the operand changed since, the user deleted or unlinked)
// and repeats are included; the caller checks each against its operands.
void zukListUsers(Node n, std::vector<Node> &out);
// For a walk that reads every instruction of the program anyway: true
// when there is no index yet, and then the walk builds it, handing
// zukIndexUses every instruction of the blocks (deleted ones too) in
// layout order before any operand changes, as the first call that needs
// the index would otherwise in a walk of its own.
bool zukStartUsersIndex();
void zukIndexUses(Node instr);
// A number no node carries in `mark` yet.
unsigned NewNodeMark();

// For a walk along the links of instructions: asks for the first line of
// the record a dozen records past n (what every walk reads), and with
// `both` its second line too.  The arenas hand out records in the order
// they are made, which is mostly the order the walks follow, so the records
// next in line are on their way while n is worked on, where following the
// links alone waits for each in turn.  A line the walk does not read would
// only take the place of one it does.  The address is only a request (past
// the end of an arena it fetches nothing) and is never read.
inline void zukFetchAhead(Node n, bool both = false) {
    const char *at = reinterpret_cast<const char *>(n) + 12 * sizeof(NodeDesc);
    __builtin_prefetch(at);
    if (both) __builtin_prefetch(at + 64);
}
void zukForgetUses();
