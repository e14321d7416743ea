// The compiler driver: reads the command line, runs the parser and the
// pass pipeline, then the assembler and the linker.
//
// Everything the driver prints goes to standard output.  The assembler and
// the linker are started with an argument vector, never through a shell, so
// no file name or -l argument is ever read as a command.  The command lines
// printed after each run are the ones a user could type by hand.
#include <getopt.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends.h"
#include "globals.h"
#include "html_page.h"
#include "ir_generator.h"
#include "parser.h"
#include "pipeline.h"
#include "scanner.h"

#ifndef RADUR_TOOL_DIR
#define RADUR_TOOL_DIR "/usr/powerpc-linux-gnu/bin"
#endif

extern char **environ;

static const char *const kVersion = "0.1.0";

// Prints the banner and, with show_help, the usage text; never returns.
[[noreturn]] static void zukHelp(const char *command, int show_help) {
    printf("\nzukcc version %s\n", kVersion);
    printf("radur: a small optimizing compiler for a subset of C\n");
    printf("SSA form built while parsing, graph-colouring register allocation\n");
    printf("Writes GNU assembly for 32-bit big-endian PowerPC Linux\n");
    printf("\n");
    if (show_help) {
        printf("Usage:\n");
        printf("  %s [-Ox] [-S] [-W] [-c] [-dom] [-h] [-m arch] [-o filename]\n"
               "\t\t[-q] [-ssa] [-v] filename.c\n\n",
               command);
        printf("\t-Ox\t\t: Use optimization level x (0 means none)\n");
        printf("\t-S\t\t: Output assembly language file only\n");
        printf("\t-W\t\t: Enable warnings\n");
        printf("\t-c\t\t: Output object file only\n");
        printf("\t-dom\t\t: Output dominator tree in .dot format\n");
        printf("\t-g\t\t: Ignored.  For compatibility with gcc only\n");
        printf("\t-h\t\t: Help.  This help message\n");
        printf("\t-m arch\t\t: Output target.  Defaults to ppc-linux for now\n");
        printf("\t-o filename\t: Output object or executable to this filename\n");
        printf("\t-pg\t\t: Ignored.  For compatibility with gcc only\n");
        printf("\t-q\t\t: Quiet.  Only errors and warnings are printed\n");
        printf("\t-ssa\t\t: Output internal SSA information to file\n");
        printf("\t-v\t\t: Output version information\n\n");
    }
    fflush(stdout);
    exit(0);
}

static bool IsExecutable(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// The program that answers to the name "as" or "ld": the build-time tool
// directory when it holds both tools (so the pair always matches), else
// the bare name, which is looked up on PATH.
static std::string ToolPath(const char *tool) {
    static const std::string dir = RADUR_TOOL_DIR;
    static const bool dir_has_tools =
        !dir.empty() && IsExecutable(dir + "/as") && IsExecutable(dir + "/ld");
    if (dir_has_tools) return dir + "/" + tool;
    return tool;
}

// Runs the tool with the argument vector args (args[0] is its name as
// shown to the user).  Returns an empty text when it ran and exited with
// status 0, otherwise the reason it failed.
static std::string RunTool(const std::vector<std::string> &args) {
    std::string path = ToolPath(args[0].c_str());
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    // The child writes to the same standard output: keep the order.
    fflush(stdout);
    pid_t pid;
    int err = path.find('/') != std::string::npos
                  ? posix_spawn(&pid, path.c_str(), nullptr, nullptr,
                                argv.data(), environ)
                  : posix_spawnp(&pid, path.c_str(), nullptr, nullptr,
                                 argv.data(), environ);
    if (err != 0) return "Could not run " + path + ": " + strerror(err);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR)
            return "Lost track of " + path + ": " + strerror(errno);
    }
    if (WIFSIGNALED(st))
        return path + " was killed by signal " + std::to_string(WTERMSIG(st));
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0)
        return path + " exited with status " + std::to_string(WEXITSTATUS(st));
    return "";
}

static std::string Join(const std::vector<std::string> &args) {
    std::string text;
    for (const std::string &a : args) {
        if (!text.empty()) text += ' ';
        text += a;
    }
    return text;
}

// True when both names lead to one existing file.
static bool SameFile(const std::string &a, const std::string &b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// With -o the intermediate files get names of their own in $TMPDIR (or
// /tmp), so that no file the user did not name is touched.  They go when
// the process ends, after an error too: zukError ends it through exit.
static std::vector<std::string> temporaries;

static void RemoveTemporaries() {
    for (const std::string &t : temporaries) unlink(t.c_str());
}

static std::string TemporaryFile(const char *suffix) {
    const char *dir = getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    std::string name = std::string(dir) + "/radur-XXXXXX" + suffix;
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    int fd = mkstemps(buf.data(), static_cast<int>(strlen(suffix)));
    if (fd < 0) {
        std::string message = std::string("Could not create a temporary file in ") +
                              dir + ": " + strerror(errno);
        zukError(message.c_str());
    }
    close(fd);
    if (temporaries.empty()) atexit(RemoveTemporaries);
    temporaries.push_back(buf.data());
    return temporaries.back();
}

static const char *ArchitectureName(int architecture) {
    switch (architecture) {
    case zukPPC: return "PPC";
    case zukAlpha: return "Alpha";
    case zukIa32: return "ia32";
    default: return "Unknown";
    }
}


// The compiler keeps every record until it exits, as its design says, so a
// sanitizer build must not report those records as leaks.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char **argv) {
    // The allocator's sets and lists of one procedure are freed before the
    // next procedure's are made: kept in the heap rather than given back
    // to the kernel, their pages are reused instead of faulted in afresh.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 4 << 20);
    cpu_info.architecture = zukPPC;
    cpu_info.char_size = 1;
    cpu_info.int_size = 4;
    cpu_info.long_size = 4;
    IRInit();

    std::string linker_options;  // "-l<lib>" from the last -l, or empty
    std::string output_name;     // from -o: names the final output
    bool have_output_name = false;
    bool page = false;           // -fhtml

    opterr = 0;  // unknown options get our own message, on stdout
    int opt;
    while ((opt = getopt(argc, argv, "O::SW:cd:f::ghm:l:p:qs::o:v")) != -1) {
        switch (opt) {
        case 'O':
            // -O2 gives 2; any other character gives its code minus '0'.
            optimize_level = optarg ? optarg[0] - '0' : 1;
            break;
        case 'S': output_options = 4; break;
        case 'W': debug_level = 1; break;  // the argument (-Wall) is ignored
        case 'c': output_options = 6; break;
        case 'd': output_options |= 32; break;  // -dom
        case 'f':
            if (optarg && strcmp(optarg, "html") == 0) page = true;
            else zukPrint(zukWarning, "WARNING: Ignoring -f option\n");
            break;
        case 'g': zukPrint(zukWarning, "WARNING: gdb debug not supported\n"); break;
        case 'h': zukHelp(argv[0], 1);
        case 'm':
            if (strcmp(optarg, "ppc-linux") != 0) {
                printf("\nUnknown architecture %s\n\n", optarg);
                fflush(stdout);
                exit(1);
            }
            cpu_info.architecture = zukPPC;
            break;
        case 'l': linker_options = std::string("-l") + optarg; break;
        case 'o':
            output_name = optarg;
            have_output_name = true;
            break;
        case 'p': zukPrint(zukWarning, "WARNING: Profiling not supported\n"); break;  // -pg
        case 'q': zuk_quiet = true; break;
        case 's': output_options |= 8 | 16; break;  // -ssa
        case 'v': zukHelp(argv[0], 0);
        default:
            printf("Unknown command line option! Use -h for help!\n");
            break;
        }
    }
    if (optind >= argc) {
        printf("Missing filename!\n");
        return -1;
    }
    if (have_output_name && output_name.empty())
        zukError("Empty output file name given with -o!");

    const std::string source = argv[optind];
    source_lines_kept = page;  // the page shows each instruction's line
    CompileProceduresAsRead();
    zukParse(source.c_str());

    // Base name: cut the last "." (never the first character), then
    // everything up to the last "/" (again never the first character).
    std::string base = source;
    size_t dot = base.find_last_of('.');
    if (dot == std::string::npos || dot == 0)
        zukError("Cowardly refusing to overwrite source!\n");
    base.erase(dot);
    size_t slash = base.find_last_of('/');
    if (slash != std::string::npos && slash != 0) base.erase(0, slash + 1);

    const bool link = output_options & 1;
    const bool assemble = output_options & 2;

    // Without -o every name follows the base name.  With it, the last
    // step writes the given name and the steps before it write
    // temporaries (made once every refusal below has passed).
    const bool named_asm = have_output_name && !assemble;
    const bool named_obj = have_output_name && assemble && !link;
    std::string asm_file = named_asm ? output_name : base + ".s";
    std::string obj_file = named_obj ? output_name : base + ".o";
    const std::string exe_file = have_output_name && link ? output_name : base;

    // Never write over the source, whatever the names.
    std::vector<std::string> outputs;
    if (!have_output_name || named_asm) outputs.push_back(asm_file);
    if (assemble && (!have_output_name || named_obj)) outputs.push_back(obj_file);
    if (link) outputs.push_back(exe_file);
    if (output_options & 8) outputs.push_back(base + ".ssa2");
    if (output_options & 16) outputs.push_back(base + ".ssa");
    if (output_options & 32) outputs.push_back(base + ".dot");
    if (page) outputs.push_back(base + ".html");
    for (const std::string &out : outputs)
        if (SameFile(out, source))
            zukError("Cowardly refusing to overwrite source!\n");

    // An executable needs the entry point that main provides.
    if (link && entrypc != 1)
        zukError("No procedure main: cannot link an executable (use -c or -S)");

    if (have_output_name) {
        if (!named_asm) asm_file = TemporaryFile(".s");
        if (link) obj_file = TemporaryFile(".o");
    }

    zukPrint(zukProgress, "COMPILING: source \"%s\" into output \"%s\"\n",
             source.c_str(), asm_file.c_str());
    zukPrint(zukProgress,
             "COMPILING: %s architecture:  sizeof long=%i, sizeof int=%i, "
             "sizeof char=%i\n",
             ArchitectureName(cpu_info.architecture), cpu_info.long_size,
             cpu_info.int_size, cpu_info.char_size);

    if (page) zukPageBegin();
    IRGenerate(globscope, base.c_str(), asm_file.c_str());
    if (page) zukPageWrite(base.c_str(), source.c_str(), asm_file.c_str());

    if (assemble) {
        zukPrint(zukProgress, "ASSEMBLING: source \"%s\" into output \"%s\"\n",
                 asm_file.c_str(), obj_file.c_str());
        std::vector<std::string> as_args = {"as", "-o", obj_file, asm_file};
        std::string failure = RunTool(as_args);
        zukPrint(zukProgress, "%s\n", Join(as_args).c_str());
        if (!failure.empty()) {
            printf("%s\n", failure.c_str());
            zukError("Assembler failed!");
        }
    }
    if (link) {
        zukPrint(zukProgress, "LINKING: source \"%s\" into output \"%s\"\n",
                 obj_file.c_str(), exe_file.c_str());
        std::vector<std::string> ld_args = {"ld", "-o", exe_file, obj_file,
                                            "-dynamic-linker", "/lib/ld.so.1"};
        if (!linker_options.empty()) ld_args.push_back(linker_options);
        std::string failure = RunTool(ld_args);
        // The printed line keeps its trailing blank when there is no -l.
        zukPrint(zukProgress, "ld -o %s %s -dynamic-linker /lib/ld.so.1 %s\n",
                 exe_file.c_str(), obj_file.c_str(), linker_options.c_str());
        if (!failure.empty()) {
            printf("%s\n", failure.c_str());
            zukError("Linker failed!");
        }
    }
    // Every record lives until the process ends, so the stages' tables
    // are not destroyed one by one on the way out (on a large program that
    // gives back hundreds of thousands of allocations for nothing).
    fflush(stdout);
    RemoveTemporaries();
    _exit(0);
}
