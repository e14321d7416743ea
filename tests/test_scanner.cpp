// Scanner tests: source text to tokens, and source text to the exact error
// report.  Every case runs in a child process, so zukError's exit and the
// scanner's global state stay out of the test runner.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "globals.h"
#include "scanner.h"
#include "test_util.h"

namespace {

// A token and, for numbers, identifiers and strings, its value as text.
struct Tok {
    int t;
    std::string v = "";
};

std::string Describe(int t, const std::string &v) {
    return std::to_string(t) + (v.empty() ? "" : ":" + v) + "\n";
}

// Scans the file to the end, printing every token with its value.
void DumpTokens(const std::string &path) {
    zukScannerInit(path.c_str());
    for (;;) {
        int t = zukGetToken();
        std::string v;
        if (t == zukTnumber) v = std::to_string(zukVal);
        // Names are compared and hashed as whole 32-byte words: the bytes
        // behind the last name (or keyword) must be zeros.
        for (size_t i = strlen(zukId); i < sizeof zukId; i++)
            if (zukId[i]) fputs("(bytes left behind the name) ", stdout);
        if (t == zukTident) v = zukId;
        if (t == zukTstring) v = zukString;
        fputs(Describe(t, v).c_str(), stdout);
        if (t == zukTeof) break;
    }
}

RunResult ScanText(const std::string &text) {
    TempDir dir;
    dir.write("t.c", text);
    return RunInChild([&] { DumpTokens(dir.file("t.c")); });
}

std::string Expect(const std::vector<Tok> &toks) {
    std::string s;
    for (const Tok &k : toks) s += Describe(k.t, k.v);
    return s + Describe(zukTeof, "");
}

struct TokenCase {
    std::string src;
    std::vector<Tok> toks;  // zukTeof is implied at the end
};

void CheckTokens(const std::vector<TokenCase> &cases) {
    for (const TokenCase &c : cases) {
        RunResult r = ScanText(c.src);
        EXPECT_EQ(r.status, 0) << "source: " << c.src;
        EXPECT_EQ(r.out, Expect(c.toks)) << "source: " << c.src;
    }
}

TEST(ScannerTokens, OperatorsAreTakenGreedily) {
    CheckTokens({
        {"+ ++ += - -- -= -> * *= % %= / /= = ==",
         {{zukTplus}, {zukTplusplus}, {zukTplusequal}, {zukTminus},
          {zukTminusminus}, {zukTminusequal}, {zukTarrow}, {zukTtimes},
          {zukTtimesequal}, {zukTmod}, {zukTmodequal}, {zukTdiv},
          {zukTdivequal}, {zukTbecomes}, {zukTeql}}},
        {"& && &= | || |= ^ ^= ~ ~= ! !=",
         {{zukTbitand}, {zukTbooland}, {zukTbitandequal}, {zukTbitor},
          {zukTboolor}, {zukTbitorequal}, {zukTbitxor}, {zukTbitxorequal},
          {zukTbitnot}, {zukTbitnotequal}, {zukTboolnot}, {zukTneq}}},
        {"< <= << <<= > >= >> >>=",
         {{zukTlss}, {zukTleq}, {zukTlshift}, {zukTlshiftequal}, {zukTgtr},
          {zukTgeq}, {zukTrshift}, {zukTrshiftequal}}},
        {".,;()[]{}?'",
         {{zukTperiod}, {zukTcomma}, {zukTsemicolon}, {zukTlparen},
          {zukTrparen}, {zukTlbrak}, {zukTrbrak}, {zukTlbrace}, {zukTrbrace},
          {zukTquestion}, {zukTsinglequote}}},
        {"a+++b",
         {{zukTident, "a"}, {zukTplusplus}, {zukTplus}, {zukTident, "b"}}},
        {"a<<=b", {{zukTident, "a"}, {zukTlshiftequal}, {zukTident, "b"}}},
        {"x->y", {{zukTident, "x"}, {zukTarrow}, {zukTident, "y"}}},
        {"<=<", {{zukTleq}, {zukTlss}}},
        {">>=>", {{zukTrshiftequal}, {zukTgtr}}},
        {"a---b",
         {{zukTident, "a"}, {zukTminusminus}, {zukTminus}, {zukTident, "b"}}},
        {"&&&||| ===!==",
         {{zukTbooland}, {zukTbitand}, {zukTboolor}, {zukTbitor}, {zukTeql},
          {zukTbecomes}, {zukTneq}, {zukTbecomes}}},
        {"|||=", {{zukTboolor}, {zukTbitorequal}}},
    });
}

TEST(ScannerTokens, KeywordsAreExactAndCaseSensitive) {
    CheckTokens({
        {"case char const default double do else enum float for goto if",
         {{zukTcase}, {zukTchar}, {zukTconst}, {zukTdefault}, {zukTdouble},
          {zukTdo}, {zukTelse}, {zukTenum}, {zukTfloat}, {zukTfor},
          {zukTgoto}, {zukTif}}},
        {"int long register return short sizeof struct switch unsigned void "
         "while",
         {{zukTint}, {zukTlong}, {zukTregister}, {zukTreturn}, {zukTshort},
          {zukTsizeof}, {zukTstruct}, {zukTswitch}, {zukTunsigned},
          {zukTvoid}, {zukTwhile}}},
        {"If dou doubles _if int_ WHILE main",
         {{zukTident, "If"}, {zukTident, "dou"}, {zukTident, "doubles"},
          {zukTident, "_if"}, {zukTident, "int_"}, {zukTident, "WHILE"},
          {zukTident, "main"}}},
        {"a1_B2 _ __x9", {{zukTident, "a1_B2"}, {zukTident, "_"},
                          {zukTident, "__x9"}}},
        {std::string(31, 'q') + ";",
         {{zukTident, std::string(31, 'q')}, {zukTsemicolon}}},
    });
}

// The source is read 64 KB at a time.  Each case puts the end of the
// first block at another place: in white space, in a keyword, in a name
// shorter than one before it, in a name of 31 characters.
TEST(ScannerTokens, NamesAndWhiteSpaceAcrossTheBlockEnd) {
    const std::string longest(31, 'n');
    std::vector<TokenCase> cases;
    for (int k = 0; k <= 48; k++)
        cases.push_back({std::string(65536 - k, ' ') + "do whilex " + longest + " ab x1 if;",
                         {{zukTdo}, {zukTident, "whilex"}, {zukTident, longest}, {zukTident, "ab"},
                          {zukTident, "x1"}, {zukTif}, {zukTsemicolon}}});
    CheckTokens(cases);
}

TEST(ScannerTokens, Numbers) {
    CheckTokens({
        {"0", {{zukTnumber, "0"}}},
        {"0x", {{zukTnumber, "0"}}},
        {"0xFF 0xff 0x7fffffff", {{zukTnumber, "255"}, {zukTnumber, "255"},
                                  {zukTnumber, "2147483647"}}},
        {"017 00 0777", {{zukTnumber, "15"}, {zukTnumber, "0"},
                         {zukTnumber, "511"}}},
        {"123 9", {{zukTnumber, "123"}, {zukTnumber, "9"}}},
        // The largest values in every radix.
        {"4294967295 0xffffffff 037777777777",
         {{zukTnumber, "4294967295"}, {zukTnumber, "4294967295"},
          {zukTnumber, "4294967295"}}},
        // Hex letters after "f" count on up to 35.
        {"0xg 0xz 0xG", {{zukTnumber, "16"}, {zukTnumber, "35"},
                         {zukTnumber, "16"}}},
        // "_" and operators end a number.
        {"1_ 0x_", {{zukTnumber, "1"}, {zukTident, "_"}, {zukTnumber, "0"},
                    {zukTident, "_"}}},
        {"7-1;", {{zukTnumber, "7"}, {zukTminus}, {zukTnumber, "1"},
                  {zukTsemicolon}}},
    });
}

TEST(ScannerTokens, StringLiterals) {
    std::string s1023(1023, 's');
    CheckTokens({
        {"\"hello world\"", {{zukTstring, "hello world"}}},
        {"\"\"", {{zukTstring, ""}}},
        // Adjacent literals join; white space between them does not.
        {"\"ab\"\"cd\"", {{zukTstring, "abcd"}}},
        {"\"ab\" \"cd\"", {{zukTstring, "ab"}, {zukTstring, "cd"}}},
        // No escapes: the backslash is kept, a newline inside is stored.
        {"\"a\\nb\"", {{zukTstring, "a\\nb"}}},
        {"\"a\nb\"", {{zukTstring, "a\nb"}}},
        {"\"// /* # ' \" x", {{zukTstring, "// /* # ' "}, {zukTident, "x"}}},
        {"\"\xc3\xa9\x7f\"", {{zukTstring, "\xc3\xa9\x7f"}}},
        // An unclosed literal ends at the end of the file.
        {"\"abc", {{zukTstring, "abc"}}},
        // A later, shorter literal leaves nothing of the longer one.
        {"\"abcdef\" \"xy\"", {{zukTstring, "abcdef"}, {zukTstring, "xy"}}},
        {"\"" + s1023 + "\"", {{zukTstring, s1023}}},
        {"\"" + s1023.substr(0, 1000) + "\"\"" + s1023.substr(0, 23) + "\"",
         {{zukTstring, s1023}}},
    });
}

TEST(ScannerTokens, CommentsPreprocessorLinesAndWhiteSpace) {
    CheckTokens({
        {"a/*x*/b", {{zukTident, "a"}, {zukTident, "b"}}},
        {"a/**/b", {{zukTident, "a"}, {zukTident, "b"}}},
        {"a/***/b", {{zukTident, "a"}, {zukTident, "b"}}},
        {"a/* * / ** */b", {{zukTident, "a"}, {zukTident, "b"}}},
        // "/*/" does not close the comment it opens; comments do not nest.
        {"a/*/ b */c", {{zukTident, "a"}, {zukTident, "c"}}},
        {"a/* /* */b */", {{zukTident, "a"}, {zukTident, "b"}, {zukTtimes},
                          {zukTdiv}}},
        {"a/* unclosed", {{zukTident, "a"}}},
        {"a/* unclosed *", {{zukTident, "a"}}},
        {"a // rest */ b\nc", {{zukTident, "a"}, {zukTident, "c"}}},
        {"a // at the end", {{zukTident, "a"}}},
        {"#include <x.h>\na", {{zukTident, "a"}}},
        {"a\n# at the end", {{zukTident, "a"}}},
        {"a/b/=c", {{zukTident, "a"}, {zukTdiv}, {zukTident, "b"},
                    {zukTdivequal}, {zukTident, "c"}}},
        {"a\\\nb", {{zukTident, "a"}, {zukTident, "b"}}},
        // Every code up to 32 is white space, NUL included.
        {std::string("a\0b\x01\x1f\r\t\v\fc", 11),
         {{zukTident, "a"}, {zukTident, "b"}, {zukTident, "c"}}},
        {"", {}},
        {" \n\t\n", {}},
    });
}

TEST(ScannerTokens, EndOfFileRepeatsAndGetCharReadsRaw) {
    TempDir dir;
    dir.write("t.c", "'\n' x");
    RunResult r = RunInChild([&] {
        zukScannerInit(dir.file("t.c").c_str());
        printf("%d ", zukGetToken() == zukTsinglequote);
        printf("%d ", zukGetChar() == '\n');  // not counted as a line
        printf("%d ", zukGetToken() == zukTsinglequote);
        printf("%d ", zukGetToken() == zukTident);
        printf("%d ", zukGetChar() == EOF);
        for (int i = 0; i < 3; i++) printf("%d ", zukGetToken() == zukTeof);
        printf("%d\n", zukGetChar() == EOF);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1 1 1 1 1 1 1 1 1\n");

    // The raw newline read by zukGetChar leaves the line count behind.
    RunResult e = RunInChild([&] {
        zukScannerInit(dir.file("t.c").c_str());
        zukGetToken();
        zukGetChar();
        zukGetToken();
        zukError("m");
    });
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.out, "ERROR! m at line 1\n'\n^\n");
}

// --- Error reports -------------------------------------------------------

struct ErrorCase {
    std::string src;
    std::string out;  // everything zukError prints
};

// Scans each source to the end, which must end in exactly the report given.
void CheckErrors(const std::vector<ErrorCase> &cases) {
    for (const ErrorCase &c : cases) {
        RunResult r = ScanText(c.src);
        // The tokens before the error are printed first; keep the report.
        std::string out = r.out;
        size_t at = out.find("ERROR!");
        EXPECT_EQ(r.status, 1) << "source: " << c.src;
        EXPECT_NE(at, std::string::npos) << "source: " << c.src;
        if (at != std::string::npos) out = out.substr(at);
        EXPECT_EQ(out, c.out) << "source: " << c.src;
    }
}

std::string Report(const std::string &msg, int line, const std::string &echo,
                   const std::string &caret) {
    return "ERROR! " + msg + " at line " + std::to_string(line) + "\n" +
           echo + "\n" + caret + "\n";
}

TEST(ScannerErrors, NumbersIdentifiersAndStrings) {
    std::string id32(32, 'i');
    std::string s1024(1024, 's');
    CheckErrors({
        {"0X1F", Report("Invalid Octal Constant!", 1, "0X1F", "^")},
        {"x = 08;", Report("Invalid Octal Constant!", 1, "x = 08;", "----^")},
        {"0129", Report("Invalid Octal Constant!", 1, "0129", "--^")},
        {"12ab", Report("Invalid Decimal Constant!", 1, "12ab", "-^")},
        {"1.5", Report("Floating point constants not supported.\n", 1, "1.5",
                       "^")},
        {"0x1.", Report("Floating point constants not supported.\n", 1,
                        "0x1.", "--^")},
        {"4294967296", Report("Constant too big!", 1, "4294967296",
                              "--------^")},
        {"0x100000000", Report("Constant too big!", 1, "0x100000000",
                               "---------^")},
        // Wraps to a larger value: must still be refused.
        {"0x1FFFFFFFF", Report("Constant too big!", 1, "0x1FFFFFFFF",
                               "---------^")},
        {"040000000000", Report("Constant too big!", 1, "040000000000",
                                "----------^")},
        {"99999999999", Report("Constant too big!", 1, "99999999999",
                               "--------^")},
        {id32 + " x", Report("Identifier too long!", 1, id32 + " x",
                             std::string(31, '-') + "^")},
        {"\"" + s1024 + "\"", Report("String too long", 1, "\"" + s1024 + "\"",
                                     std::string(1023, '-') + "^")},
        {"\"" + s1024.substr(0, 1000) + "\"\"" + s1024.substr(0, 24) + "\"",
         Report("String too long", 1,
                "\"" + s1024.substr(0, 1000) + "\"\"" + s1024.substr(0, 24) +
                    "\"",
                std::string(1025, '-') + "^")},
    });
}

// Newlines counted in runs of white space that hold a name and more
// newlines within eight bytes, or pass the end of the first block.
TEST(ScannerErrors, LinesCountedInWhiteSpace) {
    std::vector<ErrorCase> cases = {
        {"\n\n  x\n\n\n$", Report("Invalid symbol encountered", 6, "$", "^")},
        {"\n \t\r\v\f\n\n\n\n\n\n\n\n \n\n $", Report("Invalid symbol encountered", 12, " $", "^")},
        {"\n\n\n\n\n\n\n\nx\n\n$", Report("Invalid symbol encountered", 11, "$", "^")},
    };
    for (int k : {0, 1, 2, 3, 17})
        cases.push_back({std::string(65536 - k, '\n') + " \n\n $",
                         Report("Invalid symbol encountered", 65539 - k, " $", "^")});
    CheckErrors(cases);
}

TEST(ScannerErrors, SymbolsAndBackslash) {
    CheckErrors({
        {"$", Report("Invalid symbol encountered", 1, "$", "^")},
        {"a @", Report("Invalid symbol encountered", 1, "a @", "-^")},
        {"a`b", Report("Invalid symbol encountered", 1, "a`b", "^")},
        {"x ? y : z", Report("Invalid symbol encountered", 1, "x ? y : z",
                             "-----^")},
        {"ab\x7f", Report("Invalid symbol encountered", 1, "ab\x7f", "-^")},
        {"a\\b", Report("Backslash must be followed by newline!", 1, "a\\b",
                        "-^")},
        {"a \\ \n", Report("Backslash must be followed by newline!", 1,
                           "a \\ ", "--^")},
        // At the end of the file the look-ahead is not on the line.
        {"a\\", Report("Backslash must be followed by newline!", 1, "a\\",
                       "^")},
    });
}

TEST(ScannerErrors, EchoAndCaretLines) {
    CheckErrors({
        // Line 3 exactly; the tab prints as one blank and counts as one.
        {"int a;\nint b;\n\tx @y\nint c;\n",
         Report("Invalid symbol encountered", 3, " x @y", "--^")},
        // Lines counted through comments, "#" lines and backslash-newline.
        {"/*\n\n*/ // c\n# d\na \\\n $",
         Report("Invalid symbol encountered", 6, " $", "^")},
        {"/* ** \n */ \"s\" $",
         Report("Invalid symbol encountered", 2, " */ \"s\" $",
                "-------^")},
        // Windows line ends: the carriage return is part of the echo.
        {"a\r\n b $\r\n", Report("Invalid symbol encountered", 2, " b $\r",
                                 "--^")},
        // No final newline.
        {"a\n\n  b$", Report("Invalid symbol encountered", 3, "  b$", "--^")},
        // A string spanning lines leaves `line` behind the file.
        {"\"a\nb\nc\" $", Report("Invalid symbol encountered", 1, "\"a", "^")},
    });
}

// Reads `tokens` tokens of the source, then reports "m" as a later stage
// would.
RunResult ErrorAfter(const std::string &src, int tokens) {
    TempDir dir;
    dir.write("t.c", src);
    return RunInChild([&] {
        zukScannerInit(dir.file("t.c").c_str());
        for (int i = 0; i < tokens; i++) zukGetToken();
        zukError("m");
    });
}

TEST(ScannerErrors, ReportsFromLaterStages) {
    struct Case {
        std::string src;
        int tokens;
        std::string out;
    } cases[] = {
        // Five characters of line 3 consumed: four "-" and the caret.
        {"int a;\nint b;\n\tabcd+e;\n", 7, Report("m", 3, " abcd+e;", "----^")},
        // One character consumed: the caret alone.
        {"a+b", 1, Report("m", 1, "a+b", "^")},
        // The look-ahead is the newline: the caret at the line start.
        {"x = 1\ny", 3, Report("m", 1, "x = 1", "^")},
        // Before the first token, and at the end of the last line.
        {"abc", 0, Report("m", 1, "abc", "^")},
        {"a\nbc", 2, Report("m", 2, "bc", "^")},
        // Once zukTeof has been returned the short form is used.
        {"abc", 2, "ERROR! m\n"},
        {"", 1, "ERROR! m\n"},
    };
    for (const Case &c : cases) {
        RunResult r = ErrorAfter(c.src, c.tokens);
        EXPECT_EQ(r.status, 1) << c.src;
        EXPECT_EQ(r.out, c.out) << c.src;
    }
}

TEST(ScannerErrors, ReportBeforeTheFileIsOpenedIsShort) {
    RunResult r = RunInChild([] { zukError("Missing main"); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ERROR! Missing main\n");
}

// -q drops progress and trace lines; the second reading of a for step
// drops trace lines and warnings.  An error prints whatever is muted.
TEST(ScannerErrors, MutedOutputNeverHidesAnError) {
    struct Case {
        bool quiet, muted;
        const char *out;
    };
    const Case cases[] = {
        {false, false, "progress\ntrace\nPostfix\nsize -2147483648\nsize 0\nwarning\n"},
        {true, false, "warning\n"},
        {false, true, "progress\n"},
        {true, true, ""},
    };
    for (const Case &c : cases) {
        RunResult r = RunInChild([&] {
            zuk_quiet = c.quiet;
            if (c.muted) zukMuteRepeats(true);
            zukPrint(zukProgress, "progress\n");
            zukPrint(zukTrace, "%s\n", "trace");
            zukPrintText(zukTrace, "Postfix\n");
            zukPrintNumberLine(zukTrace, "size ", INT_MIN);
            zukPrintNumberLine(zukTrace, "size ", 0);
            zukPrint(zukWarning, "warning\n");
            zukError("in the middle of a replay");
        });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string(c.out) + "ERROR! in the middle of a replay\n")
            << c.quiet << c.muted;
    }
}

// A capture takes what every print routine would print, the same
// lines, however long, and only those; zukError still prints, and a trap
// takes its report instead.
TEST(ScannerErrors, CapturedPrintsAndTrappedReports) {
    RunResult r = RunInChild([] {
        std::string kept;
        zuk_print_capture = &kept;
        const std::string long_name(300, 'n');
        zukPrint(zukProgress, "line %s %i\n", long_name.c_str(), 7);
        zukPrintText(zukTrace, "Postfix\n");
        zukPrintNumberLine(zukTrace, "size ", -12);
        zukPrintAlways("op=%i\n", 3);
        zuk_print_capture = nullptr;
        printf("[%s]", kept.c_str());
        static std::string trapped;
        zuk_error_trap = [](const char *message) {
            trapped = message;
            zuk_error_trap = nullptr;
            zukError(("trapped " + trapped).c_str());
        };
        zukError("first");
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "[line " + std::string(300, 'n') + " 7\nPostfix\nsize -12\nop=3\n]"
                     "ERROR! trapped first\n");
}

// --- Bad input -----------------------------------------------------------

TEST(ScannerBadInput, SourcesThatCannotBeOpened) {
    TempDir dir;
    dir.write("locked.c", "int x;");
    chmod(dir.file("locked.c").c_str(), 0);
    std::vector<std::string> names = {dir.file("missing.c"), dir.path,
                                      dir.path + "/", ""};
    if (geteuid() != 0) names.push_back(dir.file("locked.c"));
    for (const std::string &name : names) {
        RunResult r = RunInChild([&] { zukScannerInit(name.c_str()); });
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, "Could not open file " + name +
                             "! ERROR! Problem opening file!\n")
            << name;
    }
}

// Each byte value alone in a file scans to a token or is refused with the
// report, never anything else.
TEST(ScannerBadInput, EveryByteValue) {
    const std::string invalid = "$@`:";
    for (int b = 0; b < 256; b++) {
        std::string src(1, (char)b);
        RunResult r = ScanText(src);
        bool refused = b >= 127 || invalid.find((char)b) != std::string::npos;
        if (b == '\\') {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, Report("Backslash must be followed by newline!",
                                    1, "\\", "^"));
        } else if (refused) {
            EXPECT_EQ(r.status, 1) << b;
            EXPECT_EQ(r.out,
                      Report("Invalid symbol encountered", 1, src, "^"))
                << b;
        } else {
            EXPECT_EQ(r.status, 0) << b;
            size_t eof = r.out.rfind(Describe(zukTeof, ""));
            EXPECT_EQ(eof + Describe(zukTeof, "").size(), r.out.size()) << b;
            // White space, "#" and "/" alone leave at most one token.
            EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 2) << b;
        }
    }
}

TEST(ScannerBadInput, MegabyteLines) {
    // A 1 MB line of tokens ending in an invalid symbol echoes in full.
    std::string line;
    while (line.size() < (1u << 20)) line += "ab + 12; ";
    std::string src = "x\n" + line + "$ tail\nnext\n";
    TempDir dir;
    dir.write("t.c", src);
    RunResult r = RunInChild([&] {
        zukScannerInit(dir.file("t.c").c_str());
        while (zukGetToken() != zukTeof) {
        }
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out == Report("Invalid symbol encountered", 2,
                                line + "$ tail",
                                std::string(line.size() - 1, '-') + "^"))
        << r.out.substr(0, 200);

    // A 1 MB identifier and a 1 MB string are refused, not stored.
    std::string id(1u << 20, 'k');
    CheckErrors({{id, Report("Identifier too long!", 1, id, "^")}});
    std::string str = "\"" + std::string(1u << 20, 's');
    RunResult s = ScanText(str);
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.out.substr(0, s.out.find('\n')),
              "ERROR! String too long at line 1");
}

TEST(ScannerBadInput, SourceChangedOrVanishedBeforeTheReport) {
    TempDir dir;
    std::string path = dir.file("t.c");
    struct Case {
        const char *what;
        std::function<void()> change;
        std::string out;
    } cases[] = {
        // The file stays open, so its text is still there to echo.
        {"removed", [&] { unlink(path.c_str()); },
         Report("m", 2, "int b;", "----^")},
        {"emptied", [&] { truncate(path.c_str(), 0); }, Report("m", 2, "", "^")},
        {"shortened", [&] { truncate(path.c_str(), 9); },
         Report("m", 2, "in", "^")},
    };
    for (const Case &c : cases) {
        dir.write("t.c", "int a;\nint b;\nint c;\n");
        RunResult r = RunInChild([&] {
            zukScannerInit(path.c_str());
            for (int i = 0; i < 5; i++) zukGetToken();
            c.change();
            zukError("m");
        });
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
    }
}

}  // namespace
