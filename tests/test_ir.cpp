// The IR makers on small fragments: instruction lists and positions, SSA
// versions and fake stores, shared nodes, the block chain, operators with
// folding, memory access, calls and built-in I/O.  Each case runs in a
// child with a fresh program (main at level 1, its entry block current)
// and prints the instructions it made in a compact form:
//   {Op(x,y) ...} per block in layout order, then "=> result".
// Operands: constants and named nodes by name, versions as variable name
// plus version index (x0 is the initial version), instructions as #k
// (k counts instructions over all blocks), "-" for none.  Loads and stores
// of other than 4 bytes carry ":size".
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cse.h"
#include "debug.h"
#include "globals.h"
#include "ir_generator.h"
#include "phi_functions.h"
#include "test_util.h"

namespace {

// Dump and the Positions test index this table with the numeric opcode, so its order must be that
// of the opcode enumeration. An opcode added in the middle there shifts every later name here, and
// one past the end would read outside the array.
const char *kOp[] = {"Nop",  "Neg",     "Add",  "Sub",  "Mul",   "Div",
                     "Mod",  "Adda",    "Lshift", "Rshift", "And", "Or",
                     "Xor",  "Not",     "Boolnot", "Load", "Store", "Move",
                     "Param", "Beq",    "Bneq", "Blt",  "Ble",   "Bgt",
                     "Bge",  "Bsr",     "Br",   "Ret",  "EarlyRet", "Read",
                     "Write", "Wrl",    "Count", "Bdnz", "Phi",  "HCF"};

// The fragment's variables: locals x (long), i (int), c (char); globals g,
// h (long) and gc (char); the named constant N = 4.
Node proc, X, I, Cv, G, H, GC, N;

// Makes a variable that takes part in SSA: the object, then its initial version, linked both ways
// through current and master. add_instruction replaces a variable operand by its current version,
// which is why the fragments print x0 and not x for an untouched local.
Node Scalar(const char *name, Type t) {
    Node v = AddToList(&globscope, name);
    InitObj(v, CSGVar, nullptr, t, 0);
    Node ver = AddVersion(v);
    v->current = ver;
    ver->master = v;
    // A version's current field names the instruction that defines it. The initial version has no
    // move behind it, so it gets first_instruction.
    ver->current = first_instruction;
    return v;
}

// Arrays and structs get no version. As an operand such a variable therefore stays the variable
// itself, and Describe prints its bare name, as in Param(arr).
Node Aggregate(const char *name, Type t) {
    Node v = AddToList(&globscope, name);
    InitObj(v, CSGVar, nullptr, t, 0);
    return v;
}

// Runs make with current_level at 0 and puts the old level back. What is created in between counts
// as global: an array made here is addressed as Adda(^a,GP), while one made at level 1 gives
// Adda(^b,FP).
Node AtLevel0(const std::function<Node()> &make) {
    int saved = current_level;
    current_level = 0;
    Node n = make();
    current_level = saved;
    return n;
}

// Builds the array type by hand. The descriptor comes zeroed from calloc, so fields not set here
// read as zero or null.
Type ArrayOf(Type base, int len) {
    Type t = static_cast<Type>(calloc(1, sizeof(TypeDesc)));
    t->form = CSGArray;
    t->base = base;
    t->len = len;
    // Sizes nest through the base type: int m[3][4] is ArrayOf(ArrayOf(int, 4), 3), with rows of 4
    // * 4 = 16 bytes and 48 in all. The 16 is what turns m[x] into Lshift(x0,4).
    t->size = len * base->size;
    return t;
}

// A struct of the given fields, laid out without padding.
Type StructOf(std::vector<std::pair<const char *, Type>> fields) {
    Type t = static_cast<Type>(calloc(1, sizeof(TypeDesc)));
    t->form = CSGStruct;
    for (auto &[name, ft] : fields) {
        Node f = AddToList(&t->fields, name);
        // The size so far is the offset of the field, so it must be passed before the field's own
        // size is added. For {int a, char f} this gives a at 0, f at 4 and a size of 5; for {char
        // c, int arr[4]}, arr lies at 1.
        InitObj(f, CSGFld, nullptr, ft, t->size);
        t->size += ft->size;
    }
    return t;
}

Node Field(Type s, const char *name) { return FindNode(&s->fields, name); }

// Builds the program each fragment starts from. It may run more than once in one child, so it
// clears the scope list, the block chain, the phi state and the block counter, which would
// otherwise carry over. Main's entry block gets number 0, and the first block a test inserts gets
// 1.
void Program() {
    IRInit();
    globscope = nullptr;
    root_block = current_block = nullptr;
    current_phi_block = nullptr;
    current_depth = current_path = 0;
    block_num = 0;
    CSGOpen();
    GP = InsertNode(&globscope, CSGReg, nullptr, "GP", 4);
    FP = InsertNode(&globscope, CSGReg, nullptr, "FP", 4);
    // The named constant is filled in by hand, as a node separate from the literal 4. That lets a
    // test tell whether an operator kept N or took the node of its value: N + x must print
    // Add(x0,4).
    Node n = AddToList(&globscope, "N");
    n->mode = CSGConst;
    n->type = CSGlongType;
    n->val = 4;
    N = n;
    G = Scalar("g", CSGlongType);
    H = Scalar("h", CSGlongType);
    GC = Scalar("gc", CSGcharType);
    proc = AddToList(&globscope, "main");
    InitObj(proc, CSGProc, nullptr, nullptr, 0);
    // The level goes up before CSGEnter and before the locals are made, since blocks and objects
    // take their level from it. The globals above must come first for the same reason.
    current_level = 1;
    CSGEnter(proc);
    X = Scalar("x", CSGlongType);
    I = Scalar("i", CSGintType);
    Cv = Scalar("c", CSGcharType);
}

// A literal as the parser would ask for it. Equal values share one node within a level, so two
// calls of C(3) may return the same pointer and no test should alter the node it gets.
Node C(int v) { return CSGMakeConstNode(nullptr, CSGlongType, v); }

// Numbers the instructions in layout order, from 0 and across block borders, with deleted ones
// counted too. Inserting or removing an instruction shifts the numbers behind it, so the map must
// be made after the last change; Dump and Result each build their own.
std::map<Node, int> Numbering() {
    std::map<Node, int> num;
    int k = 0;
    for (Block b = root_block; b; b = b->link)
        for (Node i = b->first; i; i = i->next) num[i] = k++;
    return num;
}

// Names an operand by what the node is, testing for an instruction before a version and for a
// version before a plain name. A version must go through its master, because its printed index is
// its place in the variable's list of versions.
std::string Describe(Node n, std::map<Node, int> &num) {
    if (!n) return "-";
    if (n->mode == CSGInstr) {
        auto it = num.find(n);
        // An instruction that stands in no block of the chain has no number and shows as #?, which
        // makes a dangling operand visible in the comparison.
        return it == num.end() ? "#?" : "#" + std::to_string(it->second);
    }
    // A node that is its own master is the variable, not one of its versions, and falls through to
    // the plain name.
    if (n->master && n->master != n) {
        int k = 0;
        for (Node v = n->master->symbol->var_list; v && v != n; v = v->next) k++;
        return std::string(n->master->name) + std::to_string(k);
    }
    return n->name;
}

// Every block's instructions; also checks that each list's links and
// first/last agree.
std::string Dump() {
    std::map<Node, int> num = Numbering();
    std::string s;
    for (Block b = root_block; b; b = b->link) {
        s += s.empty() ? "{" : " {";
        Node prev = nullptr;
        for (Node i = b->first; i; i = i->next) {
            // Checked while printing, so each test that dumps also tests the list: prev must be
            // the instruction just visited and block the one being walked. Any BROKEN in the text
            // fails the comparison with the expected string.
            if (i->prev != prev || i->block != b) s += "BROKEN ";
            if (prev) s += " ";
            s += kOp[static_cast<int>(i->op)];
            // The second operand decides the form. A store without a value has no x but does have
            // an address in y, and so prints as Store(-,#2) rather than losing its operand.
            if (i->y)
                s += "(" + Describe(i->x, num) + "," + Describe(i->y, num) +
                     ")";
            else if (i->x)
                s += "(" + Describe(i->x, num) + ")";
            if ((i->op == zukLoad || i->op == zukStore) && i->target_size != 4)
                s += ":" + std::to_string(i->target_size);
            prev = i;
        }
        // prev is null after an empty block, so this also demands that an empty block has a null
        // last.
        if (b->last != prev) s += " BROKEN-LAST";
        s += "}";
    }
    return s;
}

// Appends the node a maker returned. When folding leaves no instruction the text is "{} => 5", so
// a case checks both the value and that nothing was emitted for it.
std::string Result(Node r) {
    std::map<Node, int> num = Numbering();
    return Dump() + " => " + Describe(r, num);
}

// Runs body in a fresh program; its text follows whatever the makers
// printed.  A failing run gives "status N: <output>".
std::string RunFragment(const std::function<std::string()> &body) {
    // The child process keeps global compiler state out of the other cases, and an error that ends
    // the process ends that child alone. The body builds its string first and prints it last,
    // which puts warnings and the "Loading" and "Storing" lines ahead of the dump.
    RunResult r = RunInChild([&] {
        Program();
        std::string s = body();
        printf("%s", s.c_str());
    });
    if (r.status != 0) return "status " + std::to_string(r.status) + ": " + r.out;
    return r.out;
}

// The makers take their operands by address and may write a new node there. These wrappers take
// the nodes by value, so the fixture's own X, G and the rest keep pointing at their variables.
Node Op2(int op, Node a, Node b) { return CSGOp2(op, &a, &b); }
Node Op1(int op, Node a) { return CSGOp1(op, &a); }
Node Rel(int op, Node a, Node b) { return CSGRelation(op, &a, &b); }

struct Case {
    const char *what;
    std::function<std::string()> body;
    std::string expected;
};

// EXPECT rather than ASSERT lets the rest of the table run after a mismatch; each body gets its
// own child, so a failed case cannot disturb the next.
void RunTable(const std::vector<Case> &cases) {
    for (const Case &c : cases) EXPECT_EQ(RunFragment(c.body), c.expected) << c.what;
}

// Printed by the makers while they work, so it stands in front of the dump. The number of copies
// in an expected string is part of the check: i + 1 gives one, 3 * i gives two.
const std::string kWarn = "WARNING: incompatible types\n";

}  // namespace

// ---------------------------------------------------------------------
// Operators and folding
// ---------------------------------------------------------------------

TEST(Operators, FoldingAndSimplification) {
    // An empty list means the operation vanished, as for x * 1; x + 0 and x << 0 do keep their
    // instruction. Division by 8 adds a bias of 7 to negative values before shifting: for -9, the
    // shift by 31 gives -1, And gives 7, the sum is -2 and -2 >> 3 is -1. For the remainder, -2 &
    // 7 is 6, and 6 - 7 is -1.
    RunTable({
        {"2 + 3", [] { return Result(Op2(zukTplus, C(2), C(3))); }, "{} => 5"},
        {"x * 1", [] { return Result(Op2(zukTtimes, X, C(1))); }, "{} => x"},
        {"x / 1", [] { return Result(Op2(zukTdiv, X, C(1))); }, "{} => x"},
        {"x * 0", [] { return Result(Op2(zukTtimes, X, C(0))); }, "{} => 0"},
        {"x % 1", [] { return Result(Op2(zukTmod, X, C(1))); }, "{} => 0"},
        {"x + 0", [] { return Result(Op2(zukTplus, X, C(0))); },
         "{Add(x0,0)} => #0"},
        {"x - 0", [] { return Result(Op2(zukTminus, X, C(0))); },
         "{Sub(x0,0)} => #0"},
        {"x << 0", [] { return Result(Op2(zukTlshift, X, C(0))); },
         "{Lshift(x0,0)} => #0"},
        {"x >> 2", [] { return Result(Op2(zukTrshift, X, C(2))); },
         "{Rshift(x0,2)} => #0"},
        {"x * 2", [] { return Result(Op2(zukTtimes, X, C(2))); },
         "{Add(x0,x0)} => #0"},
        {"2 * x", [] { return Result(Op2(zukTtimes, C(2), X)); },
         "{Add(x0,x0)} => #0"},
        {"x * 8", [] { return Result(Op2(zukTtimes, X, C(8))); },
         "{Lshift(x0,3)} => #0"},
        {"x * 6", [] { return Result(Op2(zukTtimes, X, C(6))); },
         "{Mul(x0,6)} => #0"},
        {"x * -1", [] { return Result(Op2(zukTtimes, X, C(-1))); },
         "{Neg(x0)} => #0"},
        {"x * -8 is no power of two",
         [] { return Result(Op2(zukTtimes, X, C(-8))); },
         "{Mul(x0,-8)} => #0"},
        {"x / 8 rounds toward zero",
         [] { return Result(Op2(zukTdiv, X, C(8))); },
         "{Rshift(x0,31) And(#0,7) Add(x0,#1) Rshift(#2,3)} => #3"},
        {"x % 8 keeps the dividend's sign",
         [] { return Result(Op2(zukTmod, X, C(8))); },
         "{Rshift(x0,31) And(#0,7) Add(x0,#1) And(#2,7) Sub(#3,#1)} => #4"},
        {"x / 6", [] { return Result(Op2(zukTdiv, X, C(6))); },
         "{Div(x0,6)} => #0"},
        {"x % 6", [] { return Result(Op2(zukTmod, X, C(6))); },
         "{Mod(x0,6)} => #0"},
        {"x / -1", [] { return Result(Op2(zukTdiv, X, C(-1))); },
         "{Neg(x0)} => #0"},
        {"x % -1", [] { return Result(Op2(zukTmod, X, C(-1))); },
         "{Mod(x0,-1)} => #0"},
        {"0 - x", [] { return Result(Op2(zukTminus, C(0), X)); },
         "{Neg(x0)} => #0"},
        {"5 - x", [] { return Result(Op2(zukTminus, C(5), X)); },
         "{Sub(5,x0)} => #0"},
        {"0 / x", [] { return Result(Op2(zukTdiv, C(0), X)); },
         "{Div(0,x0)} => #0"},
        {"9 % x", [] { return Result(Op2(zukTmod, C(9), X)); },
         "{Mod(9,x0)} => #0"},
        {"1 << x", [] { return Result(Op2(zukTlshift, C(1), X)); },
         "{Lshift(1,x0)} => #0"},
        {"8 >> x", [] { return Result(Op2(zukTrshift, C(8), X)); },
         "{Rshift(8,x0)} => #0"},
        {"N + x uses the value's node",
         [] { return Result(Op2(zukTplus, N, X)); }, "{Add(x0,4)} => #0"},
        {"x - N", [] { return Result(Op2(zukTminus, X, N)); },
         "{Sub(x0,4)} => #0"},
        {"x * x", [] { return Result(Op2(zukTtimes, X, X)); },
         "{Mul(x0,x0)} => #0"},
        {"x % x", [] { return Result(Op2(zukTmod, X, X)); },
         "{Mod(x0,x0)} => #0"},
    });
}

// 32-bit wrapping folds, the shift rule, and the folds C leaves undefined.
TEST(Operators, ConstantArithmetic) {
    struct Fold {
        int op, a, b, expected;
    };
    // The shift count is first reduced modulo 64, and what remains may still exceed the word. So 1
    // << 33 loses its bit and gives 0, -8 >> 40 keeps nothing but the sign and gives -1, and 3 <<
    // 64 shifts by 0. The rows with INT_MIN and INT_MAX fix the results where the 32-bit value
    // wraps.
    std::vector<Fold> folds = {
        {zukTlshift, 1, 33, 0},
        {zukTrshift, -8, 40, -1},
        {zukTrshift, 8, 40, 0},
        {zukTlshift, 1, 31, INT_MIN},
        {zukTlshift, 3, 64, 3},        // counts are taken modulo 64
        {zukTlshift, 1, -1, 0},        // -1 & 63 = 63
        {zukTrshift, -7, 1, -4},
        {zukTdiv, INT_MIN, -1, INT_MIN},
        {zukTmod, INT_MIN, -1, 0},
        {zukTplus, INT_MAX, 1, INT_MIN},
        {zukTminus, INT_MIN, 1, INT_MAX},
        {zukTtimes, 65536, 65536, 0},
        {zukTtimes, INT_MIN, -1, INT_MIN},
        {zukTdiv, -7, 2, -3},
        {zukTmod, -7, 2, -1},
        {zukTmod, 7, -2, 1},
        {zukTdiv, -7, 8, 0},
        {zukTmod, -7, 8, -7},
    };
    for (const Fold &f : folds) {
        std::string got = RunFragment([&] { return Result(Op2(f.op, C(f.a), C(f.b))); });
        EXPECT_EQ(got, "{} => " + std::to_string(f.expected))
            << f.a << " op" << f.op << " " << f.b;
    }
}

// The fast forms of x / 2^n and x % 2^n compute what C computes for every
// sign: the emitted instructions are evaluated for a range of x.
TEST(Operators, PowerOfTwoDivisionMatchesC) {
    // Works as a small interpreter for the emitted code. Each wrong result prints a line, and
    // "done" comes last, so the output equals "done" alone when every x agrees and the child got
    // to the end.
    RunResult r = RunInChild([] {
        Program();
        const int xs[] = {INT_MIN, INT_MIN + 1, -1000001, -9, -8, -7, -2,
                          -1,      0,           1,        7,  8,  9,  INT_MAX};
        // The exponents run from the smallest divisor that needs a shift, 2, to 1 << 30, the
        // largest power of two that a positive int holds.
        for (int n : {1, 3, 4, 30}) {
            int d = 1 << n;
            for (int rem = 0; rem < 2; rem++) {
                // A fresh program for each divisor and operator leaves the block with the
                // instructions of this one expression, which the loop below runs from the first to
                // the last.
                Program();
                Node q = Op2(rem ? zukTmod : zukTdiv, X, C(d));
                for (int xv : xs) {
                    std::map<Node, long long> val;
                    // An operand is a constant, the version of X, which stands for the trial
                    // value, or an earlier instruction. The code is straight-line, so an earlier
                    // result is already in the map; an instruction missing from it would silently
                    // read as 0.
                    auto get = [&](Node o) -> long long {
                        if (o->mode == CSGConst) return o->val;
                        if (o->master == X) return xv;
                        return val[o];
                    };
                    for (Node i = current_block->first; i; i = i->next) {
                        int a = static_cast<int>(get(i->x));
                        int b = i->y ? static_cast<int>(get(i->y)) : 0;
                        long long v = 0;
                        switch (i->op) {
                        // The sum is formed in unsigned, where C++ defines wrapping, and cast back
                        // to the 32-bit signed value. For x = -7 and d = 8 the bias is 7 and the
                        // sum 0, so the quotient is 0; the remainder then is (0 & 7) - 7 = -7.
                        case zukAdd: v = static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); break;
                        case zukSub: v = static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); break;
                        case zukAnd: v = a & b; break;
                        case zukRshift: v = a >> b; break;
                        // An opcode outside the fast forms, such as a real Div, adds a line to the
                        // output and so fails the test instead of being evaluated as 0 unnoticed.
                        default: printf("unexpected op %d\n", i->op);
                        }
                        val[i] = v;
                    }
                    // C's own operators give the reference, rounding toward zero. The divisor is
                    // positive here, so even INT_MIN / d and INT_MIN % d are defined.
                    int want = rem ? xv % d : xv / d;
                    if (val[q] != want)
                        printf("x=%d n=%d rem=%d got %lld want %d\n", xv, n,
                               rem, val[q], want);
                }
            }
        }
        printf("done\n");
    });
    EXPECT_EQ(r.out, "done\n");
}

TEST(Operators, UnaryAndGlobals) {
    // A global has no SSA version to reuse: every use forms its address from GP and loads again,
    // which is why g + g has two Adda and Load pairs. A constant on the left of a commutative
    // operator moves to the right, as in Mul(i0,3). Negating INT_MIN wraps back to INT_MIN.
    RunTable({
        {"-N", [] { return Result(Op1(zukTminus, N)); }, "{} => -4"},
        {"-INT_MIN", [] { return Result(Op1(zukTminus, C(INT_MIN))); },
         "{} => -2147483648"},
        {"!0", [] { return Result(Op1(zukTboolnot, C(0))); }, "{} => 1"},
        {"!7", [] { return Result(Op1(zukTboolnot, C(7))); }, "{} => 0"},
        {"~5", [] { return Result(Op1(zukTbitnot, C(5))); }, "{} => -6"},
        {"+x", [] { return Result(Op1(zukTplus, X)); }, "{} => x"},
        {"-x", [] { return Result(Op1(zukTminus, X)); }, "{Neg(x0)} => #0"},
        {"~x", [] { return Result(Op1(zukTbitnot, X)); }, "{Not(x0)} => #0"},
        {"!x", [] { return Result(Op1(zukTboolnot, X)); },
         "{Boolnot(x0)} => #0"},
        {"-g loads the global",
         [] { return Result(Op1(zukTminus, G)); },
         "{Adda(^g,GP) Load(#0) Neg(#1)} => #2"},
        {"g + g loads twice",
         [] { return Result(Op2(zukTplus, G, G)); },
         "{Adda(^g,GP) Load(#0) Adda(^g,GP) Load(#2) Add(#1,#3)} => #4"},
        {"a char global loads one byte",
         [] { return Result(Op2(zukTplus, GC, C(1))); },
         kWarn + "{Adda(^gc,GP) Load(#0):1 Add(#1,1)} => #2"},
        {"5 - g", [] { return Result(Op2(zukTminus, C(5), G)); },
         "{Adda(^g,GP) Load(#0) Sub(5,#1)} => #2"},
        {"i + 1 warns once", [] { return Result(Op2(zukTplus, I, C(1))); },
         kWarn + "{Add(i0,1)} => #0"},
        {"3 * i warns twice", [] { return Result(Op2(zukTtimes, C(3), I)); },
         kWarn + kWarn + "{Mul(i0,3)} => #0"},
        {"x + i", [] { return Result(Op2(zukTplus, X, I)); },
         kWarn + "{Add(x0,i0)} => #0"},
    });
}

TEST(Operators, Relations) {
    // A relation becomes the opposite branch, taken when the relation is false: x < i gives Bge.
    // With a constant on the left the operands are exchanged first, so 3 < x is read as x > 3 and
    // gives Ble(x0,3). Two constants are not folded: 3 < 5 still emits Bge(3,5), a branch that is
    // never taken.
    RunTable({
        {"x < i", [] { return Result(Rel(zukTlss, X, I)); }, "{Bge(x0,i0)} => #0"},
        {"x == 1", [] { return Result(Rel(zukTeql, X, C(1))); }, "{Bneq(x0,1)} => #0"},
        {"x != 1", [] { return Result(Rel(zukTneq, X, C(1))); }, "{Beq(x0,1)} => #0"},
        {"x <= 1", [] { return Result(Rel(zukTleq, X, C(1))); }, "{Bgt(x0,1)} => #0"},
        {"x > 1", [] { return Result(Rel(zukTgtr, X, C(1))); }, "{Ble(x0,1)} => #0"},
        {"x >= 1", [] { return Result(Rel(zukTgeq, X, C(1))); }, "{Blt(x0,1)} => #0"},
        {"3 < x mirrors", [] { return Result(Rel(zukTlss, C(3), X)); }, "{Ble(x0,3)} => #0"},
        {"3 >= x mirrors", [] { return Result(Rel(zukTgeq, C(3), X)); }, "{Bgt(x0,3)} => #0"},
        {"3 == x", [] { return Result(Rel(zukTeql, C(3), X)); }, "{Bneq(x0,3)} => #0"},
        {"3 < 5 never taken", [] { return Result(Rel(zukTlss, C(3), C(5))); }, "{Bge(3,5)} => #0"},
        {"5 < 3 always taken", [] { return Result(Rel(zukTlss, C(5), C(3))); }, "{Bge(5,3)} => #0"},
        {"N < x", [] { return Result(Rel(zukTlss, N, X)); }, "{Ble(x0,4)} => #0"},
        {"3 < g loads inside the exchanged call",
         [] { return Result(Rel(zukTlss, C(3), G)); },
         "{Adda(^g,GP) Load(#0) Ble(#1,3)} => #2"},
        {"g < h", [] { return Result(Rel(zukTlss, G, H)); },
         "{Adda(^g,GP) Load(#0) Adda(^h,GP) Load(#2) Bge(#1,#3)} => #4"},
        {"not a relation", [] { return Result(Rel(zukTplus, X, C(1))); }, "{} => x"},
    });
}

TEST(Operators, Errors) {
    struct Err {
        const char *what;
        std::function<void()> body;
        const char *message;
    };
    // Each body must end its process with the given message, so these cases cannot go through
    // RunTable, which compares dumps. Division by a zero constant is refused whether or not the
    // left side is constant.
    std::vector<Err> errs = {
        {"7 / 0", [] { Op2(zukTdiv, C(7), C(0)); }, "division by zero"},
        {"7 % 0", [] { Op2(zukTmod, C(7), C(0)); }, "division by zero"},
        {"x / 0", [] { Op2(zukTdiv, X, C(0)); }, "division by zero"},
        {"x % 0", [] { Op2(zukTmod, X, C(0)); }, "division by zero"},
        {"unknown unary", [] { Op1(zukTtimes, X); }, "Unknown unary operation!"},
        {"unknown, constants", [] { Op2(zukTeql, C(1), C(2)); }, "Unknown operation\n"},
        {"unknown, left constant", [] { Op2(zukTeql, C(1), X); }, "Unknown operation!"},
        {"unknown, right constant", [] { Op2(zukTeql, X, C(1)); }, "Unknown operation\n"},
        {"unknown, no constant", [] { Op2(zukTeql, X, X); }, "Unknown operation\n"},
        {"subscript of a scalar",
         [] {
             // CSGBracket takes all its arguments by address, so the scalar, the subscript, the
             // previous offset and the type need variables of their own.
             Node x = X, off = C(1), old = nullptr;
             Type t = CSGlongType;
             CSGBracket(&x, &off, 1, &old, &t);
         },
         "Error in bracket!"},
    };
    for (const Err &e : errs) {
        RunResult r = RunInChild([&] {
            Program();
            e.body();
        });
        EXPECT_EQ(r.status, 1) << e.what;
        // Some messages in the table carry their own newline and some do not; the expected output
        // ends in exactly one either way.
        EXPECT_EQ(r.out, std::string("ERROR! ") + e.message +
                             (e.message[strlen(e.message) - 1] == '\n' ? "" : "\n"))
            << e.what;
    }
}

// ---------------------------------------------------------------------
// Fields, indexing, loads and stores
// ---------------------------------------------------------------------

namespace {

// a[e1][e2]... : the brackets, then CSGIndex.
Node Index(Node arr, std::vector<Node> subs, int load) {
    // The type starts as the whole array's and is handed to each bracket by address, so every
    // subscript is scaled by the size at its own depth. For int m[3][4], m[x][i] gives x << 4 for
    // the 16-byte row and i << 2 for the 4-byte element, then their sum.
    Type t = arr->type;
    Node off = nullptr, a = arr;
    for (size_t k = 0; k < subs.size(); k++) {
        Node e = subs[k];
        // The offset built by the earlier brackets goes in as old, and e comes back as the new
        // running offset. The k == 0 argument marks the first bracket, where there is nothing yet
        // to add to.
        Node old = off;
        CSGBracket(&a, &e, k == 0, &old, &t);
        off = e;
    }
    // Adds the base address to the offset. With load set, the result is the loaded element; with 0
    // it is the address, which is what a store or a read needs. Either way it comes back in off,
    // not in a.
    CSGIndex(&a, &off, load);
    return off;
}

// The basic types are single shared descriptors, so they are told apart by pointer. Anything else
// is an array by its form or else printed as struct.
std::string TypeName(Type t) {
    if (!t) return "none";
    if (t == CSGintType) return "int";
    if (t == CSGcharType) return "char";
    if (t == CSGlongType) return "long";
    return t->form == CSGArray ? "array" : "struct";
}

}  // namespace

TEST(Memory, IndexingAndFields) {
    RunTable({
        {"a[2], global int a[10]",
         [] {
             // The array is made at level 0, so its address is taken from GP. The constant
             // subscript is scaled when it is folded, 2 * 4 = 8, and no shift is emitted.
             Node a = AtLevel0([] { return Aggregate("a", ArrayOf(CSGintType, 10)); });
             Node r = Index(a, {C(2)}, 1);
             return Result(r) + " " + TypeName(r->type);
         },
         "Loading, size 4\n{Adda(^a,GP) Add(8,#0) Load(#1)} => #2 int"},
        {"b[x], local char b[10]: no multiplication",
         [] {
             Node b = Aggregate("b", ArrayOf(CSGcharType, 10));
             Node r = Index(b, {X}, 1);
             return Result(r) + " " + TypeName(r->type);
         },
         "Loading, size 1\n{Adda(^b,FP) Add(x0,#0) Load(#1):1} => #2 char"},
        {"m[x][i], int m[3][4]",
         [] {
             Node m = Aggregate("m", ArrayOf(ArrayOf(CSGintType, 4), 3));
             Node r = Index(m, {X, I}, 1);
             return Result(r) + " " + TypeName(r->type);
         },
         kWarn + "Loading, size 4\n{Lshift(x0,4) Lshift(i0,2) Add(#0,#1) "
                 "Adda(^m,FP) Add(#2,#3) Load(#4)} => #5 int"},
        {"m[1] without load is a row address",
         [] {
             // One subscript on a two-dimensional array leaves a whole row selected: the offset is
             // 1 * 16, and with load 0 the result is the address with no Load behind it.
             Node m = Aggregate("m", ArrayOf(ArrayOf(CSGintType, 4), 3));
             Node r = Index(m, {C(1)}, 0);
             return Result(r) + " " + TypeName(r->type);
         },
         "{Adda(^m,FP) Add(16,#0)} => #1 int"},
        {"s.f loads a char field with one byte",
         [] {
             Type st = StructOf({{"a", CSGintType}, {"f", CSGcharType}});
             Node s = Aggregate("s", st), f = Field(st, "f");
             // The type variable is both input and output: it holds the struct's type on the way
             // in and the field's type afterwards, as the second "char" in the expected text
             // shows. It must therefore be a copy of st, which is still needed elsewhere.
             Type ct = st;
             Node r = CSGField(&s, &f, 1, &ct);
             return Result(r) + " " + TypeName(r->type) + " " + TypeName(ct) +
                    " off " + std::to_string(f->val);
         },
         "{Adda(^s,FP) Add(#0,f) Load(#1):1} => #2 char char off 4"},
        {"s.arr[i] adds to the field's address",
         [] {
             Type st = StructOf({{"c", CSGcharType}, {"arr", ArrayOf(CSGintType, 4)}});
             Node s = Aggregate("s", st), f = Field(st, "arr");
             Type ct = st;
             // With load 0 the call leaves the field's address in s, and Index then starts from s
             // and its type. The order matters: indexing first would start from the struct itself.
             // The address is already computed, so Index adds the scaled subscript to it without
             // another Adda.
             CSGField(&s, &f, 0, &ct);
             Node r = Index(s, {I}, 1);
             return Result(r);
         },
         kWarn + "Loading, size 4\n{Adda(^s,FP) Add(#0,arr) Lshift(i0,2) "
                 "Add(#2,#1) Load(#3)} => #4"},
        {"a global struct's field",
         [] {
             Type st = StructOf({{"a", CSGintType}, {"b", CSGintType}});
             Node s = AtLevel0([&] { return Aggregate("gs", st); });
             Node f = Field(st, "b");
             Type ct = st;
             return Result(CSGField(&s, &f, 1, &ct));
         },
         "{Adda(^gs,GP) Add(#0,b) Load(#1)} => #2"},
    });
}

TEST(Memory, Stores) {
    // dest and value are copies, so CSGStore may replace them with loaded or masked nodes without
    // touching the fixture's variables.
    auto store = [](Node dest, Node value) {
        CSGStore(&dest, &value);
        return Dump();
    };
    // A local scalar is set by a Move to a new version, a global by a Store through its address. A
    // char local has to hold 0..255, so 300 becomes 300 & 255 = 44, -1 becomes 255 and an unknown
    // value gets an And. A one-byte Store to memory needs no And, since it writes just the low
    // byte.
    RunTable({
        {"g = 5", [=] { return store(G, C(5)); },
         "Storing size 4\n{Adda(^g,GP) Store(5,#0)}"},
        {"gc = 5: one byte", [=] { return store(GC, C(5)); },
         "Storing size 1\n{Adda(^gc,GP) Store(5,#0):1}"},
        {"x = 5", [=] { return store(X, C(5)); }, "{Move(5,x1)}"},
        {"g = h loads h first", [=] { return store(G, H); },
         "Storing size 4\n{Adda(^h,GP) Load(#0) Adda(^g,GP) Store(#1,#2)}"},
        {"x = gc", [=] { return store(X, GC); },
         "{Adda(^gc,GP) Load(#0):1 Move(#1,x1)}"},
        {"c = 300 keeps 44", [=] { return store(Cv, C(300)); }, "{Move(44,c1)}"},
        {"c = -1 keeps 255", [=] { return store(Cv, C(-1)); }, "{Move(255,c1)}"},
        {"c = x is masked", [=] { return store(Cv, X); },
         "{And(x0,255) Move(#0,c1)}"},
        {"c = gc is one byte already", [=] { return store(Cv, GC); },
         "{Adda(^gc,GP) Load(#0):1 Move(#1,c1)}"},
        // Only a one-byte load is already 0..255: a four-byte one is masked.
        {"c = g, a long global", [=] { return store(Cv, G); },
         "{Adda(^g,GP) Load(#0) And(#1,255) Move(#2,c1)}"},
        {"c = s.a, an int field",
         [=] {
             Type st = StructOf({{"a", CSGintType}, {"f", CSGcharType}});
             Node s = Aggregate("s", st), f = Field(st, "a");
             Type ct = st;
             return store(Cv, CSGField(&s, &f, 1, &ct));
         },
         "{Adda(^s,FP) Add(#0,a) Load(#1) And(#2,255) Move(#3,c1)}"},
        {"c = a[x], an int element",
         [=] {
             Node a = Aggregate("a", ArrayOf(CSGintType, 4));
             return store(Cv, Index(a, {X}, 1));
         },
         "Loading, size 4\n{Lshift(x0,2) Adda(^a,FP) Add(#0,#1) Load(#2) And(#3,255) "
         "Move(#4,c1)}"},
        {"gc = x: the one-byte store reduces", [=] { return store(GC, X); },
         "Storing size 1\n{Adda(^gc,GP) Store(x0,#0):1}"},
        {"b[x] = 7, global char b[4]",
         [] {
             Node b = AtLevel0([] { return Aggregate("b", ArrayOf(CSGcharType, 4)); });
             // Load is 0 because a destination must be an address; with 1, Index would return the
             // element's value. The store's size follows from the element type and so is 1.
             Node dest = Index(b, {X}, 0), v = C(7);
             CSGStore(&dest, &v);
             return Dump();
         },
         "Storing size 1\n{Adda(^b,GP) Add(x0,#0) Store(7,#1):1}"},
        {"s.f = x, char field",
         [] {
             Type st = StructOf({{"a", CSGintType}, {"f", CSGcharType}});
             Node s = Aggregate("s", st), f = Field(st, "f"), v = X;
             Type ct = st;
             // This call is made for its effect on s, which afterwards holds the field's address
             // for CSGStore. The one-byte size comes from the field, not from the struct.
             CSGField(&s, &f, 0, &ct);
             CSGStore(&s, &v);
             return Dump();
         },
         "Storing size 1\n{Adda(^s,FP) Add(#0,f) Store(x0,#1):1}"},
    });
}

// ---------------------------------------------------------------------
// Procedures, calls and built-in I/O
// ---------------------------------------------------------------------

namespace {

// A procedure that can be called but has no body: no CSGEnter, so no block is opened for it. It is
// made at level 0, like the other globals.
Node Proc(const char *name) {
    return AtLevel0([&] {
        Node p = AddToList(&globscope, name);
        InitObj(p, CSGProc, nullptr, nullptr, 0);
        return p;
    });
}

// The built-in is chosen by number, which is stored in the node and also picks the name: 1 reads,
// 2 writes a value, 3 ends the line. Slot 0 exists to make the numbers fit the array, so which
// must be 1 to 3.
Node SProc(int which) {
    static const char *names[] = {"", "ReadLong", "WriteLong", "WriteLine"};
    return AtLevel0([&] { return InsertNode(&globscope, CSGSProc, nullptr, names[which], which); });
}

// The argument may be null, as for WriteLine. For ReadLong it is the destination: a variable, or
// the address that Index returns with load 0.
std::string IO(int which, Node arg) {
    Node p = SProc(which);
    CSGIOCall(&p, &arg);
    return Dump();
}

}  // namespace

TEST(Calls, ParametersAndCalls) {
    RunTable({
        {"f(x, 3, g)",
         [] {
             Node f = Proc("f");
             Node a = X, b = C(3), c = G;
             CSGParameter(&a, CSGlongType, 0);
             CSGParameter(&b, CSGlongType, 0);
             CSGParameter(&c, CSGlongType, 0);
             // Must be saved ahead of the call, because CSGCall ends the current block with the
             // Bsr and makes a new block current.
             Block before = current_block;
             CSGCall(&f);
             Block after = current_block;
             // Control has one way on after a call, so both successors of the old block name the
             // new one, which follows it in layout and is dominated by it.
             std::string links =
                 before->fail == after && before->branch == after &&
                         after->rdom == before && after->kind == blockDefault &&
                         before->link == after
                     ? " linked"
                     : " NOT LINKED";
             // CSGCall has replaced f by the Bsr instruction, the node that stands for the
             // returned value; hence #5 and not the procedure's name.
             return Result(f) + links;
         },
         "{Param(x0) Param(3) Adda(^g,GP) Load(#2) Param(#3) Bsr(f)} {} => "
         "#5 linked"},
        {"x = f() moves the call's value in the next block",
         [] {
             Node f = Proc("f"), x = X;
             // After this, f is the call instruction and the current block is the one behind it.
             // The store therefore moves #0 into x in the second block.
             CSGCall(&f);
             CSGStore(&x, &f);
             return Dump();
         },
         "{Bsr(f)} {Move(#0,x1)}"},
        {"a call of an unknown name jumps to a new node",
         [] {
             Node f = Proc("later");
             // The node was entered under its old name, so a call under the new one does not find
             // it as a procedure. The Bsr's target is then a jump node that carries the name, and
             // both its mode and the operand's xtype say CSGJmp.
             SetNodeName(f, "elsewhere");
             Node call = f;
             CSGCall(&call);
             return Dump() + " " + std::to_string(call->x->mode == CSGJmp) +
                    std::to_string(call->xtype == CSGJmp);
         },
         "{Bsr(elsewhere)} {} 11"},
        {"an array argument passes the variable itself",
         [] {
             Node arr = Aggregate("arr", ArrayOf(CSGintType, 3));
             Node garr = AtLevel0([] { return Aggregate("garr", ArrayOf(CSGintType, 3)); });
             CSGParameter(&arr, CSGintType, 0);
             CSGParameter(&garr, CSGintType, 0);
             return Dump() + " " +
                    std::to_string(current_block->first->xtype == CSGVar);
         },
         "{Param(arr) Param(garr)} 1"},
        {"a char formal gets the reduced value, ahead of the group",
         [] {
             Node a = X, b = X, c = C(300);
             // The three parameters are given in order, yet the And for b must not fall between
             // two Params: it is placed in front of the first one, so the group stays together.
             // The constant needs no instruction, as 300 & 255 = 44 is folded.
             CSGParameter(&a, CSGlongType, 0);
             CSGParameter(&b, CSGcharType, 0);
             CSGParameter(&c, CSGcharType, 0);
             return Dump();
         },
         "{And(x0,255) Param(x0) Param(#0) Param(44)}"},
        {"return, end of procedure and program",
         [] {
             Node x = X, g = G;
             // A return statement emits EarlyRet with its value, loading a global first. The
             // closing Ret comes from CSGEndProc and the final HCF from CSGClose, so a procedure
             // ends in Ret even when a return stands just before it.
             CSGReturn(&x);
             CSGReturn(&g);
             CSGEndProc();
             CSGClose();
             return Dump();
         },
         "{EarlyRet(x0) Adda(^g,GP) Load(#1) EarlyRet(#2) Ret HCF}"},
        {"CSGEnter opens a procedure block after the current one",
         [] {
             Block first = current_block;
             Node p = Proc("p");
             // The new block takes its level from current_level, so this must precede CSGEnter.
             // The 2 in the expected "11121" is that level; the other digits are checks that hold,
             // the last being that root_block still names main's entry.
             current_level = 2;
             CSGEnter(p);
             return std::to_string(first->link == current_block) +
                    std::to_string(current_block->kind == blockProc) +
                    std::to_string(current_block->vars == p) +
                    std::to_string(current_block->level) +
                    std::to_string(root_block == first);
         },
         "11121"},
    });
}

TEST(Calls, BuiltIns) {
    RunTable({
        {"WriteLong(7) with 7 made at level 0",
         [] {
             // Creating 7 at level 0 first makes the later C(7) at level 1 return that shared
             // global constant. Writing it must give the plain operand, with no address or load on
             // account of its level.
             AtLevel0([] { return C(7); });
             return IO(2, C(7));
         },
         "{Write(7)}"},
        {"WriteLong(N)", [] { return IO(2, N); }, "{Write(4)}"},
        {"WriteLong(g)", [] { return IO(2, G); }, "{Adda(^g,GP) Load(#0) Write(#1)}"},
        {"WriteLong(x)", [] { return IO(2, X); }, "{Write(x0)}"},
        {"WriteLine", [] { return IO(3, nullptr); }, "{Wrl}"},
        {"ReadLong(g)", [] { return IO(1, G); }, "{Read Adda(^g,GP) Store(#0,#1)}"},
        {"ReadLong(gc) stores one byte", [] { return IO(1, GC); },
         "{Read And(#0,255) Adda(^gc,GP) Store(#0,#2):1}"},
        {"ReadLong(x)", [] { return IO(1, X); }, "{Read Move(#0,x1)}"},
        {"ReadLong(c) masks", [] { return IO(1, Cv); },
         "{Read And(#0,255) Move(#1,c1)}"},
        {"ReadLong(a[x])",
         [] {
             // The destination's address is complete before CSGIOCall runs, so its instructions
             // stand ahead of the Read. For a plain global such as g the address is formed after
             // the Read instead.
             Node a = Aggregate("a", ArrayOf(CSGintType, 4));
             return IO(1, Index(a, {X}, 0));
         },
         "{Lshift(x0,2) Adda(^a,FP) Add(#0,#1) Read Store(#3,#2)}"},
    });
}

// ---------------------------------------------------------------------
// add_instruction, versions, fake stores and shared nodes
// ---------------------------------------------------------------------

// The four positions on empty blocks, on plain lists and on lists that end
// with each kind of instruction.
TEST(Instructions, Positions) {
    struct Pos {
        std::vector<int> before;
        int location;
        std::string expected;
    };
    // After means behind the first instruction, not behind the last, as {Neg Wrl Not} shows.
    // BeforeLastBranch steps in front of a closing Br or conditional branch; Ret, EarlyRet, Bsr
    // and HCF do not count as branches there, and the new instruction lands behind them. On an
    // empty block all four positions agree.
    std::vector<Pos> cases = {
        {{}, Before, "{Wrl}"},
        {{}, After, "{Wrl}"},
        {{}, End, "{Wrl}"},
        {{}, BeforeLastBranch, "{Wrl}"},
        {{zukNeg, zukNot}, Before, "{Wrl Neg Not}"},
        {{zukNeg, zukNot}, After, "{Neg Wrl Not}"},
        {{zukNeg}, After, "{Neg Wrl}"},
        {{zukNeg, zukNot}, End, "{Neg Not Wrl}"},
        {{zukNeg, zukNot}, BeforeLastBranch, "{Neg Not Wrl}"},
        {{zukNeg, zukBr}, BeforeLastBranch, "{Neg Wrl Br}"},
        {{zukBr}, BeforeLastBranch, "{Wrl Br}"},
        {{zukNeg, zukRet}, BeforeLastBranch, "{Neg Ret Wrl}"},
        {{zukNeg, zukEarlyRet}, BeforeLastBranch, "{Neg EarlyRet Wrl}"},
        {{zukNeg, zukBsr}, BeforeLastBranch, "{Neg Bsr Wrl}"},
        {{zukNeg, zukHCF}, BeforeLastBranch, "{Neg HCF Wrl}"},
    };
    // Relies on the six conditional branches being consecutive opcodes from zukBeq to zukBge, in
    // the order of kOp.
    for (int br = zukBeq; br <= zukBge; br++)
        cases.push_back({{zukNeg, br}, BeforeLastBranch,
                         std::string("{Neg Wrl ") + kOp[br] + "}"});
    for (const Pos &p : cases) {
        std::string got = RunFragment([&] {
            for (int op : p.before) add_instruction(current_block, End, op, nullptr, nullptr, 0);
            Node n = add_instruction(current_block, p.location, zukWrl, nullptr, nullptr, 0);
            // The defaults every new instruction carries: the current level, -1 for reg and ind, a
            // four-byte long. Loads and stores of another width must change target_size
            // afterwards. The new instruction also becomes current_instruction.
            bool fields = n->mode == CSGInstr && n->lev == 1 && n->reg == -1 &&
                          n->ind == -1 && n->target_size == 4 &&
                          n->type == CSGlongType && n->block == current_block &&
                          current_instruction == n;
            return Dump() + (fields ? "" : " BAD FIELDS");
        });
        EXPECT_EQ(got, p.expected) << p.location;
    }
}

TEST(Instructions, VersionsAndFakeStores) {
    RunTable({
        {"a move outside constructs makes a version, no phi record",
         [] {
             Node x = X;
             // Taken before the move, which replaces X->current. The old version stays in the list
             // with the new one linked behind it, so earlier operands still name x0.
             Node v0 = X->current;
             Node m = add_instruction(current_block, End, zukMove, C(1), x, 0);
             Node v1 = X->current;
             bool ok = v1 != v0 && v1->current == m && v1->master == X &&
                       v0->next == v1 && m->y == v1 && m->ytype == CSGVar &&
                       current_block->phi_functions == nullptr;
             return Dump() + (ok ? " ok" : " BAD");
         },
         "{Move(1,x1)} ok"},
        {"a move inside an if arm feeds the join's record",
         [] {
             Block join = InsertBlock(&current_block, blockIfJoin, 1);
             // These three globals say where in the source a store stands: the join that will need
             // the phi, the nesting depth and which arm. With path 0 the record's first cell
             // receives the arm's version x1, while rec->x keeps x0, the version from before the
             // if.
             current_phi_block = join;
             current_depth = 1;
             current_path = 0;
             Node v = C(5);
             Node x = X;
             CSGStore(&x, &v);
             Node rec = join->phi_functions;
             std::map<Node, int> num = Numbering();
             return Dump() + " rec " + rec->name + " prior " +
                    Describe(rec->x, num) + " cell0 " + Describe(rec->y->x, num);
         },
         "{Move(5,x1)} {} rec x prior x0 cell0 x1"},
        {"two stores in an arm leave two fake stores at the join's head",
         [] {
             Block then = current_block;
             Block join = InsertBlock(&current_block, blockIfJoin, 1);
             // An instruction already in the join shows where the fake stores go: to the head,
             // each in front of the one before, so h's address #2 precedes g's #0. A fake store
             // has an address but no value.
             add_instruction(join, End, zukWrl, nullptr, nullptr, 0);
             current_block = then;
             current_phi_block = join;
             current_depth = 1;
             Node g = G, h = H, one = C(1), two = C(2);
             CSGStore(&g, &one);
             CSGStore(&h, &two);
             return Dump();
         },
         "Storing size 4\nStoring size 4\n"
         "{Adda(^g,GP) Store(1,#0) Adda(^h,GP) Store(2,#2)} "
         "{Store(-,#2) Store(-,#0) Wrl}"},
        {"an operand without a version is the variable itself",
         [] {
             Node arr = Aggregate("arr", ArrayOf(CSGintType, 2));
             Node p = add_instruction(current_block, End, zukParam, arr, nullptr, 0);
             return Dump() + " " + std::to_string(p->x == arr && p->xtype == CSGVar);
         },
         "{Param(arr)} 1"},
        {"a variable operand becomes its current version, xtype CSGVar",
         [] {
             Node p = add_instruction(current_block, End, zukNeg, X, nullptr, 0);
             return Dump() + " " + std::to_string(p->x == X->current && p->xtype == CSGVar);
         },
         "{Neg(x0)} 1"},
        {"no_extra_work stores both operands as given",
         [] {
             Node ver = X->current;
             // The last argument, 1, switches off the usual treatment: ver becomes the target
             // itself, no new version is made and ytype keeps -1. Without it, the Move would
             // advance X->current.
             Node m = add_instruction(current_block, End, zukMove, C(3), ver, 1);
             return Dump() + " " +
                    std::to_string(X->current == ver && m->ytype == -1);
         },
         "{Move(3,x0)} 1"},
    });
    // Both misuses end the process, so they run in children of their own: an instruction needs a
    // block, and the target of a Move must be a variable, not a constant.
    RunResult r = RunInChild([] {
        Program();
        add_instruction(nullptr, End, zukWrl, nullptr, nullptr, 0);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR! Null Block\n");
    r = RunInChild([] {
        Program();
        add_instruction(current_block, End, zukMove, C(1), C(2), 0);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR! Error cannot store to instruction!\n\n");
}

TEST(Instructions, SharedNodes) {
    RunTable({
        {"a constant is made once, whatever type is asked later",
         [] {
             Node a = C(7);
             // The first request fixes the node's type. Asking for the same value as int returns
             // the long node unchanged, so a caller cannot rely on getting the type it named.
             Node b = CSGMakeConstNode(nullptr, CSGintType, 7);
             return std::to_string(a == b && b->type == CSGlongType &&
                                   a->mode == CSGConst && a->val == 7) +
                    std::string(a->name);
         },
         "17"},
        {"literals per procedure level, shared from level 0",
         [] {
             // The literal 9 is made separately at levels 1 and 2, whereas 11, made at level 0, is
             // found from level 2. The expected "1121" reads: different nodes, level 1, level 2,
             // one shared node.
             Node l1 = C(9);  // level 1
             current_level = 2;
             Node l2 = C(9);
             Node z = AtLevel0([] { return C(11); });
             Node z2 = C(11);
             return std::to_string(l1 != l2) + std::to_string(l1->lev) +
                    std::to_string(l2->lev) + std::to_string(z == z2);
         },
         "1121"},
        {"constants are named by their decimal value",
         [] {
             return std::string(C(INT_MIN)->name) + " " + C(-5)->name + " " + C(0)->name + " " +
                    C(INT_MAX)->name;
         },
         "-2147483648 -5 0 2147483647"},
        {"a constant cut from the list by InitObj is made anew, one of an earlier list too",
         [] {
             Node kept = C(5);
             Node v = AddToList(&globscope, "arr");
             Node dim = C(123);  // appended behind v, as a dimension is
             // InitObj drops whatever follows v in the list, so the node for 123 is no longer
             // linked while 5, in front of v, still is. A maker that remembers nodes must notice
             // this and not hand out the dropped one.
             InitObj(v, CSGVar, nullptr, CSGintType, 0);
             Node again = C(123);
             std::string s = std::to_string(again != dim && v->next == again && C(123) == again &&
                                            C(5) == kept);
             // Starting over empties the scope list, so a 5 remembered from the first program must
             // not be returned in the second.
             Program();  // a second program: a list of its own
             Node fresh = C(5);
             return s + std::to_string(fresh != kept && C(5) == fresh);
         },
         "11"},
        {"jump nodes use the number current at the request",
         [] {
             Block b = InsertBlock(&current_block, blockWhileHead, 1);
             Node j1 = CSGMakeJumpNode(&globscope, b);
             Node j2 = CSGMakeJumpNode(&globscope, b);
             // The block's number is part of the node's name. After renumbering, a request makes a
             // new node "->7", while the earlier one keeps "->1"; both still jump to the same
             // block, so the target and not the name is what counts.
             b->num = 7;
             Node j3 = CSGMakeJumpNode(&globscope, b);
             return std::string(j1->name) + " " + j3->name + " " +
                    std::to_string(j1 == j2 && j1 != j3 && j1->mode == CSGJmp &&
                                   j1->jump_target == b && j3->jump_target == b);
         },
         "->1 ->7 1"},
        {"pointer nodes are one per variable",
         [] {
             // The two variables differ only in their 31st character, and the pointer node's name
             // keeps just the first 30 behind the caret. Both pointers thus bear one name, and the
             // maker must tell them apart by the variable they point to.
             std::string base(30, 'v');
             Node a = AtLevel0([&] { return Scalar((base + "A").c_str(), CSGlongType); });
             Node b = AtLevel0([&] { return Scalar((base + "B").c_str(), CSGlongType); });
             Node pa = CSGMakePtrNode(&globscope, &a);
             Node pb = CSGMakePtrNode(&globscope, &b);
             Node pa2 = CSGMakePtrNode(&globscope, &a);
             return std::to_string(pa != pb && pa == pa2 && pa->current == a &&
                                   pa->mode == CSGPtr && pa->lev == 0 &&
                                   std::string(pa->name) == "^" + base &&
                                   std::string(pb->name) == "^" + base);
         },
         "1"},
        {"a local and a global of one name get their own pointer nodes",
         [] {
             Node la = Aggregate("a", ArrayOf(CSGintType, 2));
             Node ga = AtLevel0([] {
                 current_level = 0;
                 Node n = AddToList(&globscope, "a");
                 InitObj(n, CSGVar, nullptr, ArrayOf(CSGintType, 2), 0);
                 return n;
             });
             // Looking up "^a" by name alone would give both variables one node and so mix a GP
             // address with an FP one. The expected "1101" reads: distinct nodes, level 1, level
             // 0, and the second one points at the global.
             Node pl = CSGMakePtrNode(&globscope, &la);
             Node pg = CSGMakePtrNode(&globscope, &ga);
             return std::to_string(pl != pg) + std::to_string(pl->lev) +
                    std::to_string(pg->lev) + std::to_string(pg->current == ga);
         },
         "1101"},
        {"call targets: the procedure's own node",
         [] {
             Node f = Proc("f");
             return std::to_string(CSGMakeCallNode(nullptr, "f") == f);
         },
         "1"},
    });
}

// ---------------------------------------------------------------------
// Block chain, dominator tree, use fields, fake-store removal
// ---------------------------------------------------------------------

TEST(Blocks, InsertAndFindLast) {
    RunResult r = RunInChild([] {
        IRInit();
        root_block = nullptr;
        block_num = 0;
        // Inserting through a null block pointer starts a chain: both v and root_block are set to
        // the new block. Program is not used here because it would already have made an entry
        // block.
        Block v = nullptr;
        Block b0 = InsertBlock(&v, blockProc, 1);
        Block b1 = InsertBlock(&b0, blockWhileHead, 1);
        // Insertion is directly behind the given block, while numbers follow the order of
        // creation. The layout is now b0, b2, b1 with numbers 0, 2, 1.
        Block b2 = InsertBlock(&b0, blockThen, 3);  // between b0 and b1
        printf("%d %d %d %d\n", root_block == b0 && v == b0, b0->num, b1->num,
               b2->num);
        printf("%d %d\n", b0->link == b2 && b2->link == b1 && b1->link == nullptr,
               b1->prev == b2 && b2->prev == b0 && b0->prev == nullptr);
        printf("%d %d\n", b2->kind == blockThen, b2->level);

        // head -> body (fail) -> inner (branch) -> last (fail), last->branch = head
        Block head = InsertBlock(&b1, blockWhileHead, 1);
        Block body = InsertBlock(&head, blockWhileBody, 1);
        Block inner = InsertBlock(&body, blockDefault, 1);
        Block last = InsertBlock(&inner, blockDefault, 1);
        // The walk has to follow branch where a block has no fail, as in body, and stop at the
        // block that leads back to head. Asked about last itself, it must return last.
        body->branch = inner;
        inner->fail = last;
        last->branch = head;
        printf("%d %d\n", find_last_block(body, head) == last,
               find_last_block(last, head) == last);
        // Writes out the four result lines before the call below ends the process with an error.
        fflush(stdout);
        Block lone = InsertBlock(&last, blockDefault, 1);
        Block end = InsertBlock(&lone, blockDefault, 1);
        // This path runs out at end without ever returning to head, which find_last_block reports
        // as an error instead of returning some block.
        lone->fail = end;
        find_last_block(lone, head);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "1 0 1 2\n1 1\n1 3\n1 1\nERROR! I give up!\n\n");
}

// The jumps zukConnectBlocks adds for the shapes the parser makes.
TEST(Blocks, ConnectBlocks) {
    RunTable({
        {"if without else: no jump",
         [] {
             Block k = current_block;
             Block t = InsertBlock(&k, blockThen, 1);
             Block j = InsertBlock(&t, blockIfJoin, 1);
             k->fail = t;
             k->branch = j;
             // The join follows the then-part in layout, so falling through reaches it and no Br
             // is needed.
             t->fail = j;
             zukConnectBlocks();
             return Dump();
         },
         "{} {} {}"},
        {"if with else: the then-part jumps over the else-part",
         [] {
             Block k = current_block;
             Block t = InsertBlock(&k, blockThen, 1);
             Block e = InsertBlock(&t, blockElse, 1);
             Block j = InsertBlock(&e, blockIfJoin, 1);
             k->fail = t;
             k->branch = e;
             // The else-part lies between this block and the join, so the way to the join is a
             // branch and needs a Br. It is added even behind the Ret put in below; the blocks are
             // numbered 0 to 3 in order, hence ->3.
             t->branch = j;
             e->fail = j;
             add_instruction(t, End, zukRet, nullptr, nullptr, 0);
             zukConnectBlocks();
             return Dump() + " " + std::to_string(t->last->x->jump_target == j);
         },
         "{} {Ret Br(->3)} {} {} 1"},
        {"a loop body jumps back to the head",
         [] {
             Block p = current_block;
             Block h = InsertBlock(&p, blockWhileHead, 1);
             Block b = InsertBlock(&h, blockWhileBody, 1);
             Block j = InsertBlock(&b, blockWhileJoin, 1);
             p->fail = h;
             h->fail = b;
             h->branch = j;
             b->branch = h;
             zukConnectBlocks();
             return Dump();
         },
         "{} {} {Br(->1)} {}"},
    });
    RunResult r = RunInChild([] {
        Program();
        Block k = current_block;
        Block a = InsertBlock(&k, blockThen, 1);
        Block b = InsertBlock(&a, blockElse, 1);
        // In the shapes above, fail names the next block in layout. Here the next one is a, but
        // fail names b, which falling through cannot reach, so the arrangement is rejected.
        k->fail = b;
        k->branch = a;
        zukConnectBlocks();
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR! Invalid Block!\n\n");
}

TEST(Blocks, DominatorTreeChildrenInReverseOrder) {
    std::string got = RunFragment([] {
        Block r = current_block;
        Block a = InsertBlock(&r, blockThen, 1);
        Block b = InsertBlock(&a, blockElse, 1);
        Block c = InsertBlock(&b, blockIfJoin, 1);
        Block d = InsertBlock(&c, blockDefault, 1);
        // The tree is given by the parents alone; the call derives the lists from them, dsc being
        // a block's first child and next its sibling. Laid out a, b, c, the children of r must
        // read c, b, a, and leaves keep null.
        a->rdom = b->rdom = c->rdom = r;
        d->rdom = c;
        zukMakeStupidDominatorTree(root_block);
        return std::to_string(r->dsc == c && c->next == b && b->next == a &&
                              a->next == nullptr && c->dsc == d &&
                              d->next == nullptr && a->dsc == nullptr);
    });
    EXPECT_EQ(got, "1");
}

// zukRecalculateUse gives every instruction the fields zukFindUse gives it,
// over several blocks, a phi and deleted instructions.
TEST(Blocks, UseFieldsMatchTheWalk) {
    std::string got = RunFragment([] {
        Block b0 = current_block;
        Node a = add_instruction(b0, End, zukNeg, X, nullptr, 0);
        Node s = add_instruction(b0, End, zukAdd, a, a, 0);
        Node dead = add_instruction(b0, End, zukSub, s, a, 0);
        dead->deleted = 1;
        Block b1 = InsertBlock(&b0, blockIfJoin, 1);
        Node m = add_instruction(b1, End, zukMul, s, C(3), 0);
        Node cell0 = new NodeDesc();
        Node cell1 = new NodeDesc();
        // A phi keeps its operands in a chain of cells, one for each way in, not in x and y. The
        // use walk must follow the chain to see that this phi uses m and a. Note that m stands
        // behind the phi in the same block.
        cell0->x = m;
        cell0->next = cell1;
        cell1->x = a;
        add_instruction(b1, Before, zukPhi, X->current, cell0, 1);
        add_instruction(b1, End, zukWrite, a, nullptr, 0);
        Node lone = add_instruction(b1, End, zukRead, nullptr, nullptr, 0);
        UseFieldsOf(lone).use = lone;  // no user: the field is left as it is

        std::vector<Node> all;
        for (Block b = root_block; b; b = b->link)
            for (Node i = b->first; i; i = i->next) all.push_back(i);
        zukRecalculateUse();
        std::vector<std::vector<Node>> fast;
        auto fields = [](Node i) {
            const UseFields &u = ReadUseFields(i);
            return std::vector<Node>{u.use, u.xLastUse, u.yLastUse};
        };
        for (Node i : all) fast.push_back(fields(i));
        // Clears the fast results, which were copied to fast before, so that the second method
        // cannot pass by leaving them in place. The mark on lone is put back because it has to
        // survive both methods.
        for (Node i : all) UseFieldsOf(i) = UseFields{};
        UseFieldsOf(lone).use = lone;
        for (Node i : all) zukFindUse(i);
        std::string out;
        std::map<Node, int> num = Numbering();
        for (size_t k = 0; k < all.size(); k++) {
            Node i = all[k];
            if (fast[k] != fields(i))
                out += "differs at " + std::to_string(k) + " ";
        }
        return out + Describe(ReadUseFields(a).use, num) + Describe(ReadUseFields(s).use, num) +
               Describe(ReadUseFields(m).use, num) + Describe(ReadUseFields(s).xLastUse, num) +
               Describe(ReadUseFields(lone).use, num);
    });
    // The instructions are a #0, s #1, dead #2, the phi #3, m #4, the Write #5 and lone #6. The
    // last user of a is the Write, of s it is m, and of m the phi. The fourth entry is for s's
    // operand a, whose last use is again #5; lone keeps its own mark.
    EXPECT_EQ(got, "#5#4#3#5#6");
}

// The use fields and numbering of the pipeline's walk, which reads one
// procedure at a time, against zukFindUse and zukAddStupidLineNumbers over
// the whole program.  Every field starts as its own instruction, so that a
// field the walk should leave alone shows when it is overwritten.  The
// procedures are the runs of blocks from one without rdom; an operand used
// across them (either way) makes the walk read the program again.
TEST(Blocks, NumberingAndUseFieldsByProcedure) {
    struct Shape {
        const char *what;
        void (*build)();
    };
    const Shape shapes[] = {
        {"one procedure of three blocks",
         [] {
             Block b0 = current_block;
             Node a = add_instruction(b0, End, zukNeg, X, nullptr, 0);
             Node s = add_instruction(b0, End, zukAdd, a, a, 0);
             Block b1 = InsertBlock(&b0, blockThen, 1);
             // Setting rdom makes this block part of the procedure of b0; without it the block
             // would count as the start of another one.
             b1->rdom = b0;
             Node m = add_instruction(b1, End, zukMul, s, C(3), 0);
             Block b2 = InsertBlock(&b1, blockIfJoin, 1);
             b2->rdom = b0;
             add_instruction(b2, End, zukSub, m, a, 0);
             // Deleted behind the last user of its operand: still told it.
             add_instruction(b2, End, zukNeg, s, nullptr, 0)->deleted = 1;
         }},
        {"an operand used in the next procedure",
         [] {
             Block b0 = current_block;
             Node a = add_instruction(b0, End, zukNeg, X, nullptr, 0);
             add_instruction(b0, End, zukAdd, a, C(1), 0);
             // No rdom is set, so b1 opens a second procedure, whose Sub uses a value of the
             // first. A walk that finished with the first procedure before reading the second
             // would miss that last use.
             Block b1 = InsertBlock(&b0, blockProc, 1);
             add_instruction(b1, End, zukSub, a, a, 0);
         }},
        {"an operand of the next procedure used by a deleted instruction",
         [] {
             Block b0 = current_block;
             Node dead = add_instruction(b0, End, zukNeg, X, nullptr, 0);
             dead->deleted = 1;
             Block b1 = InsertBlock(&b0, blockProc, 1);
             Node a = add_instruction(b1, End, zukNeg, X, nullptr, 0);
             add_instruction(b1, End, zukAdd, a, a, 0);
             // Set afterwards, because a does not exist yet when dead is made. The reference now
             // runs forward, from a deleted instruction in the first procedure to a value of the
             // second.
             dead->x = a;
         }},
    };
    for (const Shape &shape : shapes) {
        std::string got = RunFragment([&] {
            shape.build();
            std::vector<Node> all;
            std::vector<Block> blocks;
            for (Block b = root_block; b; b = b->link) {
                blocks.push_back(b);
                for (Node i = b->first; i; i = i->next) all.push_back(i);
            }
            // Gives both methods the same start. Block and line numbers go back to 0 too, so
            // numbers left by the first run cannot pass for the work of the second.
            auto reset = [&] {
                for (Node i : all) {
                    UseFieldsOf(i) = UseFields{i, i, i};
                    i->line_number = 0;
                }
                for (Block b : blocks) b->num = 0;
            };
            auto fields = [&] {
                std::vector<std::vector<Node>> f;
                for (Node i : all) {
                    const UseFields &u = ReadUseFields(i);
                    f.push_back({u.use, u.xLastUse, u.yLastUse});
                }
                return f;
            };
            auto numbers = [&] {
                std::vector<int> n;
                for (Block b : blocks) n.push_back(b->num);
                for (Node i : all) n.push_back(i->line_number);
                return n;
            };
            reset();
            zukNumberAndRecalculateUse();
            // Copied out before the next reset wipes them. The slow walks then run on the same
            // instructions, and the two sets are compared entry by entry.
            auto fast = fields();
            auto fast_numbers = numbers();
            reset();
            for (Node i : all) zukFindUse(i);
            zukAddStupidLineNumbers();
            std::string out;
            auto slow = fields();
            for (size_t k = 0; k < all.size(); k++)
                if (fast[k] != slow[k]) out += "fields differ at " + std::to_string(k) + " ";
            if (fast_numbers != numbers()) out += "numbers differ";
            return out.empty() ? "same" : out;
        });
        EXPECT_EQ(got, "same") << shape.what;
    }
}

// The kill markers stand in the leading run of a join or loop head, among
// its phis; everything behind that run and every other block is left as
// it is.
TEST(Blocks, RemoveFakeStores) {
    struct Shape {
        int kind;              // of the block holding the shape
        std::vector<int> ops;  // -1 a fake store, -2 a deleted fake store,
                               // -3 a real store, -4 a phi
        std::string expected;
    };
    // In the mixed loop head, the fake stores go, deleted ones included, and both phis stay. The
    // real store has a value, so it ends the leading run and is kept with all that follows it.
    std::vector<Shape> shapes = {
        {blockIfJoin, {-1}, "{} {}"},
        {blockIfJoin, {-1, -2}, "{} {}"},
        {blockIfJoin, {-1, zukWrl, zukNeg}, "{} {Wrl Neg}"},
        {blockWhileHead, {-1, -1, zukWrl}, "{} {Wrl}"},
        {blockWhileHead, {-4, -1, -4, -2, -1, -3, zukNeg},
         "{} {Phi(x0) Phi(x0) Store(1,0) Neg}"},
        {blockIfJoin, {-2, -3, zukNeg}, "{} {Store(1,0) Neg}"},
    };
    for (const Shape &s : shapes) {
        std::string got = RunFragment([&] {
            Block b = InsertBlock(&current_block, s.kind, 1);
            Node addr = C(0);
            for (int op : s.ops) {
                if (op == -4) {
                    Node cell = new NodeDesc();
                    // The phi is added with its operands taken as given, and then its cell chain
                    // is detached, so Dump prints the single operand as Phi(x0).
                    add_instruction(b, End, zukPhi, X->current, cell, 1)->y = nullptr;
                    continue;
                }
                // The missing value is what marks a store as fake; the address is present in both
                // kinds.
                Node value = op == -3 ? C(1) : nullptr;
                Node i = add_instruction(b, End, op < 0 ? zukStore : op, value,
                                         op < 0 ? addr : nullptr, 0);
                if (op == -2) i->deleted = 1;
            }
            zukRemoveFakeStores();
            return Dump();
        });
        EXPECT_EQ(got, s.expected);
    }
}
