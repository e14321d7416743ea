// Register allocation: value numbers, liveness and interference by a
// backward walk over the parser's block structure, and colouring.
//
// Requires: phi functions removed (every phi deleted, its moves at the
// ends of the predecessors), `rdom` on every block, the dominator-tree
// children (`dsc`/`next`) built, and `fail`/`branch` as the parser made
// them.  Produces: `reg` on every numbered node, `regs_used` on every
// procedure's entry block.  Colours have no limit here; the back end maps
// 0..14 to registers and the rest to stack slots.
#include "register_allocate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "opcodes.h"
#include "scanner.h"

// ---------------------------------------------------------------------
// Sets of value numbers and the interference matrix
// ---------------------------------------------------------------------

int liveset_dense_rows = 4096;  // 2 MB of bits at most
long long liveset_memory_limit = 1LL << 30;
bool liveness_reuse_walks = true;  // nothing is walked twice now
void (*liveness_hook)(Block, Block, liveset_type *, int, const Node *);
long long liveness_work_limit = 1LL << 33;

// The sparse form of the matrix, for procedures too large for n * n bits.
// Each link is kept once, in the row of the lower of its two numbers:
// colouring only ever asks for the neighbours above a number (see
// colour_sparse), and that halves the storage.  A row is a list that a
// link is appended to without looking, repeats and all; when the list
// fills its storage its repeats are dropped by one pass that marks what
// it has seen (one mark per number, shared by all rows), and the storage
// doubles when the list is still more than half full.  So a link costs
// the same few steps however often the walk repeats it, where sorting the
// list, or dropping repeats into a list left nearly full, made crowded
// rows cost the square of their length.  A row whose list would take more
// words than a bit row switches to one (`bits`, words in `v`).  So a row
// costs about the lesser of its neighbours and n bits.
//
// In the walk of a procedure that starts in this form, a definition's
// links to the live values below its number are not written at all (see
// Runs below): they are most of the links of a large procedure, one bit in
// each row of the hundreds of values live across it, written per
// definition in rows far apart.
struct liveset_rows {
    struct Row {
        std::vector<int> v;
        bool bits = false;
        bool sorted = true;  // the list sorted and distinct, for lookups
    };
    std::vector<Row> rows;
    std::vector<unsigned> seen;  // per number: the last pass that met it
    unsigned pass = 0;
    long long bytes = 0;  // storage held by the rows and their lists

    // The links left out, kept as the walk's history instead.  Every
    // definition that links is an event, numbered in walk order, and each
    // value's stays in the walked live set are runs of events.  A value k
    // is linked with the value defined at every event of its runs: so the
    // row of k holds, besides its list, the values defined above it during
    // its runs, and a value live across the whole procedure costs one run
    // instead of a bit per definition.
    struct Run {
        int value, first, last;  // events first..last
    };
    bool implicit = false;    // this walk keeps the links below as runs
    std::vector<int> event;   // per event: the number it defines
    std::vector<int> since;   // per number: its open run's first event, -1
    std::vector<Run> closed;  // runs in the order they ended
    // After the walk, by number: runs (in event order) and events.
    std::vector<int> run_at, event_at, events_of;
    std::vector<Run> runs;

    // The links above, in such a walk, are written where the walk makes
    // them: an event's links from its value to the live values above it
    // are one piece of `above`, listed after the walk by number.  Nearly
    // every row gets all its links at once, at its value's definition, so
    // this costs one store a link, where a list per row cost an allocation
    // each time one grew and a pass to drop its repeats.
    struct Piece {
        int value, begin, end;  // above[begin..end)
    };
    std::vector<int> above;
    std::vector<Piece> pieces;  // in walk order; by number after the walk
    std::vector<int> piece_at;
    long long above_bytes = 0;  // what `above` and `pieces` were charged

    // The members of the last pairing, as bits by number: every two of
    // them are linked.  A pairing links only the values that entered the
    // walked set since, which the opens and closes of runs list in
    // `changed`, and a definition skips its links to other members.  So a
    // pairing costs what changed since the one before, not the whole live
    // set, which in a long procedure grows with its length.
    std::vector<unsigned> clique;
    std::vector<unsigned char> paired;  // by number: in some pairing yet
    std::vector<int> changed;

    // Such a walk keeps one live set.  While a region will want it back as
    // it was at the region's start (`marks` of them are open: an if, whose
    // second arm starts from the join's set and whose union takes in the
    // first arm's, or a loop, joined with its join's set after the body),
    // every change to it is noted with the value's membership before it.
    // Going back, or joining, then costs what changed since, where a copy
    // of the set and a union with it cost every live value: in a long
    // procedure the values live across everything grow with its length.
    struct Change {
        int value;
        bool in;  // in the journal: a member before; in a net change: now
    };
    std::vector<Change> journal;
    int marks = 0;
    std::vector<Change> net;  // net changes of the regions open, a stack
    std::vector<unsigned> stamp;  // by number: the last scan that met it
    unsigned scan = 0;
};

namespace {

using SparseRow = liveset_rows::Row;

// Words as unsigned, so shifts and masks are well defined.
inline unsigned word_of(const set_type *s, int w) {
    return static_cast<unsigned>(s->set[w]);
}
inline void or_word(set_type *s, int w, unsigned bits) {
    s->set[w] = static_cast<int>(word_of(s, w) | bits);
}

// The bits set in x.  Without a population-count instruction in the
// target options, __builtin_popcount is a library call per word.
inline int count_bits(unsigned x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    return static_cast<int>((((x + (x >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// Words of a set's `held` summary: one bit for each word of the set, then
// one for each of those words.
inline int held_words(int words) { return (words + 31) / 32; }
inline int summary_words(int words) {
    return held_words(words) + (held_words(words) + 31) / 32;
}

// Notes word w of s as held, on both levels.
inline void hold_word(set_type *s, int w) {
    int sw = w / 32;
    s->held[sw] |= 1u << (w % 32);
    s->held[held_words(s->length32) + sw / 32] |= 1u << (sw % 32);
}

// Sets bits in word w of a live set, noting the word as held.
inline void add_bits(set_type *s, int w, unsigned bits) {
    unsigned old = word_of(s, w);
    s->members += count_bits(bits & ~old);
    s->words_used += old == 0 && bits != 0;
    or_word(s, w, bits);
    hold_word(s, w);
}

// Adds n to a live set that has room for it; whether it was new.  A word
// that holds a member is always noted as held.
inline bool add_bit(set_type *s, int n) {
    unsigned bit = 1u << (n % 32), old = word_of(s, n / 32);
    if (old & bit) return false;
    s->members++;
    s->words_used += old == 0;
    s->set[n / 32] = static_cast<int>(old | bit);
    hold_word(s, n / 32);
    return true;
}

// The record, its words and its summary in one block: the walk makes and
// frees a few sets for every procedure, each once three blocks.
set_type *make_set(int words, const char *msg) {
    size_t bytes = sizeof(set_type) + sizeof(int) * static_cast<size_t>(words) +
                   sizeof(unsigned) * static_cast<size_t>(summary_words(words));
    set_type *s = static_cast<set_type *>(calloc(1, bytes));
    if (!s) zukError(msg);
    s->set = reinterpret_cast<int *>(s + 1);
    s->held = reinterpret_cast<unsigned *>(s->set + words);
    s->length32 = words;
    return s;
}

// Calls f(w), in increasing order, for every word w (from word `from` on)
// of s that the summary says may hold members; f returns whether the word
// is still not zero, and the summary forgets the words that are.
template <class F>
void each_held_word(set_type *s, F f, int from = 0) {
    int hw = held_words(s->length32);
    unsigned *top = s->held + hw;
    for (int t = from / 1024; t < (hw + 31) / 32; t++)
        for (unsigned ts = t == from / 1024 ? top[t] & ~0u << (from / 32 % 32)
                                            : top[t];
             ts; ts &= ts - 1) {
            int sw = 32 * t + __builtin_ctz(ts);
            for (unsigned ws = sw == from / 32 ? s->held[sw] & ~0u << (from % 32)
                                               : s->held[sw];
                 ws; ws &= ws - 1) {
                int w = 32 * sw + __builtin_ctz(ws);
                if (!f(w)) s->held[sw] &= ~(1u << (w % 32));
            }
            if (!s->held[sw]) top[t] &= ~(1u << (sw % 32));
        }
}

bool dense_size(long long words) {
    return 32 * words <= liveset_dense_rows;
}

// The last resort against a procedure too large to allocate: a clear
// message instead of memory without bound.
void charge(liveset_rows *s, long long delta) {
    s->bytes += delta;
    if (s->bytes > liveset_memory_limit) {
        static std::string msg;
        msg = "Procedure too large: register interferences need more than " +
              std::to_string(liveset_memory_limit >> 20) + " MB";
        zukError(msg.c_str());
    }
}

void reserve_list(liveset_rows *s, std::vector<int> &v, size_t cap) {
    long long before = static_cast<long long>(v.capacity());
    v.reserve(cap);
    charge(s, (static_cast<long long>(v.capacity()) - before) *
                  static_cast<long long>(sizeof(int)));
}

// Drops the repeats from a row's list, keeping the first of each.
void drop_repeats(liveset_rows *s, SparseRow &r) {
    if (r.bits || r.sorted) return;
    if (s->seen.size() < s->rows.size()) {
        charge(s, static_cast<long long>(s->rows.size() - s->seen.size()) *
                      static_cast<long long>(sizeof(unsigned)));
        s->seen.resize(s->rows.size(), 0);
    }
    if (++s->pass == 0) {  // the marks wrapped round: forget them all
        std::fill(s->seen.begin(), s->seen.end(), 0u);
        s->pass = 1;
    }
    size_t kept = 0;
    for (int x : r.v)
        if (s->seen[x] != s->pass) {
            s->seen[x] = s->pass;
            r.v[kept++] = x;
        }
    r.v.resize(kept);
}

// Adds j to row r of a matrix with `words` words per row (j below 32 *
// words).
__attribute__((noinline)) void row_add(liveset_rows *s, SparseRow &r, int j,
                                       int words) {
    if (!r.bits && r.v.size() == r.v.capacity()) {
        drop_repeats(s, r);
        if (r.v.size() > static_cast<size_t>(words)) {
            std::vector<int> b;
            reserve_list(s, b, words);
            b.assign(words, 0);
            for (int x : r.v)
                b[x / 32] = static_cast<int>(static_cast<unsigned>(b[x / 32]) |
                                             1u << (x % 32));
            charge(s, -static_cast<long long>(r.v.capacity() * sizeof(int)));
            r.v.swap(b);
            r.bits = true;
        } else if (2 * r.v.size() >= r.v.capacity()) {
            reserve_list(s, r.v, r.v.capacity() < 4 ? 8 : 2 * r.v.capacity());
        }
    }
    if (r.bits) {
        size_t need = static_cast<size_t>(j / 32 + 1);
        if (r.v.size() < need) {
            reserve_list(s, r.v, std::max(need, static_cast<size_t>(words)));
            r.v.resize(r.v.capacity(), 0);
        }
        r.v[j / 32] =
            static_cast<int>(static_cast<unsigned>(r.v[j / 32]) | 1u << (j % 32));
        return;
    }
    r.sorted = r.sorted && (r.v.empty() || r.v.back() < j);
    r.v.push_back(j);
}

// Calls f(j) for every neighbour j in a row, repeats included.
template <class F>
void row_each(const SparseRow &r, F f) {
    if (!r.bits) {
        for (int j : r.v) f(j);
        return;
    }
    for (size_t w = 0; w < r.v.size(); w++) {
        unsigned bits = static_cast<unsigned>(r.v[w]);
        while (bits) {
            f(static_cast<int>(32 * w) + __builtin_ctz(bits));
            bits &= bits - 1;
        }
    }
}

// The rows whose links below are kept as runs, or null.
inline liveset_rows *implicit_rows(liveset_type *m) {
    return m->sparse && m->sparse->implicit ? m->sparse : nullptr;
}

// Value k enters or leaves the walked live set.
void open_run(liveset_rows *s, int k) {
    s->since[k] = static_cast<int>(s->event.size());
    s->changed.push_back(k);
}

void close_run(liveset_rows *s, int k) {
    int first = s->since[k];
    int last = static_cast<int>(s->event.size()) - 1;
    if (first >= 0 && first <= last) s->closed.push_back({k, first, last});
    if (first >= 0) {
        s->since[k] = -1;
        s->changed.push_back(k);
    }
}

// After the walk: the runs still open end, and runs and events are sorted
// by number (counting sorts, so each value's runs stay in event order).
void finish_runs(liveset_type *m) {
    liveset_rows *s = implicit_rows(m);
    if (!s) return;
    for (size_t k = 0; k < s->since.size(); k++) close_run(s, static_cast<int>(k));
    size_t n = s->rows.size();
    auto by_number = [n](std::vector<int> &at, size_t items, auto number_of) {
        at.assign(n + 2, 0);
        for (size_t x = 0; x < items; x++) at[number_of(x) + 2]++;
        for (size_t k = 2; k < n + 2; k++) at[k] += at[k - 1];
    };
    by_number(s->run_at, s->closed.size(),
              [&](size_t x) { return s->closed[x].value; });
    s->runs.resize(s->closed.size());
    for (const liveset_rows::Run &r : s->closed) s->runs[s->run_at[r.value + 1]++] = r;
    by_number(s->event_at, s->event.size(),
              [&](size_t x) { return s->event[x]; });
    s->events_of.resize(s->event.size());
    for (size_t t = 0; t < s->event.size(); t++)
        s->events_of[s->event_at[s->event[t] + 1]++] = static_cast<int>(t);
    std::vector<liveset_rows::Run>().swap(s->closed);
    std::vector<int>().swap(s->since);
    std::vector<liveset_rows::Piece> pieces(s->pieces.size());
    by_number(s->piece_at, s->pieces.size(),
              [&](size_t x) { return s->pieces[x].value; });
    for (const liveset_rows::Piece &p : s->pieces) pieces[s->piece_at[p.value + 1]++] = p;
    s->pieces.swap(pieces);
}

// The rows, and the walk's records by number with them: every number has
// a row (its room is made before it is used), so nothing by number grows
// on its own, one number at a time.
void resize_rows(liveset_rows *s, size_t rows) {
    long long before = static_cast<long long>(s->rows.capacity());
    s->rows.resize(rows);
    charge(s, (static_cast<long long>(s->rows.capacity()) - before) *
                  static_cast<long long>(sizeof(SparseRow)));
    s->since.resize(rows, -1);
    s->paired.resize(rows, 0);
    s->stamp.resize(rows, 0);
    s->clique.resize((rows + 31) / 32, 0);
}

// The bit block and the row records of the last matrix freed, kept for
// the next one: a large procedure's matrix is many megabytes, where
// clearing pages already held costs far less than the kernel's faults on
// fresh ones, and a program of many small procedures would otherwise
// allocate and free two blocks for each.  A spare too small for a request
// is freed first, so the peak stays what it was.
template <class T>
struct Spare {
    T *block = nullptr;
    size_t items = 0;

    // `items` zeroed items, or null when they cannot be allocated.
    T *take(size_t n) {
        if (block && items >= n) {
            T *b = block;
            block = nullptr;
            memset(static_cast<void *>(b), 0, n * sizeof(T));
            return b;
        }
        free(block);
        block = nullptr;
        return static_cast<T *>(calloc(n, sizeof(T)));
    }
    void give(T *b, size_t n) {
        if (block && items >= n) {
            free(b);
            return;
        }
        free(block);
        block = b;
        items = n;
    }
};
Spare<int> spare_bits;
Spare<set_type> spare_rows;

// A matrix with `words` words per row and 32 * words rows.  As bits, all
// rows are in one zero-filled block (untouched pages cost nothing until
// written); above the dense size, empty neighbour lists.
liveset_type *make_matrix(int words, int old_words, const char *msg) {
    liveset_type *m =
        static_cast<liveset_type *>(calloc(1, sizeof(liveset_type)));
    if (!m) zukError(msg);
    size_t rows = 32 * static_cast<size_t>(words);
    m->length32 = words;
    if (!dense_size(words)) {
        m->sparse = new liveset_rows;
        resize_rows(m->sparse, rows);
        return m;
    }
    m->liveset = spare_rows.take(rows);
    if (!m->liveset) {
        zukPrintAlways("Two %i %i ", old_words, words);
        zukError(msg);
    }
    int *block = spare_bits.take(rows * words);
    if (!block) {
        zukPrintAlways("Three %i ", words);
        zukError(msg);
    }
    for (size_t r = 0; r < rows; r++) {
        m->liveset[r].length32 = words;
        m->liveset[r].set = block + r * words;
    }
    return m;
}

// Records that a and b interfere, in either form: one entry in the row
// of the lower number as lists, both bits as a bit matrix.
inline void link_pair(liveset_type *m, int a, int b) {
    if (m->sparse) {
        int lo = a < b ? a : b, hi = a < b ? b : a;
        SparseRow &r = m->sparse->rows[lo];
        // Most links of a large procedure go to the bit rows of the few
        // values live nearly everywhere: one OR, with nothing to grow.
        if (r.bits && static_cast<size_t>(hi / 32) < r.v.size()) {
            r.v[hi / 32] = static_cast<int>(static_cast<unsigned>(r.v[hi / 32]) |
                                            1u << (hi % 32));
            return;
        }
        row_add(m->sparse, r, hi, m->length32);
        return;
    }
    or_word(&m->liveset[a], b / 32, 1u << (b % 32));
    or_word(&m->liveset[b], a / 32, 1u << (a % 32));
}

// Growth is geometric so that numbering n values one by one costs
// copying O(n) words for a set and O(n^2) bits for the matrix in all.
int grown_size(int current, int needed) {
    int twice = current > (1 << 29) ? needed : 2 * current;
    return needed > twice ? needed : twice;
}

void grow_set(set_type **set, int new_size) {
    set_type *old = *set;
    if (old->length32 >= new_size) return;
    set_type *s = make_set(new_size, "Error: Out of memory expanding set!");
    memcpy(s->set, old->set, sizeof(int) * old->length32);
    s->members = old->members;
    s->words_used = old->words_used;
    // The second level moves with the first one's length: rebuilt.
    for (int sw = 0; sw < held_words(old->length32); sw++)
        for (unsigned ws = old->held[sw]; ws; ws &= ws - 1)
            hold_word(s, 32 * sw + __builtin_ctz(ws));
    free_set(old);
    *set = s;
}

void grow_matrix(liveset_type **liveset, int new_size) {
    liveset_type *old = *liveset;
    int old_len = old->length32;
    if (old_len >= new_size) return;
    liveset_type *m;
    if (!old->sparse && dense_size(new_size)) {
        m = make_matrix(new_size, old_len, "Error making huge array!");
        for (int x = 0; x < 32 * old_len; x++)
            memcpy(m->liveset[x].set, old->liveset[x].set,
                   sizeof(int) * old_len);
    } else {
        // The sparse form takes over the old rows (or, from bits, their
        // links) and only gains empty rows.
        m = static_cast<liveset_type *>(calloc(1, sizeof(liveset_type)));
        if (!m) zukError("Error making huge array!");
            m->length32 = new_size;
        if (old->sparse) {
            m->sparse = old->sparse;
            old->sparse = nullptr;
        } else {
            m->sparse = new liveset_rows;
            resize_rows(m->sparse, 32 * static_cast<size_t>(old_len));
            for (int x = 0; x < 32 * old_len; x++)
                for (int w = x / 32; w < old_len; w++) {
                    unsigned bits = word_of(&old->liveset[x], w);
                    if (w == x / 32) bits &= ~((1u << (x % 32)) - 1u);
                    while (bits) {
                        link_pair(m, x, 32 * w + __builtin_ctz(bits));
                        bits &= bits - 1;
                    }
                }
        }
        resize_rows(m->sparse, 32 * static_cast<size_t>(new_size));
    }
    free_liveset(old);
    *liveset = m;
}

// Makes room for number n in both structures without adding it.
void ensure_room(set_type **set, liveset_type **liveset, int n) {
    int need = n / 32 + 1;
    if (need > (*set)->length32)
        grow_set(set, grown_size((*set)->length32, need));
    if (need > (*liveset)->length32)
        grow_matrix(liveset, grown_size((*liveset)->length32, need));
}

}  // namespace

set_type *new_set(int words) {
    return make_set(words < 1 ? 1 : words, "Out of mem!\n");
}

void free_set(set_type *set) {
    if (!set) return;
    if (set->set != reinterpret_cast<int *>(set + 1)) {  // not from make_set
        free(set->set);
        free(set->held);
    }
    free(set);
}

liveset_type *new_liveset(int words) {
    return make_matrix(words < 1 ? 1 : words, 0, "Out of mem!\n");
}

void free_liveset(liveset_type *liveset) {
    if (!liveset) return;
    delete liveset->sparse;
    if (liveset->liveset) {
        size_t rows = 32 * static_cast<size_t>(liveset->length32);
        spare_bits.give(liveset->liveset[0].set,
                        rows * static_cast<size_t>(liveset->length32));
        spare_rows.give(liveset->liveset, rows);
    }
    free(liveset);
}

set_type *copy_set(set_type *set) {
    set_type *s = static_cast<set_type *>(calloc(1, sizeof(set_type)));
    if (!s) zukError("Calloc1 in copy_set");
    s->length32 = set->length32;
    s->set = static_cast<int *>(calloc(s->length32 ? s->length32 : 1,
                                       sizeof(int)));
    s->held = static_cast<unsigned *>(
        calloc(summary_words(s->length32 ? s->length32 : 1), sizeof(unsigned)));
    if (!s->set || !s->held) zukError("Calloc2 in copy_set");
    memcpy(s->set, set->set, sizeof(int) * s->length32);
    memcpy(s->held, set->held, sizeof(unsigned) * summary_words(s->length32));
    s->members = set->members;
    s->words_used = set->words_used;
    return s;
}

void expand_sets(set_type **set, liveset_type **liveset, int new_size) {
    grow_set(set, new_size);
    grow_matrix(liveset, new_size);
}

void add_liveset_link(liveset_type **liveset, set_type **set, int node,
                      int link) {
    int wl = link / 32, wn = node / 32;
    int need = (wl > wn ? wl : wn) + 1;
    if (need > (*set)->length32 || need > (*liveset)->length32) {
        zukPrint(zukTrace, "%i %i > \n", wl, wn);
        if (need > (*set)->length32) grow_set(set, need);
        if (need > (*liveset)->length32)
            grow_matrix(liveset, grown_size((*liveset)->length32, need));
        zukPrint(zukTrace, "%i %i > \n", wl, wn);
    }
    link_pair(*liveset, node, link);
}

bool liveset_linked(liveset_type *liveset, int a, int b) {
    if (a < 0 || b < 0 || a >= 32 * liveset->length32) return false;
    if (!liveset->sparse) {
        set_type *row = &liveset->liveset[a];
        return b / 32 < row->length32 && ((word_of(row, b / 32) >> (b % 32)) & 1u);
    }
    if (b >= 32 * liveset->length32) return false;
    if (a > b) std::swap(a, b);
    liveset_rows *s = liveset->sparse;
    SparseRow &r = s->rows[a];
    if (r.bits) {
        if (static_cast<size_t>(b / 32) < r.v.size() &&
            ((static_cast<unsigned>(r.v[b / 32]) >> (b % 32)) & 1u))
            return true;
    } else {
        if (!r.sorted) {  // sorted once for the lookups that follow
            std::sort(r.v.begin(), r.v.end());
            r.v.erase(std::unique(r.v.begin(), r.v.end()), r.v.end());
            r.sorted = true;
        }
        if (std::binary_search(r.v.begin(), r.v.end(), b)) return true;
    }
    if (!s->implicit) return false;
    // In the pieces above a.
    if (!s->piece_at.empty()) {
        for (int q = s->piece_at[a]; q < s->piece_at[a + 1]; q++)
            for (int x = s->pieces[q].begin; x < s->pieces[q].end; x++)
                if (s->above[x] == b) return true;
    } else {
        for (const liveset_rows::Piece &p : s->pieces)
            if (p.value == a)
                for (int x = p.begin; x < p.end; x++)
                    if (s->above[x] == b) return true;
    }
    // Kept as runs: b defined during a run of a.
    if (s->run_at.empty() || a == b) return false;
    for (int x = s->event_at[b]; x < s->event_at[b + 1]; x++)
        for (int q = s->run_at[a]; q < s->run_at[a + 1]; q++)
            if (s->runs[q].first <= s->events_of[x] &&
                s->events_of[x] <= s->runs[q].last)
                return true;
    return false;
}

int equalize_lengths(set_type **set1, set_type **set2) {
    int len = (*set1)->length32;
    if ((*set1)->length32 < (*set2)->length32) {
        len = (*set2)->length32;
        grow_set(set1, len);
    } else if ((*set2)->length32 < (*set1)->length32) {
        grow_set(set2, len);
    }
    return len;
}

set_type *union_set(set_type *set1, set_type *set2) {
    if (set1->length32 != set2->length32) {
        zukPrintAlways("%i %i\n", set1->length32, set2->length32);
        zukError("UNION PACIFIC!\n");
    }
    set_type *s = make_set(set1->length32 ? set1->length32 : 1,
                           "Calloc in union_set");
    s->length32 = set1->length32;
    for (int w = 0; w < set1->length32; w++) {
        s->set[w] = set1->set[w] | set2->set[w];
        if (s->set[w]) {
            s->members += count_bits(word_of(s, w));
            s->words_used++;
        }
    }
    for (int w = 0; w < summary_words(set1->length32); w++)
        s->held[w] = set1->held[w] | set2->held[w];
    return s;
}

int set_member(set_type *set, int n, int test) {
    if (n / 32 + 1 > set->length32) {
        if (debug_level > 0)
            zukPrint(zukWarning, "WARNING:  Set too small %i %i! %i\n", n,
                     set->length32, test);
        return 0;
    }
    return (word_of(set, n / 32) >> (n % 32)) & 1u;
}

void set_remove(set_type *set, int n) {
    if (n / 32 >= set->length32) zukError("Error rms!");
    unsigned bit = 1u << (n % 32);
    if (word_of(set, n / 32) & bit) {
        set->members--;
        set->words_used -= word_of(set, n / 32) == bit;
    }
    set->set[n / 32] =
        static_cast<int>(word_of(set, n / 32) & ~(1u << (n % 32)));
}

void set_add(set_type **set, liveset_type **liveset, int n) {
    ensure_room(set, liveset, n);
    add_bit(*set, n);
}

// Links n with every member k < m, a word at a time.  The membership
// tests of numbers beyond the set only produce the debug warning.
void link_all_live(liveset_type **liveset, set_type **set, int n, int m) {
    int len = (*set)->length32;
    int words = (m + 31) / 32;
    if (words > len) {
        if (debug_level > 0)
            for (int k = 32 * len; k < m; k++) set_member(*set, k, 5);
        words = len;
    }
    for (int w = 0; w < words; w++) {
        unsigned bits = word_of(*set, w);  // growth keeps the words
        if (32 * w + 32 > m) bits &= (1u << (m - 32 * w)) - 1u;
        while (bits) {
            int b = __builtin_ctz(bits);
            bits &= bits - 1;
            add_liveset_link(liveset, set, n, 32 * w + b);
        }
    }
}

// ---------------------------------------------------------------------
// Liveness and interference
// ---------------------------------------------------------------------

namespace {

// The live sets of the walk: copied at every if and loop, joined after
// them and dropped, each as long as the procedure has numbers.  Their
// summaries are always right, so a copy or a union reads only the words
// that may hold members, and a dropped set has only those to clear before
// it waits, zero, for the next one: no allocation, and no pass over a set's
// full length, per if.
std::vector<set_type *> spare_sets;  // zero, all of spare_length words
int spare_length;

void release_spare_sets() {
    for (set_type *x : spare_sets) free_set(x);
    spare_sets.clear();
}

set_type *zero_set(int words, const char *msg) {
    if (words == spare_length && !spare_sets.empty()) {
        set_type *x = spare_sets.back();
        spare_sets.pop_back();
        return x;
    }
    return make_set(words, msg);
}

void drop_set(set_type *x) {
    if (x->length32 != spare_length) {
        release_spare_sets();
        spare_length = x->length32;
    }
    each_held_word(x, [&](int w) {
        x->set[w] = 0;
        return false;
    });
    x->members = x->words_used = 0;
    spare_sets.push_back(x);
}

set_type *copy_live(set_type *x) {
    set_type *c = zero_set(x->length32, "Calloc2 in copy_set");
    each_held_word(x, [&](int w) {
        if (!x->set[w]) return false;
        c->set[w] = x->set[w];
        return true;
    });
    // The walk left x's summary holding just its words that are not zero.
    memcpy(c->held, x->held, sizeof(unsigned) * summary_words(x->length32));
    c->members = x->members;
    c->words_used = x->words_used;
    return c;
}

// The union of the set being walked and `from` (of the same length), in
// place.
void join_into(set_type *into, set_type *from) {
    each_held_word(from, [&](int w) {
        unsigned x = word_of(from, w);
        if (!x) return false;
        unsigned old = word_of(into, w);
        into->members += count_bits(x & ~old);
        into->words_used += old == 0;
        or_word(into, w, x);
        return true;
    });
    // The words added are those of from's summary, now just its words
    // that are not zero.
    for (int k = 0; k < summary_words(from->length32); k++)
        into->held[k] |= from->held[k];
}

int allocator_depth;    // nesting of zukRegisterAllocateBeginEnd calls

// The work of the walk, in word operations and links.  It grows with the
// size of the procedure times the depth of its loops (each loop looks over
// its whole region once); past the limit the run ends with a message.
long long walk_work;

void count_work(long long units) {
    walk_work += units;
    if (walk_work > liveness_work_limit)
        zukError("Procedure too complex for register allocation: loops "
                 "nested too deeply");
}

// For each number, the last pairing of live values (pair_all_live) that
// took it in, 0 for none.  Links are never taken away, so two numbers
// with the same pairing are linked already: the pairings and the links of
// a definition skip them, which leaves each link to be made about once
// instead of again at every region the two values are live across.
std::vector<unsigned> paired_in;
unsigned pairings;

bool is_value(Node o) {
    return o && (o->mode == CSGInstr || (o->master && o->master->mode == CSGVar));
}

// The walk reads the procedure's instructions from a copy made in one
// pass over its blocks: each instruction as its opcode and the values it
// defines and uses, named by keys, small numbers of this procedure.  Each
// loop's region is looked over once for every loop around it and then
// walked; reading the node records every time, and the records of their
// operands to tell values from constants, cost more in cache misses than
// everything else the walk does.
struct Step {
    int self;  // key of the instruction, -1 when it is no value
    int x, y;  // keys of the operands that are values, else -1
    int line;  // its line, for the warning on an unused move
    signed char op;
    bool null_y;  // two operands, and y is null
};

// A block's steps, in order, and how many nodes its list holds, deleted
// ones included (the walk's work counts them).
struct BlockSteps {
    Block block;
    int begin, end, nodes;
};

// Every node met, value or not, holds its key in `ind` while the
// procedure is walked, marked as this procedure's by `mark`: so each
// operand's record is read once.  The numbers the walk hands out are kept
// by key, and `ind` gets its number, or back what it held, at the end.
struct KeyNode {
    Node node;
    int old_ind;
    bool value;
    bool operand;  // met as an operand
};

struct Keys {
    unsigned mark = 0;
    std::vector<KeyNode> node;
    std::vector<int> number;  // per key: its number, -1 for none yet
    int operands = 0;  // keys of values met as operands: the walk's bound
    std::vector<Step> steps;
    std::vector<BlockSteps> blocks;
    std::vector<int> slots;  // open addressing: block -> index in blocks
    // Per key, the last scan of a loop that found it defined or exposed.
    // Scans are counted across procedures, so these are never cleared.
    std::vector<unsigned> defined, seen;
    unsigned scan = 0;
} keys;

int key_of(Node o) {
    if (o->mark == keys.mark) return o->ind;
    int k = static_cast<int>(keys.node.size());
    keys.node.push_back({o, o->ind, is_value(o), false});
    o->mark = keys.mark;
    o->ind = k;
    return k;
}

// The key of operand o when it is a value, else -1.
int operand_key(Node o) {
    if (!o) return -1;
    int k = key_of(o);
    KeyNode &kn = keys.node[k];
    if (!kn.value) return -1;
    if (!kn.operand) {
        kn.operand = true;
        keys.operands++;
    }
    return k;
}

size_t block_home(Block b) {
    return static_cast<size_t>(
        (reinterpret_cast<uintptr_t>(b) * 0x9E3779B97F4A7C15ull) >>
        (64 - __builtin_ctzll(keys.slots.size())));
}

void index_blocks(size_t blocks) {
    size_t size = 64;
    while (size < 2 * blocks + 2) size *= 2;
    keys.slots.assign(size, -1);
    for (size_t i = 0; i < keys.blocks.size(); i++) {
        size_t h = block_home(keys.blocks[i].block);
        while (keys.slots[h] >= 0) h = (h + 1) & (size - 1);
        keys.slots[h] = static_cast<int>(i);
    }
}

// Copies b's instructions into steps.
void add_block_steps(Block b) {
    BlockSteps r{b, static_cast<int>(keys.steps.size()), 0, 0};
    for (Node n = b->first; n; n = n->next) {
        zukFetchAhead(n);
        r.nodes++;
        if (n->deleted) continue;
        Step s;
        s.op = n->op;
        s.line = n->line_number;
        int k = key_of(n);
        s.self = keys.node[k].value ? k : -1;
        s.x = s.y = -1;
        s.null_y = false;
        if (OpOperands(n->op) > 0) {
            s.x = operand_key(n->x);
            if (OpOperands(n->op) == 2) {
                s.y = operand_key(n->y);
                s.null_y = !n->y;
            }
        }
        keys.steps.push_back(s);
    }
    r.end = static_cast<int>(keys.steps.size());
    keys.blocks.push_back(r);
}

void grow_stamps() {
    if (keys.defined.size() < keys.node.size()) {
        keys.defined.resize(keys.node.size(), 0);
        keys.seen.resize(keys.node.size(), 0);
    }
    keys.number.resize(keys.node.size(), -1);
}

// Starts the procedure t..e: every block copied.
void make_steps(Block t, Block e) {
    keys.mark = NewNodeMark();
    keys.node.clear();
    keys.operands = 0;
    keys.steps.clear();
    keys.blocks.clear();
    for (Block b = t; b; b = b->link) {
        add_block_steps(b);
        if (b == e) break;
    }
    index_blocks(keys.blocks.size());
    keys.number.assign(keys.node.size(), -1);
    grow_stamps();
}

// The steps of b.  A block outside the procedure's layout (the walk never
// leaves it) is copied when first asked for.
const BlockSteps &steps_of(Block b) {
    size_t mask = keys.slots.size() - 1;
    for (size_t h = block_home(b);; h = (h + 1) & mask) {
        int i = keys.slots[h];
        if (i < 0) break;
        if (keys.blocks[i].block == b) return keys.blocks[i];
    }
    add_block_steps(b);
    grow_stamps();
    if (2 * keys.blocks.size() + 2 > keys.slots.size())
        index_blocks(keys.blocks.size());
    else {
        size_t h = block_home(b);
        while (keys.slots[h] >= 0) h = (h + 1) & mask;
        keys.slots[h] = static_cast<int>(keys.blocks.size() - 1);
    }
    return keys.blocks.back();
}

// Ends the procedure: every node met gets its number in `ind`, or back
// what it held, and with colours, a numbered node its colour in `reg`.
void restore_inds(const int *colours) {
    for (size_t k = 0; k < keys.node.size(); k++) {
        Node o = keys.node[k].node;
        int n = keys.number[k];
        o->ind = n >= 0 ? n : keys.node[k].old_ind;
        if (n >= 0 && colours) o->reg = colours[n];
    }
}

bool has_number(int key) { return key >= 0 && keys.number[key] >= 0; }

int give_number(int key, int *u) {
    int n = (*u)++;
    keys.number[key] = n;
    if (paired_in.size() <= static_cast<size_t>(n)) paired_in.resize(n + 1, 0);
    paired_in[n] = 0;
    return n;
}

// Whether bit n is set in bits by number (none beyond their end).
bool in_bits(const std::vector<unsigned> &bits, int n) {
    return static_cast<size_t>(n / 32) < bits.size() && ((bits[n / 32] >> (n % 32)) & 1u);
}

void put_bit(std::vector<unsigned> &bits, int n, bool on) {
    if (on) bits[n / 32] |= 1u << (n % 32);
    else bits[n / 32] &= ~(1u << (n % 32));
}

// Whether i and k were both taken in by the same pairing, so linked.
bool together(int i, int k) {
    unsigned p = paired_in[i];
    return p != 0 && p == paired_in[k];
}

// Links i with the members above it and below m, except those it shares
// a pairing with (linked already): the part of a definition's or a
// pairing's links that the rows of a walk with runs hold.
// With `self`, i is linked with itself first.
void link_above(liveset_type *matrix, set_type *live, int i, int m,
                bool self = false) {
    liveset_rows *s = matrix->sparse;
    std::vector<int> &above = s->above;
    int begin = static_cast<int>(above.size());
    if (self) above.push_back(i);
    const std::vector<unsigned> &clique = s->clique;
    bool in_clique = in_bits(clique, i);
    each_held_word(live, [&](int w) {
        unsigned bits = word_of(live, w);
        if (!bits) return false;
        if (32 * w >= m) return true;
        if (32 * w + 32 > m) bits &= (1u << (m - 32 * w)) - 1u;
        if (w == i / 32) bits &= ~((2u << (i % 32)) - 1u);
        if (in_clique && static_cast<size_t>(w) < clique.size()) bits &= ~clique[w];
        for (; bits; bits &= bits - 1) above.push_back(32 * w + __builtin_ctz(bits));
        return true;
    }, i / 32);
    int end = static_cast<int>(above.size());
    if (end == begin) return;
    s->pieces.push_back({i, begin, end});
    long long bytes =
        static_cast<long long>(above.capacity() * sizeof(int) +
                               s->pieces.capacity() * sizeof(liveset_rows::Piece));
    if (bytes != s->above_bytes) {
        charge(s, bytes - s->above_bytes);
        s->above_bytes = bytes;
    }
}

// link_all_live(matrix, live, i, m) through the set's summary of held
// words: the same warnings and the same links.  (Nothing grows here: i
// has room, and so has every member.)
void link_live(liveset_type **matrix, set_type *live, int i, int m) {
    int len = live->length32;
    if (debug_level > 0 && (m + 31) / 32 > len)
        for (int k = 32 * len; k < m; k++) set_member(live, k, 5);
    // Whether add_liveset_link would only set bits (nothing to grow).
    long long work = held_words(len) + 1;
    int rows_len = (*matrix)->length32;
    bool bits_room = !(*matrix)->sparse && i / 32 < len && i / 32 < rows_len;
    if (liveset_rows *s = implicit_rows(*matrix)) {
        // The links below i are the runs' (this event): only the members
        // above i are read.  The work is what the walk below counts, all
        // members being below m.
        s->event.push_back(i);
        link_above(*matrix, live, i, m);
        count_work(work + live->members + live->words_used);
        return;
    }
    each_held_word(live, [&](int w) {
        unsigned bits = word_of(live, w);
        if (!bits) return false;
        if (32 * w >= m) return true;
        if (32 * w + 32 > m) bits &= (1u << (m - 32 * w)) - 1u;
        work += count_bits(bits) + 1;
        if (bits_room && w < rows_len) {
            // As bits: the links i already has need nothing (the matrix
            // is symmetric), the others one bit in row i and one in k.
            set_type *rows = (*matrix)->liveset;
            unsigned fresh = bits & ~word_of(&rows[i], w);
            or_word(&rows[i], w, bits);
            while (fresh) {
                int k = 32 * w + __builtin_ctz(fresh);
                fresh &= fresh - 1;
                or_word(&rows[k], i / 32, 1u << (i % 32));
            }
            return true;
        }
        while (bits) {
            int k = 32 * w + __builtin_ctz(bits);
            bits &= bits - 1;
            if (!together(i, k)) link_pair(*matrix, i, k);
        }
        return true;
    });
    count_work(work);
}

// ---- The one live set of a walk with runs, and its journal

inline bool has_member(const set_type *s, int v) {
    return v / 32 < s->length32 && ((word_of(s, v / 32) >> (v % 32)) & 1u);
}

void note_change(liveset_rows *s, int v, bool was_in) {
    if (s->marks) s->journal.push_back({v, was_in});
}

// A new scan over the journal, which meets each value once.
unsigned next_scan(liveset_rows *s) {
    if (++s->scan == 0) {  // wrapped round: forget the earlier scans
        std::fill(s->stamp.begin(), s->stamp.end(), 0u);
        s->scan = 1;
    }
    return s->scan;
}

bool first_meeting(liveset_rows *s, int v, unsigned scan) {
    if (s->stamp[v] == scan) return false;
    s->stamp[v] = scan;
    return true;
}

// Onto s->net: the values whose membership differs from what it was at
// journal entry `mark`, each with its membership now.  A value's first
// entry after the mark holds what it was there.
void net_changes(liveset_rows *s, const set_type *live, size_t mark) {
    unsigned scan = next_scan(s);
    for (size_t x = mark; x < s->journal.size(); x++) {
        liveset_rows::Change c = s->journal[x];
        if (!first_meeting(s, c.value, scan)) continue;
        bool now = has_member(live, c.value);
        if (now != c.in) s->net.push_back({c.value, now});
    }
}

// The runs follow the net changes from entry `first` of s->net on: they
// end for the values that left and begin for those that came, then the
// changes are dropped.
void switch_runs(liveset_rows *s, size_t first) {
    for (size_t x = first; x < s->net.size(); x++) {
        if (s->net[x].in) open_run(s, s->net[x].value);
        else close_run(s, s->net[x].value);
    }
    s->net.resize(first);
}

// The set as it was at journal entry `mark`; the entries after it go.
void undo_changes(liveset_rows *s, set_type *live, size_t mark) {
    for (size_t x = s->journal.size(); x-- > mark;) {
        liveset_rows::Change c = s->journal[x];
        if (c.in) add_bit(live, c.value);
        else set_remove(live, c.value);
    }
    s->journal.resize(mark);
}

// Adds v to the walked set unless it is a member, beginning its run.
void join_value(liveset_rows *s, set_type *live, int v) {
    if (has_member(live, v)) return;
    add_bit(live, v);
    open_run(s, v);
    note_change(s, v, false);
}

// The union with the set as it was at journal entry `mark`: the values
// that were members there and are not now, leaving out those the scan
// met already.
void join_marked(liveset_rows *s, set_type *live, size_t mark, unsigned scan) {
    for (size_t x = mark, end = s->journal.size(); x < end; x++) {
        liveset_rows::Change c = s->journal[x];
        if (first_meeting(s, c.value, scan) && c.in) join_value(s, live, c.value);
    }
}

// Ends the region whose journal starts at entry `mark`.  Its entries
// shrink to one for each value whose membership it changed, with what
// that was at the mark: all that a region around it reads back (a change
// undone within it undoes nothing, and a value's first entry tells what
// it was before).  So the regions around a loop or an if do not read its
// changes again, however deep they are nested.
void end_region(liveset_rows *s, const set_type *live, size_t mark) {
    if (--s->marks == 0) {
        s->journal.clear();
        return;
    }
    unsigned scan = next_scan(s);
    size_t kept = mark;
    for (size_t x = mark; x < s->journal.size(); x++) {
        liveset_rows::Change c = s->journal[x];
        if (first_meeting(s, c.value, scan) && has_member(live, c.value) != c.in)
            s->journal[kept++] = c;
    }
    s->journal.resize(kept);
}

// A set of `words` with live's members (none beyond them) in place of it.
void shrink_set(set_type **live, int words) {
    set_type *old = *live;
    set_type *s = make_set(words, "Error: Out of memory expanding set!");
    memcpy(s->set, old->set, sizeof(int) * words);
    s->members = old->members;
    s->words_used = old->words_used;
    for (int w = 0; w < words; w++)
        if (s->set[w]) hold_word(s, w);
    free_set(old);
    *live = s;
}

// A use: the value is live above this point.  Every use counts, in every
// operand position, also when the value was numbered on another path.
void use_value(int key, set_type **live, liveset_type **matrix, int *u) {
    if (key < 0) return;
    int k = has_number(key) ? keys.number[key] : give_number(key, u);
    ensure_room(live, matrix, k);
    if (add_bit(*live, k))
        if (liveset_rows *s = implicit_rows(*matrix)) {
            open_run(s, k);
            note_change(s, k, false);
        }
}

void remove_live(set_type *live, int i) {
    if (set_member(live, i, 6)) set_remove(live, i);
}

// remove_live on the set being walked, ending i's run.
void leave_live(set_type *live, liveset_type *matrix, int i) {
    if (!set_member(live, i, 6)) return;
    set_remove(live, i);
    if (liveset_rows *s = implicit_rows(matrix)) {
        close_run(s, i);
        note_change(s, i, true);
    }
}

// The members of a set below m, in increasing order.
void members_below(set_type *s, int m, std::vector<int> &out) {
    out.clear();
    int words = (m + 31) / 32;
    if (words > s->length32) words = s->length32;
    each_held_word(s, [&](int w) {
        unsigned bits = word_of(s, w);
        if (w >= words) return bits != 0;
        if (32 * w + 32 > m) bits &= (1u << (m - 32 * w)) - 1u;
        while (bits) {
            out.push_back(32 * w + __builtin_ctz(bits));
            bits &= bits - 1;
        }
        return word_of(s, w) != 0;
    });
}

// Every two values live at the entry of a region interfere, each also
// with itself.
void link_all_members(set_type **live, liveset_type **matrix, int count,
                      const std::vector<int> &members);

// A pairing in a walk with runs: each value that entered the walked set
// since the last pairing links as if it were defined here, with the
// members below it through an event and with those above it in its own
// row (itself too, the first time).  Members of the last pairing are
// linked with each other already; those that left it leave the clique.
void pair_changed(liveset_type *matrix, liveset_rows *s, set_type *live, int count) {
    for (int v : s->changed) {
        bool now = v / 32 < live->length32 && ((word_of(live, v / 32) >> (v % 32)) & 1u);
        if (now == in_bits(s->clique, v)) continue;
        if (now) {
            s->event.push_back(v);
            link_above(matrix, live, v, count, !s->paired[v]);
            s->paired[v] = 1;
        }
        put_bit(s->clique, v, now);
    }
    s->changed.clear();
}

void pair_all_live(set_type **live, liveset_type **matrix, int count) {
    int len = (*live)->length32;
    if (debug_level > 0 && 32 * len < count) {
        // The warnings of the membership tests beyond the set's end, in
        // the order of a test of every p below the count: a member p warns
        // for every q beyond the set, each p beyond it once.
        static std::vector<int> below;
        members_below(*live, count, below);
        for (size_t p = 0; p < below.size(); p++)
            for (int q = 32 * len; q < count; q++) set_member(*live, q, 8);
        for (int p = 32 * len; p < count; p++) set_member(*live, p, 7);
    }
    int words = (count + 31) / 32;
    if (words > len) words = len;
    if (liveset_rows *s = implicit_rows(*matrix)) {
        // Every member is below the count.
        long long m = (*live)->members;
        count_work(words + m * m);
        pair_changed(*matrix, s, *live, count);
        return;
    }
    static std::vector<int> members;  // kept: a pairing per region
    members_below(*live, count, members);
    long long m = static_cast<long long>(members.size());
    count_work(words + m * ((*matrix)->sparse ? m : words));
    // Members all taken in by one earlier pairing are linked already.
    // Nested regions that keep the same values live would otherwise pair
    // them again at every level, a square of the live values each time.
    if (m > 0 && paired_in[members[0]] != 0 &&
        std::all_of(members.begin(), members.end(), [](int p) {
            return paired_in[p] == paired_in[members[0]];
        }))
        return;
    link_all_members(live, matrix, count, members);
    if (++pairings == 0) {  // wrapped round: forget the earlier pairings
        std::fill(paired_in.begin(), paired_in.end(), 0u);
        pairings = 1;
    }
    for (int p : members) paired_in[p] = pairings;
}

// pair_all_live's links: every member with every member, itself included.
void link_all_members(set_type **live, liveset_type **matrix, int count,
                      const std::vector<int> &members) {
    int words = (count + 31) / 32;
    if (words > (*live)->length32) words = (*live)->length32;
    if ((*matrix)->sparse) {
        // Members that came in with the same earlier pairing are linked
        // already, so members are taken in groups of one earlier pairing:
        // links only across groups, and within the group of members never
        // paired.  Between two pairings of a walk the live values change
        // little, so this is about the links that are new.
        // Most members usually came in with one pairing, found by a
        // majority vote; that group goes first and only the rest is
        // sorted by pairing.
        unsigned most = 0;
        int votes = 0;
        for (int p : members) {
            if (votes == 0) most = paired_in[p];
            votes += paired_in[p] == most ? 1 : -1;
        }
        std::vector<std::pair<unsigned, int>> by_pairing, rest;
        for (int p : members) {
            if (most != 0 && paired_in[p] == most) by_pairing.push_back({most, p});
            else rest.push_back({paired_in[p], p});
        }
        std::sort(rest.begin(), rest.end());
        by_pairing.insert(by_pairing.end(), rest.begin(), rest.end());
        size_t n = by_pairing.size();
        for (size_t g = 0; g < n;) {
            size_t end = g;
            while (end < n && by_pairing[end].first == by_pairing[g].first)
                end++;
            for (size_t x = g; x < end; x++) {
                int p = by_pairing[x].second;
                if (by_pairing[g].first == 0)  // p itself among them
                    for (size_t y = x; y < end; y++)
                        link_pair(*matrix, p, by_pairing[y].second);
                for (size_t y = end; y < n; y++)
                    link_pair(*matrix, p, by_pairing[y].second);
            }
            g = end;
        }
        return;
    }
    // Only the words of the live set that hold members change a row: a
    // region's few live values are ORed in where they are, not a row as
    // long as the procedure for each of them.  (Growth on the way keeps
    // the set's words.)
    std::vector<std::pair<int, unsigned>> held;
    each_held_word(*live, [&](int x) {
        unsigned q = word_of(*live, x);
        if (x >= words) return q != 0;
        if (32 * x + 32 > count) q &= (1u << (count - 32 * x)) - 1u;
        if (q) held.push_back({x, q});
        return word_of(*live, x) != 0;
    });
    for (auto [w, bits] : held) {
        while (bits) {
            int p = 32 * w + __builtin_ctz(bits);
            bits &= bits - 1;
            add_liveset_link(matrix, live, p, p);  // makes room for p
            set_type *row = &(*matrix)->liveset[p];
            int n = words < row->length32 ? words : row->length32;
            for (auto [x, q] : held) {
                if (x >= n) break;
                or_word(row, x, q);
            }
        }
    }
    // The rows above were filled one way; the matrix is symmetric
    // because every member's row got every other member.
}


// One pass over the loop's region in layout order.  `exposed` gets the
// value operands that no definition in the region comes before (an
// instruction defines itself, a move its destination), each once, in the
// order met; `head_defs` the values defined in the head's blocks.  The
// parser's structured SSA makes this exactly what is live on entry to the
// head from inside the loop: a value has one definition, which dominates
// its uses, except the versions of phi functions, which are defined at
// the ends of their predecessors (an inner join's arms, an inner loop's
// preheader, before the uses in layout) or, for this loop's own phi
// versions, by the back-edge move at the very end of the body.
void scan_loop(const LoopShape &l, std::vector<int> &exposed,
               std::vector<int> &head_defs) {
    unsigned scan = ++keys.scan;
    if (scan == 0) {  // wrapped round: forget the earlier scans
        std::fill(keys.defined.begin(), keys.defined.end(), 0u);
        std::fill(keys.seen.begin(), keys.seen.end(), 0u);
        scan = keys.scan = 1;
    }
    long long walked = 0;
    bool in_head = true;
    auto use = [&](int k) {
        if (k >= 0 && keys.defined[k] != scan && keys.seen[k] != scan) {
            keys.seen[k] = scan;
            exposed.push_back(k);
        }
    };
    for (Block b = l.head; b != l.join; b = b->link) {
        if (!b) zukError("I give up!\n");
        if (b == l.body) in_head = false;
        const BlockSteps r = steps_of(b);
        walked += r.nodes;
        for (int x = r.begin; x < r.end; x++) {
            const Step &n = keys.steps[x];
            if (OpOperands(n.op) == 1) {
                use(n.x);
            } else if (OpOperands(n.op) == 2) {
                use(n.x);
                if (n.op != zukMove) use(n.y);
            }
            int d = n.op == zukMove && n.y >= 0 ? n.y : n.self;
            if (n.self >= 0) keys.defined[n.self] = scan;
            if (d >= 0) keys.defined[d] = scan;
            if (in_head) {
                if (n.self >= 0) head_defs.push_back(n.self);
                if (d != n.self) head_defs.push_back(d);
            }
        }
    }
    count_work(walked);
}
}  // namespace

// The blocks of a loop head, from the block c holding the branch up the
// dominator chain to the head h (one block unless the condition calls).
static void walk_head(Block h, Block c, set_type **live, liveset_type **matrix,
                      int *max) {
    for (Block b = c;; b = b->rdom) {
        if (!b) zukError("I give up!\n");
        zukRegisterAllocate(b, live, matrix, max);
        if (b == h) break;
    }
}

void zukRegisterAllocate(Block block, set_type **current_set,
                         liveset_type **liveset, int *max) {
    int u = *max;
    const BlockSteps r = steps_of(block);
    for (int x = r.end; x-- > r.begin;) {
        const Step &n = keys.steps[x];
        // The definition: the value stops being live here.
        int i = -1;
        if (has_number(n.self)) {
            i = keys.number[n.self];
            leave_live(*current_set, *liveset, i);
        }
        if (n.op == zukMove) {
            i = -1;
            if (n.y >= 0) {
                if (!has_number(n.y)) {
                    // Nothing reads this version, yet the move writes its
                    // register: it still needs a number and links.
                    if (debug_level > 0)
                        zukPrint(zukWarning, "WARNING: Line %i unused!\n", n.line);
                    give_number(n.y, &u);
                    ensure_room(current_set, liveset, keys.number[n.y]);
                }
                i = keys.number[n.y];
                leave_live(*current_set, *liveset, i);
            }
        }
        // Interference with everything live after the definition.
        if (i != -1) {
            ensure_room(current_set, liveset, i);
            link_live(liveset, *current_set, i, u);
        }
        // The uses: live above this point.
        int op = n.op;
        if (OpOperands(op) == 1) {
            use_value(n.x, current_set, liveset, &u);
        } else if (OpOperands(op) == 2) {
            if (n.null_y) {
                zukPrintAlways("op=%i\n", op);
                zukError("Null Y!\n");
            }
            use_value(n.x, current_set, liveset, &u);
            // A move's destination is its definition, handled above.
            if (op != zukMove) use_value(n.y, current_set, liveset, &u);
        }
    }
    *max = u;
    count_work(r.nodes + (*current_set)->length32);
}

// The walk of a loop, from what is live at its join's entry to what is
// live at its head's entry.  Each block of the loop is walked once:
// the body from what is live at its bottom (the back edge), which is what
// the head needs on entry, then the head from what both its successors
// need.
static void walk_loop(const LoopShape &l, set_type **live, liveset_type **matrix,
                      int *max) {
    zukRegisterAllocate(l.join, live, matrix, max);
    // Live on entry to the head = what the loop needs from above the head,
    // and what the join needs unless the head defines it.
    // Kept between loops; read before the body is walked (which reuses them).
    static std::vector<int> exposed, head_defs;
    exposed.clear();
    head_defs.clear();
    scan_loop(l, exposed, head_defs);
    if (liveset_rows *s = implicit_rows(*matrix)) {
        // The body from the join's set, changed; then back to the union.
        s->marks++;
        size_t mark = s->journal.size();
        for (int d : head_defs)
            if (has_number(d) && set_member(*live, keys.number[d], 6)) {
                set_remove(*live, keys.number[d]);
                note_change(s, keys.number[d], true);
            }
        for (int v : exposed) {
            if (!has_number(v)) give_number(v, max);
            ensure_room(live, matrix, keys.number[v]);
            if (add_bit(*live, keys.number[v])) note_change(s, keys.number[v], false);
        }
        count_work((*live)->length32 + static_cast<long long>(head_defs.size()));
        size_t first = s->net.size();
        net_changes(s, *live, mark);
        switch_runs(s, first);
        zukRegisterAllocateBeginEnd(l.body, l.last, live, matrix, max);
        join_marked(s, *live, mark, next_scan(s));
        end_region(s, *live, mark);
        walk_head(l.head, l.cond, live, matrix, max);
        return;
    }
    set_type *bottom = copy_live(*live);
    for (int d : head_defs)
        if (has_number(d)) remove_live(bottom, keys.number[d]);
    for (int v : exposed) {
        if (!has_number(v)) give_number(v, max);
        set_add(&bottom, matrix, keys.number[v]);
    }
    count_work(bottom->length32 + static_cast<long long>(head_defs.size()));
    zukRegisterAllocateBeginEnd(l.body, l.last, &bottom, matrix, max);
    // The head's branch leads to the join and to the body.
    equalize_lengths(live, &bottom);
    join_into(bottom, *live);
    drop_set(*live);
    *live = bottom;
    walk_head(l.head, l.cond, live, matrix, max);
}

// Calls walk(a, n, arm_max) for the arms a of the if whose join is b, the
// n-th walked (0 or 1), each counting its numbers in *arm_max from *max on;
// *max ends as the larger count.  Returns the arms walked.
template <class F>
static int each_arm(Block b, int *max, F walk) {
    int walked = 0;
    int max1 = *max, max2 = *max;
    Block k = b->rdom;
    for (Block a = k ? k->dsc : nullptr; a; a = a->next) {
        if (a->kind != blockElse && a->kind != blockThen) continue;
        if (walked == 2) zukError("I give up!\n");
        int &arm_max = a->kind == blockElse ? max1 : max2;
        arm_max = *max;
        walk(a, walked, &arm_max);
        walked++;
        *max = arm_max;
    }
    *max = max1 > max2 ? max1 : max2;
    return walked;
}

// An if in a walk with runs, from the join b on: both arms walk the one
// live set, the second from the join's set again, and the union takes in
// what the first arm's set had.  The set's length grows as the two sets
// of the other walk would: the second arm's from the join's length, the
// union's to the longer.
static void walk_if(Block b, set_type **live, liveset_type **matrix, int *max,
                    liveset_rows *s) {
    zukRegisterAllocate(b, live, matrix, max);
    int join_words = (*live)->length32, first_words = join_words;
    s->marks++;
    size_t mark = s->journal.size(), first = s->net.size();
    int walked = each_arm(b, max, [&](Block a, int n, int *arm_max) {
        if (n == 1) {
            // What the first arm changed, kept for the union; the set goes
            // back to the join's, and the runs with it.
            first_words = (*live)->length32;
            net_changes(s, *live, mark);
            undo_changes(s, *live, mark);
            for (size_t x = first; x < s->net.size(); x++) {
                if (s->net[x].in) close_run(s, s->net[x].value);
                else open_run(s, s->net[x].value);
            }
            if (first_words > join_words) shrink_set(live, join_words);
        }
        zukRegisterAllocateBeginEnd(a, find_last_block(a, b), live, matrix, arm_max);
    });
    unsigned scan = next_scan(s);
    if (walked == 2) {
        // A member of the first arm's set is one of its net changes, or
        // else was a member of the join's set.
        if ((*live)->length32 < first_words) grow_set(live, first_words);
        for (size_t x = first; x < s->net.size(); x++) {
            first_meeting(s, s->net[x].value, scan);
            if (s->net[x].in) join_value(s, *live, s->net[x].value);
        }
    }
    if (walked > 0) join_marked(s, *live, mark, scan);
    s->net.resize(first);
    end_region(s, *live, mark);
}

void zukRegisterAllocateBeginEnd(Block start_block, Block end_block,
                                 set_type **current_set,
                                 liveset_type **liveset, int *max) {
    // (No pairing of an earlier walk counts: a number's entry in
    // paired_in is cleared when the number is given.)
    allocator_depth++;

    Block b = end_block;
    for (;;) {
        if (!b) zukError("I give up!\n");
        count_work((*current_set)->length32);  // the copies made here
        if (b->kind == blockIfJoin && implicit_rows(*liveset)) {
            walk_if(b, current_set, liveset, max, implicit_rows(*liveset));
        } else if (b->kind == blockIfJoin) {
            // The join itself, then each arm from the join's live set.
            zukRegisterAllocate(b, current_set, liveset, max);
            // The arm walked first goes on with the join's set itself, the
            // other from a copy; the union is the second set ORed into the
            // one walked last.
            set_type *arm_set[2] = {*current_set, copy_live(*current_set)};
            int walked = each_arm(b, max, [&](Block a, int n, int *arm_max) {
                zukRegisterAllocateBeginEnd(a, find_last_block(a, b), &arm_set[n],
                                            liveset, arm_max);
            });
            equalize_lengths(&arm_set[0], &arm_set[1]);
            int last = walked == 2 ? 1 : 0;
            join_into(arm_set[last], arm_set[1 - last]);
            drop_set(arm_set[1 - last]);
            *current_set = arm_set[last];
        } else if (b->kind == blockWhileJoin) {
            LoopShape l = LoopOf(b->rdom);  // the join's rdom is its loop's head
            if (l.join != b) zukError("I give up!\n");
            walk_loop(l, current_set, liveset, max);
            b = l.head;  // walked: go on above it
        } else {
            zukRegisterAllocate(b, current_set, liveset, max);
        }
        if (b == start_block) break;
        b = b->rdom;
    }

    pair_all_live(current_set, liveset, *max);
    allocator_depth--;
}

// ---------------------------------------------------------------------
// Colouring
// ---------------------------------------------------------------------

// Removes numbers lowest first among those that still have a link, and
// colours them in reverse order of removal.  Since removing a number only
// takes links away, that order is simply increasing index over the
// numbers whose row holds a link to a number not removed before.  The
// matrix is symmetric, so a link from i down to j means one from j up to
// i, and j is removed before i: the numbers removed are those whose row
// is not empty, and when one is coloured its row holds the links to the
// numbers above it.  An uncoloured number there gets colour 0, and the
// number takes the smallest colour none of them has.
namespace {

// The colours the neighbours of one number have: those below 64 as the
// bits of one word, which is nearly always all of them, the rest in a
// vector cleared only when used.
struct Colours {
    uint64_t low = 0;
    bool any_high = false;
    std::vector<uint64_t> high;  // colours 64 and up, 64 a word

    void clear() {
        low = 0;
        any_high = false;
    }
    void take(int c) {
        if (c < 64) {
            if (c >= 0) low |= 1ull << c;
            return;
        }
        take_high(c / 64 - 1, 1ull << (c % 64));
    }
    void take_high(size_t w, uint64_t bits) {
        if (!any_high) {
            std::fill(high.begin(), high.end(), 0);
            any_high = true;
        }
        if (high.size() <= w) high.resize(w + 1, 0);
        high[w] |= bits;
    }
    // The smallest colour not taken.
    int smallest_free() const {
        if (~low) return __builtin_ctzll(~low);
        int c = 64;
        for (size_t w = 0; any_high && w < high.size(); w++, c += 64)
            if (~high[w]) return c + __builtin_ctzll(~high[w]);
        return c;
    }
};

// The same colouring over rows that hold only the neighbours above their
// number, which is all it needs: a neighbour j below i has i above it, so
// j has a link when it is met and is removed before i.  So i has a link
// left exactly when its row is not empty, the order of removal is simply
// increasing number over those rows, and i's colour is chosen among the
// neighbours above it.
void colour_with_runs(liveset_rows *s, int *reg_num, int num_sets, int n);

void colour_sparse(liveset_type *m, int *reg_num, int num_sets) {
    liveset_rows *s = m->sparse;
    int n = num_sets < static_cast<int>(s->rows.size())
                ? num_sets
                : static_cast<int>(s->rows.size());
    if (s->implicit) {
        colour_with_runs(s, reg_num, num_sets, n);
        return;
    }
    // The smallest free colour in one pass over the row, with the colours
    // taken marked by the row's number instead of an array cleared for
    // each row: a crowded row is read once, not copied and read twice.
    std::vector<int> taken_by;
    for (int i = n; i-- > 0;) {
        SparseRow &r = s->rows[i];
        if (r.v.empty() || reg_num[i] != -1) continue;
        drop_repeats(s, r);
        row_each(r, [&](int j) {
            if (j >= num_sets) return;
            if (reg_num[j] == -1) reg_num[j] = 0;
            int c = reg_num[j];
            if (c < 0) return;
            if (static_cast<size_t>(c) >= taken_by.size())
                taken_by.resize(2 * static_cast<size_t>(c) + 2, -1);
            taken_by[c] = i;
        });
        int c = 0;
        while (static_cast<size_t>(c) < taken_by.size() && taken_by[c] == i) c++;
        reg_num[i] = c;
    }
}

// colour_sparse where the rows' links below are runs of events.  Every
// number gets the smallest colour that none of its row and none of the
// values defined above it during its runs has (an empty row and no such
// value: colour 0, which is what colour_sparse's skipped rows end with).
// Numbers go down, so a value defined at an event has its colour exactly
// when it counts.  A long run would read every event it spans; instead
// the colours of the coloured values are kept on levels: each event
// holds its value's colour as a bit, and level k the set of colours of
// each group of 16^k events.  A run reads at most 15 entries at each end
// on each level, in sequential sweeps: in a long procedure, where the
// values live across everything have runs of a great many events, a run
// costs the logarithm of its length instead of its events and blocks.
class EventColours {
public:
    explicit EventColours(int events) : events_(events), bit_(events, 0) {
        for (size_t n = Groups(events); n > 1 || levels_.empty(); n = Groups(n)) {
            levels_.emplace_back(n, 0);
            if (n == 1) break;
        }
    }

    // Adds to `taken` the colours of the values defined at events
    // first..last.
    void Read(int first, int last, Colours &taken) const {
        size_t lo = static_cast<size_t>(first), hi = static_cast<size_t>(last) + 1;
        auto events = [&](size_t from, size_t to) {
            uint64_t bits = 0;
            for (size_t x = from; x < to; x++) bits |= bit_[x];
            taken.low |= bits;
            if (wide_)
                for (size_t x = from; x < to; x++)
                    if (high_[x]) taken.take(high_[x]);
        };
        auto groups = [&](const std::vector<uint64_t> &level, size_t from, size_t to) {
            for (size_t g = from; g < to; g++) {
                const uint64_t *c = &level[g * width_];
                taken.low |= c[0];
                for (size_t w = 1; w < width_; w++)
                    if (c[w]) taken.take_high(w - 1, c[w]);
            }
        };
        // The ends that do not fill a group of the level above, then the
        // groups between them one level up.
        for (size_t k = 0;; k++) {
            size_t head = std::min(hi, (lo + kFan - 1) / kFan * kFan);
            size_t tail = std::max(head, hi / kFan * kFan);
            bool top = k == levels_.size();
            if (top) head = tail = hi;
            if (k == 0) {
                events(lo, head);
                events(tail, hi);
            } else {
                groups(levels_[k - 1], lo, head);
                groups(levels_[k - 1], tail, hi);
            }
            if (top || head >= tail) return;
            lo = head / kFan;
            hi = tail / kFan;
        }
    }

    // The value defined at event t has colour c.
    void Set(int t, int c) {
        if (static_cast<size_t>(c / 64) >= width_) Widen(c);
        if (c >= 64 && !wide_) {
            wide_ = true;
            high_.assign(events_, 0);
        }
        if (c < 64) bit_[t] = 1ull << c;
        else high_[t] = c;
        size_t g = static_cast<size_t>(t);
        for (std::vector<uint64_t> &level : levels_) {
            g /= kFan;
            level[g * width_ + c / 64] |= 1ull << (c % 64);
        }
    }

private:
    static const size_t kFan = 16;  // groups of a level per group above
    int events_;
    size_t width_ = 1;  // 64-bit words of colours per group
    // Per event, its value's colour once coloured: as a bit while below
    // 64, else in high_ (0 for none), read only once some colour is 64 or
    // more (wide_).
    std::vector<uint64_t> bit_;
    std::vector<int> high_;
    bool wide_ = false;
    std::vector<std::vector<uint64_t>> levels_;  // groups of 16, 256, ...

    static size_t Groups(size_t items) { return (items + kFan - 1) / kFan; }

    void Widen(int c) {
        size_t wider = std::max(2 * width_, static_cast<size_t>(c / 64 + 1));
        for (std::vector<uint64_t> &level : levels_) {
            size_t n = level.size() / width_;
            std::vector<uint64_t> grown(n * wider);
            for (size_t g = 0; g < n; g++)
                std::copy_n(&level[g * width_], width_, &grown[g * wider]);
            level.swap(grown);
        }
        width_ = wider;
    }
};

void colour_with_runs(liveset_rows *s, int *reg_num, int num_sets, int n) {
    EventColours at_events(static_cast<int>(s->event.size()));
    Colours taken;
    for (int i = n; i-- > 0;) {
        taken.clear();
        auto neighbour = [&](int j) {
            if (j >= num_sets) return;
            if (reg_num[j] == -1) reg_num[j] = 0;  // i itself, or isolated
            taken.take(reg_num[j]);
        };
        SparseRow &r = s->rows[i];
        if (!r.v.empty()) {
            drop_repeats(s, r);
            row_each(r, neighbour);
        }
        for (int q = s->piece_at[i]; q < s->piece_at[i + 1]; q++)
            for (int x = s->pieces[q].begin; x < s->pieces[q].end; x++)
                neighbour(s->above[x]);
        for (int q = s->run_at[i]; q < s->run_at[i + 1]; q++)
            at_events.Read(s->runs[q].first, s->runs[q].last, taken);
        int c = taken.smallest_free();
        reg_num[i] = c;
        // Its events now count for the numbers below.
        for (int x = s->event_at[i]; x < s->event_at[i + 1]; x++)
            at_events.Set(s->events_of[x], c);
    }
}

}  // namespace

// The first word at or after w (below end) that is not zero, else end.
// Rows of a large procedure are long and mostly zero; testing four words
// at a time makes the pass below about as fast as reading memory.
static int skip_zero_words(const int *row, int w, int end) {
    for (; w + 4 <= end; w += 4) {
        uint64_t a, b;
        memcpy(&a, row + w, sizeof a);
        memcpy(&b, row + w + 2, sizeof b);
        if (a | b) break;
    }
    while (w < end && row[w] == 0) w++;
    return w;
}

void zukColorMeStupid(liveset_type **liveset, int *reg_num, int num_sets) {
    liveset_type *m = *liveset;
    if (m->sparse) {
        colour_sparse(m, reg_num, num_sets);
        return;
    }
    int rows = 32 * m->length32;
    int n = num_sets < rows ? num_sets : rows;
    Colours taken;
    for (int i = n; i-- > 0;) {
        if (reg_num[i] != -1) continue;
        set_type *row = &m->liveset[i];
        int lim_words = (num_sets + 31) / 32;
        if (lim_words > row->length32) lim_words = row->length32;
        taken.clear();
        bool linked = false;
        for (int w = skip_zero_words(row->set, i / 32, lim_words); w < lim_words;
             w = skip_zero_words(row->set, w + 1, lim_words)) {
            unsigned bits = word_of(row, w);
            if (w == i / 32) bits &= ~0u << (i % 32);
            if (32 * w + 32 > num_sets)
                bits &= (1u << (num_sets - 32 * w)) - 1u;
            linked = linked || bits;
            while (bits) {
                int j = 32 * w + __builtin_ctz(bits);
                bits &= bits - 1;
                if (reg_num[j] == -1) reg_num[j] = 0;
                taken.take(reg_num[j]);
            }
        }
        // Only links below (or beyond the numbers coloured): removed all
        // the same, with no neighbour left.
        if (!linked)
            linked = skip_zero_words(row->set, 0, row->length32) < row->length32;
        if (linked) reg_num[i] = taken.smallest_free();
    }
}

// ---------------------------------------------------------------------
// The allocator's entry point
// ---------------------------------------------------------------------

void zukRegisterAllocateProcedure(Block t, Block e) {
    // The distinct value operands bound what the walk numbers: the matrix
    // sized once from them is spared the growth copies.
    make_steps(t, e);
    int estimate = keys.operands;
    set_type *live = new_set(1);
    liveset_type *matrix = new_liveset((estimate + 31) / 32);
    // The walk starts with an empty live set, so its runs start with it.
    if (matrix->sparse) matrix->sparse->implicit = true;
    int count = 0;
    allocator_depth = 0;
    walk_work = 0;
    zukRegisterAllocateBeginEnd(t, e, &live, &matrix, &count);
    finish_runs(matrix);
    if (liveness_hook) {
        restore_inds(nullptr);
        std::vector<Node> numbered(count > 0 ? count : 1);
        for (size_t k = 0; k < keys.node.size(); k++)
            if (keys.number[k] >= 0) numbered[keys.number[k]] = keys.node[k].node;
        liveness_hook(t, e, matrix, count, numbered.data());
    }

    int *reg_assign =
        static_cast<int *>(malloc(sizeof(int) * (count ? count : 1)));
    if (!reg_assign) zukError("Big Calloc\n");
    for (int i = 0; i < count; i++) reg_assign[i] = -1;
    zukPrint(zukProgress, "COMPILING: Coloring %i registers\n", count);
    zukColorMeStupid(&matrix, reg_assign, count);

    int most = -1;
    for (int i = 0; i < count; i++) {
        if (reg_assign[i] == -1) reg_assign[i] = 0;
        if (reg_assign[i] > most) most = reg_assign[i];
    }
    // Every node numbered in this walk, and only those, takes its
    // colour: the same nodes as a scan of the blocks and the symbol
    // list would find, without walking the whole program each time.
    restore_inds(reg_assign);
    t->regs_used = count ? most + 1 : 0;

    free(reg_assign);
    free_liveset(matrix);
    free_set(live);
    release_spare_sets();
}

void zukReleaseAllocatorMemory() { keys = Keys(); }

void zukRegisterAllocateProcedures(Block root) {
    for (Block t = root; t; t = t->link) {
        if (t->kind != blockProc) continue;
        Block e = t;
        while (e->link && e->link->kind != blockProc) e = e->link;
        zukRegisterAllocateProcedure(t, e);
        t = e;
    }
}

void zukRegisterAllocateAll(Block root) {
    zukRegisterAllocateProcedures(root);
    zukReleaseAllocatorMemory();
}
