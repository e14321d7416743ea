// Phi functions on hand-built fragments: the records that assignments
// leave at joins and loop heads, closing them out into phi instructions
// (with the renaming a loop needs), and the moves that replace them.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ir_check.h"
#include "ir_generator.h"
#include "listing_fixture.h"
#include "parser.h"
#include "phi_functions.h"
#include "phi_removal.h"
#include "pipeline.h"
#include "test_util.h"

using namespace fixture;

namespace {

void FreshProgram() {
    root_block = nullptr;
    current_block = nullptr;
    current_phi_block = nullptr;
    current_path = 0;
    current_depth = 0;
    first_instruction = nullptr;
}

// The x of cell k of a phi record or instruction.
Node Cell(Node phi, int k) {
    Node c = phi->y;
    while (k-- > 0 && c) c = c->next;
    return c ? c->x : nullptr;
}

int CellCount(Node phi) {
    int n = 0;
    for (Node c = phi->y; c; c = c->next) n++;
    return n;
}

// What add_instruction does around a move into v while a construct is
// open: a record update before and after the new version exists.
Node Assign(Node v, Node def) {
    MakePhi(&v, &v->current, &v->current, current_path);
    Version(v, def);
    return MakePhi(&v, &v->current, &v->current, current_path);
}

}  // namespace

// The cells a record ends with, for the shapes the parser makes: then-part
// (path 0), else-part (path 1, prior version fills cell 0), several
// assignments on one path, and a second variable appended in order.
TEST(MakePhi, RecordsCollectTheVersionOfEachPath) {
    FreshProgram();
    Block j = Append(blockIfJoin);
    current_phi_block = j;
    current_depth = 1;
    Node x = Var("x"), y = Var("y");
    Node x0 = x->current, y0 = y->current;

    current_path = 0;
    Node rx = Assign(x, MakeNode(CSGInstr));
    Node x1 = x->current;
    Assign(x, MakeNode(CSGInstr));
    Node x2 = x->current;
    current_path = 1;
    x->current = x0;  // the else-part starts from the versions before
    Node ry = Assign(y, MakeNode(CSGInstr));
    Node y1 = y->current;
    Node rx2 = Assign(x, MakeNode(CSGInstr));
    Node x3 = x->current;

    EXPECT_EQ(j->phi_functions, rx);
    EXPECT_EQ(rx->next, ry);
    EXPECT_EQ(ry->next, nullptr);
    EXPECT_EQ(rx2, rx);
    EXPECT_STREQ(rx->name, "x");
    EXPECT_EQ(rx->op, zukPhi);
    EXPECT_EQ(rx->x, x0);
    EXPECT_EQ(CellCount(rx), 2);
    EXPECT_EQ(Cell(rx, 0), x2);
    EXPECT_EQ(Cell(rx, 1), x3);
    EXPECT_NE(x1, x2);
    EXPECT_EQ(ry->x, y0);
    EXPECT_EQ(Cell(ry, 0), y0);
    EXPECT_EQ(Cell(ry, 1), y1);
}

// Records of different blocks never mix, and a name of 31 characters
// finds its record.
TEST(MakePhi, RecordsBelongToTheirBlock) {
    FreshProgram();
    Block a = Append(blockIfJoin), b = Append(blockWhileHead);
    current_depth = 1;
    Node v = Var("a_name_of_exactly_31_characters");
    current_phi_block = a;
    Node ra = Assign(v, MakeNode(CSGInstr));
    current_phi_block = b;
    current_path = 1;
    Node rb = Assign(v, MakeNode(CSGInstr));
    Node rb2 = Assign(v, MakeNode(CSGInstr));
    EXPECT_NE(ra, rb);
    EXPECT_EQ(rb, rb2);
    EXPECT_EQ(a->phi_functions, ra);
    EXPECT_EQ(b->phi_functions, rb);
    EXPECT_EQ(ra->next, nullptr);
    EXPECT_EQ(rb->next, nullptr);
    EXPECT_STREQ(rb->name, "a_name_of_exactly_31_characters");

    // The outer block's record is still found under the inner one's, and
    // the inner one's once the outer block is closed out first.
    current_phi_block = a;
    current_path = 0;
    EXPECT_EQ(Assign(v, MakeNode(CSGInstr)), ra);
    CloseOutPhis(a, nullptr, 0);
    current_phi_block = b;
    current_path = 1;
    EXPECT_EQ(Assign(v, MakeNode(CSGInstr)), rb);
    EXPECT_EQ(b->phi_functions, rb);
    EXPECT_EQ(rb->next, nullptr);
}

TEST(MakePhi, ReportsVersionsItCannotRecord) {
    struct Case {
        const char *what;
        bool instruction;  // else: a version without master
        const char *message;
    } cases[] = {{"no master", false, "IO\n"},
                 {"instruction", true, "WHAT?\n"}};
    for (const Case &k : cases) {
        RunResult r = RunInChild([&] {
            FreshProgram();
            current_phi_block = Append(blockIfJoin);
            Node v = Var("v");
            Node bad = MakeNode(k.instruction ? CSGInstr : -1);
            if (!k.instruction) bad->master = nullptr;
            MakePhi(&v, &bad, &bad, 0);
        });
        EXPECT_EQ(r.status, 1) << k.what;
        EXPECT_NE(r.out.find(k.message), std::string::npos)
            << k.what << ": " << r.out;
    }
}

namespace {

// add_instruction's operand rules need the predefined types.
void FreshIR() {
    FreshProgram();
    IRInit();
}

std::string Listing() {
    zukAddStupidLineNumbers();
    return Dump();
}

}  // namespace

// if (x < 10) { x = 5; }: the join's phi takes the then-part's version on
// path 0 and the prior one on path 1; leaving SSA puts the prior value's
// move ahead of the condition's branch and the then value's at the end of
// the then-part.
TEST(PhiFunctions, IfWithoutElseFromRecordToMoves) {
    FreshIR();
    Block k = Append(blockProc), t = Append(blockThen),
          j = Append(blockIfJoin);
    k->fail = t;
    k->branch = t->branch = j;
    t->rdom = j->rdom = k;
    k->dsc = j;
    j->next = t;
    Node x = Var("x");
    Node ten = MakeNode(CSGConst, "10"), five = MakeNode(CSGConst, "5");
    add_instruction(k, End, zukBge, x, ten, 0)->jump_target = j;
    current_depth = 1;
    current_phi_block = j;
    add_instruction(t, End, zukMove, five, x, 0);
    CloseOutPhis(j, nullptr, 0);
    current_depth = 0;

    Node phi = j->first;
    ASSERT_NE(phi, nullptr);
    EXPECT_EQ(phi->op, zukPhi);
    EXPECT_EQ(x->current, phi->x);
    EXPECT_EQ(phi->x->mode, CSGVar);
    EXPECT_EQ(phi->x->master, x);
    EXPECT_EQ(phi->x->current, phi);
    EXPECT_EQ(Listing(),
              "*** block 1  fail 2  branch 3  rdom -  dsc 3  next -  link 2\n"
              "   instr    1:  bge\tx^0\t10\t[3]\t\t\t\t\n"
              "*** block 2  fail -  branch 3  rdom 1  dsc -  next -  link 3\n"
              "   instr    2:  move\t5\tx^2\t\t\t\t\n"
              "*** block 3  fail -  branch -  rdom 1  dsc -  next 2  link -\n"
              "   instr    3:  x^3 = phi ( x^2  x^0 )\t\t\t\t\t\t\n");

    zukRemoveFreakingPhiFunctions(root_block);
    EXPECT_EQ(Dump(),
              "*** block 1  fail 2  branch 3  rdom -  dsc 3  next -  link 2\n"
              "   instr    0:  move\t\tx^3\t\t\t\t\n"
              "   instr    1:  bge\tx^0\t10\t[-1]\t\t\t\t\n"
              "*** block 2  fail -  branch 3  rdom 1  dsc -  next -  link 3\n"
              "   instr    2:  move\t5\tx^2\t\t\t\t\n"
              "   instr    0:  move\t\tx^3\t\t\t\t\n"
              "*** block 3  fail -  branch -  rdom 1  dsc -  next 2  link -\n"
              "   instr    3:  ***DELETED*** x^3 = phi ( x^2  x^0 )"
              "\t\t\t\t\t\t\n");
}

// while (i < 10) { WriteLong-ish use of i; if (i < 5) { i = 7; } i = i + 1; }
// with uses of i before and after the loop.  Closing the inner join hands
// its phi to the loop head; closing the loop renames the entry version in
// the head, the body and the inner phi's cell, but not before the loop.
// Leaving SSA then moves along both edges of both joins.
TEST(PhiFunctions, LoopWithInnerIfRenamesAndLeavesSSA) {
    FreshIR();
    Block p = Append(blockProc), h = Append(blockWhileHead),
          b = Append(blockWhileBody), t = Append(blockThen),
          j2 = Append(blockIfJoin), lj = Append(blockWhileJoin);
    p->fail = h;
    h->fail = b;
    h->branch = lj;
    b->fail = t;
    b->branch = t->branch = j2;
    j2->branch = h;
    h->rdom = p;
    b->rdom = lj->rdom = h;
    t->rdom = j2->rdom = b;
    p->dsc = h;
    h->dsc = lj;
    lj->next = b;
    b->dsc = j2;
    j2->next = t;
    Node i = Var("i");
    Node one = MakeNode(CSGConst, "1"), five = MakeNode(CSGConst, "5"),
         seven = MakeNode(CSGConst, "7"), ten = MakeNode(CSGConst, "10");
    Node to_head = MakeNode(CSGJmp, "->1");
    to_head->jump_target = h;

    add_instruction(p, End, zukWrite, i, nullptr, 0);
    current_depth = 1;
    current_phi_block = h;
    current_path = 1;
    add_instruction(h, End, zukBge, i, ten, 0)->jump_target = lj;
    add_instruction(b, End, zukParam, i, nullptr, 0);
    add_instruction(b, End, zukBge, i, five, 0)->jump_target = j2;
    current_depth = 2;
    current_phi_block = j2;
    current_path = 0;
    add_instruction(t, End, zukMove, seven, i, 0);
    CloseOutPhis(j2, h, 1);
    current_depth = 1;
    current_phi_block = h;
    current_path = 1;
    Node sum = add_instruction(j2, End, zukAdd, i, one, 0);
    add_instruction(j2, End, zukMove, sum, i, 0);
    add_instruction(j2, End, zukBr, to_head, nullptr, 0);
    CloseOutPhis(h, nullptr, 0);
    current_depth = 0;
    add_instruction(lj, End, zukWrite, i, nullptr, 0);

    EXPECT_EQ(Listing(),
              "*** block 1  fail 2  branch -  rdom -  dsc 2  next -  link 2\n"
              "   instr    1:  write\ti^0\t\t\t\t\t\n"
              "*** block 2  fail 3  branch 6  rdom 1  dsc 6  next -  link 3\n"
              "   instr    2:  i^2 = phi ( i^0  i^9 )\t\t\t\t\t\t\n"
              "   instr    3:  bge\ti^2\t10\t[11]\t\t\t\t\n"
              "*** block 3  fail 4  branch 5  rdom 2  dsc 5  next -  link 4\n"
              "   instr    4:  param\ti^2\t\t\t\t\t\n"
              "   instr    5:  bge\ti^2\t5\t[7]\t\t\t\t\n"
              "*** block 4  fail -  branch 5  rdom 3  dsc -  next -  link 5\n"
              "   instr    6:  move\t7\ti^6\t\t\t\t\n"
              "*** block 5  fail -  branch 2  rdom 3  dsc -  next 4  link 6\n"
              "   instr    7:  i^7 = phi ( i^6  i^2 )\t\t\t\t\t\t\n"
              "   instr    8:  add\ti^7\t1\t\t\t\t\n"
              "   instr    9:  move\t(8)\ti^9\t\t\t\t\n"
              "   instr   10:  br\t[2]\t\t\t\t\t\n"
              "*** block 6  fail -  branch -  rdom 2  dsc -  next 3  link -\n"
              "   instr   11:  write\ti^2\t\t\t\t\t\n");

    zukRemoveFreakingPhiFunctions(root_block);
    EXPECT_EQ(Dump(),
              "*** block 1  fail 2  branch -  rdom -  dsc 2  next -  link 2\n"
              "   instr    1:  write\ti^0\t\t\t\t\t\n"
              "   instr    0:  move\t\ti^2\t\t\t\t\n"
              "*** block 2  fail 3  branch 6  rdom 1  dsc 6  next -  link 3\n"
              "   instr    2:  ***DELETED*** i^2 = phi ( i^0  i^9 )"
              "\t\t\t\t\t\t\n"
              "   instr    3:  bge\ti^2\t10\t[11]\t\t\t\t\n"
              "*** block 3  fail 4  branch 5  rdom 2  dsc 5  next -  link 4\n"
              "   instr    4:  param\ti^2\t\t\t\t\t\n"
              "   instr    0:  move\ti^2\ti^7\t\t\t\t\n"
              "   instr    5:  bge\ti^2\t5\t[8]\t\t\t\t\n"
              "*** block 4  fail -  branch 5  rdom 3  dsc -  next -  link 5\n"
              "   instr    6:  move\t7\ti^6\t\t\t\t\n"
              "   instr    0:  move\t\ti^7\t\t\t\t\n"
              "*** block 5  fail -  branch 2  rdom 3  dsc -  next 4  link 6\n"
              "   instr    7:  ***DELETED*** i^7 = phi ( i^6  i^2 )"
              "\t\t\t\t\t\t\n"
              "   instr    8:  add\ti^7\t1\t\t\t\t\n"
              "   instr    9:  move\t(8)\ti^9\t\t\t\t\n"
              "   instr    0:  move\t\ti^2\t\t\t\t\n"
              "   instr   10:  br\t[3]\t\t\t\t\t\n"
              "*** block 6  fail -  branch -  rdom 2  dsc -  next 3  link -\n"
              "   instr   11:  write\ti^2\t\t\t\t\t\n");
}

// Two variables closed out at one join: the phi of the variable recorded
// first stands second, and each predecessor gets the moves in the order
// of the phi instructions.
TEST(PhiFunctions, TwoPhisInOneJoin) {
    FreshIR();
    Block k = Append(blockProc), t = Append(blockThen),
          e = Append(blockElse), j = Append(blockIfJoin);
    k->fail = t;
    k->branch = e;
    t->branch = e->branch = j;
    t->rdom = e->rdom = j->rdom = k;
    k->dsc = j;
    j->next = e;
    e->next = t;
    Node x = Var("x"), y = Var("y");
    Node one = MakeNode(CSGConst, "1"), two = MakeNode(CSGConst, "2");
    Node to_join = MakeNode(CSGJmp, "->3");
    to_join->jump_target = j;
    add_instruction(k, End, zukBge, x, y, 0)->jump_target = e;
    current_depth = 1;
    current_phi_block = j;
    current_path = 0;
    add_instruction(t, End, zukMove, one, x, 0);
    add_instruction(t, End, zukMove, one, y, 0);
    add_instruction(t, End, zukBr, to_join, nullptr, 0);
    current_path = 1;
    add_instruction(e, End, zukMove, two, y, 0);
    CloseOutPhis(j, nullptr, 0);
    current_depth = 0;
    zukAddStupidLineNumbers();
    zukRemoveFreakingPhiFunctions(root_block);
    EXPECT_EQ(Dump(),
              "*** block 1  fail 2  branch 3  rdom -  dsc 4  next -  link 2\n"
              "   instr    1:  bge\tx^0\ty^0\t[5]\t\t\t\t\n"
              "*** block 2  fail -  branch 4  rdom 1  dsc -  next -  link 3\n"
              "   instr    2:  move\t1\tx^2\t\t\t\t\n"
              "   instr    3:  move\t1\ty^3\t\t\t\t\n"
              "   instr    0:  move\t\ty^6\t\t\t\t\n"
              "   instr    0:  move\t\tx^7\t\t\t\t\n"
              "   instr    4:  br\t[-1]\t\t\t\t\t\n"
              "*** block 3  fail -  branch 4  rdom 1  dsc -  next 2  link 4\n"
              "   instr    5:  move\t2\ty^5\t\t\t\t\n"
              "   instr    0:  move\t\ty^6\t\t\t\t\n"
              "   instr    0:  move\t\tx^7\t\t\t\t\n"
              "*** block 4  fail -  branch -  rdom 1  dsc -  next 3  link -\n"
              "   instr    6:  ***DELETED*** y^6 = phi ( y^3  y^5 )"
              "\t\t\t\t\t\t\n"
              "   instr    7:  ***DELETED*** x^7 = phi ( x^2  x^0 )"
              "\t\t\t\t\t\t\n");
}

// Closing a join out leaves it no pending records, and their memory makes
// the records of the next construct: the first join's phi, whose cells
// are copies, must not change when the second construct's records are
// made and closed.
TEST(PhiFunctions, ClosedRecordsAreReusedWithoutTouchingThePhis) {
    FreshIR();
    Block k = Append(blockProc), t = Append(blockThen),
          j = Append(blockIfJoin), t2 = Append(blockThen),
          j2 = Append(blockIfJoin);
    k->fail = t;
    k->branch = t->branch = j;
    j->fail = t2;
    j->branch = t2->branch = j2;
    t->rdom = j->rdom = k;
    t2->rdom = j2->rdom = j;
    Node x = Var("x"), y = Var("y");
    Node five = MakeNode(CSGConst, "5"), six = MakeNode(CSGConst, "6");
    current_depth = 1;
    current_phi_block = j;
    add_instruction(t, End, zukMove, five, x, 0);
    CloseOutPhis(j, nullptr, 0);
    EXPECT_EQ(j->phi_functions, nullptr);
    Node phi = j->first;
    // The listing of the first construct and its join.
    auto first_part = [] {
        std::string l = Listing();
        return l.substr(0, l.find("*** block 4"));
    };
    std::string before = first_part();

    current_phi_block = j2;
    add_instruction(t2, End, zukMove, six, y, 0);
    add_instruction(t2, End, zukMove, six, x, 0);
    EXPECT_EQ(phi, j->first);
    EXPECT_EQ(first_part(), before);
    CloseOutPhis(j2, nullptr, 0);
    current_depth = 0;
    EXPECT_EQ(Listing(),
              before +
              "*** block 4  fail -  branch 5  rdom 3  dsc -  next -  link 5\n"
              "   instr    3:  move\t6\ty^3\t\t\t\t\n"
              "   instr    4:  move\t6\tx^4\t\t\t\t\n"
              "*** block 5  fail -  branch -  rdom 3  dsc -  next -  link -\n"
              "   instr    5:  x^5 = phi ( x^4  x^2 )\t\t\t\t\t\t\n"
              "   instr    6:  y^6 = phi ( y^3  y^0 )\t\t\t\t\t\t\n");
}

// A loop body holding more ifs than the index of pending records has room
// for: room is made by dropping the records of the joins closed out, and
// the head's records, pending all along, are found again, one for each
// variable.
TEST(PhiFunctions, PendingRecordsOutlastManyClosedJoins) {
    FreshIR();
    Block k = Append(blockProc), h = Append(blockWhileHead), body = Append(blockWhileBody);
    h->rdom = k;
    body->rdom = h;
    Node x = Var("x"), y = Var("y");
    Node five = MakeNode(CSGConst, "5");
    current_depth = 1;
    current_phi_block = h;
    current_path = 1;
    add_instruction(body, End, zukMove, five, x, 0);
    Node record = h->phi_functions;
    current_depth = 2;
    Block prev = body;
    for (int n = 0; n < 1500; n++) {
        Block t = Append(blockThen), j = Append(blockIfJoin);
        t->rdom = j->rdom = prev;
        prev->fail = t;
        prev->branch = t->branch = j;
        current_phi_block = j;
        current_path = 0;
        add_instruction(t, End, zukMove, five, y, 0);
        CloseOutPhis(j, h, 1);
        prev = j;
    }
    current_depth = 1;
    current_phi_block = h;
    current_path = 1;
    add_instruction(prev, End, zukMove, five, x, 0);
    current_depth = 0;
    EXPECT_EQ(h->phi_functions, record);
    ASSERT_NE(record->next, nullptr);
    EXPECT_STREQ(record->next->name, "y");
    EXPECT_EQ(record->next->next, nullptr);
    EXPECT_EQ(Cell(record, 1), x->current);
    EXPECT_EQ(Cell(record->next, 1), y->current);
}

TEST(PhiFunctions, RemovalReportsMissingPredecessors) {
    struct Case {
        const char *what;
        int kind;
        bool body, rdom;
        const char *message;
    } cases[] = {
        {"loop without body", blockWhileHead, false, true,
         "While NULL ERROR!\n"},
        {"loop without block before", blockWhileHead, true, false,
         "ELSE block NULL"},
        {"join whose condition block has no successor", blockIfJoin, false,
         true, "THEN block NULL"},
    };
    for (const Case &k : cases) {
        RunResult r = RunInChild([&] {
            FreshIR();
            Block before = Append(blockProc), join = Append(k.kind);
            if (k.rdom) join->rdom = before;
            if (k.body) {
                Block body = Append(blockWhileBody);
                body->rdom = join;
                body->branch = join;
                join->dsc = body;
                join->fail = body;  // the head is its own condition
                join->branch = Append(blockWhileJoin);
            }
            Node v = Var("v");
            Node phi = Instr(join, zukPhi, nullptr,
                             Cells(v->current, v->current), CSGPhi, CSGPhi);
            phi->x = Version(v, phi, CSGVar);
            zukRemoveFreakingPhiFunctions(root_block);
        });
        EXPECT_EQ(r.status, 1) << k.what;
        EXPECT_NE(r.out.find(k.message), std::string::npos)
            << k.what << ": " << r.out;
    }
}

// Programs through the whole compiler: the phi operands of the cases
// where a condition holds a call, is not a comparison, or a for step
// reads what the body left.  Instruction numbers depend on block layout,
// so the checks follow the operands from line to line instead of fixing
// the numbers.
namespace {

// One listing's instruction lines, in order, by number.
struct ListingLines {
    std::vector<std::pair<int, std::string>> lines;

    explicit ListingLines(const std::string &text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("   instr ", 0) != 0) continue;
            int num = std::stoi(line.substr(9, 4));
            lines.emplace_back(num, line.substr(16));
        }
    }
    // The text of instruction `num`, from its opcode on.
    std::string At(int num) const {
        for (auto &[n, text] : lines)
            if (n == num) return text;
        return "<no instruction " + std::to_string(num) + ">";
    }
    // The instruction after the first one whose text starts with `prefix`.
    std::string After(const std::string &prefix) const {
        for (size_t k = 0; k + 1 < lines.size(); k++)
            if (lines[k].second.rfind(prefix, 0) == 0)
                return lines[k + 1].second;
        return "<nothing after " + prefix + ">";
    }
    // The instruction before the first one whose text starts with `prefix`.
    std::string Before(const std::string &prefix) const {
        for (size_t k = 1; k < lines.size(); k++)
            if (lines[k].second.rfind(prefix, 0) == 0)
                return lines[k - 1].second;
        return "<nothing before " + prefix + ">";
    }
};

struct Phi {
    int self = -1, path0 = -1, path1 = -1;
};

// The one phi of variable v in the listing.
Phi PhiOf(const ListingLines &l, const std::string &v) {
    std::regex re("^(?:\\*\\*\\*DELETED\\*\\*\\* )?" + v + "\\^(\\d+) = phi \\( " +
                  v + "\\^(\\d+)  " + v + "\\^(\\d+) \\)");
    Phi phi;
    for (auto &[n, text] : l.lines) {
        std::smatch m;
        if (std::regex_search(text, m, re)) {
            phi = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
            EXPECT_EQ(phi.self, n) << "phi of " << v;
        }
    }
    return phi;
}

// The number inside "(n)" at the start of an operand column.
int InstrOperand(const std::string &text) {
    size_t open = text.find("\t(");
    return open == std::string::npos ? -1 : std::stoi(text.substr(open + 2));
}

struct Listings {
    std::string out;
    ListingLines ssa, ssa2;
};

Listings CompileListings(const std::string &program) {
    TempDir dir;
    dir.write("p.c", program);
    auto [status, out] = Compile(dir.path, "-O0 -S -ssa", "p.c");
    EXPECT_EQ(status, 0) << out;
    return {out, ListingLines(dir.read("p.ssa")),
            ListingLines(dir.read("p.ssa2"))};
}

std::string V(const std::string &v, int n) { return v + "^" + std::to_string(n); }

}  // namespace

// while (next(i) < 10): the call's argument in the head and the body's use
// read the head's phi; the loop's back edge delivers the body's version.
TEST(PhiPrograms, CallInWhileCondition) {
    Listings l = CompileListings(
        "long next(long v) { return v + 1; }\n"
        "int main() { long i; i = 0;\n"
        "  while (next(i) < 10) { i = i + 2; }\n"
        "  WriteLong(i); }\n");
    Phi p = PhiOf(l.ssa, "i");
    EXPECT_EQ(l.ssa.At(p.path0), "move\t0\t" + V("i", p.path0) + "\t\t\t\t");
    std::string back = l.ssa.At(p.path1);
    EXPECT_EQ(l.ssa.At(InstrOperand(back)).rfind("add\t" + V("i", p.self) + "\t2\t", 0), 0u)
        << back;
    EXPECT_EQ(l.ssa.After("bsr\tnext").rfind("bge\t(", 0), 0u);
    EXPECT_EQ(l.ssa.Before("bsr\tnext"), "param\t" + V("i", p.self) + "\t\t\t\t\t");
    // Leaving SSA: entry value at the end of the block before the loop,
    // back-edge value ahead of the body's jump back.
    EXPECT_EQ(l.ssa2.After("move\t0\t" + V("i", p.path0)),
              "move\t\t" + V("i", p.self) + "\t\t\t\t");
    EXPECT_EQ(l.ssa2.Before("br\t"), "move\t\t" + V("i", p.self) + "\t\t\t\t");
}

// if (f(x) == 0): the join's phi has the then value and the value before
// the if; the latter's move lands ahead of the branch in the block after
// the call, where the condition is.
TEST(PhiPrograms, CallInIfCondition) {
    Listings l = CompileListings(
        "long f(long v) { return v - 3; }\n"
        "int main() { long x; ReadLong(x);\n"
        "  if (f(x) == 0) { x = 1; }\n"
        "  WriteLong(x); }\n");
    Phi p = PhiOf(l.ssa, "x");
    EXPECT_EQ(l.ssa.At(p.path0), "move\t1\t" + V("x", p.path0) + "\t\t\t\t");
    EXPECT_EQ(l.ssa.At(p.path1).rfind("move\t(", 0), 0u) << l.ssa.At(p.path1);
    EXPECT_EQ(l.ssa.At(InstrOperand(l.ssa.At(p.path1))).rfind("read", 0), 0u);
    EXPECT_EQ(l.ssa2.Before("bneq\t("), "move\t\t" + V("x", p.self) + "\t\t\t\t");
    EXPECT_EQ(l.ssa2.After("move\t1\t" + V("x", p.path0)),
              "move\t\t" + V("x", p.self) + "\t\t\t\t");
}

// while (n - 1) and if (x) test against 0: a branch on equality to 0,
// taken when the condition is false, on the renamed values.
TEST(PhiPrograms, ConditionsThatAreNotComparisons) {
    Listings l = CompileListings(
        "int main() { long n; long x; ReadLong(n);\n"
        "  while (n - 1) { n = n - 1; }\n"
        "  x = n; if (x) { x = 7; }\n"
        "  WriteLong(x); }\n");
    Phi pn = PhiOf(l.ssa, "n");
    std::string test = l.ssa.After("sub\t" + V("n", pn.self) + "\t1\t");
    EXPECT_EQ(test.rfind("beq\t(", 0), 0u) << test;
    EXPECT_EQ(l.ssa.At(InstrOperand(test)).rfind("sub\t" + V("n", pn.self), 0), 0u);
    EXPECT_NE(test.find("\t0\t["), std::string::npos) << test;
    Phi px = PhiOf(l.ssa, "x");
    EXPECT_EQ(l.ssa.At(px.path0), "move\t7\t" + V("x", px.path0) + "\t\t\t\t");
    EXPECT_EQ(l.ssa.After(l.ssa.At(px.path1)).rfind("beq\t" + V("x", px.path1) + "\t0\t[", 0), 0u)
        << l.ssa.At(px.path1);
}

// for (i = 0; i < n; i = i + k) { k = k + 1; }: the step adds the body's
// k, and i's back edge is the step's version.
TEST(PhiPrograms, ForStepReadsTheBodysValues) {
    Listings l = CompileListings(
        "int main() { long i; long n; long k; n = 20; k = 1;\n"
        "  for (i = 0; i < n; i = i + k) { k = k + 1; }\n"
        "  WriteLong(i); }\n");
    Phi pi = PhiOf(l.ssa, "i"), pk = PhiOf(l.ssa, "k");
    EXPECT_EQ(l.ssa.At(InstrOperand(l.ssa.At(pk.path1))).rfind("add\t" + V("k", pk.self) + "\t1\t", 0), 0u);
    std::string step = l.ssa.At(InstrOperand(l.ssa.At(pi.path1)));
    EXPECT_EQ(step.rfind("add\t" + V("i", pi.self) + "\t" + V("k", pk.path1) + "\t", 0), 0u)
        << step;
    EXPECT_EQ(l.ssa.At(pi.path0), "move\t0\t" + V("i", pi.path0) + "\t\t\t\t");
}

// for (i = 0; i < 10; i = i + 1) { i = i + 2; }: the step adds 1 to the
// body's i, and the back edge takes the step's version, not the body's.
TEST(PhiPrograms, VariableAssignedInBodyAndStep) {
    Listings l = CompileListings(
        "int main() { long i;\n"
        "  for (i = 0; i < 10; i = i + 1) { i = i + 2; }\n"
        "  WriteLong(i); }\n");
    Phi p = PhiOf(l.ssa, "i");
    std::string step = l.ssa.At(InstrOperand(l.ssa.At(p.path1)));
    ASSERT_EQ(step.rfind("add\ti^", 0), 0u) << step;
    int body = std::stoi(step.substr(6));
    EXPECT_NE(step.find("\t1\t"), std::string::npos) << step;
    EXPECT_EQ(l.ssa.At(InstrOperand(l.ssa.At(body))).rfind("add\t" + V("i", p.self) + "\t2\t", 0), 0u);
}

// Without a listing or a hook the numbering's walk also removes the phis,
// and the fake stores go with the walk of CSE, or below -O2 with the
// numbering's.  It must leave what the stages leave
// when they run apart (a hook keeps them apart): every block and
// instruction numbered alike, no fake store, and the moves, those of the
// back edges in blocks the walk has yet to reach among them, in the same
// places with number 0.
TEST(PhiPrograms, NumberingThatRemovesPhisMatchesTheStagesApart) {
    const char *programs[] = {
        // The loops' last blocks are joins, and the inner loop's head
        // follows a join.
        "long g;\n"
        "long f(long v) { return v - 3; }\n"
        "int main() { long i; long j; long s; ReadLong(s); i = 0;\n"
        "  while (i < 10) { if (s < i) { s = s + 1; g = s; } else { s = s - 1; }\n"
        "    j = 0; while (j < i) { if (j < 3) { s = s + j; } j = j + 1; }\n"
        "    i = i + 1; }\n"
        "  if (f(s) == 0) { s = 1; } g = s;\n"
        "  for (i = 0; i < s; i = i + 2) { s = s - 1; }\n"
        "  WriteLong(s); WriteLong(i); }\n",
    };
    for (int level : {0, 2, 3}) {
        for (const char *program : programs) {
            std::string out[2];
            for (int apart = 0; apart < 2; apart++) {
                TempDir dir;
                dir.write("p.c", program);
                static bool keep_apart;
                keep_apart = apart;
                RunResult r = RunInChild([&] {
                    IRInit();
                    optimize_level = level;
                    zukParse(dir.file("p.c").c_str());
                    if (keep_apart) pipeline_hook = [](const char *) {};
                    IRGenerate(globscope, dir.file("p").c_str());
                    int moves = 0, markers = 0;
                    for (Block b = root_block; b; b = b->link) {
                        printf("block %d:", b->num);
                        for (Node i = b->first; i; i = i->next) {
                            printf(" %d/%d%s", i->line_number, i->op, i->deleted ? "d" : "");
                            moves += i->op == zukMove && i->line_number == 0;
                            markers += i->op == zukStore && !i->x;
                        }
                        printf("\n");
                    }
                    printf("unnumbered moves %d, fake stores %d\n", moves, markers);
                });
                ASSERT_EQ(r.status, 0) << r.out;
                out[apart] = r.out.substr(r.out.find("block "));
                EXPECT_EQ(out[apart].find("unnumbered moves 0,"), std::string::npos)
                    << "-O" << level << " apart " << apart;
                EXPECT_NE(out[apart].find(", fake stores 0\n"), std::string::npos)
                    << "-O" << level << " apart " << apart;
            }
            EXPECT_EQ(out[0], out[1]) << "-O" << level << "\n" << program;
        }
    }
}

// The IR checker: the golden and mended programs keep every invariant
// after parsing and after each stage of the real pipeline, at every level
// (so common subexpressions and the -O3 passes are checked too).
TEST(IRCheck, ProgramsKeepTheInvariantsBetweenPasses) {
    std::vector<std::string> programs;
    for (const char *name : {"straight", "if", "while", "for", "nested"})
        programs.push_back(
            ReadFile(RADUR_SOURCE_DIR "/tests/golden/" + std::string(name) + ".c"));
    programs.push_back(
        "long next(long v) { return v + 1; }\n"
        "int g; int a[4];\n"
        "int main() { long i; long x; i = 0;\n"
        "  while (next(i) < 10) { i = i + 2; a[1] = i; }\n"
        "  if (next(i) == 0) { x = 1; } else { x = g; g = 2; }\n"
        "  for (i = 0; i < 10; i = i + x) { x = x + 1; if (i) { g = i; } }\n"
        "  WriteLong(i + x + a[1] + g); }\n");
    // Assignments in loop conditions, nested and with calls.
    for (const char *name : {"cond_writes", "cond_writes_nested"})
        programs.push_back(
            ReadFile(RADUR_SOURCE_DIR "/tests/e2e/" + std::string(name) + ".c"));
    for (int level : {0, 2, 3}) {
        for (const std::string &program : programs) {
            TempDir dir;
            dir.write("p.c", program);
            RunResult r = RunInChild([&] {
                IRInit();
                optimize_level = level;
                pipeline_check_ir = true;
                pipeline_hook = [](const char *stage) { printf("checked %s\n", stage); };
                zukParse(dir.file("p.c").c_str());
                IRGenerate(globscope, dir.file("p").c_str());
            });
            EXPECT_EQ(r.status, 0) << "-O" << level << "\n" << program << r.out;
            for (const PipelineStage &stage : PipelineStages()) {
                if (level >= stage.min_level) {
                    EXPECT_NE(r.out.find("checked " + std::string(stage.name) + "\n"),
                              std::string::npos)
                        << stage.name << " at -O" << level;
                }
            }
        }
    }
}

TEST(IRCheck, ReportsBrokenFragments) {
    struct Case {
        const char *what;
        void (*breakit)(Block a, Block b);
        const char *message;
    } cases[] = {
        {"prev link", [](Block, Block b) { b->prev = nullptr; },
         "prev does not mirror link"},
        {"last", [](Block a, Block) { a->last = a->first; },
         "last is not the end of the list"},
        {"block field", [](Block a, Block b) { a->first->block = b; },
         "instruction names another block"},
        {"branch in the middle",
         [](Block a, Block) { a->first->op = zukBr; },
         "branch is not the last instruction"},
        {"branch without target",
         [](Block a, Block) { a->last->jump_target = nullptr; },
         "conditional branch without a target"},
        {"phi after code",
         [](Block, Block b) {
             Node v = Var("v");
             Instr(b, zukWrl);
             Instr(b, zukPhi, Version(v, nullptr, CSGVar),
                   Cells(v->current, v->current));
         },
         "phi after other instructions"},
        {"fake store behind code",
         [](Block, Block b) {
             Instr(b, zukWrl);
             Instr(b, zukStore, nullptr, b->first);
         },
         "value-less store outside the leading run of a join or loop head"},
        {"fake store outside a join",
         [](Block a, Block) {
             Node store = Instr(a, zukStore, nullptr, a->first);
             UnlinkInstruction(store);
             LinkInstruction(a, Before, store);
         },
         "value-less store outside the leading run of a join or loop head"},
        {"deleted operand",
         [](Block a, Block) { a->first->deleted = 1; },
         "live instruction uses a deleted one"},
        {"fall-through",
         [](Block a, Block b) {
             a->fail = a;
             a->branch = b;
         },
         "two successors but fail is not the next block"},
    };
    for (const Case &k : cases) {
        RunResult r = RunInChild([&] {
            FreshProgram();
            Block a = Append(blockProc, 1), b = Append(blockIfJoin, 2);
            Node read = Instr(a, zukRead);
            Instr(a, zukBge, read, read)->jump_target = b;
            zukCheckIR("building");
            k.breakit(a, b);
            zukCheckIR("breaking");
        });
        EXPECT_EQ(r.status, 1) << k.what << ": " << r.out;
        EXPECT_NE(r.out.find("IR check after breaking: " + std::string(k.message)),
                  std::string::npos)
            << k.what << ": " << r.out;
    }
}
