// IR generation: the instruction list and the shared nodes instructions
// refer to, operators with constant folding, memory access, procedures and
// calls.
//
// The parser calls these makers as it recognises each construct; there is
// no tree.  Every maker appends to current_block through add_instruction,
// which also keeps the form in SSA shape: a variable operand becomes its
// current version, a move makes a new version and feeds the pending phi
// functions of the innermost open if or loop.
//
// Requires: IRInit and CSGOpen before the first maker, current_block set
// by the parser.
#include "ir_generator.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "arena.h"
#include "opcodes.h"
#include "phi_functions.h"
#include "scanner.h"

int optimize_level = 0;
int output_options = 7;
int debug_level = 0;
int entrypc;
Node GP, FP;
Node first_instruction;
Node current_instruction;
Type CSGintType, CSGlongType, CSGcharType, CSGshortType, CSGvoidType,
    CSGboolType;

// Makes an instruction, links it into our_block and, unless no_extra_work
// is set, does the SSA bookkeeping: variables become their current
// versions, a zukMove makes the destination's next version, and a store
// inside an if or loop leaves a value-less store at the head of the
// construct's phi block (the optimiser's kill marker).
Node add_instruction(Block our_block, int location, int instruction, Node x,
                     Node y, int no_extra_work) {
    if (our_block == nullptr) zukError("Null Block");
    // The arena's bytes are zero: of a fresh record's fields only the name
    // is not, so the record is not cleared a second time.
    Node n = static_cast<Node>(instruction_arena.Alloc(sizeof(NodeDesc), "Improbably, we are out of memory"));
    n->name = "";
    LinkInstruction(our_block, location, n);
    n->mode = CSGInstr;
    n->op = static_cast<signed char>(instruction);
    n->target_size = 4;
    n->reg = -1;
    n->ind = -1;
    if (no_extra_work) {
        n->x = x;
        n->xtype = x->mode;
        n->y = y;
        n->ytype = y->mode;
    } else {
        if (x) {
            n->xtype = x->mode;
            n->x = x->mode == CSGVar ? x->current : x;
        }
        if (instruction == zukStore && x && current_depth > 0)
            add_instruction(current_phi_block, Before, zukStore, nullptr, y,
                            0);
        if (instruction == zukMove) {
            if (!y || y->mode != CSGVar)
                zukError("Error cannot store to instruction!\n");
            Node before = y->current;
            Node v = AddVersion(y);
            y->current = v;
            v->current = n;
            v->master = y;
            // The phi function of the variable at the construct's join
            // remembers the version before the construct (when this move
            // makes it) and receives the new one on this path.
            if (current_depth > 0) MakePhi(&y, &before, &y->current, current_path);
        }
        if (y) {
            n->ytype = y->mode;
            n->y = y->mode == CSGVar ? y->current : y;
        }
    }
    if (source_lines_kept) SetSourceLine(n, zukSourceLine());  // only for the HTML page
    n->type = CSGlongType;
    n->block = our_block;
    n->lev = 1;
    current_instruction = n;
    zukNoteUses(n);
    return n;
}

namespace {

Type NewType(int form, int size) {
    Type t = ArenaNew<TypeDesc>("Out of memory!");
    t->form = static_cast<signed char>(form);
    t->size = size;
    return t;
}

}  // namespace

void IRInit() {
    entrypc = -1;
    CSGlongType = NewType(CSGLong, 4);
    CSGintType = NewType(CSGInt, 4);
    CSGcharType = NewType(CSGChar, 1);
    CSGshortType = NewType(CSGShort, 2);
    CSGvoidType = NewType(CSGVoid, 1);
    CSGboolType = NewType(CSGBoolean, 4);
}

void CSGOpen() {
    current_level = 0;
    first_instruction = ArenaNew<NodeDesc>("Out of memory!");
    first_instruction->op = zukNop;
}

namespace {

// The answers of CSGMakeConstNode while the parser asks, by value and
// level: a procedure's literals are asked for again and again, and the
// answer for a value at a level stays the same until a declaration cuts
// constants off the symbol list.
struct RememberedConst {
    int val;
    int level;
    unsigned generation;  // valid while it equals consts_generation
    Node node;
};

// A procedure of a few thousand lines uses some hundreds of literals:
// with fewer entries, two of them would often share one and push each
// other out.
RememberedConst remembered_consts[1024];
unsigned consts_generation = 1;
bool remembering_consts;

RememberedConst &RememberedFor(int val) {
    unsigned h = static_cast<unsigned>(val) * 0x9E3779B1u;
    return remembered_consts[(h >> 22) % std::size(remembered_consts)];
}

// CSGMakeConstNode for a value with no remembered answer: out of line, so
// that the check before it costs no more than a few loads.
[[gnu::noinline]] Node FindOrMakeConst(Type typ, int val, RememberedConst &r) {
    Node c = FindNumbered(kNumberedConst, val);
    if (!c) {
        char name[16];
        name[sizeof name - 1] = '\0';
        c = AddNumbered(kNumberedConst, val, zukDecimal(val, name + sizeof name - 1));
        c->mode = CSGConst;
        c->type = typ;
        c->val = val;
    }
    if (remembering_consts) r = RememberedConst{val, current_level, consts_generation, c};
    return c;
}

}  // namespace

void CSGRememberConstants(bool on) {
    consts_generation++;
    remembering_consts = on;
}

// The constant named by its value, made once and found by name from then
// on (whatever type the first request gave it).
Node CSGMakeConstNode(Node *, Type typ, int val) {
    RememberedConst &r = RememberedFor(val);
    if (remembering_consts && r.generation == consts_generation && r.val == val &&
        r.level == current_level)
        return r.node;
    return FindOrMakeConst(typ, val, r);
}

// The address node of the variable in *point_to, named "^" + its name for
// the listings but found through the variable (its pointer_node field):
// two variables whose names agree in the 30 characters a name keeps after
// "^" must not share an address.  It is appended without a name check.
Node CSGMakePtrNode(Node *x, Node *point_to) {
    Node var = *point_to;
    if (var->symbol->pointer_node) return var->symbol->pointer_node;
    Node p = AddToList(&globscope, nullptr);
    char name[32];
    snprintf(name, sizeof name, "^%.30s", var->name);
    SetNodeName(p, name);
    p->mode = CSGPtr;
    p->lev = var->lev;
    p->current = var;
    p->x = *x;
    var->symbol->pointer_node = p;
    return p;
}

Node CSGMakeCallNode(Node *, const char *name) {
    Node n = FindNode(&globscope, name);
    if (n) return n;
    n = AddToList(&globscope, name);
    n->mode = CSGJmp;
    return n;
}

// Turns the parser's immediate-dominator links into child lists; children
// end up in the reverse of chain order.
void zukMakeStupidDominatorTree(Block root) {
    for (Block b = root; b; b = b->link) {
        if (b->rdom) {
            b->next = b->rdom->dsc;
            b->rdom->dsc = b;
        }
    }
}

// The use fields of one instruction: its last user, and the last
// instructions that share its operands.  A walk over the whole program.
void zukFindUse(Node source) {
    for (Block b = root_block; b; b = b->link) {
        for (Node i = b->first; i; i = i->next) {
            if (i->deleted) continue;
            if (i->op == zukPhi) {
                for (Node c = i->y; c; c = c->next)
                    if (c->x == source) UseFieldsOf(source).use = i;
            } else if (i->x == source || i->y == source) {
                UseFieldsOf(source).use = i;
            }
            if (source->x && source->x->mode == CSGInstr &&
                (i->x == source->x || i->y == source->x))
                UseFieldsOf(source).xLastUse = i;
            if (source->y && source->y->mode == CSGInstr &&
                (i->x == source->y || i->y == source->y))
                UseFieldsOf(source).yLastUse = i;
        }
    }
}

namespace {

// The use fields, one procedure at a time (a run of blocks from a block
// without rdom up to the next): its first walk records every instruction's
// last user, which goes straight into its use field, and the last instruction
// with it as an operand, into its last_operand (valid under this run's
// mark: no map keyed by node); its second walk reads each instruction's
// xLastUse and yLastUse off its operands.  The second walk reads the
// procedure while it is still in the cache, instead of the whole program
// again.  That is only right when no operand is used across procedures,
// which the second walk checks through the blocks' stamps: an operand
// whose block is not stamped with the walking procedure's serial could
// have users the walk has not seen, so all second walks are made again
// once every first walk is done.
class UseWalk {
  public:
    // With `number`, the first walks also give blocks 1, 2, ... and
    // instructions, deleted or not, one running count over the program:
    // the numbering, made here for the price of no walk of its own.
    explicit UseWalk(bool number) : number_(number), mark_(NewNodeMark()) {}

    void Run() {
        bool crossed = false;
        for (Block from = root_block; from;) {
            Block to = from->link;
            while (to && to->rdom) to = to->link;
            unsigned serial = ++serials;
            FirstWalk(from, to, serial);
            if (!LastUses(from, to, serial)) crossed = true;
            from = to;
        }
        if (crossed) LastUses(root_block, nullptr, 0);
    }

  private:
    static bool Instruction(Node n) { return n && n->mode == CSGInstr; }

    void FirstWalk(Block from, Block to, unsigned serial) {
        for (Block b = from; b != to; b = b->link) {
            b->use_walk = serial;
            if (number_) b->num = ++block_count_;
            for (Node i = b->first; i; i = i->next) {
                if (number_) i->line_number = ++instr_count_;
                if (i->deleted) continue;
                if (i->op == zukPhi) {
                    for (Node c = i->y; c; c = c->next)
                        if (Instruction(c->x)) UseFieldsOf(c->x).use = i;
                } else {
                    if (Instruction(i->x)) UseFieldsOf(i->x).use = i;
                    if (Instruction(i->y)) UseFieldsOf(i->y).use = i;
                }
                if (Instruction(i->x)) OperandOf(i->x, i);
                if (Instruction(i->y)) OperandOf(i->y, i);
            }
        }
    }

    void OperandOf(Node n, Node user) const {
        n->mark = mark_;
        n->last_operand = user;
    }

    // xLastUse and yLastUse of every instruction from `from` up to `to`;
    // whether each operand is an instruction of blocks stamped `serial`
    // (always false for serial 0, the walk of the whole program).
    bool LastUses(Block from, Block to, unsigned serial) const {
        bool local = true;
        auto last_use = [&](Node s, Node n, Node UseFields::*field) {
            if (!Instruction(n)) return;
            if (!n->block || n->block->use_walk != serial) local = false;
            if (n->mark == mark_) UseFieldsOf(s).*field = n->last_operand;
        };
        for (Block b = from; b != to; b = b->link) {
            for (Node s = b->first; s; s = s->next) {
                last_use(s, s->x, &UseFields::xLastUse);
                last_use(s, s->y, &UseFields::yLastUse);
            }
        }
        return local;
    }

    static unsigned serials;  // the last serial given to a procedure
    bool number_;
    unsigned mark_;
    int block_count_ = 0;
    int instr_count_ = 0;
};

unsigned UseWalk::serials;

}  // namespace

// zukFindUse for every instruction: the last user of every node is
// recorded first, then each instruction reads off its own fields.  A field
// without a user keeps its value, as zukFindUse leaves it.  Only
// instructions have use fields (operands that are versions or constants
// are never asked).
void zukRecalculateUse() { UseWalk(false).Run(); }

void zukNumberAndRecalculateUse() { UseWalk(true).Run(); }

// ---------------------------------------------------------------------
// Operators and constant folding
// ---------------------------------------------------------------------

namespace {

Node Emit(int op, Node x, Node y) {
    return add_instruction(current_block, End, op, x, y, 0);
}

Node Const(int val) { return CSGMakeConstNode(&globscope, CSGlongType, val); }

// The size a load or store of a value of type t moves.
int AccessSize(Type t) {
    if (t && (t->size == 1 || t->size == 2 || t->size == 4)) return t->size;
    return 4;
}

// A global variable used as a value: its address, then a load of its own
// size (a char global reads one byte, not the three after it as well).
void GlobalLoad(Node *slot) {
    Node var = *slot;
    Node a = Emit(zukAdda, CSGMakePtrNode(&globscope, slot), GP);
    Node ld = Emit(zukLoad, a, nullptr);
    ld->target_size = AccessSize(var->type);
    *slot = ld;
}

void LoadIfGlobal(Node *slot) {
    if ((*slot)->mode != CSGConst && (*slot)->lev == 0) GlobalLoad(slot);
}

bool IsAggregate(Type t) {
    return t && (t->form == CSGArray || t->form == CSGStruct);
}

bool IsChar(Type t) { return t && t->form == CSGChar; }

// A value stored into a char is reduced to 0..255.  Values that are
// already (a one-byte load, a char variable, whose stores are all reduced)
// are left alone.
void ReduceToByte(Node *v) {
    Node n = *v;
    if (n->mode == CSGConst) {
        *v = Const(n->val & 255);
        return;
    }
    if (n->mode == CSGVar && IsChar(n->type)) return;
    if (n->mode == CSGInstr && n->op == zukLoad && n->target_size == 1)
        return;
    *v = Emit(zukAnd, n, Const(255));
}

// 32-bit two's-complement folding, free of undefined behaviour in the
// compiler itself.
int Wrap(long long v) { return static_cast<int>(static_cast<unsigned>(v)); }

// n when v is 2^n with n >= 1, else 0.
int PowerOfTwo(int v) {
    if (v <= 1 || (v & (v - 1)) != 0 || (v & 1) != 0) return 0;
    int n = 0;
    while (v > 1) {
        v /= 2;
        n++;
    }
    return n;
}

// x / 2^n and x % 2^n with C's rounding toward zero: negative dividends
// are biased by 2^n - 1 before the arithmetic shift.  At -O3 the back end
// does better with srawi and addze, so the division stays one instruction.
//   t = (x >> 31) & (2^n - 1);  q = (x + t) >> n;  r = ((x + t) & (2^n - 1)) - t
Node DivPow2(Node x, int n, bool remainder) {
    int mask = static_cast<int>((1u << n) - 1);
    Node sign = Emit(zukRshift, x, Const(31));
    Node t = Emit(zukAnd, sign, Const(mask));
    Node biased = Emit(zukAdd, x, t);
    if (!remainder) return Emit(zukRshift, biased, Const(n));
    Node low = Emit(zukAnd, biased, Const(mask));
    return Emit(zukSub, low, t);
}

int BinaryOpcode(int token) {
    switch (token) {
    case zukTplus: return zukAdd;
    case zukTminus: return zukSub;
    case zukTtimes: return zukMul;
    case zukTdiv: return zukDiv;
    case zukTmod: return zukMod;
    case zukTlshift: return zukLshift;
    case zukTrshift: return zukRshift;
    default: return -1;
    }
}

}  // namespace

// Unary +, -, ~ and !: folded on constants, else one instruction.
Node CSGOp1(int op, Node *x) {
    if (op != zukTplus && op != zukTminus && op != zukTbitnot &&
        op != zukTboolnot)
        zukError("Unknown unary operation!");
    if (op == zukTplus) return *x;
    Node n = *x;
    if (n->mode == CSGConst) {
        int v = n->val;
        int r = op == zukTminus   ? Wrap(-static_cast<long long>(v))
                : op == zukTbitnot ? ~v
                                   : (v == 0 ? 1 : 0);
        *x = Const(r);
    } else if (n->mode == CSGVar || n->mode == CSGFld || n->mode == CSGReg ||
               n->mode == CSGInstr) {
        if (n->lev == 0) GlobalLoad(x);
        int code = op == zukTminus   ? zukNeg
                   : op == zukTbitnot ? zukNot
                                      : zukBoolnot;
        *x = Emit(code, *x, nullptr);
    }
    return *x;
}

// Two-operand arithmetic and shifts.  Constants fold; multiplication,
// division and remainder by constants get cheaper forms; a constant left
// operand of + and * is moved to the right.
Node CSGOp2(int op, Node *x, Node *y) {
    if ((*x)->type != (*y)->type) zukPrint(zukWarning, "WARNING: incompatible types\n");
    bool xc = (*x)->mode == CSGConst;
    bool yc = (*y)->mode == CSGConst;

    if (xc && yc) {
        int r = 0;
        int code = BinaryOpcode(op);
        if (code < 0) zukError("Unknown operation");
        if (!FoldOp(code, (*x)->val, (*y)->val, &r)) zukError("division by zero");
        *x = Const(r);
        return *x;
    }

    if (xc) {
        LoadIfGlobal(y);
        Node lc = Const((*x)->val);
        int v = lc->val;
        switch (op) {
        case zukTplus:
        case zukTtimes: *x = CSGOp2(op, y, x); break;
        case zukTminus:
            *x = v == 0 ? Emit(zukNeg, *y, nullptr) : Emit(zukSub, lc, *y);
            break;
        case zukTdiv:
        case zukTmod:
        case zukTlshift:
        case zukTrshift: *x = Emit(BinaryOpcode(op), lc, *y); break;
        default: zukError("Unknown operation!");
        }
        return *x;
    }

    LoadIfGlobal(x);
    Node left = *x;
    if (yc) {
        Node rc = Const((*y)->val);
        int v = rc->val;
        int n = PowerOfTwo(v);
        switch (op) {
        case zukTplus: *x = Emit(zukAdd, left, rc); break;
        case zukTminus: *x = Emit(zukSub, left, rc); break;
        case zukTtimes:
            if (v == 1)
                *x = left;
            else if (v == -1)
                *x = Emit(zukNeg, left, nullptr);
            else if (v == 0)
                *x = Const(0);
            else if (v == 2)
                *x = Emit(zukAdd, left, left);
            else if (n >= 2)
                *x = Emit(zukLshift, left, Const(n));
            else
                *x = Emit(zukMul, left, rc);
            break;
        case zukTdiv:
            if (v == 0) zukError("division by zero");
            if (v == 1)
                *x = left;
            else if (v == -1)
                *x = Emit(zukNeg, left, nullptr);
            else if (n >= 1 && optimize_level < 3)
                *x = DivPow2(left, n, false);
            else
                *x = Emit(zukDiv, left, rc);
            break;
        case zukTmod:
            if (v == 0) zukError("division by zero");
            if (v == 1)
                *x = Const(0);
            else if (n >= 1 && optimize_level < 3)
                *x = DivPow2(left, n, true);
            else
                *x = Emit(zukMod, left, rc);
            break;
        case zukTlshift: *x = Emit(zukLshift, left, rc); break;
        case zukTrshift: *x = Emit(zukRshift, left, rc); break;
        default: zukError("Unknown operation");
        }
        return *x;
    }

    LoadIfGlobal(y);
    int code = BinaryOpcode(op);
    if (code < 0) zukError("Unknown operation");
    *x = Emit(code, left, *y);
    return *x;
}

namespace {

// The branch taken when the relation is false; -1 for a non-relation.
int FalseBranch(int token) {
    switch (token) {
    case zukTeql: return zukBneq;
    case zukTneq: return zukBeq;
    case zukTlss: return zukBge;
    case zukTleq: return zukBgt;
    case zukTgtr: return zukBle;
    case zukTgeq: return zukBlt;
    default: return -1;
    }
}

int Mirror(int token) {
    switch (token) {
    case zukTlss: return zukTgtr;
    case zukTleq: return zukTgeq;
    case zukTgtr: return zukTlss;
    case zukTgeq: return zukTleq;
    default: return token;
    }
}

}  // namespace

// A comparison: a conditional branch taken when it is false.  The statement
// that asked for it sets the branch's target.
Node CSGRelation(int op, Node *x, Node *y) {
    int code = FalseBranch(op);
    if (code < 0) return *x;
    bool xc = (*x)->mode == CSGConst;
    bool yc = (*y)->mode == CSGConst;
    if (xc && yc) {
        *x = Emit(code, Const((*x)->val), Const((*y)->val));
    } else if (xc) {
        *x = CSGRelation(Mirror(op), y, x);
    } else {
        LoadIfGlobal(x);
        if (yc)
            *y = Const((*y)->val);
        else
            LoadIfGlobal(y);
        *x = Emit(code, *x, *y);
    }
    return *x;
}

// One subscript: the byte offset of [y] in the array type *curr_type, added
// to the offset summed so far unless it is the first subscript.
Node CSGBracket(Node *x, Node *y, int first, Node *old, Type *curr_type) {
    if (*curr_type == nullptr || (*curr_type)->base == nullptr)
        zukError("Error in bracket!");
    Node size = Const((*curr_type)->base->size);
    *y = CSGOp2(zukTtimes, y, &size);
    if (!first) {
        // At -O3 a constant subscript adds its offset here already, and a
        // zero adds nothing.
        bool oc = (*old)->mode == CSGConst, yc = (*y)->mode == CSGConst;
        if (optimize_level < 3 || (!oc && !yc))
            *y = Emit(zukAdd, *old, *y);
        else if (oc && yc)
            *y = Const(Wrap(static_cast<long long>((*old)->val) + (*y)->val));
        else if (oc && (*old)->val == 0)
            ;  // *y stays
        else if (yc && (*y)->val == 0)
            *y = *old;
        else
            *y = Emit(zukAdd, *old, *y);
    }
    *curr_type = (*curr_type)->base;
    return *x;
}

// ---------------------------------------------------------------------
// Fields, indexing, loads and stores
// ---------------------------------------------------------------------

namespace {

// The address of a variable that lives in memory.
Node AddressOf(Node *slot) {
    Node var = *slot;
    return Emit(zukAdda, CSGMakePtrNode(&globscope, slot),
                var->lev == 0 ? GP : FP);
}

Type StripArrays(Type t) {
    while (t && t->form == CSGArray) t = t->base;
    return t;
}

bool IsOffset(Node n) { return n->mode == CSGConst || n->mode == CSGFld; }

bool IsAddInstr(Node n) {
    return n->mode == CSGInstr && (n->op == zukAdd || n->op == zukAdda);
}

// The address of a variable in memory, or that plus a constant: the back
// end reaches it from r14 or r1 with no instruction at -O3.
bool IsBaseAddress(Node n) {
    if (!IsAddInstr(n)) return false;
    if (n->x->mode == CSGPtr) return true;
    return (IsOffset(n->y) && IsBaseAddress(n->x)) || (IsOffset(n->x) && IsBaseAddress(n->y));
}

// -O3: address + constant k, regrouped so that the constants meet: a zero
// adds nothing and (a + c) + k is a + (c + k).  (x + base) + k stays: the
// sum x + base is then shared by the fields of one element.
Node AddOffset(Node addr, Node k) {
    if (optimize_level < 3 || !IsAddInstr(addr)) return Emit(zukAdd, addr, k);
    if (k->val == 0) return addr;
    Node a = addr->x, b = addr->y;
    if (IsOffset(a)) std::swap(a, b);
    if (IsOffset(b)) {
        Node sum = Emit(zukAdd, a, Const(Wrap(static_cast<long long>(b->val) + k->val)));
        sum->type = addr->type;
        return sum;
    }
    return Emit(zukAdd, addr, k);
}

}  // namespace

// .field: the struct's address plus the field's offset, and its load when
// asked; a field is loaded with its own size.
Node CSGField(Node *x, Node *y, int load, Type *curr_type) {
    if ((*x)->mode != CSGInstr) *x = AddressOf(x);
    Type ft = (*y)->type;
    *x = AddOffset(*x, *y);
    if (load) {
        *x = Emit(zukLoad, *x, nullptr);
        (*x)->target_size = AccessSize(ft);
    }
    *curr_type = ft;
    (*x)->type = ft;
    return *x;
}

// After the last subscript of a run: the element's address (offset plus
// the array's address), and its load when asked.  The result is left in y.
Node CSGIndex(Node *x, Node *y, int load) {
    if ((*x)->mode != CSGInstr)
        *y = Emit(zukAdd, *y, AddressOf(x));
    else if (optimize_level >= 3 && (*y)->mode == CSGConst)
        *y = AddOffset(*x, *y);
    else if (optimize_level >= 3 && IsAddInstr(*x) &&
             (IsBaseAddress((*x)->y) || IsBaseAddress((*x)->x))) {
        // j + (x + base) as (j + x) + base, the constant left to the access.
        Node base = IsBaseAddress((*x)->y) ? (*x)->y : (*x)->x;
        Node other = base == (*x)->y ? (*x)->x : (*x)->y;
        *y = Emit(zukAdd, Emit(zukAdd, *y, other), base);
    } else {
        *y = Emit(zukAdd, *y, *x);
    }
    Type arr = (*x)->type;
    if (load) {
        Type inner = arr;
        while (inner && inner->base) inner = inner->base;
        int size = inner ? inner->size : 4;
        zukPrintNumberLine(zukTrace, "Loading, size ", size);
        *y = Emit(zukLoad, *y, nullptr);
        (*y)->target_size = size;
    }
    (*y)->type = StripArrays(arr ? arr->base : nullptr);
    return *y;
}

// An assignment.  Globals and addresses get a store of the destination's
// own size; a local scalar gets a move, which makes its next version.
void CSGStore(Node *x, Node *y) {
    Node value = *y;
    if (value->mode == CSGVar && value->lev == 0) {
        if (!(value->type && value->type->form == CSGArray))
            *y = AddressOf(y);
        Node ld = Emit(zukLoad, *y, nullptr);
        ld->target_size = AccessSize(value->type);
        *y = ld;
    }
    Node dest = *x;
    if (dest->mode == CSGVar && dest->lev == 0) {
        Node a = AddressOf(x);
        a->type = dest->type;
        int size = AccessSize(dest->type);
        zukPrintNumberLine(zukTrace, "Storing size ", size);
        *x = Emit(zukStore, *y, a);
        (*x)->target_size = size;
    } else if (dest->mode == CSGVar) {
        if (IsChar(dest->type)) ReduceToByte(y);
        Emit(zukMove, *y, dest);
    } else {
        zukPrintNumberLine(zukTrace, "Storing size ", dest->type ? dest->type->size : 4);
        *x = Emit(zukStore, *y, dest);
        (*x)->target_size = AccessSize(dest->type);
    }
}

// ---------------------------------------------------------------------
// Procedures, calls and built-in I/O
// ---------------------------------------------------------------------

void CSGPrepareValue(Node *x) {
    Node n = *x;
    if (!n) return;  // `return;` has no value to prepare
    if (n->mode == CSGConst)
        *x = Const(n->val);
    else if (n->mode == CSGVar && n->lev == 0 && !IsAggregate(n->type))
        GlobalLoad(x);
}

void CSGEntryPoint() { entrypc = 1; }

// The procedure being parsed, for what its returns need of its result type.
static Node current_proc = nullptr;

void CSGEnter(Node proc) {
    current_proc = proc;
    current_block = InsertBlock(&current_block, blockProc, current_level);
    current_block->vars = proc;
}

void CSGEndProc() { Emit(zukRet, nullptr, nullptr); }

void CSGClose() { Emit(zukHCF, nullptr, nullptr); }

// The value is prepared like any operand, so that a returned global is
// loaded rather than read from a version no instruction defines.
// A char procedure returns its value reduced to 0..255, as a store into a
// char would be, so callers never see the unreduced value.
void CSGReturn(Node *x) {
    CSGPrepareValue(x);
    if (*x && current_proc && IsChar(current_proc->symbol->result_type)) ReduceToByte(x);
    Emit(zukEarlyRet, *x, nullptr);
}

namespace {

// Moves the instruction just appended ahead of the run of zukParam
// instructions that ends the block, so that a call's parameters stay
// together right before it.
void HoistAboveParams(Node i) {
    Block b = i->block;
    Node p = i->prev;
    if (!p || p->op != zukParam) return;
    while (p->prev && p->prev->op == zukParam) p = p->prev;
    b->last = i->prev;
    b->last->next = nullptr;
    i->prev = p->prev;
    i->next = p;
    if (p->prev)
        p->prev->next = i;
    else
        b->first = i;
    p->prev = i;
}

}  // namespace

// One argument.  An array or struct passes its address: the variable node
// itself goes into the parameter, and the back end forms the address.  A
// char formal receives the value reduced to 0..255.
void CSGParameter(Node *x, Type ftyp, int) {
    Node n = *x;
    if (!(n->mode == CSGVar && IsAggregate(n->type))) {
        CSGPrepareValue(x);
        if (IsChar(ftyp)) {
            Node before = *x;
            ReduceToByte(x);
            if (*x != before && (*x)->mode == CSGInstr)
                HoistAboveParams(*x);
        }
    }
    Emit(zukParam, *x, nullptr);
}

// A call ends its block: the code after it starts a new one, dominated by
// and reached from the calling block.
void CSGCall(Node *x) {
    Node target = CSGMakeCallNode(&globscope, (*x)->name);
    // The callee may store anywhere: inside an if or a loop, a fake store
    // without address at the head of the construct's block keeps the loads
    // after it from being taken from before the construct.
    if (current_depth > 0 && current_phi_block)
        add_instruction(current_phi_block, Before, zukStore, nullptr, nullptr,
                        0);
    Node call = Emit(zukBsr, target, nullptr);
    call->xtype = CSGJmp;
    *x = call;
    Block old = current_block;
    current_block = InsertBlock(&current_block, blockDefault, current_level);
    old->branch = current_block;
    old->fail = current_block;
    current_block->rdom = old;
}

void CSGIOCall(Node *x, Node *y) {
    switch ((*x)->val) {
    case 1: {  // ReadLong
        Node read = Emit(zukRead, nullptr, nullptr);
        Node dest = *y;
        // As a value, ReadLong(v) is what v receives (reduced for a char);
        // never the move itself, whose result lands in v's version.
        Node value = read;
        if (IsChar(dest->type)) ReduceToByte(&value);
        *x = value;
        if (dest->lev == 0) {
            Node a = AddressOf(y);
            a->type = dest->type;
            Node st = Emit(zukStore, read, a);
            st->target_size = AccessSize(dest->type);
        } else if (dest->mode != CSGVar) {
            Node st = Emit(zukStore, read, dest);
            st->target_size = AccessSize(dest->type);
        } else {
            Emit(zukMove, value, dest);
        }
        break;
    }
    case 2:  // WriteLong
        CSGPrepareValue(y);
        Emit(zukWrite, *y, nullptr);
        break;
    default:  // WriteLine
        Emit(zukWrl, nullptr, nullptr);
        break;
    }
}
