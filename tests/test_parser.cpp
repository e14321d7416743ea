// The parser through zukParse on small source texts: the instructions each
// construct leaves in the blocks, the symbols declarations make, the trace
// lines, and every error message with its line, echo and caret.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "parser.h"
#include "test_util.h"

namespace {

// Indexed directly by an instruction's op in Render, so the strings have to stand in the numeric
// order of the operation codes. An operation added in the middle of that enumeration needs its
// name at the same place here, or every later operation prints under its neighbour's name.
const char *kOpNames[] = {
    "nop",  "neg",   "add",   "sub", "mul",  "div",  "mod",  "adda",  "lsh",
    "rsh",  "and",   "or",    "xor", "not",  "bnot", "load", "store", "move",
    "param", "beq",  "bneq",  "blt", "ble",  "bgt",  "bge",  "bsr",   "br",
    "ret",  "eret",  "read",  "write", "wrl", "count", "bdnz", "phi", "hcf"};

// Renders the program's live instructions, block by block in layout order,
// as "op x y" lines.  Instructions are "(n)" by their position in this
// walk, versions "name^n" by their defining instruction (0: the initial
// version), constants by value, variables and other named nodes by name.
struct Printer {
    // Filled by Render before any operand is printed. Operand reads it with operator[], which
    // yields 0 for an instruction that was never numbered, so a reference to a deleted instruction
    // shows up as "(0)" in the listing.
    std::map<Node, int> number;

    // The order of the tests matters. Null comes first because the later ones dereference the
    // node, and first_instruction comes before the general instruction case so that it prints as 0
    // without needing an entry in the map. What falls through to the end prints its own name,
    // which for a constant is its value as text.
    std::string Operand(Node n) {
        if (!n) return "-";
        if (n == first_instruction) return "(0)";
        if (n->mode == CSGInstr) return "(" + std::to_string(number[n]) + ")";
        // A node whose master is another node is a version of that variable. Its current field
        // leads to the defining instruction, whose number becomes the suffix: after "move 7 x^1"
        // as the first instruction, x^1 says that x was set by instruction 1. A node that is its
        // own master prints as the plain name.
        if (n->master && n->master != n) {
            Node def = n->current;
            int k = def == first_instruction ? 0 : number[def];
            return std::string(n->master->name) + "^" + std::to_string(k);
        }
        // The leading dot tells a field operand from a variable of the same name, as in "add (3)
        // .f".
        if (n->mode == CSGFld) return std::string(".") + n->name;
        return n->name;
    }

    // Works in two passes over the same chain of blocks. All numbers must exist before the first
    // line is written, because an operand may name an instruction that comes later in the walk,
    // such as a phi whose input is defined further down.
    std::string Render() {
        int k = 0;
        // The count runs on across blocks and procedures and skips deleted instructions. Counting
        // starts at 1, which keeps 0 free for initial versions. In a program with several
        // procedures the numbers in main therefore depend on how many instructions the procedures
        // before it left.
        for (Block b = root_block; b; b = b->link)
            for (Node i = b->first; i; i = i->next)
                if (!i->deleted) number[i] = ++k;
        std::string out;
        for (Block b = root_block; b; b = b->link) {
            // The header shows the block's kind, not a serial number, so the same header can occur
            // many times. In the listings below each procedure opens with "B8:" and the code after
            // a call continues under "B0:".
            out += "B" + std::to_string(b->kind) + ":\n";
            for (Node i = b->first; i; i = i->next) {
                if (i->deleted) continue;
                out += kOpNames[i->op];
                // A phi keeps its result in x and its inputs as a chain hanging from y, where each
                // link holds one input in its own x. The general two-operand branch would print
                // the first link instead of the inputs.
                if (i->op == zukPhi) {
                    out += " " + Operand(i->x);
                    for (Node c = i->y; c; c = c->next) out += " " + Operand(c->x);
                } else {
                    if (i->x) out += " " + Operand(i->x);
                    if (i->y) out += " " + Operand(i->y);
                }
                // Only a width other than 4 bytes is written out, which keeps the usual loads and
                // stores short while a different access size still changes the listing.
                if ((i->op == zukLoad || i->op == zukStore) && i->target_size != 4)
                    out += " size" + std::to_string(i->target_size);
                out += "\n";
            }
        }
        return out;
    }
};

// Printed once zukParse has returned, so it separates the parser's own output from what the test
// prints. Its absence means that parsing did not come back.
const char kMarker[] = "--IR--\n";

// Parses `src` in a child; `after` runs there after a successful parse and
// prints what the test looks at.  Returns the status and all output.
RunResult Parse(const std::string &src,
                const std::function<void()> &after = [] {}) {
    TempDir dir;
    dir.write("t.c", src);
    std::string path = dir.file("t.c");
    // IRInit has to run before zukParse. The parser's globals are filled in the child, so a test
    // can examine root_block or globscope only inside `after`; once this call returns, the status
    // and the printed text are all that is left. The temporary directory is a local of Parse and
    // so outlives the run.
    return RunInChild([&] {
        IRInit();
        zukParse(path.c_str());
        printf("%s", kMarker);
        after();
    });
}

// The instruction listing after parsing `src`.
std::string Listing(const std::string &src) {
    RunResult r = Parse(src, [] { printf("%s", Printer().Render().c_str()); });
    // EXPECT and not ASSERT, because the fatal form needs a function that returns void. After a
    // failure the function goes on, and without a marker it returns the whole output, so the
    // caller's comparison also shows what the parser said.
    EXPECT_EQ(r.status, 0) << r.out;
    size_t at = r.out.find(kMarker);
    return at == std::string::npos ? r.out : r.out.substr(at + strlen(kMarker));
}

// The listing of the entry block's successors only: everything after the
// procedure's first block header, for one-procedure programs.
std::string Body(const std::string &locals, const std::string &stmts) {
    // The surrounding globals leave no instructions, so main's first instruction is number 1 and
    // the expected texts can be counted by hand. The result still begins with main's own "B8:"
    // header.
    return Listing("int g; int h; char gc; int ga[10];\n"
                   "int main() {" + locals + "\n" + stmts + "\n}\n");
}

// Everything printed before the listing marker (trace lines, warnings).
std::string Trace(const std::string &src) {
    RunResult r = Parse(src);
    EXPECT_EQ(r.status, 0) << r.out;
    // Without a marker, find yields npos and substr returns the entire output.
    return r.out.substr(0, r.out.find(kMarker));
}

// ---------------------------------------------------------------------------
// Instructions

struct Case {
    // Placed directly after main's opening brace, so these must be complete declarations. As
    // locals they appear as versions such as x^0, while the globals from Body show up as an
    // address, a load and a store.
    const char *locals;
    const char *stmts;
    const char *expected;  // the listing
};

TEST(ParserInstructions, ExpressionsAndAssignments) {
    const Case cases[] = {
        // Folding leaves a constant; left association of "-".
        {"long x;", "x = 1 + 2 * 3;", "B8:\nmove 7 x^1\nhcf\n"},
        {"long x; long y; long z; long w;", "w = x - y - z;",
         "B8:\nsub x^0 y^0\nsub (1) z^0\nmove (2) w^3\nhcf\n"},
        // Addition binds tighter than a shift.
        {"long x; long y;", "y = x << 2 + 1;", "B8:\nlsh x^0 3\nmove (1) y^2\nhcf\n"},
        // Character constants are long constants.
        {"long x;", "x = 'a'; x = '\\n'; x = '\\012'; x = '''; x = '\\0';",
         "B8:\nmove 97 x^1\nmove 10 x^2\nmove 10 x^3\nmove 39 x^4\nmove 0 x^5\nhcf\n"},
        // Prefix yields the new value.
        {"long x; long y;", "y = ++x;",
         "B8:\nadd x^0 1\nmove (1) x^2\nmove (1) y^3\nhcf\n"},
        // Postfix yields the value before the change.
        {"long x; long y;", "y = x++;",
         "B8:\nadd x^0 0\nadd x^0 1\nmove (2) x^3\nmove (1) y^4\nhcf\n"},
        // The statement x++ is a plain increment.
        {"long x;", "x++; x--;", "B8:\nadd x^0 1\nmove (1) x^2\nsub x^2 1\nmove (3) x^4\nhcf\n"},
        // A global: loaded once, the old load is the value.
        {"long y;", "y = g++;",
         "B8:\nadda ^g GP\nload (1)\nadd (2) 1\nadda ^g GP\nstore (3) (4)\nmove (2) y^6\nhcf\n"},
        // An element: one address, load, add, store to that address.
        {"long i; long y;", "y = ga[i]++;",
         "B8:\nlsh i^0 2\nadda ^ga GP\nadd (1) (2)\nload (3)\nadd (4) 1\nstore (5) (3)\n"
         "move (4) y^7\nhcf\n"},
        {"long i; long y;", "y = --ga[i];",
         "B8:\nlsh i^0 2\nadda ^ga GP\nadd (1) (2)\nload (3)\nsub (4) 1\nstore (5) (3)\n"
         "move (5) y^7\nhcf\n"},
        // A condition-free comparison chain: a not-comparison condition
        // is compared with 0.
        {"long x;", "if (x) { x = 1; }",
         "B8:\nbeq x^0 0\nB2:\nmove 1 x^2\nB4:\nphi x^3 x^2 x^0\nhcf\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Body(c.locals, c.stmts), c.expected) << c.stmts;
}

// The scaling follows the element sizes. A row of m is 4 ints, 16 bytes, so i is shifted by 4, and
// a single int is 4 bytes, so j is shifted by 2. An element of a is 4 * 4 + 4 = 20 bytes, which is
// no power of two, so there i is multiplied instead.
TEST(ParserInstructions, DesignatorsAndRunsOfSubscripts) {
    const char *decls =
        "struct in { int f[4]; int k; } a[3];\n"
        "int m[3][4];\n";
    // m[i][j]: the two scaled offsets summed, one address, one load.
    EXPECT_EQ(Listing(std::string(decls) +
                      "int main() { long i; long j; long y; y = m[i][j]; }"),
              "B8:\nlsh i^0 4\nlsh j^0 2\nadd (1) (2)\nadda ^m GP\nadd (3) (4)\n"
              "load (5)\nmove (6) y^7\nhcf\n");
    // a[i].f[j]: the second run starts its own sum from the field address.
    std::string s = Listing(std::string(decls) +
                            "int main() { long i; long j; long y; y = a[i].f[j]; }");
    // Instruction 4 is the address of the field f and instruction 5 the scaled j. Adding them
    // gives the one address that is loaded; the offset of i is already contained in (4).
    EXPECT_EQ(s,
              "B8:\nmul i^0 20\nadda ^a GP\nadd (1) (2)\nadd (3) .f\nlsh j^0 2\n"
              "add (5) (4)\nload (6)\nmove (7) y^8\nhcf\n");
}

// The parameters of nested calls must not mix: a param left waiting while another call runs would
// stand among that call's own. The inner results are therefore kept as (8) and (10), the numbers
// of the two inner bsr instructions, and passed only when both calls are done.
TEST(ParserInstructions, CallArgumentsAreComputedBeforeTheirParameters) {
    const char *procs =
        "long g1(long v) { return v; }\n"
        "long h1(long v) { return v; }\n"
        "long f2(long a, long b) { return a; }\n";
    // The three helper procedures leave two instructions each, so main starts at number 7: param
    // x^0 is 7, bsr g1 is 8, param y^0 is 9 and bsr h1 is 10.
    std::string s = Listing(std::string(procs) +
                            "int main() { long x; long y; x = f2(g1(x), h1(y)); }");
    // Each inner call stands in its own block; f2's two parameters come
    // together right before its call.
    size_t main_at = s.rfind("B8:\n");
    // Stops the test here, because substr with npos as its start would throw. Searching backwards
    // finds main, as it is the last procedure in the source.
    ASSERT_NE(main_at, std::string::npos);
    EXPECT_EQ(s.substr(main_at),
              "B8:\nparam x^0\nbsr g1\nB0:\nparam y^0\nbsr h1\nB0:\n"
              "param (8)\nparam (10)\nbsr f2\nB0:\nmove (13) x^14\nhcf\n");
    // A remainder (a call in the back end) among the arguments.
    s = Listing(std::string(procs) +
                "int main() { long a; long b; a = f2(b, a % b); }");
    // The mod is number 7 and comes before both params, although it belongs to the second
    // argument. Had it followed "param b^0", the call that the back end makes for it would fall
    // between f2's parameters.
    main_at = s.rfind("B8:\n");
    EXPECT_EQ(s.substr(main_at),
              "B8:\nmod a^0 b^0\nparam b^0\nparam (7)\nbsr f2\nB0:\nmove (10) a^11\nhcf\n");
}

// Guards left to right evaluation where the second argument changes the first one's variable: bump
// adds 1 to g, yet f2 must receive the old g. That works because (13) is the load made before the
// call, while (14) is the call itself and so the new value.
TEST(ParserInstructions, GlobalArgumentIsLoadedWhenEvaluated) {
    std::string s = Listing(
        "long g;\n"
        "long bump() { g = g + 1; return g; }\n"
        "long f2(long a, long b) { return a; }\n"
        "int main() { long x; x = f2(g, bump()); }");
    size_t main_at = s.rfind("B8:\n");
    // g is loaded before bump() runs, and passed after it.
    EXPECT_EQ(s.substr(main_at).substr(0, 25), "B8:\nadda ^g GP\nload (12)\n");
    // Here param (13) and param (14) follow the block that the call to bump opened, so both params
    // stand directly before "bsr f2".
    EXPECT_NE(s.find("bsr bump\nB0:\nparam (13)\nparam (14)\nbsr f2\n"), std::string::npos) << s;
}

// For m[2] the index is constant, so the offset is computed at once: a row is 4 longs of 4 bytes,
// and 2 * 16 = 32 is added to the address of m. The address is relative to FP because m is local,
// where the globals above use GP.
TEST(ParserInstructions, ArrayArgumentPassesTheArray) {
    std::string s = Listing(
        "long f(long a, long b) { return b; }\n"
        "int main() { long buf[4]; long x; x = f(buf, 1); }");
    EXPECT_NE(s.find("param buf\nparam 1\nbsr f\n"), std::string::npos) << s;
    // A row passes its address: no load.
    s = Listing(
        "long f(long a, long b) { return b; }\n"
        "int main() { long m[3][4]; long x; x = f(m[2], 1); }");
    EXPECT_NE(s.find("adda ^m FP\nadd 32 (3)\nparam (4)\nparam 1\nbsr f\n"),
              std::string::npos) << s;
    // Searches the whole listing, which works only because f itself needs no load to return b.
    EXPECT_EQ(s.find("load"), std::string::npos) << s;
}

// ---------------------------------------------------------------------------
// Declarations

TEST(ParserDeclarations, TypesSizesOffsetsAndInitialData) {
    // The sizes in the expected text follow from the declarations: a2 takes 2 * 3 * 4 = 24 bytes
    // with an outer length of 2, the string "hi" gives s a length of 2 without its terminator, and
    // b gets 2 rows of 2 chars. The struct is packed: ch takes 1 byte, n starts at offset 1 and
    // the total is 5.
    RunResult r = Parse(
        "long x; int y = 3; char s[] = \"hi\"; char t[10] = \"hi\";\n"
        "int a2[2][3]; char b[2][] = \"ab\"; const long N = 2 * 3 + 1;\n"
        "struct pair { char ch; int n; } r;\n"
        "int a = 1 = 2;\n",
        [] {
            // Prints modes as plain numbers, so renumbering the mode constants changes the
            // expected text. In this output 0 is a variable, 1 a constant, 2 a field, 3 a type and
            // 4, in the next test, a procedure.
            auto show = [](const char *name) {
                Node n = FindNode(&globscope, name);
                printf("%s mode=%d size=%d", name, n->mode,
                       n->type ? n->type->size : -1);
                if (n->type && n->type->form == CSGArray) printf(" len=%d", n->type->len);
                if (n->mode == CSGConst) printf(" val=%d", n->val);
                // The data has no tag of its own. The node's type decides how it is read: an array
                // as a terminated string, anything else as an int. The parser has to refuse a
                // crossed initialiser for this reading to hold.
                if (n->symbol->initial_data) {
                    if (n->type->form == CSGArray)
                        printf(" data=%s", static_cast<char *>(n->symbol->initial_data));
                    else
                        printf(" data=%d", *static_cast<int *>(n->symbol->initial_data));
                }
                printf("\n");
            };
            for (const char *n : {"x", "y", "s", "t", "a2", "b", "N", "r", "pair", "a"})
                show(n);
            Node pair = FindNode(&globscope, "pair");
            // A field's val holds its byte offset within the struct, not a value.
            for (Node f = pair->type->fields; f; f = f->next)
                printf("field %s mode=%d off=%d\n", f->name, f->mode, f->val);
        });
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.substr(r.out.find(kMarker) + strlen(kMarker)),
              "x mode=0 size=4\n"
              "y mode=0 size=4 data=3\n"
              "s mode=0 size=2 len=2 data=hi\n"
              "t mode=0 size=10 len=10 data=hi\n"
              "a2 mode=0 size=24 len=2\n"
              "b mode=0 size=4 len=2 data=ab\n"
              "N mode=1 size=4 val=7\n"
              "r mode=0 size=5\n"
              "pair mode=3 size=5\n"
              "a mode=0 size=4 data=2\n"
              "field ch mode=2 off=0\n"
              "field n mode=2 off=1\n");
}

TEST(ParserDeclarations, ProceduresParametersAndLevels) {
    // Checks the links between a procedure and its parameters in both directions. The symbol of f
    // points through dsc to its first parameter, the parameters follow each other through next,
    // and each one's dsc leads back to f. A procedure without parameters, like main, has a null
    // dsc.
    RunResult r = Parse(
        "int x, f(int a, char *b) { return a; }\n"
        "int p(int q);\n"
        "int main() { int i = 7; WriteLong(i); }\n",
        [] {
            Node f = FindNode(&globscope, "f");
            Node a = f->symbol->dsc;
            printf("f mode=%d lev=%d a=%s lev=%d param=%d dsc_is_f=%d b=%s next_dsc_is_f=%d\n",
                   f->mode, f->lev, a->name, a->lev, a->symbol->parameter, a->symbol->dsc == f,
                   a->next->name, a->next->symbol->dsc == f);
            // A prototype gets parameters and a block as well, marked by the prototype flag. That
            // block is the empty "B8:" between f and main in the listing.
            Node p = FindNode(&globscope, "p");
            printf("p dsc=%s proto=%d\n", p->symbol->dsc ? p->symbol->dsc->name : "-",
                   p->symbol->dsc->block->prototype);
            Node m = FindNode(&globscope, "main");
            // Printing the null dsc gives "(nil)", which is how glibc formats a null pointer with
            // %p. The level must be back at 0 after the last procedure, or later declarations
            // would count as local.
            printf("main entry=%d entrypc=%d dsc=%p level=%d\n", m->block->entry, entrypc,
                   (void *)m->symbol->dsc, current_level);
            printf("%s", Printer().Render().c_str());
        });
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "Trying fix\nTrying fix2\n--IR--\n"
              "f mode=4 lev=0 a=a lev=1 param=1 dsc_is_f=1 b=b next_dsc_is_f=1\n"
              "p dsc=q proto=1\n"
              "main entry=1 entrypc=1 dsc=(nil) level=0\n"
              "B8:\neret a\nret\nB8:\nB8:\nmove 7 i^3\nwrite i^3\nhcf\n");
}

// A local array's dimension is a constant appended behind the array, and
// the declaration takes it off the symbol list again: the same literal in
// a statement must be a constant on the list, made anew.
TEST(ParserDeclarations, LiteralsAfterADimensionAreOnTheList) {
    RunResult r = Parse(
        "int main() { long a[123]; long x; x = 123; a[1] = 123 + x; WriteLong(a[1] + 123); }",
        [] {
            // Membership is tested by node identity, not by value. Another constant node on the
            // list that also holds 123 does not make an operand count as listed.
            std::vector<Node> on_list;
            for (Node n = globscope; n; n = n->next) on_list.push_back(n);
            auto listed = [&](Node n) {
                return std::find(on_list.begin(), on_list.end(), n) != on_list.end();
            };
            // The three uses are "x = 123", "123 + x" and "a[1] + 123". Counting them as well as
            // the unlisted ones matters: with no matching operand found at all, "unlisted" would
            // be 0 for the wrong reason. The index 1 scales to 4 and is not counted.
            int constants = 0, unlisted = 0;
            for (Block b = root_block; b; b = b->link)
                for (Node i = b->first; i; i = i->next)
                    for (Node o : {i->x, i->y})
                        if (o && o->mode == CSGConst && o->val == 123) {
                            constants++;
                            unlisted += !listed(o);
                        }
            printf("%d %d\n", constants, unlisted);
        });
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.substr(r.out.find(kMarker) + strlen(kMarker)), "3 0\n");
}

TEST(ParserDeclarations, TraceLines) {
    std::string t = Trace("long f(long a) { return a; }\n"
                          "int main() { long x; x = 0; x++; x = ++x; x = f(x); WriteLine(); }");
    // "curr=" shows the address of f's first parameter.
    ASSERT_EQ(t.substr(0, 22), "Postfix\nPrefix\ncurr=0x");
    // The address differs between runs, so only its surroundings are checked. The first 22
    // characters are fixed, and the next newline after them must be the last character, which
    // shows that no further trace line follows. The ASSERT above also keeps back() from being
    // called on an empty string.
    EXPECT_EQ(t.back(), '\n');
    EXPECT_EQ(t.find('\n', 22), t.size() - 1);
    // A for step is parsed twice; its lines print once, in the order of
    // the source.
    EXPECT_EQ(Trace("long g;\nint main() { long i; for (i = 0; i < 3; i++) { g = 1; } i = ++i; }"),
              "Postfix\nStoring size 4\nPrefix\n");
}

// ---------------------------------------------------------------------------
// Messages: every one with its line; a few with the whole echo and caret.

struct ErrorCase {
    const char *src;
    // The exact text, including a newline where the message itself ends in one. ErrorLine then
    // puts " at line N" behind that newline.
    const char *message;
    int line;
};

// The "ERROR! ..." line of an output.
std::string FirstError(const std::string &out) {
    // Trace lines and warnings may come before the error, and the echo and caret after it; both
    // are cut away. Without any error the whole output is returned, so the failed comparison shows
    // what happened instead.
    size_t at = out.find("ERROR! ");
    if (at == std::string::npos) return out;
    // A message can contain a newline, as "Floating point not supported." does, so the end of the
    // line is looked for only behind " at line ". Cutting at the first newline would lose the line
    // number.
    if (out.find(" at line ", at) == std::string::npos)
        return out.substr(at, out.find('\n', at) + 1 - at);
    return out.substr(at, out.find('\n', out.find(" at line ", at)) + 1 - at);
}

std::string ErrorLine(const ErrorCase &c) {
    // Line 0: reported after the end of the file, without a line.
    if (c.line == 0) return std::string("ERROR! ") + c.message + "\n";
    return std::string("ERROR! ") + c.message + " at line " + std::to_string(c.line) + "\n";
}

TEST(ParserMessages, Declarations) {
    // The size cases sit right at the edge of an int: 536870912 ints of 4 bytes are 2147483648
    // bytes, one more than the largest int. In the struct case each field fits alone, and only the
    // sum of 2147483647 and 2 is too large.
    const ErrorCase cases[] = {
        {"int x;\nx = 1;", "Definition expected", 2},
        {"short x;", "Definition expected", 1},
        {"int x", "';' expected", 0},
        {"int main() { float x; }", "Floating point not supported.\n", 1},
        {"struct s { short x; } v;", "Type expected", 1},
        {"struct { int x; } v;", "Identifier Expected", 1},
        {"struct s v;", "unknown struct type", 1},
        {"int q;\nstruct q v;", "struct type expected", 2},
        {"struct s { int f(); } v;", "procedure declaration inside a struct", 1},
        {"struct s { };", "Type expected", 1},
        {"int *p;", "Pointer", 1},
        {"struct point { int x; };", "identifier expected 2", 1},
        {"int x = -1;", "Expected a constant value", 1},
        {"int x = 'a';", "Expected a constant value", 1},
        {"int v; int a[v];", "constant expression expected", 1},
        {"int a[3;", "']' expected", 1},
        {"int a[][3] = \"x\";", "Can only auto-size last dimesion!", 1},
        {"int a[];", "Must have = if auto-detect", 1},
        {"int a[] = 5;", "Only support auto-detect of strings", 1},
        // Text and numbers are written out differently, so a crossed
        // initialiser would make the data unreadable.
        {"long x = \"hi\";", "A string can only initialise a char array", 1},
        {"int a[2][] = \"ab\";", "A string can only initialise a char array", 1},
        {"int main() { int x = \"hi\"; }", "A string can only initialise a char array", 1},
        {"char s[4] = 5;", "A number cannot initialise a char array", 1},
        {"int a[-1];", "Array size too large", 1},
        {"int big[536870912];", "Array size too large", 1},
        {"struct s { char a[2147483647]; char b[2]; } v;", "struct too large", 1},
        {"const int N = 1;", "Only const long supported", 1},
        {"const long = 1;", "identifier expected 1", 1},
        {"const long N 1;", "'=' expected", 1},
        {"const long N = 1", "';' expected", 0},
        {"int x; long x;", "Duplicate identifier", 1},
        {"struct t { int a; } t;", "Duplicate identifier", 1},
        {"struct s { int a = 1; } v;", "struct fields cannot have initialisers", 1},
    };
    for (const ErrorCase &c : cases) {
        RunResult r = Parse(c.src);
        // A rejected source ends the child with status 1, so a crash on bad input is not mistaken
        // for a reported error.
        EXPECT_EQ(r.status, 1) << c.src;
        EXPECT_EQ(FirstError(r.out), ErrorLine(c))
            << c.src << "\n" << r.out;
    }
}

TEST(ParserMessages, ProceduresAndStatements) {
    const ErrorCase cases[] = {
        {"int f() x", "'{' or ';' expected", 1},
        {"int f() { return 1;", "unknown statement", 0},
        {"int f(int a { }", "')' expected", 1},
        {"int f(int) { }", "identifier expected 4", 1},
        {"int f(int a[]) { }", "no array parameters allowed", 1},
        {"int f(float a) { }", "Floating point not supported.\n", 1},
        {"int f() {\n int x\n x = 1; }", "';' expected", 3},
        {"int main() { }\nint main() { }", "Duplicate identifier", 2},
        {"int f(int a) { int a; }", "Duplicate identifier", 1},
        {"int f() { int g() { } }", "procedure definition inside a procedure", 1},
        {"int f(struct s { int a; } p) { }", "struct definition inside a parameter list", 1},
        {"int main() { y = 1; }", "unknown identifier 4", 1},
        {"int f() { } int main() { f() }", "Semicolon expected", 1},
        {"int main() { int x; x += 1; }", "'=' expected", 1},
        {"int main() { { } }", "unknown statement", 1},
        {"int main() { int x; x = 1; long y; }", "unknown statement", 1},
        {"int main() { ++x; }", "unknown statement", 1},
        {"int main() { if 1 { } }", "'(' expected", 1},
        {"int main() { if (1 { } }", "')' expected", 1},
        {"int main() { if (1) x = 1; }", "'{' expected", 1},
        {"int main() { if (1) { } else if (1) { } }", "'{' expected", 1},
        {"int main() { while (1) { ", "unknown statement", 0},
        {"int main() { int i; for (; i < 10; i++) { } }", "';' expected", 1},
        {"int main() { int i; for (i = 0; i < 10 i++) { } }", "';' expected", 1},
        {"int f() { } int main() { int i; for (i = 0; i < 3; f()) { } }", "Semicolon expected", 1},
        {"int main() { int i; for (i = 0; i < 3; i++ { } }", "')' expected", 1},
        {"int main() { int i; for (i = 0; i < 3; if (i) { }) { } }",
         "the step of a for must be an assignment or increment", 1},
    };
    for (const ErrorCase &c : cases) {
        RunResult r = Parse(c.src);
        EXPECT_EQ(r.status, 1) << c.src;
        EXPECT_EQ(FirstError(r.out), ErrorLine(c))
            << c.src << "\n" << r.out;
    }
}

TEST(ParserMessages, Expressions) {
    // h and k have a constant, not a parameter, after their parameters.
    const char *pre = "int f(char p, int q) { return q; }\nint g(long a) { return a; } "
                      "int h(long a) { return a + 7; } int k() { return 9; }\n"
                      "struct s { int x; int y; } v; int arr[3];\nint main() { int i; int y;\n";
    const ErrorCase cases[] = {
        {"y = (1 + 2;", "')' expected", 5},
        {"y = sizeof i;", "'(' expected", 5},
        {"y = zz;", "unknown identifier 1", 5},
        {"y = *i;", "factor expected", 5},
        {"y = &i;", "factor expected", 5},
        {"y = -*i;", "Unknown unary operation!", 5},
        {"y = '\\08';", "Invalid octal constant.", 5},
        {"y = '\\x';", "Unknown escape sequence.", 5},
        {"y = ''a;", "Expected closing single quote.", 5},
        {"y = sizeof(zz);", "Unknown identifier", 5},
        {"y = sizeof(short);", "sizeof an unkown type", 5},
        {"y = sizeof(struct s);", "sizeof an unkown type", 5},
        {"y = sizeof(f);", "sizeof of a name without a type", 5},
        {"y = ++1;", "Expected identifier", 5},
        {"y = ++zz;", "Unknown idetifier", 5},
        {"y = i.x;", "struct type expected", 5},
        {"y = v.1;", "field identifier expected", 5},
        {"y = v.z;", "unknown identifier 2", 5},
        {"y = i[0];", "array type expected", 5},
        {"y = arr[0;", "']' expected", 5},
        {"y = arr[0][1];", "Error in bracket!", 5},
        {"ReadLong(5);", "identifier expected 3", 5},
        {"ReadLong(zz);", "unknown identifier 3", 5},
        {"y = g(1, 2);", "Wrong number of parameters", 5},
        {"y = g();", "too few parameters", 5},
        {"y = k(); y = h(1, 2);", "Wrong number of parameters", 5},
        {"y = h(1); y = k(1);", "Wrong number of parameters", 5},
        {"y = f(5, 6);", "incorrect type 2", 5},
        {"WriteLine(1);", "')' expected", 5},
        {"y = 1 / 0;", "division by zero", 5},
        {"y = !&i;", "Unknown unary operation!", 5},
        {"if (i == y == 1) { }", "')' expected", 5},
        {"if (i < y & 1) { }", "')' expected", 5},
    };
    for (const ErrorCase &c : cases) {
        RunResult r = Parse(std::string(pre) + c.src + "\n}\n");
        EXPECT_EQ(r.status, 1) << c.src;
        EXPECT_EQ(FirstError(r.out), ErrorLine(c))
            << c.src << "\n" << r.out;
    }
}

TEST(ParserMessages, NotAValueAndNotATarget) {
    const char *pre = "long f(long a) { return a; }\nstruct s { int x; } v, w; int arr[3];\n"
                      "const long N = 3; void vf() { } long m[3][4]; struct t { int g[2][3]; } u;\n"
                      "int main() { long i; long y;\n";
    // Each kind of name without a plain value is tried in several positions, because a check made
    // only in assignments would miss conditions, arguments, subscripts or return. The partly
    // indexed arrays cover both directions, reading and storing, and arrays inside a struct too.
    const ErrorCase cases[] = {
        {"y = arr + 1;", "array or struct used as a value", 5},
        {"y = v;", "array or struct used as a value", 5},
        {"if (arr < 1) { }", "array or struct used as a value", 5},
        {"WriteLong(v);", "array or struct used as a value", 5},
        {"return arr;", "array or struct used as a value", 5},
        {"y = f(v);", "array or struct used as a value", 5},
        {"v = w;", "cannot assign to a whole array or struct", 5},
        {"ReadLong(arr);", "cannot assign to a whole array or struct", 5},
        {"arr++;", "cannot assign to a whole array or struct", 5},
        {"y = f;", "procedure used as a value", 5},
        {"y = WriteLong + 1;", "procedure used as a value", 5},
        {"y = s;", "type name used as a value", 5},
        {"y = i < 1;", "comparison used as a value", 5},
        {"y = (i < 1) + 1;", "comparison used as a value", 5},
        {"N = 1;", "cannot assign to a constant, procedure or type", 5},
        {"ReadLong(N);", "cannot assign to a constant, procedure or type", 5},
        {"N++;", "cannot assign to a constant, procedure or type", 5},
        {"y = ++N;", "cannot assign to a constant, procedure or type", 5},
        {"y = f(1)++;", "cannot assign to a constant, procedure or type", 5},
        {"f = 1;", "cannot assign to a constant, procedure or type", 5},
        {"y = i(1);", "procedure expected", 5},
        // A void procedure has no value, wherever one is needed; the
        // message names the line of the call.
        {"y = vf();", "void procedure used as a value", 5},
        {"y = 1 +\n  vf();", "void procedure used as a value", 6},
        {"y = -vf();", "void procedure used as a value", 5},
        {"y = f(vf());", "void procedure used as a value", 5},
        {"WriteLong(vf());", "void procedure used as a value", 5},
        {"if (vf()) { }", "void procedure used as a value", 5},
        {"while (vf() < 1) { }", "void procedure used as a value", 5},
        {"for (i = 0; i < 3; i = vf()) { }", "void procedure used as a value", 5},
        {"return vf();", "void procedure used as a value", 5},
        {"y = arr[vf()];", "void procedure used as a value", 5},
        // A partly indexed array is an array.
        {"y = m[1];", "array or struct used as a value", 5},
        {"y = m[i] + 1;", "array or struct used as a value", 5},
        {"WriteLong(m[2]);", "array or struct used as a value", 5},
        {"if (m[1]) { }", "array or struct used as a value", 5},
        {"return m[1];", "array or struct used as a value", 5},
        {"y = arr[m[1]];", "array or struct used as a value", 5},
        {"y = u.g[1];", "array or struct used as a value", 5},
        {"y = u.g;", "array or struct used as a value", 5},
        {"m[1] = 1;", "cannot assign to a whole array or struct", 5},
        {"ReadLong(m[1]);", "cannot assign to a whole array or struct", 5},
        {"y = m[1]++;", "cannot assign to a whole array or struct", 5},
        {"y = ++u.g[0];", "cannot assign to a whole array or struct", 5},
    };
    for (const ErrorCase &c : cases) {
        RunResult r = Parse(std::string(pre) + c.src + "\n}\n");
        EXPECT_EQ(r.status, 1) << c.src;
        EXPECT_EQ(FirstError(r.out), ErrorLine(c))
            << c.src << "\n" << r.out;
    }
}

TEST(ParserMessages, EchoAndCaret) {
    RunResult r = Parse("int main() {\n  long x;\n  x = zz + 1;\n}\n");
    EXPECT_EQ(r.status, 1);
    // Compares the complete output, so nothing may be printed before the error or after the caret.
    // The caret stands under the last character of the offending name: in "  x = zz + 1;" the
    // second z is at column 7, counted from 0, hence seven dashes.
    EXPECT_EQ(r.out, "ERROR! unknown identifier 1 at line 3\n  x = zz + 1;\n-------^\n");
    // An error in a for step is reported at the step's own line.
    r = Parse("int main() {\n  long i;\n  for (i = 0; i < 3;\n       i = q) {\n  }\n}\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR! unknown identifier 1 at line 4\n       i = q) {\n-----------^\n");
}

// Recursion on input this deep could exhaust the stack, so the parser has to stop by itself with
// status 1. Parentheses, unary operators and nested statements are tried separately, because each
// takes its own way through the recursion.
TEST(ParserMessages, DeepNestingEndsWithAMessage) {
    std::string parens = "int main() { long x; x = " + std::string(100000, '(') + "1" +
                         std::string(100000, ')') + "; }";
    RunResult r = Parse(parens);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ERROR! expression nested too deeply at line 1"), std::string::npos);

    std::string unary = "int main() { long x; x = " + std::string(100000, '!') + "1; }";
    r = Parse(unary);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ERROR! expression nested too deeply"), std::string::npos);

    std::string ifs = "int main() { long x;\n";
    for (int i = 0; i < 10000; i++) ifs += "if (x) {\n";
    for (int i = 0; i < 10000; i++) ifs += "}\n";
    ifs += "}\n";
    r = Parse(ifs);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ERROR! statements nested too deeply at line 1002"), std::string::npos)
        << r.out.substr(0, 200);

    // Just under the limits is fine.
    std::string ok = "int main() { long x; x = " + std::string(900, '(') + "1" +
                     std::string(900, ')') + ";\n";
    // The 900 parentheses are closed before the first while begins. Together the two depths come
    // to 1800, so passing also shows that nesting which has ended no longer counts towards what
    // follows.
    for (int i = 0; i < 900; i++) ok += "while (x) {\n";
    for (int i = 0; i < 900; i++) ok += "}\n";
    ok += "}\n";
    r = Parse(ok);
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 300);
}

}  // namespace
