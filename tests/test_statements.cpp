// Statements through zukParse: the blocks each control statement makes
// with their successors and dominators, the phi operands of the cases that
// are easy to get wrong (for steps, calls in conditions, else-parts), and
// the run-time behaviour of those cases under qemu-ppc.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "globals.h"
#include "ir_generator.h"
#include "parser.h"
#include "test_util.h"

namespace {

const char *kOpNames[] = {
    "nop",  "neg",   "add",   "sub", "mul",  "div",  "mod",  "adda",  "lsh",
    "rsh",  "and",   "or",    "xor", "not",  "bnot", "load", "store", "move",
    "param", "beq",  "bneq",  "blt", "ble",  "bgt",  "bge",  "bsr",   "br",
    "ret",  "eret",  "read",  "write", "wrl", "count", "bdnz", "phi", "hcf"};

const char *kKinds[] = {"default", "if",   "then", "else", "ifjoin",
                        "head",    "body", "join", "proc", "retproc"};

// Blocks in layout order as "name: fail=F branch=B rdom=D" (names are
// kind + creation number), each followed by its live instructions as
// "op x y"; instructions "(n)" by position, versions "v^n" by the
// instruction defining them, a branch with "-> target block".
std::string Render() {
    std::map<Node, int> number;
    int k = 0;
    for (Block b = root_block; b; b = b->link)
        for (Node i = b->first; i; i = i->next)
            if (!i->deleted) number[i] = ++k;
    auto name = [](Block b) -> std::string {
        return b ? std::string(kKinds[static_cast<int>(b->kind)]) + std::to_string(b->num) : "-";
    };
    auto operand = [&](Node n) -> std::string {
        if (!n) return "-";
        if (n == first_instruction) return "(0)";
        if (n->mode == CSGInstr) return "(" + std::to_string(number[n]) + ")";
        if (n->master && n->master != n)
            return std::string(n->master->name) + "^" +
                   std::to_string(n->current == first_instruction ? 0 : number[n->current]);
        return n->name;
    };
    std::string out;
    for (Block b = root_block; b; b = b->link) {
        out += name(b) + ": fail=" + name(b->fail) + " branch=" + name(b->branch) +
               " rdom=" + name(b->rdom) + "\n";
        for (Node i = b->first; i; i = i->next) {
            if (i->deleted) continue;
            out += "  ";
            out += kOpNames[i->op];
            if (i->op == zukPhi) {
                out += " " + operand(i->x);
                for (Node c = i->y; c; c = c->next) out += " " + operand(c->x);
            } else {
                if (i->x) out += " " + operand(i->x);
                if (i->y) out += " " + operand(i->y);
            }
            if (i->op >= zukBeq && i->op <= zukBge) out += " -> " + name(i->jump_target);
            out += "\n";
        }
    }
    return out;
}

std::string Blocks(const std::string &src) {
    TempDir dir;
    dir.write("t.c", src);
    std::string path = dir.file("t.c");
    RunResult r = RunInChild([&] {
        IRInit();
        zukParse(path.c_str());
        printf("--IR--\n%s", Render().c_str());
    });
    EXPECT_EQ(r.status, 0) << r.out;
    size_t at = r.out.find("--IR--\n");
    return at == std::string::npos ? r.out : r.out.substr(at + 7);
}

TEST(StatementShapes, IfWithAndWithoutElse) {
    EXPECT_EQ(Blocks("int main() { long a; long x; x = 0;\n"
                     "if (a < 3) { x = 1; }\n"
                     "if (a < 4) { x = 2; } else { a = 5; }\n"
                     "WriteLong(x); }"),
              "proc0: fail=then1 branch=ifjoin2 rdom=-\n"
              "  move 0 x^1\n"
              "  bge a^0 3 -> ifjoin2\n"
              "then1: fail=- branch=ifjoin2 rdom=proc0\n"
              "  move 1 x^3\n"
              "ifjoin2: fail=then3 branch=else5 rdom=proc0\n"
              "  phi x^4 x^3 x^1\n"
              "  bge a^0 4 -> else5\n"
              "then3: fail=- branch=ifjoin4 rdom=ifjoin2\n"
              "  move 2 x^6\n"
              "else5: fail=- branch=ifjoin4 rdom=ifjoin2\n"
              "  move 5 a^7\n"
              "ifjoin4: fail=- branch=- rdom=ifjoin2\n"
              "  phi a^8 a^0 a^7\n"
              "  phi x^9 x^6 x^4\n"
              "  write x^9\n"
              "  hcf\n");
}

TEST(StatementShapes, WhileRenamesUsesToTheHeadsPhi) {
    EXPECT_EQ(Blocks("int main() { long i; i = 0;\n"
                     "while (i < 10) { i = i + 1; }\n"
                     "WriteLong(i); }"),
              "proc0: fail=head1 branch=- rdom=-\n"
              "  move 0 i^1\n"
              "head1: fail=body2 branch=join3 rdom=proc0\n"
              "  phi i^2 i^1 i^5\n"
              "  bge i^2 10 -> join3\n"
              "body2: fail=- branch=head1 rdom=head1\n"
              "  add i^2 1\n"
              "  move (4) i^5\n"
              "join3: fail=- branch=- rdom=head1\n"
              "  write i^2\n"
              "  hcf\n");
}

// A condition that is not a comparison is compared with 0.
TEST(StatementShapes, PlainValueConditions) {
    std::string s = Blocks("int main() { long n; n = 3; while (n - 1) { n = n - 1; } }");
    EXPECT_NE(s.find("  sub n^2 1\n  beq (3) 0 -> join3\n"), std::string::npos) << s;
    s = Blocks("int main() { long n; if (n) { n = 1; } if (1) { n = 2; } }");
    EXPECT_NE(s.find("  beq n^0 0 -> ifjoin2\n"), std::string::npos) << s;
    EXPECT_NE(s.find("  beq 1 0 -> ifjoin4\n"), std::string::npos) << s;
}

// The step runs after the body and reads the body's values; a variable
// assigned in body and step gets the step's version on the back edge.
TEST(StatementShapes, ForStepAfterTheBody) {
    EXPECT_EQ(Blocks("int main() { long i; long k; long n; k = 1; n = 9;\n"
                     "for (i = 0; i < n; i = i + k) { k = k + 1; } }"),
              "proc0: fail=head1 branch=- rdom=-\n"
              "  move 1 k^1\n"
              "  move 9 n^2\n"
              "  move 0 i^3\n"
              "head1: fail=body2 branch=join3 rdom=proc0\n"
              "  phi k^4 k^1 k^8\n"
              "  phi i^5 i^3 i^10\n"
              "  bge i^5 n^2 -> join3\n"
              "body2: fail=- branch=head1 rdom=head1\n"
              "  add k^4 1\n"
              "  move (7) k^8\n"
              "  add i^5 k^8\n"
              "  move (9) i^10\n"
              "join3: fail=- branch=- rdom=head1\n"
              "  hcf\n");
    EXPECT_EQ(Blocks("int main() { long i;\n"
                     "for (i = 0; i < 30; i++) { i = i + 10; } WriteLong(i); }"),
              "proc0: fail=head1 branch=- rdom=-\n"
              "  move 0 i^1\n"
              "head1: fail=body2 branch=join3 rdom=proc0\n"
              "  phi i^2 i^1 i^7\n"
              "  bge i^2 30 -> join3\n"
              "body2: fail=- branch=head1 rdom=head1\n"
              "  add i^2 10\n"
              "  move (4) i^5\n"
              "  add i^5 1\n"
              "  move (6) i^7\n"
              "join3: fail=- branch=- rdom=head1\n"
              "  write i^2\n"
              "  hcf\n");
}

// The block holding the branch -- after the call's block -- carries the
// successors and the jump target.
TEST(StatementShapes, CallsInConditions) {
    std::string s = Blocks("long next(long v) { return v + 1; }\n"
                           "int main() { long i; i = 0;\n"
                           "while (next(i) < 10) { i = i + 3; }\n"
                           "if (next(i) == 0) { i = 1; } }");
    size_t at = s.find("head2:");
    ASSERT_NE(at, std::string::npos) << s;
    EXPECT_EQ(s.substr(at),
              "head2: fail=default3 branch=default3 rdom=proc1\n"
              "  phi i^5 i^4 i^11\n"
              "  store\n"
              "  param i^5\n"
              "  bsr next\n"
              "default3: fail=body4 branch=join5 rdom=head2\n"
              "  bge (8) 10 -> join5\n"
              "body4: fail=- branch=head2 rdom=default3\n"
              "  add i^5 3\n"
              "  move (10) i^11\n"
              "join5: fail=default6 branch=default6 rdom=head2\n"
              "  param i^5\n"
              "  bsr next\n"
              "default6: fail=then7 branch=ifjoin8 rdom=join5\n"
              "  bneq (13) 0 -> ifjoin8\n"
              "then7: fail=- branch=ifjoin8 rdom=default6\n"
              "  move 1 i^15\n"
              "ifjoin8: fail=- branch=- rdom=default6\n"
              "  phi i^16 i^15 i^5\n"
              "  hcf\n");
}

// The loop query on parsed loops: for each head, "head: cond body last
// join" by block name.  The condition ends after the calls in it; the
// body's last block is the one branching back, which may be the join of an
// inner construct; an inner loop's blocks lie inside the outer one's.
TEST(StatementShapes, LoopQueryFindsEveryPart) {
    struct Case {
        const char *what, *src, *want;
    } cases[] = {
        {"plain while: the head is its own condition",
         "int main() { long i; i = 0; while (i < 3) { i = i + 1; } WriteLong(i); }",
         "head1: head1 body2 body2 join3\n"},
        {"two calls in the condition",
         "long f(long v) { return v + 1; }\n"
         "int main() { long i; i = 0;\n"
         "while (f(i) < f(3)) { i = i + 1; } WriteLong(i); }",
         "head2: default4 body5 body5 join6\n"},
        {"nested: the outer body ends in the inner join, the inner in an if's join",
         "int main() { long i; long j; i = 0;\n"
         "while (i < 9) { for (j = 0; j < i; j++) { if (j > 2) { i = i + 1; } }\n"
         "  i = i + 2; }\n"
         "WriteLong(i); }",
         "head1: head1 body2 join7 join8\n"
         "head3: head3 body4 ifjoin6 join7 inside head1\n"},
    };
    for (const Case &k : cases) {
        TempDir dir;
        dir.write("t.c", k.src);
        std::string path = dir.file("t.c");
        RunResult r = RunInChild([&] {
            IRInit();
            zukParse(path.c_str());
            auto name = [](Block b) -> std::string {
                return b ? std::string(kKinds[static_cast<int>(b->kind)]) + std::to_string(b->num)
                         : "-";
            };
            std::vector<LoopShape> loops;
            printf("--LOOPS--\n");
            for (Block b = root_block; b; b = b->link) {
                if (b->kind != blockWhileHead) continue;
                LoopShape l = LoopOf(b);
                std::string line = name(l.head) + ": " + name(l.cond) + " " + name(l.body) +
                                   " " + name(l.last) + " " + name(l.join);
                // Nesting: the innermost loop whose layout range holds the head.
                for (auto o = loops.rbegin(); o != loops.rend(); ++o) {
                    bool in = false;
                    for (Block c = o->head; c != o->join; c = c->link) in |= c == b;
                    if (in) {
                        line += " inside " + name(o->head);
                        break;
                    }
                }
                printf("%s\n", line.c_str());
                loops.push_back(l);
            }
        });
        EXPECT_EQ(r.status, 0) << k.what << ": " << r.out;
        size_t at = r.out.find("--LOOPS--\n");
        EXPECT_EQ(at == std::string::npos ? r.out : r.out.substr(at + 10), k.want) << k.what;
    }
}

// The else-part starts from the versions before the then-part, also when
// the then-part holds nested constructs.
TEST(StatementShapes, ElseStartsFromTheVersionsBeforeThen) {
    std::string s = Blocks("int main() { long a; long x; x = 1;\n"
                           "if (a < 1) { x = 2; while (x < 5) { x = x + 1; } }\n"
                           "else { a = x; } }");
    EXPECT_NE(s.find("else"), std::string::npos);
    EXPECT_NE(s.find("  move x^1 a^"), std::string::npos) << s;
}

// An assignment in a loop condition happens on the evaluation that ends
// the loop too: after the loop the variable is the condition's version,
// while the head's phi still takes the entry and back-edge versions and
// the condition reads the phi.
TEST(StatementShapes, ConditionAssignmentsLeaveTheLoop) {
    EXPECT_EQ(Blocks("int main() { long v; long c; v = 7; c = 0;\n"
                     "while (c < --v) { c++; }\n"
                     "WriteLong(v); }"),
              "proc0: fail=head1 branch=- rdom=-\n"
              "  move 7 v^1\n"
              "  move 0 c^2\n"
              "head1: fail=body2 branch=join3 rdom=proc0\n"
              "  phi c^3 c^2 c^9\n"
              "  phi v^4 v^1 v^6\n"
              "  sub v^4 1\n"
              "  move (5) v^6\n"
              "  bge c^3 (5) -> join3\n"
              "body2: fail=- branch=head1 rdom=head1\n"
              "  add c^3 1\n"
              "  move (8) c^9\n"
              "join3: fail=- branch=- rdom=head1\n"
              "  write v^6\n"
              "  hcf\n");
}

// Nested: the if's join receives the inner condition's version on its
// path, and so does the outer loop's back edge, also when a call in the
// condition puts the assignment in the block after the call.
TEST(StatementShapes, ConditionAssignmentsReachTheEnclosingConstruct) {
    EXPECT_EQ(Blocks("long id(long x) { return x; }\n"
                     "int main() { long v; long a; v = 9;\n"
                     "if (a < 1) { while (a < v--) { } }\n"
                     "while (a < 5) { while (id(a) < --v) { } }\n"
                     "WriteLong(v); }"),
              "proc0: fail=- branch=- rdom=-\n"
              "  eret x\n"
              "  ret\n"
              "proc1: fail=then2 branch=ifjoin3 rdom=-\n"
              "  move 9 v^3\n"
              "  bge a^0 1 -> ifjoin3\n"
              "then2: fail=head4 branch=- rdom=proc1\n"
              "head4: fail=body5 branch=join6 rdom=then2\n"
              "  phi v^5 v^3 v^8\n"
              "  add v^5 0\n"
              "  sub v^5 1\n"
              "  move (7) v^8\n"
              "  bge a^0 (6) -> join6\n"
              "body5: fail=- branch=head4 rdom=head4\n"
              "join6: fail=- branch=ifjoin3 rdom=head4\n"
              "ifjoin3: fail=head7 branch=- rdom=proc1\n"
              "  phi v^10 v^8 v^3\n"
              "head7: fail=body8 branch=join13 rdom=ifjoin3\n"
              "  phi v^11 v^10 v^19\n"
              "  store\n"
              "  bge a^0 5 -> join13\n"
              "body8: fail=head9 branch=- rdom=head7\n"
              "head9: fail=default10 branch=default10 rdom=body8\n"
              "  phi v^14 v^11 v^19\n"
              "  store\n"
              "  param a^0\n"
              "  bsr id\n"
              "default10: fail=body11 branch=join12 rdom=head9\n"
              "  sub v^14 1\n"
              "  move (18) v^19\n"
              "  bge (17) (18) -> join12\n"
              "body11: fail=- branch=head9 rdom=default10\n"
              "join12: fail=- branch=head7 rdom=head9\n"
              "join13: fail=- branch=- rdom=head7\n"
              "  write v^11\n"
              "  hcf\n");
}

// ---------------------------------------------------------------------------
// Run time: compiled, linked and run under qemu-ppc.  The expected output
// is what C gives for the same program.

std::string RunProgram(const std::string &src) {
    TempDir dir;
    dir.write("p.c", src);
    std::string cmd = "cd '" + dir.path + "' && " + kTimeLimit + "'" RADUR_BIN "' p.c >log 2>&1 && " +
                      kTimeLimit + "qemu-ppc ./p";
    FILE *f = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    int st = pclose(f);
    if (st != 0 && out.empty()) out = "failed: " + dir.read("log");
    return out;
}

TEST(StatementsRun, MendedCases) {
    REQUIRE_TOOLS("qemu-ppc");
    EXPECT_EQ(RunProgram(
                  "long g; long ga[4]; char cg;\n"
                  "struct s { long f; char c; } st;\n"
                  "long add(long a, long b) { return a + b; }\n"
                  "long twice(long v) { return v * 2; }\n"
                  "long gcd(long a, long b) { if (b == 0) { return a; } return gcd(b, a % b); }\n"
                  "long next(long v) { g = g + 1; return v + 1; }\n"
                  "int main() { long x; long y; long i; long k; char c;\n"
                  "  x = 5; y = x++; WriteLong(y); WriteLong(x);\n"
                  "  y = ++x; WriteLong(y); WriteLong(x);\n"
                  "  g = 7; y = g--; WriteLong(y); WriteLong(g);\n"
                  "  ga[2] = 40; y = ga[2]++ + 1; WriteLong(y); WriteLong(ga[2]);\n"
                  "  st.f = 3; y = --st.f; WriteLong(y); WriteLong(st.f);\n"
                  "  cg = 255; y = ++cg; WriteLong(y); WriteLine();\n"
                  "  WriteLong(add(twice(3), twice(4))); WriteLong(gcd(48, 18));\n"
                  "  i = 0; while (next(i) < 4) { i = i + 1; } WriteLong(i); WriteLong(g);\n"
                  "  k = 1; for (i = 0; i < 20; i = i + k) { k = k + 1; } WriteLong(i); WriteLong(k);\n"
                  "  for (i = 0; i < 30; i++) { i = i + 10; } WriteLong(i);\n"
                  "  x = 3; if (x - 3) { WriteLong(1); } else { WriteLong(2); }\n"
                  "  WriteLine(); }\n"),
              " 5 6 7 7 7 6 41 41 2 2 0\n"
              " 14 6 3 10 20 6 33 2\n");
}

}  // namespace
