/* AFL++ custom mutator that edits C sources token by token.
 *
 * Byte-level mutations of a program almost always die in the scanner or in
 * the first parser error, so the back end is rarely reached.  This mutator
 * splits the input into tokens, edits the token list (delete, insert,
 * replace, swap, duplicate a run, splice from another queue entry, wrap a
 * run in a control statement, swap in boundary numbers) and writes the
 * tokens back with single blanks and a line end after ";", "{" and "}".
 * Most outputs stay close to valid programs and run the whole pipeline.
 *
 * Build: cc -O2 -shared -fPIC -o token_mutator.so token_mutator.c
 * Use:   AFL_CUSTOM_MUTATOR_LIBRARY=token_mutator.so AFL_CUSTOM_MUTATOR_ONLY=1
 */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    const uint8_t *text;
    uint32_t len;
} Token;

enum { kMaxTokens = 1 << 16, kMaxOut = 1 << 17 };

typedef struct {
    uint64_t rng;
    Token *toks, *scratch, *other;
    size_t ntoks, nother;
    uint8_t *out;
} State;

/* Words the fuzzer cannot easily spell by flipping bytes. */
static const char *const kTable[] = {
    /* keywords */
    "case", "char", "const", "default", "double", "do", "else", "enum",
    "float", "for", "goto", "if", "int", "long", "register", "return",
    "short", "sizeof", "struct", "switch", "unsigned", "void", "while",
    /* built-in procedures and common names */
    "ReadLong", "WriteLong", "WriteLine", "main", "i", "j", "n", "x", "a",
    "s", "p", "FP", "GP",
    /* operators and punctuation */
    "+", "++", "+=", "-", "--", "-=", "->", "*", "*=", "%", "%=", "/", "/=",
    "=", "==", "&", "&&", "&=", "|", "||", "|=", "^", "^=", "~", "~=", "!",
    "!=", "<", "<=", "<<", "<<=", ">", ">=", ">>", ">>=", ".", ",", ";", "(",
    ")", "[", "]", "{", "}", "?", ":",
    /* numbers at the edges */
    "0", "1", "2", "3", "4", "7", "8", "16", "31", "32", "33", "255", "256",
    "1023", "1024", "32767", "32768", "65535", "65536", "2147483647",
    "2147483648", "4294967295", "0x7fffffff", "0x80000000", "0xffffffff",
    "0x", "00", "017", "536870911", "536870912",
    /* character constants and strings */
    "'a'", "'\\'", "'''", "' '", "\"\"", "\"abc\"", "\"%d\\n\"",
};
static const size_t kTableSize = sizeof kTable / sizeof kTable[0];

static const char *const kNumbers[] = {
    "0", "1", "2", "3", "31", "32", "255", "256", "1023", "1024", "32767",
    "65536", "2147483647", "2147483648", "4294967295", "0x7fffffff",
    "0x80000000", "0xffffffff", "536870911", "536870912", "1000000",
};
static const size_t kNumbersSize = sizeof kNumbers / sizeof kNumbers[0];

static uint64_t Next(State *s) {
    uint64_t x = s->rng;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return s->rng = x;
}

static size_t Below(State *s, size_t n) { return n ? Next(s) % n : 0; }

static int IsIdentStart(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
static int IsIdentChar(int c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
static int IsDigit(int c) { return c >= '0' && c <= '9'; }

static Token Word(const char *w) {
    Token t = {(const uint8_t *)w, (uint32_t)strlen(w)};
    return t;
}

/* The operator that starts at p: three characters, two, or one. */
static size_t OperatorLength(const uint8_t *p, size_t left) {
    static const char *const three[] = {"<<=", ">>="};
    static const char *const two[] = {"++", "+=", "--", "-=", "->", "*=",
                                      "%=", "/=", "==", "&&", "&=", "||",
                                      "|=", "^=", "~=", "!=", "<=", "<<",
                                      ">=", ">>"};
    for (size_t i = 0; i < 2; i++)
        if (left >= 3 && memcmp(p, three[i], 3) == 0) return 3;
    for (size_t i = 0; i < sizeof two / sizeof two[0]; i++)
        if (left >= 2 && memcmp(p, two[i], 2) == 0) return 2;
    return 1;
}

/* Splits buf into tokens, dropping white space and comments. */
static size_t Tokenize(const uint8_t *buf, size_t len, Token *toks, size_t cap) {
    size_t n = 0, i = 0;
    while (i < len && n < cap) {
        uint8_t c = buf[i];
        size_t start = i;
        if (c <= ' ') {
            i++;
            continue;
        }
        if (c == '/' && i + 1 < len && buf[i + 1] == '/') {
            while (i < len && buf[i] != '\n') i++;
            continue;
        }
        if (c == '/' && i + 1 < len && buf[i + 1] == '*') {
            i += 2;
            while (i + 1 < len && !(buf[i] == '*' && buf[i + 1] == '/')) i++;
            i = i + 2 < len ? i + 2 : len;
            continue;
        }
        if (IsIdentStart(c)) {
            while (i < len && IsIdentChar(buf[i])) i++;
        } else if (IsDigit(c)) {
            while (i < len && (IsIdentChar(buf[i]) || buf[i] == '.')) i++;
        } else if (c == '"') {
            i++;
            while (i < len && buf[i] != '"') i++;
            if (i < len) i++;
        } else if (c == '\'' && i + 2 < len && buf[i + 2] == '\'') {
            i += 3;
        } else {
            i += OperatorLength(buf + i, len - i);
        }
        toks[n].text = buf + start;
        toks[n].len = (uint32_t)(i - start);
        n++;
    }
    return n;
}

static int IsNumber(Token t) { return t.len > 0 && IsDigit(t.text[0]); }
static int IsIdent(Token t) { return t.len > 0 && IsIdentStart(t.text[0]); }
static int IsText(Token t, const char *w) {
    return t.len == strlen(w) && memcmp(t.text, w, t.len) == 0;
}

/* A token of the same kind as `like` from the file, else any file token. */
static Token FileTokenLike(State *s, Token like) {
    for (int tries = 0; tries < 16; tries++) {
        Token t = s->toks[Below(s, s->ntoks)];
        if ((IsIdent(like) && IsIdent(t)) || (IsNumber(like) && IsNumber(t)))
            return t;
    }
    return s->toks[Below(s, s->ntoks)];
}

static Token AnyIdent(State *s) {
    for (int tries = 0; tries < 16 && s->ntoks; tries++) {
        Token t = s->toks[Below(s, s->ntoks)];
        if (IsIdent(t)) return t;
    }
    return Word("i");
}

/* Inserts count tokens from src at position at, if there is room. */
static void InsertTokens(State *s, size_t at, const Token *src, size_t count) {
    if (s->ntoks + count > kMaxTokens || at > s->ntoks) return;
    memmove(s->toks + at + count, s->toks + at, (s->ntoks - at) * sizeof(Token));
    memcpy(s->toks + at, src, count * sizeof(Token));
    s->ntoks += count;
}

static void DeleteTokens(State *s, size_t at, size_t count) {
    if (at >= s->ntoks) return;
    if (at + count > s->ntoks) count = s->ntoks - at;
    memmove(s->toks + at, s->toks + at + count,
            (s->ntoks - at - count) * sizeof(Token));
    s->ntoks -= count;
}

/* A statement boundary: just after ";", "{" or "}", or the start. */
static size_t Boundary(State *s) {
    size_t at = Below(s, s->ntoks + 1);
    while (at > 0 && at < s->ntoks && !IsText(s->toks[at - 1], ";") &&
           !IsText(s->toks[at - 1], "{") && !IsText(s->toks[at - 1], "}"))
        at--;
    return at;
}

/* Wraps the statements between two boundaries in an if, while or for. */
static void WrapRun(State *s) {
    size_t a = Boundary(s), b = Boundary(s);
    if (a > b) {
        size_t t = a;
        a = b;
        b = t;
    }
    Token v = AnyIdent(s), w = Below(s, 2) ? AnyIdent(s) : Word(kNumbers[Below(s, kNumbersSize)]);
    Token head[16];
    size_t n = 0;
    switch (Below(s, 4)) {
    case 0:
        head[n++] = Word("if");
        break;
    case 1:
        head[n++] = Word("while");
        break;
    case 2: /* for ( v = 0 ; v < w ; v ++ ) */
        head[n++] = Word("for");
        head[n++] = Word("(");
        head[n++] = v;
        head[n++] = Word("=");
        head[n++] = Word("0");
        head[n++] = Word(";");
        head[n++] = v;
        head[n++] = Word("<");
        head[n++] = w;
        head[n++] = Word(";");
        head[n++] = v;
        head[n++] = Word("++");
        head[n++] = Word(")");
        head[n++] = Word("{");
        break;
    default: /* if ( ... ) { ... } else { ... } closes below */
        head[n++] = Word("if");
        break;
    }
    if (n == 0 || !IsText(head[n - 1], "{")) {
        static const char *const rel[] = {"<", "<=", ">", ">=", "==", "!="};
        head[n++] = Word("(");
        head[n++] = v;
        head[n++] = Word(rel[Below(s, 6)]);
        head[n++] = w;
        head[n++] = Word(")");
        head[n++] = Word("{");
    }
    Token tail[4];
    size_t m = 0;
    tail[m++] = Word("}");
    if (Below(s, 4) == 0 && IsText(head[0], "if")) {
        tail[m++] = Word("else");
        tail[m++] = Word("{");
        tail[m++] = Word("}");
    }
    InsertTokens(s, b, tail, m);
    InsertTokens(s, a, head, n);
}

static void MutateOnce(State *s, const Token *other, size_t nother) {
    size_t n = s->ntoks;
    size_t at = Below(s, n + 1);
    Token t;
    switch (Below(s, 13)) {
    case 0: DeleteTokens(s, Below(s, n), 1); break;
    case 1: DeleteTokens(s, Below(s, n), 1 + Below(s, 8)); break;
    case 2:
        t = Word(kTable[Below(s, kTableSize)]);
        InsertTokens(s, at, &t, 1);
        break;
    case 3:
        if (n) {
            t = s->toks[Below(s, n)];
            InsertTokens(s, at, &t, 1);
        }
        break;
    case 4:
        if (n) s->toks[Below(s, n)] = Word(kTable[Below(s, kTableSize)]);
        break;
    case 5:
        if (n) {
            size_t i = Below(s, n);
            s->toks[i] = FileTokenLike(s, s->toks[i]);
        }
        break;
    case 6:
        if (n > 1) {
            size_t i = Below(s, n), j = Below(s, n);
            t = s->toks[i];
            s->toks[i] = s->toks[j];
            s->toks[j] = t;
        }
        break;
    case 7: /* duplicate a run, such as a statement or a declaration */
        if (n) {
            size_t from = Below(s, n), count = 1 + Below(s, 32);
            if (from + count > n) count = n - from;
            if (count <= kMaxTokens - n) {
                memcpy(s->scratch, s->toks + from, count * sizeof(Token));
                InsertTokens(s, Boundary(s), s->scratch, count);
            }
        }
        break;
    case 8: /* splice a run of another queue entry */
        if (nother) {
            size_t from = Below(s, nother), count = 1 + Below(s, 64);
            if (from + count > nother) count = nother - from;
            InsertTokens(s, Boundary(s), other + from, count);
        }
        break;
    case 9:
        for (size_t tries = 0; tries < 16 && n; tries++) {
            size_t i = Below(s, n);
            if (IsNumber(s->toks[i])) {
                s->toks[i] = Word(kNumbers[Below(s, kNumbersSize)]);
                break;
            }
        }
        break;
    case 10: WrapRun(s); break;
    case 11: /* rename: every use of one identifier becomes another */
        if (n) {
            Token from = AnyIdent(s), to = AnyIdent(s);
            for (size_t i = 0; i < s->ntoks; i++)
                if (s->toks[i].len == from.len &&
                    memcmp(s->toks[i].text, from.text, from.len) == 0 &&
                    Below(s, 2))
                    s->toks[i] = to;
        }
        break;
    default: /* repeat a whole statement run many times: long blocks */
        if (n) {
            size_t a = Boundary(s), count = 1 + Below(s, 16);
            if (a + count > n) count = n - a;
            size_t times = 1 + Below(s, 64);
            if (count) {
                memcpy(s->scratch, s->toks + a, count * sizeof(Token));
                for (size_t k = 0; k < times; k++)
                    InsertTokens(s, a, s->scratch, count);
            }
        }
        break;
    }
}

void *afl_custom_init(void *afl, unsigned int seed) {
    (void)afl;
    State *s = calloc(1, sizeof(State));
    if (!s) return NULL;
    s->rng = 0x9E3779B97F4A7C15ull ^ seed;
    if (s->rng == 0) s->rng = 1;
    s->toks = malloc(sizeof(Token) * kMaxTokens);
    s->scratch = malloc(sizeof(Token) * kMaxTokens);
    s->other = malloc(sizeof(Token) * kMaxTokens);
    s->out = malloc(kMaxOut);
    if (!s->toks || !s->scratch || !s->other || !s->out) return NULL;
    return s;
}

size_t afl_custom_fuzz(void *data, uint8_t *buf, size_t buf_size,
                       uint8_t **out_buf, uint8_t *add_buf,
                       size_t add_buf_size, size_t max_size) {
    State *s = data;
    s->ntoks = Tokenize(buf, buf_size, s->toks, kMaxTokens / 2);
    s->nother = add_buf ? Tokenize(add_buf, add_buf_size, s->other, kMaxTokens / 2) : 0;

    /* Mostly one or two edits, so most outputs still compile; now and
       then a burst of edits for the odd far-away input. */
    size_t rounds = 1 + Below(s, 2);
    if (Below(s, 8) == 0) rounds += Below(s, 16);
    for (size_t r = 0; r < rounds; r++) MutateOnce(s, s->other, s->nother);

    size_t limit = max_size < kMaxOut ? max_size : kMaxOut, len = 0;
    for (size_t i = 0; i < s->ntoks; i++) {
        Token t = s->toks[i];
        if (len + t.len + 1 > limit) break;
        memcpy(s->out + len, t.text, t.len);
        len += t.len;
        int line_end = t.len == 1 && (t.text[0] == ';' || t.text[0] == '{' ||
                                      t.text[0] == '}');
        s->out[len++] = line_end ? '\n' : ' ';
    }
    *out_buf = s->out;
    return len;
}

void afl_custom_deinit(void *data) {
    State *s = data;
    free(s->toks);
    free(s->scratch);
    free(s->other);
    free(s->out);
    free(s);
}
