// The scanner: characters to tokens with one character of look-ahead, and
// zukError, the one place where the compiler reports a fatal error.
//
// The look-ahead `ch` is always a byte value 0..255 or EOF (-1).  The
// character classes come from one table with an entry for every one of
// those values, so bytes of 128 and more are classified like any other
// (as nothing) and nothing depends on the locale.
#include "scanner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "globals.h"

unsigned int zukVal;
int zuk_scanner_line;
bool zuk_scanner_done;
char zukId[32];
char zukString[1024];

namespace {

FILE *source;           // the source file, open for the whole run
int ch = EOF;           // look-ahead: next byte not yet consumed, or EOF
bool at_end;            // the end of the file has been read

// The bytes are read a large block at a time straight from the file
// descriptor: taking the next one is a compare and a load, with no call.
// Behind the bytes read stands a byte that is neither white space nor
// part of a name, so the loops over those stop at the block's end
// without testing for it; and room for a name's whole 32 bytes to be
// copied at once, wherever in the block it starts.
const size_t kBlock = 1 << 16;
const unsigned char kStop = 0xFF;
unsigned char buffer[kBlock + 32];
const unsigned char *unread = buffer;  // next byte of the block to take
const unsigned char *filled = buffer;  // end of the bytes read into it
long buffer_offset;                    // file offset of buffer[0]

// Reads the next block and takes its first byte; EOF at the end.  Once
// the end is reached the scanner stays there, even if the file grows or a
// terminal sends more.
[[gnu::noinline]] void refill() {
    if (at_end) return;
    ssize_t n = -1;
    if (source) {
        do n = read(fileno(source), buffer, kBlock);
        while (n < 0 && errno == EINTR);
    }
    buffer_offset += filled - buffer;
    unread = filled = buffer;
    if (n <= 0) {
        at_end = true;
        ch = EOF;
        return;
    }
    filled = buffer + n;
    buffer[n] = kStop;
    ch = *unread++;
}

// Reads the next byte into the look-ahead.
inline void nextChar() {
    if (unread < filled)
        ch = *unread++;
    else
        refill();
}

// The file offset of the look-ahead byte; -1 at the end.
long lookAheadOffset() {
    return ch == EOF ? -1 : buffer_offset + (unread - buffer) - 1;
}

enum : unsigned char { kLetter = 1, kDigit = 2, kUnderscore = 4 };

// Indexed by ch + 1, so that EOF has the entry 0 (no class).
constexpr std::array<unsigned char, 257> kClasses = [] {
    std::array<unsigned char, 257> t{};
    for (int c = 'a'; c <= 'z'; c++) t[c + 1] = kLetter;
    for (int c = 'A'; c <= 'Z'; c++) t[c + 1] = kLetter;
    for (int c = '0'; c <= '9'; c++) t[c + 1] = kDigit;
    t['_' + 1] = kUnderscore;
    return t;
}();

inline bool is(int c, unsigned classes) { return kClasses[c + 1] & classes; }
bool isLetter(int c) { return is(c, kLetter); }
bool isDigit(int c) { return is(c, kDigit); }

// A keyword's text in the eight bytes it is compared as: all are at
// most eight characters long, and zukId is cleared behind its name.
struct Keyword {
    constexpr Keyword(const char *t, int k) : text{}, length(t ? std::char_traits<char>::length(t) : 0), token(k) {
        for (size_t i = 0; i < length; i++) text[i] = t[i];
    }
    char text[8];
    size_t length;  // 0 ends a list
    int token;
};

// By first letter, so that an identifier is compared with at most the
// four keywords that start like it, and only when the lengths agree.
const Keyword kNoKeywords[] = {{nullptr, 0}};
const Keyword kC[] = {{"case", zukTcase}, {"char", zukTchar}, {"const", zukTconst}, {nullptr, 0}};
const Keyword kD[] = {{"default", zukTdefault}, {"double", zukTdouble}, {"do", zukTdo}, {nullptr, 0}};
const Keyword kE[] = {{"else", zukTelse}, {"enum", zukTenum}, {nullptr, 0}};
const Keyword kF[] = {{"float", zukTfloat}, {"for", zukTfor}, {nullptr, 0}};
const Keyword kG[] = {{"goto", zukTgoto}, {nullptr, 0}};
const Keyword kI[] = {{"if", zukTif}, {"int", zukTint}, {nullptr, 0}};
const Keyword kL[] = {{"long", zukTlong}, {nullptr, 0}};
const Keyword kR[] = {{"register", zukTregister}, {"return", zukTreturn}, {nullptr, 0}};
const Keyword kS[] = {{"short", zukTshort}, {"sizeof", zukTsizeof}, {"struct", zukTstruct},
                      {"switch", zukTswitch}, {nullptr, 0}};
const Keyword kU[] = {{"unsigned", zukTunsigned}, {nullptr, 0}};
const Keyword kV[] = {{"void", zukTvoid}, {nullptr, 0}};
const Keyword kW[] = {{"while", zukTwhile}, {nullptr, 0}};

constexpr std::array<const Keyword *, 26> kKeywordsByLetter = [] {
    std::array<const Keyword *, 26> t{};
    for (const Keyword *&k : t) k = kNoKeywords;
    t['c' - 'a'] = kC;
    t['d' - 'a'] = kD;
    t['e' - 'a'] = kE;
    t['f' - 'a'] = kF;
    t['g' - 'a'] = kG;
    t['i' - 'a'] = kI;
    t['l' - 'a'] = kL;
    t['r' - 'a'] = kR;
    t['s' - 'a'] = kS;
    t['u' - 'a'] = kU;
    t['v' - 'a'] = kV;
    t['w' - 'a'] = kW;
    return t;
}();

// The keyword token of the n-character name in zukId, or zukTident.
int keywordOrIdent(size_t n) {
    unsigned first = static_cast<unsigned char>(zukId[0]) - 'a';
    if (first >= 26 || n > 8) return zukTident;
    for (const Keyword *k = kKeywordsByLetter[first]; k->length; k++)
        if (k->length == n && memcmp(zukId, k->text, 8) == 0) return k->token;
    return zukTident;
}

// kKeep[n] keeps the first n of 32 bytes and clears the rest.
constexpr std::array<std::array<unsigned char, 32>, 32> kKeep = [] {
    std::array<std::array<unsigned char, 32>, 32> t{};
    for (size_t n = 0; n < 32; n++)
        for (size_t i = 0; i < n; i++) t[n][i] = 0xFF;
    return t;
}();

// ident = (letter | "_") {letter | digit | "_"}.  At most 31 characters.
// zukId gets the name and zeros behind it up to its end, so that names
// are compared and hashed as whole words.
int grabIdentifier() {
    // Nearly always the whole name and the byte after it are in the block
    // already: then it is found with a local pointer and copied at once.
    const unsigned char *start = unread - 1, *end = unread;
    while (is(*end, kLetter | kDigit | kUnderscore)) end++;
    if (end < filled) {
        size_t length = end - start;
        ch = *end;
        unread = end + 1;
        if (length > sizeof zukId - 1) zukError("Identifier too long!");
        // 32 bytes masked: a few vector moves, with no call.
        for (size_t i = 0; i < sizeof zukId; i++) zukId[i] = static_cast<char>(start[i] & kKeep[length][i]);
        return keywordOrIdent(length);
    }
    size_t n = 0;
    while (is(ch, kLetter | kDigit | kUnderscore)) {
        if (n < sizeof zukId - 1) zukId[n] = (char)ch;
        n++;
        nextChar();
    }
    if (n > sizeof zukId - 1) zukError("Identifier too long!");
    memset(zukId + n, 0, sizeof zukId - n);
    return keywordOrIdent(n);
}

// number = "0x" {hexdigit} | "0" {octdigit} | digit {digit}.
// Letters and "." are read as part of the number so that "12ab" or "1.5"
// are refused rather than split into two tokens.
void grabNumber() {
    unsigned radix = 10;
    uint64_t value = 0;
    if (ch == '0') {
        nextChar();
        radix = 8;
        if (ch == 'x') {
            nextChar();
            radix = 16;
        }
    }
    while (isDigit(ch) || isLetter(ch) || ch == '.') {
        unsigned digit;
        if (ch == '.') zukError("Floating point constants not supported.\n");
        if (radix == 8) {
            if (ch > '7') zukError("Invalid Octal Constant!");
            digit = ch - '0';
        } else if (radix == 10) {
            if (ch > '9') zukError("Invalid Decimal Constant!");
            digit = ch - '0';
        } else if (isDigit(ch)) {
            digit = ch - '0';
        } else {
            // Every letter counts on from "a" = 10, up to "z" = 35.
            digit = (ch | 0x20) - 87;
        }
        // value stays below 2^32 here, so this cannot overflow 64 bits.
        value = value * radix + digit;
        if (value > UINT32_MAX) zukError("Constant too big!");
        nextChar();
    }
    zukVal = (unsigned)value;
}

// string = '"' {any byte but '"'} '"' {'"' {any byte but '"'} '"'}.
// No escapes; a newline inside is stored and, as the reader skips the
// line count, later reports point at an earlier line.
void grabString() {
    size_t n = 0;
    while (ch == '"') {
        nextChar();
        while (ch != '"' && ch != EOF) {
            if (n >= sizeof zukString - 1) zukError("String too long");
            zukString[n++] = (char)ch;
            nextChar();
        }
        nextChar();  // the closing quote (nothing at the end of the file)
    }
    zukString[n] = '\0';
}

// Skips a line comment or "#" line; the newline stays as the look-ahead
// so that the white-space loop counts it.
void skipLine() {
    while (ch != '\n' && ch != EOF) nextChar();
}

// Skips a block comment; on entry the look-ahead is the "*" after "/".
// "**/" closes, "/*/" does not, and the end of the file ends it quietly.
void skipComment() {
    nextChar();
    for (;;) {
        while (ch != '*' && ch != EOF) {
            if (ch == '\n') zuk_scanner_line++;
            nextChar();
        }
        if (ch == EOF) break;
        nextChar();
        if (ch == '/' || ch == EOF) break;
    }
    nextChar();
}

// The first byte after p that is not white space (the stop byte behind
// the block is not), p's byte being white; adds the newlines passed to
// `newlines`.  Runs of white space are mostly one blank, or a newline and
// an indentation: after the first byte, where the bytes can be taken as a
// little-endian word, eight are classified at once, which spares a branch
// per byte and the guess of where the run ends.
const unsigned char *SkipWhiteSpace(const unsigned char *p, int &newlines) {
    newlines += *p++ == '\n';
    if (*p > ' ') return p;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const uint64_t kOnes = 0x0101010101010101ULL;
    const uint64_t kLow = 0x7F * kOnes, kHigh = 0x80 * kOnes;
    for (;;) {
        uint64_t w;
        memcpy(&w, p, sizeof w);  // the block has room behind its stop byte
        // Each byte's top bit set: in `dark` when the byte is above ' ',
        // in `nl` when it is '\n'.  No sum carries into the next byte.
        uint64_t dark = (((w & kLow) + (0x80 - 0x21) * kOnes) | w) & kHigh;
        uint64_t y = w ^ ('\n' * kOnes);
        uint64_t nl = ~(((y & kLow) + kLow) | y) & kHigh;
        if (dark) nl &= (dark & -dark) - 1;  // only the bytes before it
        for (; nl; nl &= nl - 1) newlines++;
        if (dark) return p + __builtin_ctzll(dark) / 8;
        p += sizeof w;
    }
#else
    while (*p <= ' ') newlines += *p++ == '\n';
    return p;
#endif
}

// Consumes the look-ahead, then returns `two` if the new look-ahead is
// `second` (consuming it too), otherwise `one`.
int pick(int one, int second, int two) {
    nextChar();
    if (ch != second) return one;
    nextChar();
    return two;
}

// Reads the source file again from its start, straight from the file
// descriptor so that the scanner's buffered view does not hide a change.
struct Rereader {
    explicit Rereader(int file) : fd(file) {}
    int fd;
    off_t pos = 0;
    unsigned char buf[65536];
    ssize_t len = 0, at = 0;
    int get() {
        if (at == len) {
            len = fd < 0 ? -1 : pread(fd, buf, sizeof buf, pos);
            at = 0;
            if (len <= 0) {
                len = 0;
                return EOF;
            }
            pos += len;
        }
        return buf[at++];
    }
};

// Prints the source line `line` for zukError and the caret line below it.
// k characters of the line come before the look-ahead; the caret goes
// under the last of them.  If the file has changed or cannot be read any
// more, whatever is there is printed.
void echoLine() {
    long look = lookAheadOffset();
    long k = 0;
    bool seen = false;
    Rereader in(source ? fileno(source) : -1);
    long offset = 0;
    int c = 0;
    for (int skip = zuk_scanner_line - 1; skip > 0; offset++) {
        c = in.get();
        if (c == EOF) break;
        if (c == '\n') skip--;
    }
    for (; c != EOF; offset++) {
        c = in.get();
        if (c == '\n' || c == EOF) break;
        if (offset == look) seen = true;
        if (offset < look) k++;
        putchar(c == '\t' ? ' ' : c);
    }
    putchar('\n');
    if (seen)
        for (long i = 1; i < k; i++) putchar('-');
    fputs("^\n", stdout);
}

}  // namespace

// Opens the source file and reads the first character.
void zukScannerInit(const char *filename) {
    if (source) fclose(source);
    source = nullptr;
    ch = EOF;
    unread = filled = buffer;
    buffer_offset = 0;
    at_end = false;
    zuk_scanner_line = 0;
    zuk_scanner_done = false;
    if (!filename) filename = "";
    source = fopen(filename, "r");
    // fopen accepts a directory on Linux; reading it would only fail later.
    struct stat st;
    if (source && (fstat(fileno(source), &st) != 0 || S_ISDIR(st.st_mode))) {
        fclose(source);
        source = nullptr;
    }
    if (!source) {
        printf("Could not open file %s! ", filename);
        zukError("Problem opening file!");
    }
    zuk_scanner_line = 1;
    nextChar();
}

int zukGetChar() {
    int c = ch;
    nextChar();
    return c;
}

int zukGetToken() {
    for (;;) {
        // White space within the block is skipped with a local pointer.
        // The newlines are counted in a local: the line count itself could be
        // written through the byte pointer as far as the compiler knows,
        // and would be loaded and stored for every byte.
        if (ch != EOF && ch <= ' ') {
            int newlines = 0;
            const unsigned char *p = SkipWhiteSpace(unread - 1, newlines);
            zuk_scanner_line += newlines;
            if (p < filled) {
                ch = *p;
                unread = p + 1;
            } else {
                ch = ' ';  // the block's last byte, already counted
                unread = filled;
                nextChar();
            }
        }
        while (ch != EOF && ch <= ' ') {
            if (ch == '\n') zuk_scanner_line++;
            nextChar();
        }
        if (ch == EOF) {
            zuk_scanner_done = true;
            return zukTeof;
        }
        if (is(ch, kLetter | kUnderscore)) return grabIdentifier();
        if (isDigit(ch)) {
            grabNumber();
            return zukTnumber;
        }
        switch (ch) {
        case '+':
            nextChar();
            if (ch == '+') { nextChar(); return zukTplusplus; }
            if (ch == '=') { nextChar(); return zukTplusequal; }
            return zukTplus;
        case '-':
            nextChar();
            if (ch == '-') { nextChar(); return zukTminusminus; }
            if (ch == '=') { nextChar(); return zukTminusequal; }
            if (ch == '>') { nextChar(); return zukTarrow; }
            return zukTminus;
        case '*': return pick(zukTtimes, '=', zukTtimesequal);
        case '%': return pick(zukTmod, '=', zukTmodequal);
        case '/':
            nextChar();
            if (ch == '=') { nextChar(); return zukTdivequal; }
            if (ch == '/') { skipLine(); continue; }
            if (ch == '*') { skipComment(); continue; }
            return zukTdiv;
        case '=': return pick(zukTbecomes, '=', zukTeql);
        case '&':
            nextChar();
            if (ch == '&') { nextChar(); return zukTbooland; }
            if (ch == '=') { nextChar(); return zukTbitandequal; }
            return zukTbitand;
        case '|':
            nextChar();
            if (ch == '|') { nextChar(); return zukTboolor; }
            if (ch == '=') { nextChar(); return zukTbitorequal; }
            return zukTbitor;
        case '^': return pick(zukTbitxor, '=', zukTbitxorequal);
        case '~': return pick(zukTbitnot, '=', zukTbitnotequal);
        case '!': return pick(zukTboolnot, '=', zukTneq);
        case '<':
            nextChar();
            if (ch == '=') { nextChar(); return zukTleq; }
            if (ch == '<') return pick(zukTlshift, '=', zukTlshiftequal);
            return zukTlss;
        case '>':
            nextChar();
            if (ch == '=') { nextChar(); return zukTgeq; }
            if (ch == '>') return pick(zukTrshift, '=', zukTrshiftequal);
            return zukTgtr;
        case '.': nextChar(); return zukTperiod;
        case ',': nextChar(); return zukTcomma;
        case ';': nextChar(); return zukTsemicolon;
        case '(': nextChar(); return zukTlparen;
        case ')': nextChar(); return zukTrparen;
        case '[': nextChar(); return zukTlbrak;
        case ']': nextChar(); return zukTrbrak;
        case '{': nextChar(); return zukTlbrace;
        case '}': nextChar(); return zukTrbrace;
        case '?': nextChar(); return zukTquestion;
        case '\'': nextChar(); return zukTsinglequote;
        case '"': grabString(); return zukTstring;
        case '#': skipLine(); continue;
        case '\\':
            nextChar();
            if (ch != '\n') zukError("Backslash must be followed by newline!");
            zuk_scanner_line++;
            nextChar();
            continue;
        default:
            zukError("Invalid symbol encountered");
        }
    }
}

bool zuk_quiet;
static int repeats_muted;

void zukMuteRepeats(bool on) { repeats_muted += on ? 1 : -1; }

static bool Printed(int kind) {
    if (zuk_quiet && kind != zukWarning) return false;
    return repeats_muted <= 0 || kind == zukProgress;
}

std::string *zuk_print_capture;

// Where the text of a print goes: the capture when one is set.
static void PrintFormatted(const char *format, va_list ap) {
    if (!zuk_print_capture) {
        vprintf(format, ap);
        return;
    }
    char line[256];
    va_list again;
    va_copy(again, ap);
    int n = vsnprintf(line, sizeof line, format, ap);
    if (n >= 0 && static_cast<size_t>(n) < sizeof line) {
        zuk_print_capture->append(line, n);
    } else if (n >= 0) {
        std::string &out = *zuk_print_capture;
        size_t at = out.length();
        out.resize(at + static_cast<size_t>(n) + 1);
        vsnprintf(&out[at], static_cast<size_t>(n) + 1, format, again);
        out.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

static void PrintBytes(const char *text, size_t n) {
    if (zuk_print_capture) zuk_print_capture->append(text, n);
    else fwrite_unlocked(text, 1, n, stdout);
}

void zukPrint(int kind, const char *format, ...) {
    if (!Printed(kind)) return;
    va_list ap;
    va_start(ap, format);
    PrintFormatted(format, ap);
    va_end(ap);
}

void zukPrintAlways(const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    PrintFormatted(format, ap);
    va_end(ap);
}

char *zukDecimal(int number, char *end) {
    char *p = end;
    unsigned magnitude = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do *--p = static_cast<char>('0' + magnitude % 10);
    while (magnitude /= 10);
    if (number < 0) *--p = '-';
    return p;
}

void zukPrintText(int kind, const char *text) {
    if (Printed(kind)) PrintBytes(text, strlen(text));
}

// The text goes in front of the digits, so that the line is one write.
void zukPrintNumberLine(int kind, const char *text, int number) {
    if (!Printed(kind)) return;
    char line[64];
    char *end = line + sizeof line;
    end[-1] = '\n';
    char *p = zukDecimal(number, end - 1);
    size_t length = strlen(text);
    if (length > static_cast<size_t>(p - line)) {
        PrintBytes(text, length);
    } else {
        p -= length;
        memcpy(p, text, length);
    }
    PrintBytes(p, end - p);
}

void (*zuk_error_trap)(const char *message);

void zukError(const char *message) {
    if (!message) message = "";
    if (zuk_error_trap) zuk_error_trap(message);
    if (zuk_scanner_done || zuk_scanner_line == 0) {
        printf("ERROR! %s\n", message);
    } else {
        printf("ERROR! %s at line %i\n", message, zuk_scanner_line);
        echoLine();
    }
    fflush(stdout);
    exit(1);
}
