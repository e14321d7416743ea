// Robustness: inputs at and past every limit, outputs that cannot be
// written, sources that cannot be read, and the inputs the fuzzer found.
// Each run of the (sanitizer-built) radur must end with status 0 or 1,
// the right message, and nothing from a sanitizer on standard error.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;  // exit status, 128 + signal, or kTimedOut
    std::string out, err;
};

std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs `prog args` in cwd with stdin from /dev/null.
Outcome Exec(const std::string &prog, const std::vector<std::string> &args,
         const std::string &cwd) {
    std::string out_name = cwd + "/.robust-out", err_name = cwd + "/.robust-err";
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (chdir(cwd.c_str()) != 0) _exit(120);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        setenv("UBSAN_OPTIONS", "print_stacktrace=1", 0);
        std::vector<char *> argv = {const_cast<char *>(prog.c_str())};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(prog.c_str(), argv.data());
        _exit(121);
    }
    Outcome r;
    r.status = WaitWithin(pid);
    r.out = Slurp(out_name);
    r.err = Slurp(err_name);
    unlink(out_name.c_str());
    unlink(err_name.c_str());
    return r;
}

Outcome Radur(const TempDir &dir, const std::vector<std::string> &args) {
    return Exec(RADUR_BIN, args, dir.path);
}

// The one property every input must have: a finished compilation or a
// reported error, and no sanitizer report.
void ExpectClean(const Outcome &r, const std::string &what) {
    EXPECT_TRUE(r.status == 0 || r.status == 1)
        << what << ": status " << r.status << (r.status == kTimedOut ? " (hung)" : "")
        << "\n" << r.err.substr(0, 3000);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what << "\n"
                                                         << r.err.substr(0, 3000);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what << "\n"
                                                             << r.err.substr(0, 3000);
}

void ExpectError(const Outcome &r, const std::string &message, const std::string &what) {
    ExpectClean(r, what);
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_NE(r.out.find("ERROR! " + message), std::string::npos)
        << what << ": wanted \"" << message << "\", got\n" << r.out.substr(0, 2000);
}

std::string Repeat(const std::string &s, size_t n) {
    std::string r;
    r.reserve(s.size() * n);
    for (size_t i = 0; i < n; i++) r += s;
    return r;
}

const char *kSmall = "int main() {\n  return 0;\n}\n";

// --------------------------------------------------------------- outputs

// Root ignores permissions, so an output is made unwritable by putting a
// directory where the file should go.
TEST(Robustness, OutputThatCannotBeWritten) {
    struct Case {
        const char *blocked;
        int status;
    } cases[] = {
        {"prog.s", 1},      // the assembly file is the one fatal case
        {"prog.ssa", 0},    // listings and the graph are skipped silently
        {"prog.ssa2", 0},
        {"prog.dot", 0},
    };
    for (const Case &c : cases) {
        TempDir dir;
        dir.write("prog.c", kSmall);
        ASSERT_EQ(mkdir(dir.file(c.blocked).c_str(), 0755), 0);
        Outcome r = Radur(dir, {"-S", "-ssa", "-dom", "prog.c"});
        ExpectClean(r, c.blocked);
        EXPECT_EQ(r.status, c.status) << c.blocked << "\n" << r.out;
        if (c.status == 1) {
            const std::string tail =
                "COMPILING: Generating Assembly...\nCould not open prog.s for writing\n";
            ASSERT_GE(r.out.size(), tail.size());
            EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
        } else {
            EXPECT_TRUE(fs::is_regular_file(dir.file("prog.s"))) << c.blocked;
        }
    }
}

// ---------------------------------------------------------------- sources

TEST(Robustness, SourceThatCannotBeOpened) {
    TempDir dir;
    ASSERT_EQ(symlink("nowhere.c", dir.file("dangling.c").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("folder.c").c_str(), 0755), 0);
    for (const char *name : {"gone.c", "dangling.c", "folder.c"}) {
        Outcome r = Radur(dir, {"-S", name});
        ExpectClean(r, name);
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, std::string("Could not open file ") + name +
                             "! ERROR! Problem opening file!\n");
    }
}

// A source that is gone once read: a named pipe whose writer removes it.
// The error reporter cannot go back to echo the line, and must still end.
TEST(Robustness, SourceThatVanishesAfterReading) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.c");
    for (const char *text : {"int main() {\n  return 0 +;\n}\n", kSmall}) {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        std::thread writer([&] {
            // Waits for radur to open its end, but not for ever: a radur
            // that never reads must fail the test, not hang it.
            int fd = -1;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while ((fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (fd >= 0) fcntl(fd, F_SETFL, 0);
            unlink(fifo.c_str());
            if (fd >= 0) {
                ssize_t n = write(fd, text, strlen(text));
                (void)n;
                close(fd);
            }
        });
        Outcome r = Radur(dir, {"-S", "pipe.c"});
        writer.join();
        ExpectClean(r, text);
        if (std::string(text) == kSmall) {
            EXPECT_EQ(r.status, 0) << r.out;
        } else {
            EXPECT_EQ(r.out.rfind("ERROR! factor expected at line 2\n", 0), 0u) << r.out;
        }
    }
}

// --------------------------------------------------------------- big inputs

// About 10 MB of small procedures: every stage must get through it.
TEST(Robustness, TenMegabyteSource) {
    TempDir dir;
    std::string src;
    int procs = 0;
    while (src.size() < 10u << 20) {
        std::string i = std::to_string(procs++);
        src += "long p" + i + "(long a, long b) {\n  long c;\n  c = a * " + i +
               " + b;\n  if (c > 100) {\n    c = c - a;\n  } else {\n"
               "    c = c + b;\n  }\n  return c;\n}\n";
    }
    std::string last = "p" + std::to_string(procs - 1);
    src += "int main() {\n  WriteLong(p0(1, 2) + " + last + "(3, 4));\n  return 0;\n}\n";
    dir.write("big.c", src);
    Outcome r = Radur(dir, {"-S", "big.c"});
    ExpectClean(r, "10 MB");
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
    const std::string assembly = dir.read("big.s");
    EXPECT_NE(assembly.find(last), std::string::npos)
        << "the last 3000 bytes of the assembly:\n"
        << assembly.substr(assembly.size() > 3000 ? assembly.size() - 3000 : 0);
}

TEST(Robustness, OneMegabyteLine) {
    // A valid program on one line: 90,000 statements in main.
    {
        TempDir dir;
        std::string body;
        for (int k = 0; body.size() < 1u << 20; k++)
            body += "x = x + " + std::to_string(k % 7) + "; ";
        dir.write("line.c", "int main() { long x; x = 0; " + body + "return x; }\n");
        Outcome r = Radur(dir, {"-S", "line.c"});
        ExpectClean(r, "1 MB valid line");
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
    }
    // An error at the end of a 1 MB line: the whole line is echoed, the
    // caret stands under its end.
    {
        TempDir dir;
        std::string line;
        for (int k = 0; line.size() < 1u << 20; k++) line += "int a" + std::to_string(k) + "; ";
        line += "$";
        dir.write("line.c", line + "\n");
        Outcome r = Radur(dir, {"-S", "line.c"});
        const std::string head = "ERROR! Invalid symbol encountered at line 1\n";
        ExpectError(r, "Invalid symbol encountered at line 1", "1 MB error line");
        ASSERT_EQ(r.out.rfind(head, 0), 0u);
        std::string echoed = r.out.substr(head.size(), line.size() + 1);
        EXPECT_EQ(echoed, line + "\n");
        std::string caret = r.out.substr(head.size() + line.size() + 1);
        EXPECT_GT(caret.size(), line.size() - 4);
        EXPECT_EQ(caret.substr(caret.size() - 3), "-^\n");
    }
}

// Nesting far past the parser's limits ends with a message, not with a
// stack overflow; nesting just inside them compiles.
TEST(Robustness, DeepNesting) {
    const size_t N = 100000, S = 10000;
    struct Case {
        const char *what;
        std::string src;
        const char *message;  // null: must compile
    } cases[] = {
        {"100000 parentheses",
         "int main() { return " + Repeat("(", N) + "1" + Repeat(")", N) + "; }\n",
         "expression nested too deeply"},
        {"100000 unary minus", "int main() { return " + Repeat("- ", N) + "1; }\n",
         "expression nested too deeply"},
        {"100000 subscripts",
         "long a[4]; int main() { return " + Repeat("a[", N) + "0" + Repeat("]", N) + "; }\n",
         "expression nested too deeply"},
        {"100000 calls",
         "long f(long x) { return x; } int main() { return " + Repeat("f(", N) + "0" +
             Repeat(")", N) + "; }\n",
         "expression nested too deeply"},
        {"10000 if",
         "int main() { long x; x = 0;\n" + Repeat("if (x < 1) {\n", S) + "x = 1;\n" +
             Repeat("}\n", S) + "return x; }\n",
         "statements nested too deeply"},
        {"10000 else",
         "int main() { long x; x = 0;\n" + Repeat("if (x < 1) { x = 2; } else {\n", S) +
             "x = 1;\n" + Repeat("}\n", S) + "return x; }\n",
         "statements nested too deeply"},
        {"10000 for",
         "int main() { long x; x = 0;\n" + Repeat("for (x = 0; x < 1; x++) {\n", S) +
             "x = 1;\n" + Repeat("}\n", S) + "return x; }\n",
         "statements nested too deeply"},
        {"900 parentheses",
         "int main() { return " + Repeat("(", 900) + "1" + Repeat(")", 900) + "; }\n", nullptr},
        {"900 if",
         "long g; int main() { long x; x = 0;\n" +
             Repeat("if (x < 1) { x = x + g; } else {\n", 900) + "x = 1;\n" +
             Repeat("}\n", 900) + "return x; }\n",
         nullptr},
    };
    for (const Case &c : cases) {
        TempDir dir;
        dir.write("deep.c", c.src);
        Outcome r = Radur(dir, {"-S", "-O2", "deep.c"});
        if (c.message) {
            ExpectError(r, c.message, c.what);
        } else {
            ExpectClean(r, c.what);
            EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out.substr(0, 2000);
        }
    }
}

// ------------------------------------------------------------- scanner limits

TEST(Robustness, NamesAndStringsAtTheirLimits) {
    const std::string id31(31, 'v'), id32(32, 'w');
    const std::string s1023(1023, 's'), s1024(1024, 's');
    struct Case {
        const char *what;
        std::string src;
        const char *message;  // null: must compile
        std::string in_asm;   // text the assembly must hold
    } cases[] = {
        {"31-character identifier",
         "long " + id31 + ";\nint main() {\n  " + id31 + " = 1;\n  return " + id31 + ";\n}\n",
         nullptr, id31},
        {"32-character identifier", "long " + id32 + ";\nint main() { return 0; }\n",
         "Identifier too long!", ""},
        {"1023-character string",
         "char s[] = \"" + s1023 + "\";\nint main() { return s[1022]; }\n", nullptr,
         s1023.substr(0, 100)},
        {"1024-character string", "char s[] = \"" + s1024 + "\";\nint main() { return 0; }\n",
         "String too long", ""},
    };
    for (const Case &c : cases) {
        TempDir dir;
        dir.write("lim.c", c.src);
        Outcome r = Radur(dir, {"-S", "lim.c"});
        if (c.message) {
            ExpectError(r, c.message, c.what);
        } else {
            ExpectClean(r, c.what);
            ASSERT_EQ(r.status, 0) << c.what << "\n" << r.out;
            const std::string assembly = dir.read("lim.s");
            EXPECT_NE(assembly.find(c.in_asm), std::string::npos) << c.what << "\n" << assembly;
        }
    }
}

// The largest and smallest constants, compiled and run under qemu-ppc; the
// reference is the same program built by the PowerPC gcc.
TEST(Robustness, LargestAndSmallestConstants) {
    const char *program =
        "const long MAX = 2147483647;\n"
        "const long MIN = -2147483647 - 1;\n"
        "long g = 4294967295;\n"
        "int main() {\n"
        "  long x;\n"
        "  x = 4294967295;\n"
        "  WriteLong(x); WriteLong(0xffffffff); WriteLong(037777777777);\n"
        "  WriteLong(2147483647); WriteLong(2147483648); WriteLong(-2147483648);\n"
        "  WriteLong(0); WriteLong(00); WriteLong(-4294967295);\n"
        "  WriteLong(MAX); WriteLong(MIN); WriteLong(MAX + 1); WriteLong(MIN - 1);\n"
        "  WriteLong(g); WriteLong(-MIN); WriteLong(MIN / 2);\n"
        "  WriteLine();\n"
        "  return 0;\n"
        "}\n";
    for (const char *big : {"4294967296", "0x100000000", "040000000000", "99999999999"}) {
        TempDir dir;
        dir.write("big.c", std::string("int main() { return ") + big + "; }\n");
        ExpectError(Radur(dir, {"-S", "big.c"}), "Constant too big!", big);
    }
    TempDir dir;
    dir.write("consts.c", program);
    Outcome r = Radur(dir, {"consts.c"});
    ExpectClean(r, "constants");
    ASSERT_EQ(r.status, 0) << r.out;
    REQUIRE_TOOLS("qemu-ppc", "powerpc-linux-gnu-gcc");
    const std::string prelude = std::string(RADUR_SOURCE_DIR) + "/tests/prelude";
    std::string gcc = "cd '" + dir.path +
                      "' && powerpc-linux-gnu-gcc -O0 -fwrapv -funsigned-char -ffreestanding "
                      "-nostdlib -static -fno-pie -no-pie -msdata=none -fno-stack-protector -w "
                      "-include '" + prelude + "/prelude.h' consts.c '" + prelude +
                      "/prelude.c' -lgcc -o ref";
    ASSERT_EQ(system(gcc.c_str()), 0);
    Outcome mine = Exec("/bin/sh", {"-c", "qemu-ppc ./consts"}, dir.path);
    Outcome ref = Exec("/bin/sh", {"-c", "qemu-ppc ./ref"}, dir.path);
    EXPECT_EQ(mine.status, ref.status);
    EXPECT_EQ(mine.out, ref.out);
    EXPECT_NE(ref.out.find(" -1 -1 -1 2147483647 -2147483648 -2147483648 0 0 1"),
              std::string::npos)
        << ref.out;
}

// Every byte value, alone between two declarations, inside a string
// literal and inside a comment.
TEST(Robustness, EveryByteValue) {
    TempDir dir;
    for (int b = 0; b < 256; b++) {
        const std::string byte(1, static_cast<char>(b));
        const std::string what = "byte " + std::to_string(b);
        dir.write("between.c", "long x;\n" + byte + "\nint main() { return 0; }\n");
        Outcome r = Radur(dir, {"-S", "between.c"});
        ExpectClean(r, what + " between declarations");
        if (b <= 32 || b == '\\') {  // white space; a backslash before a line end
            EXPECT_EQ(r.status, 0) << what << "\n" << r.out;
        } else if (b >= 127 || std::string("$@`:").find(byte) != std::string::npos) {
            EXPECT_EQ(r.out.rfind("ERROR! Invalid symbol encountered at line 2\n", 0), 0u)
                << what << "\n" << r.out;
        } else if (b != '#' && b != '/') {  // "#" and "//" lines are skipped
            EXPECT_EQ(r.status, 1) << what << "\n" << r.out;
        }

        if (b != '"') {
            dir.write("string.c", "char s[] = \"a" + byte + "b\";\nint main() { return s[1]; }\n");
            r = Radur(dir, {"-S", "string.c"});
            ExpectClean(r, what + " in a string");
            EXPECT_EQ(r.status, 0) << what << " in a string\n" << r.out;
        }
        dir.write("comment.c", "/* " + byte + " */ int main() { return 0; } // " + byte + "\n");
        r = Radur(dir, {"-S", "comment.c"});
        ExpectClean(r, what + " in a comment");
        EXPECT_EQ(r.status, 0) << what << " in a comment\n" << r.out;
    }
    std::string all;
    for (int b = 0; b < 256; b++) all += static_cast<char>(b);
    dir.write("all.c", all + all);
    ExpectClean(Radur(dir, {"-S", "all.c"}), "all bytes");
}

// ------------------------------------------------------- fuzzer regressions

// The inputs in tests/robust/regressions (a .c.gz is unpacked first; those
// are generated inputs too large to keep plain).  Names listed in
// known-failures.txt are known to miss their expectation: they must still
// miss it, so that a fix is noticed and the name removed.
std::vector<std::string> RegressionInputs() {
    std::vector<std::string> names;
    fs::path dir = fs::path(RADUR_SOURCE_DIR) / "tests/robust/regressions";
    if (fs::is_directory(dir))
        for (const auto &e : fs::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            if (n.ends_with(".c") || n.ends_with(".c.gz")) names.push_back(n);
        }
    std::sort(names.begin(), names.end());
    if (names.empty()) names.push_back("none");
    return names;
}

std::set<std::string> KnownFailures() {
    std::set<std::string> known;
    std::ifstream in(std::string(RADUR_SOURCE_DIR) + "/tests/robust/known-failures.txt");
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty()) known.insert(line);
    }
    return known;
}

// What each kept input must give.  An error is checked at -O0 and -O2
// with the listings asked for (they once crashed too); a program that
// compiles is built once at -O0 and run under qemu-ppc, where it must
// end with the status the cross gcc's build of it ends with.
struct Expectation {
    const char *name;
    const char *message;  // the error reported, or null: compiles and runs
    int run_status;       // with no message: the program's exit status
};

const Expectation kExpectations[] = {
    {"array_dimensions.c.gz", "too many array dimensions at line 2", 0},
    {"bss_offset_overflow.c", "Global variables need more than 2 GB", 0},
    {"bss_offset_overflow_fuzzed.c", "Global variables need more than 2 GB", 0},
    {"frame_size_overflow.c", "Local arrays and structs of a procedure need more than 2 GB", 0},
    {"frame_size_overflow_fuzzed.c",
     "Local arrays and structs of a procedure need more than 2 GB", 0},
    // 990 nested loops: slow under the sanitizers, so -O0 only.  x + y is 2.
    {"nested_loops.c.gz", nullptr, 2},
    {"nested_structs.c.gz", "struct definitions nested too deeply at line 2", 0},
};

// Runs one input; returns what differs from its expectation, or "".
std::string CheckRegression(const Expectation &e, const TempDir &dir) {
    std::string why;
    auto check = [&](bool ok, const std::string &what) {
        if (!ok && why.empty()) why = what;
    };
    auto clean = [&](const Outcome &r, const std::string &what) {
        check(r.status == 0 || r.status == 1,
              what + ": status " + std::to_string(r.status) + "\n" + r.err.substr(0, 3000));
        check(r.err.find("Sanitizer") == std::string::npos &&
                  r.err.find("runtime error") == std::string::npos,
              what + ": sanitizer report\n" + r.err.substr(0, 3000));
    };
    if (e.message) {
        for (const char *level : {"-O0", "-O2"}) {
            Outcome r = Radur(dir, {"-S", level, "-ssa", "-dom", "input.c"});
            clean(r, level);
            check(r.status == 1 && r.out.find(std::string("ERROR! ") + e.message) !=
                                       std::string::npos,
                  std::string(level) + ": wanted status 1 and \"" + e.message + "\", got " +
                      std::to_string(r.status) + "\n" + r.out.substr(0, 2000));
        }
        return why;
    }
    Outcome r = Radur(dir, {"-O0", "input.c"});
    clean(r, "-O0");
    check(r.status == 0, "-O0: status " + std::to_string(r.status) + "\n" +
                             r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0));
    if (!why.empty()) return why;
    Outcome run = Exec("/bin/sh", {"-c", "qemu-ppc ./input"}, dir.path);
    check(run.status == e.run_status && run.out.empty(),
          "run: status " + std::to_string(run.status) + ", wanted " +
              std::to_string(e.run_status) + "\n" + run.out.substr(0, 2000) +
              run.err.substr(0, 2000));
    return why;
}

class Regression : public testing::TestWithParam<std::string> {};

TEST_P(Regression, EndsAsExpected) {
    const std::string name = GetParam();
    ASSERT_NE(name, "none") << "no regression inputs in tests/robust/regressions";
    const Expectation *e = nullptr;
    for (const Expectation &x : kExpectations)
        if (name == x.name) e = &x;
    ASSERT_NE(e, nullptr) << name << " has no expectation in kExpectations";
    if (!e->message) REQUIRE_TOOLS("qemu-ppc");
    const std::string path = std::string(RADUR_SOURCE_DIR) + "/tests/robust/regressions/" + name;
    TempDir dir;
    if (name.ends_with(".gz")) {
        std::string cmd = "gzip -dc '" + path + "' > '" + dir.file("input.c") + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    } else {
        fs::copy_file(path, dir.file("input.c"));
    }
    const std::string why = CheckRegression(*e, dir);
    if (KnownFailures().count(name))
        EXPECT_NE(why, "") << name << " passes now: remove it from known-failures.txt";
    else
        EXPECT_EQ(why, "") << name;
}

INSTANTIATE_TEST_SUITE_P(Robust, Regression, testing::ValuesIn(RegressionInputs()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             std::string s = info.param;
                             for (char &c : s)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return s;
                         });

}  // namespace
