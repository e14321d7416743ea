// Command-line tests: run the built radur in a temporary directory and
// look at what it prints, what it leaves behind and which commands it runs.
//
// Most cases use radur_pathonly, the same driver built without a tool
// directory, with a PATH that holds stand-in `as` and `ld` scripts.  They
// write their argument vector to as.args / ld.args (one argument a line)
// and create the output file, so the driver's own work is visible apart
// from what the real tools make of it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Exists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The names in a directory, without "." and "..".
std::set<std::string> Files(const std::string &dir) {
    std::set<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Runs bin with argv[0] "radur" and the given arguments in cwd.  With
// path set, PATH is replaced by it; with tmpdir set, TMPDIR.
CliResult Exec(const std::string &bin, const std::vector<std::string> &args,
              const std::string &cwd, const char *path = nullptr,
              const char *tmpdir = nullptr) {
    char out_name[] = "/tmp/radur-cli-out-XXXXXX";
    char err_name[] = "/tmp/radur-cli-err-XXXXXX";
    int out_fd = mkstemp(out_name), err_fd = mkstemp(err_name);
    int in_fd = open("/dev/null", O_RDONLY);
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        if (chdir(cwd.c_str()) != 0) _exit(120);
        if (path) setenv("PATH", path, 1);
        if (tmpdir) setenv("TMPDIR", tmpdir, 1);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>("radur"));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(121);
    }
    close(in_fd);
    close(out_fd);
    close(err_fd);
    CliResult r{WaitWithin(pid), Slurp(out_name), Slurp(err_name)};
    unlink(out_name);
    unlink(err_name);
    return r;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Has(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The line of `text` just before the first line that starts with `line`
// ("" when there is none): the reason the driver gives before an error.
std::string LineBefore(const std::string &text, const std::string &line) {
    std::vector<std::string> lines = Lines(text);
    for (size_t k = 1; k < lines.size(); k++)
        if (lines[k].rfind(line, 0) == 0) return lines[k - 1];
    return "";
}

// Whether `line` holds each of `words` as a whole word: a reason line
// must name the tool and the number, however it is worded.
bool Names(const std::string &line, const std::vector<std::string> &words) {
    std::set<std::string> have;
    std::string word;
    for (char c : line + " ") {
        if (isalnum((unsigned char)c) || c == '_' || c == '/' || c == '.' || c == '-') {
            word += c;
        } else if (!word.empty()) {
            while (!word.empty() && word.back() == '.') word.pop_back();
            have.insert(word);
            word.clear();
        }
    }
    for (const std::string &w : words)
        if (!have.count(w)) return false;
    return true;
}

// The lines the driver itself prints: progress lines of the pipeline
// (stages being built now) are left out so the expectations hold both
// before and after those stages land.
std::vector<std::string> DriverLines(const std::string &out) {
    static const char *const pipeline[] = {
        "OPTIMIZING: ",
        "COMPILING: Initial SSA", "COMPILING: Final SSA",
        "COMPILING: Removing phi", "COMPILING: Allocating",
        "COMPILING: Coloring",
        "COMPILING: Generating", "DEBUG: "};
    std::vector<std::string> kept;
    for (const std::string &line : Lines(out)) {
        bool drop = false;
        for (const char *p : pipeline) drop = drop || line.rfind(p, 0) == 0;
        if (!drop) kept.push_back(line);
    }
    return kept;
}

const std::string kArch =
    "COMPILING: PPC architecture:  sizeof long=4, sizeof int=4, "
    "sizeof char=1";

const std::string kBanner =
    "\nzukcc version 0.1.0\n"
    "radur: a small optimizing compiler for a subset of C\n"
    "SSA form built while parsing, graph-colouring register allocation\n"
    "Writes GNU assembly for 32-bit big-endian PowerPC Linux\n"
    "\n";

const char *const kMainProgram = "int main() { WriteLong(42); WriteLine(); }\n";

// A working directory, a directory of stand-in tools for PATH and one
// for TMPDIR.
class Cli : public ::testing::Test {
protected:
    TempDir work;
    TempDir tools;
    TempDir temps;
    std::string bin = RADUR_PATHONLY_BIN;

    void SetUp() override {
        Tool("as", "");
        Tool("ld", "");
    }

    // Replaces the stand-in tool; `extra` runs after the arguments are
    // logged and the output file is made.
    void Tool(const std::string &name, const std::string &extra) {
        std::string script =
            "#!/bin/sh\n"
            "printf '%s\\n' \"$@\" > " + name + ".args\n"
            ": > \"$2\"\n" + extra + "\nexit 0\n";
        tools.write(name, script);
        chmod(tools.file(name).c_str(), 0755);
    }

    CliResult Radur(const std::vector<std::string> &args) {
        return Exec(bin, args, work.path, tools.path.c_str(), temps.path.c_str());
    }

    std::vector<std::string> ToolArgs(const std::string &name) {
        return Lines(work.read(name + ".args"));
    }
};

TEST_F(Cli, VersionAndHelpText) {
    CliResult v = Exec(RADUR_BIN, {"-v"}, work.path);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, kBanner);

    const std::string usage =
        "Usage:\n"
        "  radur [-Ox] [-S] [-W] [-c] [-dom] [-h] [-m arch] [-o filename]\n"
        "\t\t[-q] [-ssa] [-v] filename.c\n\n"
        "\t-Ox\t\t: Use optimization level x (0 means none)\n"
        "\t-S\t\t: Output assembly language file only\n"
        "\t-W\t\t: Enable warnings\n"
        "\t-c\t\t: Output object file only\n"
        "\t-dom\t\t: Output dominator tree in .dot format\n"
        "\t-g\t\t: Ignored.  For compatibility with gcc only\n"
        "\t-h\t\t: Help.  This help message\n"
        "\t-m arch\t\t: Output target.  Defaults to ppc-linux for now\n"
        "\t-o filename\t: Output object or executable to this filename\n"
        "\t-pg\t\t: Ignored.  For compatibility with gcc only\n"
        "\t-q\t\t: Quiet.  Only errors and warnings are printed\n"
        "\t-ssa\t\t: Output internal SSA information to file\n"
        "\t-v\t\t: Output version information\n\n";
    // Help and version end the run at once, before any file is read.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-h"}, {"-h", "missing.c"}, {"-Wall", "-h"}}) {
        CliResult h = Exec(RADUR_BIN, args, work.path);
        EXPECT_EQ(h.status, 0) << args[0];
        EXPECT_EQ(h.out, kBanner + usage) << args[0];
    }
    CliResult v2 = Exec(RADUR_BIN, {"-v", "missing.c"}, work.path);
    EXPECT_EQ(v2.status, 0);
    EXPECT_EQ(v2.out, kBanner);
}

TEST_F(Cli, MissingFilename) {
    // -W, -d, -p, -l, -o and -m take the next word as their argument.
    const std::string missing = "Missing filename!\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, missing},
        {{"-O2"}, missing},
        {{"-W", "e.c"}, missing},
        {{"-d", "e.c"}, missing},
        {{"-p", "e.c"}, "WARNING: Profiling not supported\n" + missing},
        {{"-l", "e.c"}, missing},
        {{"-o", "e.c"}, missing},
        {{"-m", "ppc-linux"}, missing},
        {{"-S", "-c"}, missing},
        // A missing option argument is an unknown option.
        {{"-W"}, "Unknown command line option! Use -h for help!\n" + missing},
    };
    work.write("e.c", "");
    for (const auto &[args, out] : cases) {
        CliResult r = Radur(args);
        std::string shown = args.empty() ? "(none)" : args[0];
        EXPECT_EQ(r.status, 255) << shown;
        EXPECT_EQ(r.out, out) << shown;
    }
}

// Each option's own lines and its effect on the run, seen through the
// lines the driver prints with an empty source file.
TEST_F(Cli, OptionTable) {
    const std::string c1 = "COMPILING: source \"e.c\" into output \"e.s\"";
    const std::string asm1 = "ASSEMBLING: source \"e.s\" into output \"e.o\"";
    const std::string as1 = "as -o e.o e.s";
    const std::string unknown = "Unknown command line option! Use -h for help!";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {{"-S", "e.c"}, {c1, kArch}},
        {{"-c", "e.c"}, {c1, kArch, asm1, as1}},
        // -S and -c replace the whole set: the last one wins.
        {{"-S", "-c", "e.c"}, {c1, kArch, asm1, as1}},
        {{"-c", "-S", "e.c"}, {c1, kArch}},
        {{"-ssa", "-S", "e.c"}, {c1, kArch}},
        {{"-S", "-ssa", "e.c"}, {c1, kArch}},
        {{"-ssa", "-c", "e.c"}, {c1, kArch, asm1, as1}},
        {{"-O", "-S", "e.c"}, {c1, kArch}},
        {{"-O3", "-S", "e.c"}, {c1, kArch}},
        {{"-Ox", "-S", "e.c"}, {c1, kArch}},
        {{"-Wall", "-S", "e.c"}, {c1, kArch}},
        {{"-W", "x", "-S", "e.c"}, {c1, kArch}},
        {{"-dom", "-S", "e.c"}, {c1, kArch}},
        {{"-d", "word", "-S", "e.c"}, {c1, kArch}},
        {{"-s", "-S", "e.c"}, {c1, kArch}},
        {{"-sfoo", "-S", "e.c"}, {c1, kArch}},
        {{"-f", "-S", "e.c"}, {"WARNING: Ignoring -f option", c1, kArch}},
        {{"-fno-pic", "-S", "e.c"}, {"WARNING: Ignoring -f option", c1, kArch}},
        {{"-g", "-S", "e.c"}, {"WARNING: gdb debug not supported", c1, kArch}},
        {{"-pg", "-S", "e.c"}, {"WARNING: Profiling not supported", c1, kArch}},
        {{"-m", "ppc-linux", "-S", "e.c"}, {c1, kArch}},
        {{"-mppc-linux", "-S", "e.c"}, {c1, kArch}},
        {{"-y", "-S", "e.c"}, {unknown, c1, kArch}},
        {{"-q", "-S", "e.c"}, {}},
        {{"-S", "-x", "-Z", "e.c"}, {unknown, unknown, c1, kArch}},
        // Options after the file name are read too; extra names are ignored.
        {{"e.c", "-S"}, {c1, kArch}},
        {{"-S", "e.c", "other.c"}, {c1, kArch}},
    };
    work.write("e.c", "");
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args) shown += a + " ";
        unlink(work.file("e.o").c_str());
        CliResult r = Radur(c.args);
        EXPECT_EQ(r.status, 0) << shown << "\n" << r.out;
        EXPECT_EQ(DriverLines(r.out), c.lines) << shown << "\n" << r.out;
        // The object exists exactly when the assembler line says so.
        bool assembled = false;
        for (const std::string &line : c.lines) assembled = assembled || line == as1;
        EXPECT_EQ(Exists(work.file("e.o")), assembled) << shown;
    }
}

// The stages after the driver show the levels and listings it set.
TEST_F(Cli, OptionsReachThePipeline) {
    work.write("e.c", "");
    const std::string off = "OPTIMIZING: Optimizations are disabled.";
    EXPECT_TRUE(Has(Radur({"-S", "e.c"}).out, off));
    EXPECT_TRUE(Has(Radur({"-O0", "-S", "e.c"}).out, off));
    for (const char *level : {"-O", "-O1", "-O2", "-Ox"})
        EXPECT_FALSE(Has(Radur({level, "-S", "e.c"}).out, off)) << level;

    for (const char *opt : {"-s", "-ssa", "-sfoo"}) {
        std::string out = Radur({"-S", opt, "e.c"}).out;
        EXPECT_TRUE(Has(out, "  Wrote to file e.ssa\n")) << opt;
        EXPECT_TRUE(Has(out, "  Wrote to file e.ssa2\n")) << opt;
    }
    // -S after -ssa drops the listings again.
    EXPECT_FALSE(Has(Radur({"-ssa", "-S", "e.c"}).out, "Wrote to file"));
    for (const char *opt : {"-dom", "-dx"})
        EXPECT_TRUE(Has(Radur({"-S", opt, "e.c"}).out,
                        "DEBUG: Printing dominator tree to \"e.dot\""))
            << opt;
}

TEST_F(Cli, UnknownArchitecture) {
    work.write("e.c", "");
    for (const char *arch : {"ppc-linux2", "ppc", "", "x86"}) {
        CliResult r = Radur({"-m", arch, "e.c"});
        EXPECT_EQ(r.status, 1) << arch;
        EXPECT_EQ(r.out, std::string("\nUnknown architecture ") + arch + "\n\n");
    }
    EXPECT_FALSE(Exists(work.file("e.s")));
}

TEST_F(Cli, BaseNames) {
    struct Case {
        const char *source;
        const char *base;
    };
    const Case cases[] = {
        {"prog.c", "prog"},          {"dir/sub/prog.c", "prog"},
        {"a.b.c", "a.b"},            {"old.dir/prog", "old"},
        {"./x.c", "x"},              {"dir/.hidden.c", ".hidden"},
        {"a..c", "a."},
    };
    mkdir(work.file("dir").c_str(), 0755);
    mkdir(work.file("dir/sub").c_str(), 0755);
    mkdir(work.file("old.dir").c_str(), 0755);
    for (const Case &c : cases) {
        work.write(c.source, "");
        CliResult r = Radur({"-c", c.source});
        std::string b = c.base;
        EXPECT_EQ(r.status, 0) << c.source << "\n" << r.out;
        std::vector<std::string> want = {
            "COMPILING: source \"" + std::string(c.source) +
                "\" into output \"" + b + ".s\"",
            kArch,
            "ASSEMBLING: source \"" + b + ".s\" into output \"" + b + ".o\"",
            "as -o " + b + ".o " + b + ".s"};
        EXPECT_EQ(DriverLines(r.out), want) << c.source;
        // The outputs land in the current directory.
        EXPECT_TRUE(Exists(work.file(b + ".o"))) << c.source;
    }
}

TEST_F(Cli, CowardlyRefusals) {
    // No dot after the first character: the executable would be the source.
    mkdir(work.file("dir").c_str(), 0755);
    for (const char *source : {"prog", ".c", "dir/prog"}) {
        work.write(source, "");
        CliResult r = Radur({source});
        EXPECT_EQ(r.status, 1) << source;
        EXPECT_TRUE(Has(r.out, "ERROR! Cowardly refusing to overwrite source!\n"))
            << source << "\n" << r.out;
        EXPECT_FALSE(Has(r.out, "COMPILING: source")) << source;
        EXPECT_TRUE(Exists(work.file(source)));
    }
    // Names that would write over the source by another route.
    work.write("e.c", "int x;\n");
    work.write("p.s", "");
    const std::vector<std::vector<std::string>> over = {
        {"-c", "-o", "e.c", "e.c"},
        {"-S", "-o", "e.c", "e.c"},
        {"-o", "./e.c", "e.c"},
        {"-S", "p.s"},
    };
    for (const auto &args : over) {
        CliResult r = Radur(args);
        EXPECT_EQ(r.status, 1) << args[1];
        EXPECT_TRUE(Has(r.out, "Cowardly refusing to overwrite source!")) << r.out;
    }
    EXPECT_EQ(work.read("e.c"), "int x;\n");
}

TEST_F(Cli, ProgramWithoutMainIsNotLinked) {
    work.write("e.c", "");
    CliResult r = Radur({"e.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.out, "ERROR! No procedure main")) << r.out;
    EXPECT_FALSE(Has(r.out, "LINKING"));
    EXPECT_FALSE(Exists(work.file("ld.args")));
    EXPECT_FALSE(Exists(work.file("e")));
    // An object file or assembly file without main is fine.
    EXPECT_EQ(Radur({"-c", "e.c"}).status, 0);
    EXPECT_EQ(Radur({"-S", "e.c"}).status, 0);
}

TEST_F(Cli, ToolsGetArgumentVectors) {
    // Nothing in a file name is read by a shell.
    const std::string name = "a b'c\";touch PWNED;$(touch PWNED2)`touch PWNED3`";
    work.write(name + ".c", "");
    CliResult r = Radur({"-c", name + ".c"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ToolArgs("as"),
              (std::vector<std::string>{"-o", name + ".o", name + ".s"}));
    EXPECT_TRUE(Has(r.out, "\nas -o " + name + ".o " + name + ".s\n")) << r.out;
    EXPECT_TRUE(Exists(work.file(name + ".o")));
    for (const char *f : {"PWNED", "PWNED2", "PWNED3"})
        EXPECT_FALSE(Exists(work.file(f))) << f;

    // The same with the real tools, whatever they make of the file.
    Exec(RADUR_BIN, {"-c", name + ".c"}, work.path);
    for (const char *f : {"PWNED", "PWNED2", "PWNED3"})
        EXPECT_FALSE(Exists(work.file(f))) << f;
}

TEST_F(Cli, FailingAssembler) {
    work.write("e.c", "");
    struct Case {
        const char *script;  // what the stand-in as does after logging
        const char *number;  // the status or signal the reason names
    };
    const Case cases[] = {
        {"exit 3", "3"},
        {"kill -9 $$", "9"},
    };
    for (const Case &c : cases) {
        Tool("as", c.script);
        CliResult r = Radur({"-c", "e.c"});
        EXPECT_EQ(r.status, 1) << c.script;
        std::vector<std::string> lines = DriverLines(r.out);
        ASSERT_GE(lines.size(), 4u) << r.out;
        EXPECT_EQ(lines[3], "as -o e.o e.s") << c.script;
        EXPECT_TRUE(Names(lines[4], {"as", c.number})) << r.out;
        EXPECT_EQ(LineBefore(r.out, "ERROR! Assembler failed!"), lines[4]) << r.out;
    }
    // No assembler anywhere: the tool directory is empty, PATH too.
    TempDir empty;
    CliResult r = Exec(bin, {"-c", "e.c"}, work.path, empty.path.c_str());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Names(LineBefore(r.out, "ERROR! Assembler failed!"), {"as"})) << r.out;
}

// With -o only the named file is written in the directory: the files a
// run without -o writes are there already, holding other text, and keep
// it.  The steps before the last write temporaries in TMPDIR, named on
// the progress lines and gone when the run ends, after a failing tool too.
TEST_F(Cli, OutputNameTouchesNoOtherFile) {
    struct Case {
        std::vector<std::string> args;
        const char *named;  // the file -o names
        const char *as, *ld;  // what the stand-in tools do after logging
        int status;
    };
    const Case cases[] = {
        {{"-S", "-o", "out.s"}, "out.s", "", "", 0},
        {{"-c", "-o", "x.o"}, "x.o", "", "", 0},
        {{"-o", "exe"}, "exe", "", "", 0},
        // A name the default outputs use is the user's choice.
        {{"-c", "-o", "prog.s"}, "prog.s", "", "", 0},
        {{"-c", "-o", "x.o"}, "x.o", "exit 3", "", 1},
        {{"-o", "exe"}, "exe", "", "exit 1", 1},
    };
    const std::map<std::string, std::string> kept = {
        {"prog.s", "not this .s\n"}, {"prog.o", "not this .o\n"}, {"prog", "not this exe\n"}};
    for (const Case &c : cases) {
        for (const std::string &f : Files(work.path)) unlink(work.file(f).c_str());
        work.write("prog.c", kMainProgram);
        for (const auto &[name, text] : kept) work.write(name, text);
        Tool("as", c.as);
        Tool("ld", c.ld);
        std::vector<std::string> args = c.args;
        args.push_back("prog.c");
        std::string shown = args[0] + " " + args[1] + " " + args[2] + " " + c.as + c.ld;
        CliResult r = Radur(args);
        EXPECT_EQ(r.status, c.status) << shown << "\n" << r.out;

        std::set<std::string> want = {"prog.c", "prog.s", "prog.o", "prog", c.named};
        const bool assembles = args[0] != "-S", links = args[0] == "-o";
        if (assembles) want.insert("as.args");
        if (links && c.as[0] == '\0') want.insert("ld.args");
        EXPECT_EQ(Files(work.path), want) << shown;
        for (const auto &[name, text] : kept)
            if (name != c.named) {
                EXPECT_EQ(work.read(name), text) << shown << " " << name;
            }
        EXPECT_TRUE(Files(temps.path).empty()) << shown;

        // The progress lines name the files written, temporaries included.
        std::vector<std::string> lines = DriverLines(r.out);
        if (!assembles) {
            EXPECT_EQ(lines, (std::vector<std::string>{
                                 "COMPILING: source \"prog.c\" into output \"out.s\"", kArch}));
            EXPECT_NE(work.read("out.s").find("_start"), std::string::npos);
            continue;
        }
        std::vector<std::string> as = ToolArgs("as");
        ASSERT_EQ(as.size(), 3u) << shown;
        const std::string obj = as[1], asm_file = as[2];
        // Temporaries lie in TMPDIR itself, one file each step.
        auto in_tmpdir = [&](const std::string &f) {
            return f.rfind(temps.path + "/", 0) == 0 &&
                   f.find('/', temps.path.size() + 1) == std::string::npos;
        };
        EXPECT_TRUE(in_tmpdir(asm_file)) << asm_file;
        if (links) {
            EXPECT_TRUE(in_tmpdir(obj)) << obj;
            EXPECT_NE(obj, asm_file);
        } else {
            EXPECT_EQ(obj, c.named);
        }
        std::vector<std::string> expected = {
            "COMPILING: source \"prog.c\" into output \"" + asm_file + "\"", kArch,
            "ASSEMBLING: source \"" + asm_file + "\" into output \"" + obj + "\"",
            "as -o " + obj + " " + asm_file};
        if (links && c.as[0] == '\0') {
            expected.push_back("LINKING: source \"" + obj + "\" into output \"exe\"");
            expected.push_back("ld -o exe " + obj + " -dynamic-linker /lib/ld.so.1 ");
            EXPECT_EQ(ToolArgs("ld")[2], obj);
        }
        lines.resize(std::min(lines.size(), expected.size()));
        EXPECT_EQ(lines, expected) << shown;
    }
}

TEST_F(Cli, OutputNameRefusals) {
    work.write("e.c", "");
    CliResult r = Radur({"-c", "-o", "", "e.c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.out, "ERROR! ")) << r.out;
    EXPECT_FALSE(Has(r.out, "ASSEMBLING")) << r.out;
    // No place for the temporaries: refused before anything is written.
    r = Exec(bin, {"-c", "-o", "x.o", "e.c"}, work.path, tools.path.c_str(),
             work.file("no-such-dir").c_str());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Names(r.out.substr(r.out.find("ERROR! ")), {work.file("no-such-dir")}))
        << r.out;
    EXPECT_EQ(Files(work.path), (std::set<std::string>{"e.c"}));
}

// -q: a valid program prints nothing at any level and for any set of
// outputs, and writes the same files; errors and warnings print exactly
// as without it, with the same status.
TEST_F(Cli, Quiet) {
    // Trace lines of every kind: Postfix, Prefix, curr=, Storing, Loading.
    const char *traced =
        "long g[2];\n"
        "long f(long a) { return a; }\n"
        "int main() { long x; x = 0; x++; x = ++x; g[1] = f(x); WriteLong(g[1]); WriteLine(); }\n";
    work.write("t.c", traced);
    const std::vector<std::vector<std::string>> quiet_runs = {
        {"-O0"}, {"-O1"}, {"-O2"}, {"-O3"}, {"-S"}, {"-c"}, {"-o", "exe"},
        {"-c", "-o", "x.o"}, {"-S", "-o", "x.s"}, {"-O2", "-S", "-ssa", "-dom"},
    };
    for (const std::vector<std::string> &opts : quiet_runs) {
        std::vector<std::string> args = opts;
        args.push_back("t.c");
        std::string shown;
        for (const std::string &a : args) shown += a + " ";
        for (const std::string &f : Files(work.path))
            if (f != "t.c") unlink(work.file(f).c_str());
        CliResult loud = Radur(args);
        std::set<std::string> loud_files = Files(work.path);
        for (const std::string &f : loud_files)
            if (f != "t.c") unlink(work.file(f).c_str());
        args.insert(args.begin(), "-q");
        CliResult q = Radur(args);
        EXPECT_EQ(loud.status, 0) << shown << loud.out;
        EXPECT_TRUE(Has(loud.out, "Postfix\n")) << shown;
        EXPECT_EQ(q.status, 0) << shown;
        EXPECT_EQ(q.out, "") << shown;
        EXPECT_EQ(q.err, "") << shown;
        EXPECT_EQ(Files(work.path), loud_files) << shown;
    }

    // What -q prints; without -q the same lines end the output (warnings
    // come first and are checked on their own).
    struct Case {
        const char *source;
        std::vector<std::string> args;
        const char *as;  // what the stand-in as does after logging
        const char *ld;
        int status;
        std::string printed;
    };
    const char *main_only = "int main() { long x; x = 1; }\n";
    const std::vector<Case> cases = {
        {"int main() { long x;\nx++; x = zz; }\n", {}, "", "", 1,
         "ERROR! unknown identifier 1 at line 2\nx++; x = zz; }\n----------^\n"},
        {"int f() { long x; x = 1; }\n", {}, "", "", 1,
         "ERROR! No procedure main: cannot link an executable (use -c or -S)\n"},
        {main_only, {"-c"}, "exit 3", "", 1, "as exited with status 3\nERROR! Assembler failed!\n"},
        {main_only, {}, "", "exit 1", 1, "ld exited with status 1\nERROR! Linker failed!\n"},
        {main_only, {"-S", "-o", "no-such-dir/x.s"}, "", "", 1,
         "Could not open no-such-dir/x.s for writing\n"},
        {main_only, {"-g", "-S"}, "", "", 0, "WARNING: gdb debug not supported\n"},
        // A warning in a for step: once, though the step is parsed twice.
        {"int main() { int c; long i; c = 1;\n"
         "for (i = 0; i < 3; i = i + c) { } }\n", {"-S"}, "", "", 0,
         "WARNING: incompatible types\n"},
        {"int main() { int c; long i; i = i + c; i = zz; }\n", {"-S"}, "", "", 1,
         "WARNING: incompatible types\nERROR! unknown identifier 1 at line 1\n"
         "int main() { int c; long i; i = i + c; i = zz; }\n"
         "--------------------------------------------^\n"},
    };
    for (const Case &c : cases) {
        work.write("e.c", c.source);
        Tool("as", c.as);
        Tool("ld", c.ld);
        std::vector<std::string> args = c.args;
        args.push_back("e.c");
        CliResult loud = Radur(args);
        args.insert(args.begin(), "-q");
        CliResult q = Radur(args);
        EXPECT_EQ(q.status, c.status) << c.source;
        EXPECT_EQ(loud.status, c.status) << c.source;
        EXPECT_EQ(q.out, c.printed) << c.source;
        std::string tail = c.printed.substr(c.printed.rfind("WARNING") == std::string::npos
                                                ? 0
                                                : c.printed.find('\n') + 1);
        EXPECT_EQ(loud.out.substr(loud.out.size() - std::min(loud.out.size(), tail.size())), tail)
            << c.source << loud.out;
        if (c.printed.rfind("WARNING", 0) == 0) {
            std::string warning = c.printed.substr(0, c.printed.find('\n') + 1);
            size_t first = loud.out.find(warning);
            EXPECT_NE(first, std::string::npos) << loud.out;
            EXPECT_EQ(loud.out.find(warning, first + 1), std::string::npos) << loud.out;
        }
    }
}

TEST_F(Cli, LinkerCommand) {
    work.write("m.c", kMainProgram);
    const std::string ld = "ld -o m m.o -dynamic-linker /lib/ld.so.1 ";
    const std::string link = "LINKING: source \"m.o\" into output \"m\"";
    struct Case {
        std::vector<std::string> args;
        std::string ld_line;
        std::vector<std::string> ld_args;
    };
    const std::string odd = "x y;touch PWNED;$(touch PWNED2)";
    const std::string long_lib(5000, 'q');  // no fixed buffer to overflow
    const std::vector<Case> cases = {
        {{"m.c"}, ld, {"-o", "m", "m.o", "-dynamic-linker", "/lib/ld.so.1"}},
        {{"-l", "m", "m.c"}, ld + "-lm",
         {"-o", "m", "m.o", "-dynamic-linker", "/lib/ld.so.1", "-lm"}},
        {{"-lc", "-l", "m", "m.c"}, ld + "-lm",
         {"-o", "m", "m.o", "-dynamic-linker", "/lib/ld.so.1", "-lm"}},
        {{"-l", odd, "m.c"}, ld + "-l" + odd,
         {"-o", "m", "m.o", "-dynamic-linker", "/lib/ld.so.1", "-l" + odd}},
        {{"-l", long_lib, "m.c"}, ld + "-l" + long_lib,
         {"-o", "m", "m.o", "-dynamic-linker", "/lib/ld.so.1", "-l" + long_lib}},
    };
    for (const Case &c : cases) {
        CliResult r = Radur(c.args);
        EXPECT_EQ(r.status, 0) << r.out;
        std::vector<std::string> want = {
            "COMPILING: source \"m.c\" into output \"m.s\"", kArch,
            "ASSEMBLING: source \"m.s\" into output \"m.o\"", "as -o m.o m.s",
            link, c.ld_line};
        EXPECT_EQ(DriverLines(r.out), want);
        EXPECT_EQ(ToolArgs("ld"), c.ld_args);
    }
    EXPECT_FALSE(Exists(work.file("PWNED")));
    EXPECT_FALSE(Exists(work.file("PWNED2")));

    Tool("ld", "exit 1");
    CliResult f = Radur({"m.c"});
    EXPECT_EQ(f.status, 1);
    EXPECT_TRUE(Names(LineBefore(f.out, "ERROR! Linker failed!"), {"ld", "1"})) << f.out;
}

// With the real tools: the executable that -o names runs.
TEST_F(Cli, CompiledProgramRuns) {
    REQUIRE_TOOLS("qemu-ppc");
    work.write("m.c", kMainProgram);
    CliResult r = Exec(RADUR_BIN, {"-o", "prog", "m.c"}, work.path, nullptr,
                       temps.path.c_str());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(Files(work.path), (std::set<std::string>{"m.c", "prog"}));
    EXPECT_TRUE(Files(temps.path).empty());
    CliResult run = Exec("/bin/sh", {"-c", "qemu-ppc ./prog"}, work.path);
    EXPECT_EQ(run.out, " 42\n") << run.err;
}

}  // namespace

namespace {

// Below -O3, with nothing asking for the whole program between stages,
// each procedure is compiled as soon as it is read; a dominator graph
// (-dom) asks for the whole program, so it compiles the old way.  Both
// must print the same (but for the graph's own line) and leave the same
// assembly file, or none, errors included.
struct Compiled {
    CliResult result;
    bool has_asm;
    std::string assembly;
};

Compiled CompileIn(const TempDir &dir, const std::string &source,
                   std::vector<std::string> args, const char *old_asm) {
    dir.write("p.c", source);
    unlink(dir.file("p.s").c_str());
    unlink(dir.file("p.dot").c_str());
    if (old_asm) dir.write("p.s", old_asm);
    args.push_back("p.c");
    CliResult r = Exec(RADUR_BIN, args, dir.path);
    std::string kept;
    for (const std::string &line : Lines(r.out)) {
        if (line.rfind("DEBUG: Printing dominator tree", 0) == 0) continue;
        // Parse traces print the addresses of records.
        if (line.rfind("curr=", 0) == 0) continue;
        kept += line + "\n";
    }
    r.out = kept;
    return {r, Exists(dir.file("p.s")), Exists(dir.file("p.s")) ? dir.read("p.s") : ""};
}

void ExpectSameAsWholeProgram(const std::string &source, const std::vector<std::string> &args,
                              const char *old_asm = nullptr) {
    TempDir as_read, whole;
    Compiled a = CompileIn(as_read, source, args, old_asm);
    std::vector<std::string> dom_args = args;
    dom_args.push_back("-dom");
    Compiled b = CompileIn(whole, source, dom_args, old_asm);
    std::string what = source.substr(0, 60) + " with";
    for (const std::string &arg : args) what += " " + arg;
    EXPECT_EQ(a.result.status, b.result.status) << what;
    EXPECT_EQ(a.result.out, b.result.out) << what;
    EXPECT_EQ(a.has_asm, b.has_asm) << what;
    EXPECT_TRUE(a.assembly == b.assembly) << what;
}

// Globals before, between and after the procedures (scalars, arrays,
// structs, initialised data), a prototype, calls to earlier procedures,
// and procedures ending in loops and ifs: what a procedure's text says of
// the blocks and symbols around it.
const char *const kManyProcedures =
    "long before; char text[8] = \"hi\";\n"
    "struct pt { long x; long y; } origin;\n"
    "int proto(long a);\n"
    "int sum(long n) { long s; s = 0; while (n > 0) { s = s + n; n = n - 1; } return s; }\n"
    "struct pt corner; long between[5];\n"
    "int pick(long a, long b) { long big[3]; big[0] = a; if (a > b) { return a; } else { big[1] = b; } return big[1]; }\n"
    "int main() { long i; i = 0; while (i < 3) { WriteLong(sum(i) + pick(i, 2)); i = i + 1; }\n"
    "  between[2] = 7; corner.x = between[2]; WriteLong(corner.x + before); WriteLine(); }\n"
    "int after(long v) { if (v) { v = v + 1; } return v; }\n"
    "long last[4]; long unused;\n";

TEST(ProceduresAsRead, SameOutputsAsTheWholeProgram) {
    std::vector<std::string> sources = {kManyProcedures, "long only;\n", "int f();\n"};
    for (const char *dir : {"/examples", "/bench/programs"}) {
        std::string path = std::string(RADUR_SOURCE_DIR) + dir;
        for (const std::string &name : Files(path))
            if (name.size() > 2 && name.substr(name.size() - 2) == ".c")
                sources.push_back(Slurp(path + "/" + name));
    }
    ASSERT_GT(sources.size(), 8u);
    TempDir dir;
    ASSERT_EQ(CompileIn(dir, kManyProcedures, {"-S"}, nullptr).result.status, 0);
    for (const std::string &source : sources)
        for (const char *level : {"-O0", "-O1", "-O2"}) ExpectSameAsWholeProgram(source, {level, "-S"});
    // Warnings of the allocator are printed among its progress lines.
    ExpectSameAsWholeProgram(kManyProcedures, {"-O0", "-W", "-S"});
    ExpectSameAsWholeProgram(kManyProcedures, {"-O2", "-q", "-S"});
}

// An error found while compiling a procedure is reported where compiling
// the whole program after reading it would have found it: after a syntax
// error further on, after an error of an earlier stage in a later
// procedure, and with the file left as it would have been.
TEST(ProceduresAsRead, ErrorsComeInTheFilesOrder) {
    const std::string huge_frame =
        "int f() { long a[300000000]; long b[300000000]; a[1] = 1; b[2] = 2; return a[1]; }\n";
    const std::string fine = "int g(long v) { return v + 1; }\n";
    const std::string main_proc = "int main() { WriteLong(g(1)); }\n";
    struct Case {
        std::string source;
        const char *message;
    };
    const std::vector<Case> cases = {
        // The frame of f is refused; g, before it, stays in the file.
        {fine + huge_frame + main_proc,
         "ERROR! Local arrays and structs of a procedure need more than 2 GB"},
        // ... but only once the whole file is read.
        {fine + huge_frame + "int main() { x = 1; }\n", "ERROR! unknown identifier"},
        // The globals' offsets are checked before any procedure's frame.
        {fine + huge_frame + "long g2[300000000]; long g3[300000000];\n" + main_proc,
         "ERROR! Global variables need more than 2 GB"},
    };
    for (const Case &c : cases) {
        for (const char *level : {"-O0", "-O2"}) {
            ExpectSameAsWholeProgram(c.source, {level, "-S"});
            // A file left from before is kept when the error comes before
            // the assembly is written, and replaced when it comes after.
            ExpectSameAsWholeProgram(c.source, {level, "-S"}, "old\n");
            TempDir dir;
            Compiled r = CompileIn(dir, c.source, {level, "-S"}, "old\n");
            EXPECT_EQ(r.result.status, 1);
            EXPECT_TRUE(Has(r.result.out, c.message)) << r.result.out;
        }
    }
}

}  // namespace
