// Phi functions on hand-built fragments: the records that assignments
// leave at joins and loop heads, closing them out into phi instructions
// (with the renaming a loop needs), and the moves that replace them.
#include <gtest/gtest.h>

#include <string>

#include "ir_generator.h"
#include "listing_fixture.h"
#include "phi_functions.h"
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
