// The pass page: what each column holds for small programs, a value's
// identity across columns, source lines, escaping, and the driver's
// -fhtml option (which must leave every other output as it was).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "backends.h"
#include "globals.h"
#include "html_page.h"
#include "ir_generator.h"
#include "pipeline.h"
#include "parser.h"
#include "test_util.h"

namespace {

// The page data as the parent process sees it: each row as its state,
// value, source line and text.
struct PRow {
    int state, value, src;
    std::string text;
};
struct PColumn {
    std::string title;
    std::vector<PRow> rows;
};
struct PProc {
    std::string name;
    int first_line, last_line;
    std::vector<PColumn> cols;
    bool has_graphs;
};

// Compiles `source` at `level` in a child with the page hooks installed
// and returns the page's procedures.
std::vector<PProc> BuildPage(const std::string &source, int level,
                             std::string *assembly = nullptr,
                             std::string *unchanged = nullptr) {
    TempDir dir;
    dir.write("t.c", source);
    RunResult r = RunInChild([&] {
        if (chdir(dir.path.c_str()) != 0) _exit(3);
        cpu_info = {zukPPC, 1, 4, 4};
        IRInit();
        optimize_level = level;
        output_options = 0;
        source_lines_kept = true;
        zukParse("t.c");
        zukPageBegin();
        IRGenerate(globscope, "t");
        page::Page pg = page::Build("t.c", "t.s");
        printf("PAGE\n%s\n", pg.unchanged.c_str());
        for (const page::Procedure &p : pg.procs) {
            printf("P\t%s\t%i\t%i\t%i\n", p.name.c_str(), p.first_line, p.last_line,
                   (int)!p.cfg_dot.empty());
            for (const page::Column &c : p.columns) {
                printf("C\t%s\n", c.title.c_str());
                for (const page::Row &row : c.rows)
                    printf("R\t%i\t%i\t%i\t%s\n", row.state, row.value, row.src,
                           row.Text().c_str());
            }
        }
    });
    std::vector<PProc> procs;
    if (assembly) *assembly = dir.read("t.s");
    size_t at = r.out.find("PAGE\n");
    EXPECT_EQ(r.status, 0) << r.out;
    if (r.status != 0 || at == std::string::npos) return procs;
    std::istringstream in(r.out.substr(at + 5));
    std::string line;
    std::getline(in, line);
    if (unchanged) *unchanged = line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        size_t pos = 0;
        for (int k = 0; k < 4 && pos <= line.size(); k++) {
            size_t tab = line.find('\t', pos);
            if (tab == std::string::npos) break;
            f.push_back(line.substr(pos, tab - pos));
            pos = tab + 1;
        }
        f.push_back(line.substr(pos));
        if (f[0] == "P")
            procs.push_back({f[1], std::stoi(f[2]), std::stoi(f[3]), {}, f[4] == "1"});
        else if (f[0] == "C")
            procs.back().cols.push_back({f[1], {}});
        else if (f[0] == "R")
            procs.back().cols.back().rows.push_back(
                {std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]), f[4]});
    }
    return procs;
}

std::vector<std::string> Titles(const PProc &p) {
    std::vector<std::string> t;
    for (const PColumn &c : p.cols) t.push_back(c.title);
    return t;
}

const PColumn &Col(const PProc &p, const std::string &title) {
    for (const PColumn &c : p.cols)
        if (c.title == title) return c;
    static PColumn none;
    ADD_FAILURE() << "no column " << title;
    return none;
}

// The rows of a column whose text contains `part`.
std::vector<PRow> Rows(const PColumn &c, const std::string &part) {
    std::vector<PRow> found;
    for (const PRow &r : c.rows)
        if (r.state != page::Row::kHeader && r.text.find(part) != std::string::npos)
            found.push_back(r);
    return found;
}

// The loop of the pipeline's own example.  Line 4 holds the assignment.
const char *const kLoop =
    "int main() {\n"
    "  int i;\n"
    "  i = 0;\n"
    "  while (i < 3) { i = i + 1; }\n"
    "  WriteLong(i);\n"
    "}\n";

// A common subexpression, and stores into an array inside a loop, which
// leave value-less kill markers.
const char *const kRedundant =
    "long a[4];\n"
    "int main() {\n"
    "  long x, y, p, q;\n"
    "  ReadLong(x); ReadLong(y);\n"
    "  p = x * y;\n"
    "  q = x * y;\n"
    "  while (p < q) { a[1] = p; p = p + 1; }\n"
    "  WriteLong(p + q);\n"
    "}\n";

TEST(Page, AColumnForEachStageThatChangedTheIR) {
    struct Case {
        const char *source;
        int level;
        std::vector<std::string> stages;  // between construction and assembly
        std::string unchanged;
    } cases[] = {
        {kRedundant, 0, {"block ends", "fake stores", "leaving SSA", "register allocation"},
         "dominator tree, common subexpressions, use fields, numbering"},
        {kRedundant, 1, {"block ends", "fake stores", "leaving SSA", "register allocation"},
         "dominator tree, common subexpressions, use fields, numbering"},
        {kRedundant, 2,
         {"block ends", "common subexpressions", "fake stores", "leaving SSA",
          "register allocation"},
         "dominator tree, use fields, numbering"},
        // The loop has nothing to move or step: of the loop passes only
        // the counting shows, since the loop runs on ctr.
        {kRedundant, 3,
         {"block ends", "common subexpressions", "fake stores", "counted loops",
          "leaving SSA", "register allocation"},
         "dominator tree, inlining, low-bit masks, loop-invariant code motion, "
         "induction variables, field addresses, stored values, use fields, numbering, "
         "jump threading"},
        // Nothing for CSE to find and no stores: those stages show nothing.
        {kLoop, 2, {"block ends", "leaving SSA", "register allocation"},
         "dominator tree, common subexpressions, fake stores, use fields, numbering"},
    };
    for (const Case &c : cases) {
        std::string unchanged;
        std::vector<PProc> procs = BuildPage(c.source, c.level, nullptr, &unchanged);
        ASSERT_EQ(procs.size(), 1u) << c.level;
        std::vector<std::string> want = {"source", "construction"};
        want.insert(want.end(), c.stages.begin(), c.stages.end());
        want.push_back("assembly");
        EXPECT_EQ(Titles(procs[0]), want) << "level " << c.level;
        EXPECT_EQ(unchanged, c.unchanged) << "level " << c.level;
    }
}

TEST(Page, AValueKeepsItsIdentityAcrossColumns) {
    std::vector<PProc> procs = BuildPage(kLoop, 2);
    ASSERT_EQ(procs.size(), 1u);
    const PProc &p = procs[0];

    // The phi defines i's loop version; WriteLong reads it.  The same
    // value id in every column, under the same instruction number.
    std::map<std::string, int> phi_value;
    for (const char *stage : {"construction", "block ends", "leaving SSA",
                              "register allocation"}) {
        std::vector<PRow> phis = Rows(Col(p, stage), "= phi (");
        ASSERT_EQ(phis.size(), 1u) << stage;
        phi_value[stage] = phis[0].value;
        EXPECT_EQ(phis[0].text.substr(0, phis[0].text.find(':')),
                  Rows(Col(p, "construction"), "= phi (")[0].text.substr(
                      0, phis[0].text.find(':')))
            << stage;
        std::vector<PRow> writes = Rows(Col(p, stage), "write");
        ASSERT_EQ(writes.size(), 1u) << stage;
        std::string version = phis[0].text.substr(phis[0].text.find(": ") + 2);
        version = version.substr(0, version.find(' '));
        EXPECT_NE(writes[0].text.find(version), std::string::npos)
            << stage << ": " << writes[0].text << " should read " << version;
    }
    for (auto &[stage, v] : phi_value) EXPECT_EQ(v, phi_value["construction"]) << stage;

    // Phi removal strikes the phi and writes its version with two new
    // moves; after it the phi stays struck as deleted before.
    EXPECT_EQ(Rows(Col(p, "leaving SSA"), "= phi (")[0].state, page::Row::kDeletedHere);
    EXPECT_EQ(Rows(Col(p, "register allocation"), "= phi (")[0].state,
              page::Row::kDeletedBefore);
    std::string phi_text = Rows(Col(p, "construction"), "= phi (")[0].text;
    std::string version = phi_text.substr(phi_text.find(": ") + 2);
    version = version.substr(0, version.find(' '));
    int new_moves = 0;
    for (const PRow &r : Rows(Col(p, "leaving SSA"), "move"))
        if (r.state == page::Row::kNew) {
            new_moves++;
            EXPECT_NE(r.text.find(version), std::string::npos) << r.text;
        }
    EXPECT_EQ(new_moves, 2);
}

TEST(Page, RegistersAreTheOnesTheAssemblyUses) {
    // Each level's allocator colours differently; the page names the
    // machine register the back end writes.
    for (int level : {0, 2, 3}) {
        std::vector<PProc> procs = BuildPage(kLoop, level);
        ASSERT_EQ(procs.size(), 1u);
        const PProc &p = procs[0];
        std::vector<PRow> adds = Rows(Col(p, "register allocation"), "add i^");
        ASSERT_EQ(adds.size(), 1u);
        size_t at = adds[0].text.find("=> r");
        ASSERT_NE(at, std::string::npos) << adds[0].text;
        std::string reg = adds[0].text.substr(at + 4);
        std::string asm_text;
        for (const PRow &r : Col(p, "assembly").rows)
            if (r.value == adds[0].value) asm_text += r.text + "\n";
        EXPECT_NE(asm_text.find("addi\t" + reg + ","), std::string::npos)
            << "level " << level << ": " << adds[0].text << " but\n" << asm_text;
    }
}

TEST(Page, RowsCarryTheirSourceLines) {
    std::vector<PProc> procs = BuildPage(kLoop, 0);
    ASSERT_EQ(procs.size(), 1u);
    const PProc &p = procs[0];
    // The source column is the whole file, one row a line.
    const PColumn &src = Col(p, "source");
    ASSERT_EQ(src.rows.size(), 6u);
    for (int l = 1; l <= 6; l++) EXPECT_EQ(src.rows[l - 1].src, l);
    EXPECT_EQ(src.rows[3].text, "  while (i < 3) { i = i + 1; }");

    for (const char *stage : {"construction", "register allocation"}) {
        EXPECT_EQ(Rows(Col(p, stage), "add i^")[0].src, 4) << stage;
        EXPECT_EQ(Rows(Col(p, stage), "move 0 i^")[0].src, 3) << stage;
        EXPECT_EQ(Rows(Col(p, stage), "write")[0].src, 5) << stage;
    }
    // Every assembly line that came from an instruction has its line.
    int with_line = 0;
    for (const PRow &r : Col(p, "assembly").rows) {
        if (r.value >= 0) {
            EXPECT_GT(r.src, 0) << r.text;
        }
        if (r.src == 4) with_line++;
    }
    EXPECT_GT(with_line, 0);
}

TEST(Page, StagesStrikeWhatTheyRemove) {
    std::vector<PProc> procs = BuildPage(kRedundant, 2);
    ASSERT_EQ(procs.size(), 1u);
    const PProc &p = procs[0];
    auto states = [&](const char *stage, const char *part) {
        std::vector<int> s;
        for (const PRow &r : Rows(Col(p, stage), part)) s.push_back(r.state);
        return s;
    };
    using R = page::Row;
    EXPECT_EQ(states("construction", "mul x^"), (std::vector<int>{R::kLive, R::kLive}));
    EXPECT_EQ(states("common subexpressions", "mul x^"), (std::vector<int>{R::kLive, R::kDeletedHere}));
    EXPECT_EQ(states("leaving SSA", "mul x^"), (std::vector<int>{R::kLive, R::kDeletedBefore}));

    // Block ends adds the jumps the parser left to fall-through links.
    std::vector<int> jumps = states("block ends", ": br");
    EXPECT_NE(std::find(jumps.begin(), jumps.end(), R::kNew), jumps.end());
    EXPECT_TRUE(states("construction", ": br").size() < jumps.size());

    // Kill markers leave the lists in "fake stores": struck there, gone
    // after.  They never got a number of the pipeline's.
    std::vector<PRow> kills;
    for (const PRow &r : Col(p, "fake stores").rows)
        if (r.state == R::kDeletedHere) kills.push_back(r);
    ASSERT_FALSE(kills.empty());
    for (const PRow &r : kills) {
        EXPECT_EQ(r.text[0], '~') << r.text;
        EXPECT_NE(r.text.find("store"), std::string::npos) << r.text;
    }
    for (const PRow &r : Rows(Col(p, "leaving SSA"), "store")) EXPECT_NE(r.text[0], '~') << r.text;
}

TEST(Page, EachProcedureHasItsLinesAndAssembly) {
    const char *source =
        "long twice(long a) {\n"
        "  return a + a;\n"
        "}\n"
        "\n"
        "int main() {\n"
        "  WriteLong(twice(4));\n"
        "}\n";
    std::vector<PProc> procs = BuildPage(source, 1);
    ASSERT_EQ(procs.size(), 2u);
    EXPECT_EQ(procs[0].name, "twice");
    EXPECT_EQ(procs[1].name, "main");
    // The lines split between them without a gap; the last takes the rest.
    EXPECT_EQ(procs[0].first_line, 1);
    EXPECT_EQ(procs[1].first_line, procs[0].last_line + 1);
    EXPECT_EQ(procs[1].last_line, 7);
    for (const PProc &p : procs) {
        const PColumn &a = Col(p, "assembly");
        bool label = false;
        for (const PRow &r : a.rows) label |= r.text == p.name + ":";
        EXPECT_TRUE(label) << p.name;
        EXPECT_TRUE(p.has_graphs);
        // No procedure shows the other's instructions.
        if (p.name != "twice") continue;
        for (const PColumn &c : p.cols)
            for (const PRow &r : c.rows) EXPECT_EQ(r.text.find("write"), std::string::npos);
    }
    EXPECT_TRUE(Rows(Col(procs[1], "assembly"), "bl\ttwice").size() == 1u);
}

TEST(Page, AssemblyRowsSplitTheFileByInstruction) {
    // Long enough for the far form of conditional branches, which turns
    // one line of the procedure's text into two of the file; alone, after
    // a procedure whose text is still waiting to be written, and at -O3,
    // where the loop's test is a bdnz whose text starts with the branch.
    // A procedure of many blocks starts out with the far form: when it is
    // long it keeps it, and when it is short (a chain of ifs, two blocks
    // each) every branch becomes one line again, which moves the text
    // after it back.
    enum Body { kProducts, kIfs, kManyIfs };
    struct Case {
        int level;
        const char *before, *exit;
        Body body;
        bool far;
    } cases[] = {
        {0, "", ": bge", kProducts, true},
        {0, "long one() {\n  return 1;\n}\n", ": bge", kProducts, true},
        {3, "", ": bdnz", kProducts, true},
        {0, "", ": bge", kIfs, false},
        {0, "long one() {\n  return 1;\n}\n", ": bge", kIfs, false},
        {3, "", ": bdnz", kIfs, false},
        {0, "", ": bge", kManyIfs, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -O" + std::to_string(c.level) + " body " +
                     std::to_string(c.body));
        std::string source = c.before;
        source += "int main() {\n  long i, x;\n  x = 0;\n  for (i = 0; i < 9; i++) {\n";
        int statements = c.body == kProducts ? 4000 : c.body == kIfs ? 760 : 1000;
        for (int k = 0; k < statements; k++)
            source += c.body == kProducts
                          ? "    x = x * " + std::to_string(k + 3) + " + i;\n"
                          : "    if (x > " + std::to_string(k + 3) + ") { x = x - i; }\n";
        source += "  }\n  WriteLong(x);\n}\n";
        std::string assembly;
        std::vector<PProc> procs = BuildPage(source, c.level, &assembly);
        ASSERT_EQ(procs.size(), c.before[0] ? 2u : 1u);
        const PProc &p = procs.back();
        size_t labels = 0;
        for (size_t at = assembly.find("\nBB"); at != std::string::npos;
             at = assembly.find("\nBB", at + 1))
            labels++;
        if (c.body != kProducts) {
            ASSERT_GT(labels, 1500u);
        }
        ASSERT_EQ(assembly.find("# far branch to") != std::string::npos, c.far);

        // The rows are the file's lines, in order.
        std::string joined;
        for (const PRow &r : Col(p, "assembly").rows) joined += r.text + "\n";
        EXPECT_NE(assembly.find(joined), std::string::npos);

        // The loop's exit branch owns the whole far form; the statement after
        // it still owns its own lines.
        std::vector<PRow> exits = Rows(Col(p, "register allocation"), c.exit);
        ASSERT_EQ(exits.size(), 1u);
        std::string owned;
        for (const PRow &r : Col(p, "assembly").rows)
            if (r.value == exits[0].value) owned += r.text + "\n";
        if (c.far) {
            EXPECT_NE(owned.find("# far branch to"), std::string::npos) << owned;
            EXPECT_NE(owned.find("\tb\tBB"), std::string::npos) << owned;
        } else {
            EXPECT_NE(owned.find(std::string("\t") + (c.exit + 2) + "\tBB"), std::string::npos)
                << owned;
        }
        std::vector<PRow> last =
            Rows(Col(p, "register allocation"), c.body == kProducts ? "mul x^" : "sub x^");
        ASSERT_FALSE(last.empty());
        std::string tail;
        for (const PRow &r : Col(p, "assembly").rows)
            if (r.value == last.back().value) tail += r.text;
        EXPECT_NE(tail.find(c.body == kProducts ? "mul" : "subf"), std::string::npos) << tail;
    }
}

TEST(Page, JsonStringsAreSafeInsideAScript) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"</script><b>&", "\"\\u003c/script\\u003e\\u003cb\\u003e\\u0026\""},
        {"say \"hi\" \\", "\"say \\\"hi\\\" \\\\\""},
        {"a\nb\tc", "\"a\\u000ab\\u0009c\""},
        {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // UTF-8 passes
        {"\xff\xe9x", "\"\\u00ff\\u00e9x\""},                          // stray bytes
        {"\xc3", "\"\\u00c3\""},                                       // cut sequence
        {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},                 // surrogate
        {"\xc0\xaf", "\"\\u00c0\\u00af\""},                            // overlong
        {std::string("a\0b", 3), "\"a\\u0000b\""},
    };
    for (const Case &c : cases) EXPECT_EQ(page::JsonString(c.in), c.out) << c.in;
}

// The driver: the page appears only with -fhtml, and then everything
// else is as it was.
struct CliRun {
    int status;
    std::string out;
};

CliRun Radur(const TempDir &dir, const std::string &args, const char *path = nullptr) {
    std::string cmd = "cd '" + dir.path + "' && ";
    if (path) cmd += "PATH='" + std::string(path) + "' ";
    cmd += "'" RADUR_BIN "' " + args + " > out.txt 2>&1";
    int st = system(cmd.c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, dir.read("out.txt")};
}

TEST(PageOption, OnlyAddsThePage) {
    TempDir dir;
    dir.write("t.c", kLoop);
    for (const char *level : {"-O0", "-O2", "-O3"}) {
        CliRun plain = Radur(dir, std::string(level) + " -S -ssa -dom t.c");
        ASSERT_EQ(plain.status, 0) << plain.out;
        EXPECT_FALSE(access(dir.file("t.html").c_str(), F_OK) == 0);
        std::string s = dir.read("t.s"), ssa = dir.read("t.ssa"), ssa2 = dir.read("t.ssa2"),
                    dot = dir.read("t.dot");
        CliRun page = Radur(dir, std::string(level) + " -S -ssa -dom -fhtml t.c");
        ASSERT_EQ(page.status, 0) << page.out;
        // One more progress line, naming the page, and nothing else.
        ASSERT_EQ(page.out.rfind(plain.out, 0), 0u) << page.out;
        std::string added = page.out.substr(plain.out.size());
        EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
        EXPECT_EQ(added.back(), '\n') << added;
        EXPECT_NE(added.find("\"t.html\""), std::string::npos) << added;
        EXPECT_EQ(dir.read("t.s"), s);
        EXPECT_EQ(dir.read("t.ssa"), ssa);
        EXPECT_EQ(dir.read("t.ssa2"), ssa2);
        EXPECT_EQ(dir.read("t.dot"), dot);
        std::string html = dir.read("t.html");
        EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_NE(html.find("\\u003csvg"), std::string::npos);  // dot drew the graphs
        // Instructions carry their source lines: the loop's body is line 4.
        EXPECT_TRUE(std::regex_search(html, std::regex(R"(\[\d+,\d+,4,)"))) << level;
        unlink(dir.file("t.html").c_str());
    }
    // Every other -f form is ignored as before.
    for (const char *opt : {"-fhtmlx", "-fhtm", "-f"}) {
        CliRun r = Radur(dir, std::string(opt) + " -S t.c");
        EXPECT_EQ(r.out.rfind("WARNING: Ignoring -f option\n", 0), 0u) << opt << r.out;
        EXPECT_FALSE(access(dir.file("t.html").c_str(), F_OK) == 0) << opt;
    }
}

size_t Count(const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// The text of the page's data script.
std::string PageData(const std::string &html) {
    size_t begin = html.find("id=\"page-data\">");
    if (begin == std::string::npos) return "";
    begin += 15;
    return html.substr(begin, html.find("</script>", begin) - begin);
}

// `data` with every JSON string escape read back to its UTF-8 text, so a
// check sees what the page's script sees, not how it was escaped.
std::string Unescaped(const std::string &data) {
    std::string out;
    for (size_t i = 0; i < data.size(); i++) {
        if (data[i] != '\\' || i + 1 == data.size()) {
            out += data[i];
            continue;
        }
        char c = data[++i];
        if (c == 'u' && i + 4 < data.size()) {
            unsigned cp = std::stoul(data.substr(i + 1, 4), nullptr, 16);
            i += 4;
            if (cp < 0x80) {
                out += (char)cp;
            } else if (cp < 0x800) {
                out += (char)(0xC0 | cp >> 6);
                out += (char)(0x80 | (cp & 0x3F));
            } else {
                out += (char)(0xE0 | cp >> 12);
                out += (char)(0x80 | (cp >> 6 & 0x3F));
                out += (char)(0x80 | (cp & 0x3F));
            }
        } else {
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
    }
    return out;
}

TEST(PageOption, DrawsEveryGraphOrSaysWhyNot) {
    TempDir dir;
    dir.write("t.c",
              "long one() {\n  return 1;\n}\n"
              "int main() {\n  if (one() < 2) { WriteLong(1); }\n}\n");
    CliRun drawn = Radur(dir, "-S -fhtml t.c");
    ASSERT_EQ(drawn.status, 0) << drawn.out;
    // A control-flow graph and a dominator tree for each procedure.
    std::string data = Unescaped(PageData(dir.read("t.html")));
    EXPECT_EQ(Count(data, "<svg"), 4u) << data.substr(0, 2000);
    EXPECT_NE(data.find("\"note\":\"\""), std::string::npos) << "a note with the graphs drawn";

    // Without dot: no graph, and a note in their place.
    CliRun r = Radur(dir, "-S -fhtml t.c", "/nonexistent");
    ASSERT_EQ(r.status, 0) << r.out;
    data = Unescaped(PageData(dir.read("t.html")));
    ASSERT_NE(data, "");
    EXPECT_EQ(data.find("<svg"), std::string::npos);
    EXPECT_EQ(data.find("\"note\":\"\""), std::string::npos) << data.substr(0, 2000);
    EXPECT_NE(data.find("\"note\":\""), std::string::npos) << data.substr(0, 2000);
}

TEST(PageOption, EscapesNamesStringsAndBytes) {
    // A comment and a string holding markup, quotes and non-ASCII bytes
    // (one valid UTF-8 letter, one stray byte).
    TempDir dir;
    dir.write("t.c",
              "/* <script>alert(1)</script> & \"quoted\" caf\xc3\xa9 \xff */\n"
              "char s[] = \"<b>&amp;'</b>\xc3\xa9\xfe\";\n"
              "int main() {\n"
              "  WriteLong(s[0]);\n"
              "}\n");
    CliRun r = Radur(dir, "-S -fhtml t.c");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string html = dir.read("t.html");
    std::string data = PageData(html);
    ASSERT_NE(data, "");
    // Nothing in the data can close the script or open a tag.
    EXPECT_EQ(data.find('<'), std::string::npos);
    EXPECT_EQ(data.find('>'), std::string::npos);
    EXPECT_EQ(data.find('&'), std::string::npos);
    // Read back, the text is the source's; a stray byte shows as the
    // letter of its value.
    std::string text = Unescaped(data);
    EXPECT_NE(text.find("/* <script>alert(1)</script> & \"quoted\" caf\xc3\xa9 \xc3\xbf */"),
              std::string::npos);
    EXPECT_NE(text.find("<b>&amp;'</b>\xc3\xa9\xc3\xbe"), std::string::npos);
    // The only <script> elements are the page's own two.
    EXPECT_EQ(Count(html, "<script"), 2u);
}

}  // namespace
