// PowerPC back end: turns the coloured IR into one GNU assembler file for
// 32-bit big-endian PowerPC Linux.
//
// Requires of the IR: phi functions removed (deleted), every value that is
// used coloured in `reg` (0..14 registers r16..r30, 15 and up spill slots,
// -1 for a value nothing reads), `regs_used` set on every procedure's entry
// block, blocks numbered in layout order.  Assigns `bss_offset` of globals
// and of local arrays and structs.  A local array declared with a string
// initialiser is copied from its data label into the frame at every entry
// of its procedure; string literals stay static under their labels.
//
// The text of one procedure is gathered in a buffer before it is written,
// so that conditional branches, which reach only +-32 KB, can be turned
// into an inverted branch around an unconditional `b` when the procedure
// is too long for them (or back, when a procedure of many blocks, written
// with that form from the start, turns out short).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "arena.h"
#include "backends.h"
#include "globals.h"
#include "regalloc_o3.h"
#include "opcodes.h"
#include "scanner.h"
#include "text_buffer.h"

// The target the driver chose; only 32-bit PowerPC exists.
cpu_info_type cpu_info = {zukPPC, 1, 4, 4};

namespace {

// Roles in which an instruction names a node; a spilled node is named r8
// as a result, r9 as first operand and r10 as second operand.
enum { kResult, kFirst, kSecond };

const unsigned kRegMask = 0x7FFF0000;      // r16..r30 carry the colours
const unsigned kUsedRegMask = 0x7FFF0000;  // saved by every procedure
const int kSaveArea = 64;                  // link register + r16..r30

// A procedure longer than this many instructions gets the long form of
// conditional branches (a branch displacement is 16 bits of words).
const int kShortBranchLimit = 8000;

int reg_table[32];
int reg_count;
int stack_local_size;
int param_num;
int writelong_used, readlong_used, writeline_used, mod_used;
int spill_regs;
std::string current_fname;  // "BB" and current_proc
int current_proc;           // the number of the entry block

// -O3: the better instruction forms and the loop layout below.
bool o3;

// At -O3, the constant r13 holds since the last label, call or other write
// of r13, so that a block loading the same constant again reuses it.
bool r13_known;
int r13_value;

void Forget13() { r13_known = false; }

// Bytes of argument words pushed for the call being written; every
// r1-relative offset adds them until the call gives the space back.
int pushed_bytes;

// The frame of the procedure being written at -O3: only the callee-saved
// registers it writes are saved, the link register only when it calls,
// and a procedure needing neither (nor stack) has no frame at all.
bool o3_frame;       // this procedure uses the -O3 frame
unsigned o3_saved;   // callee-saved registers stored in the save area
bool o3_link;        // the link register is stored at 0(r1)
int o3_save_area;    // bytes of the save area
// Shrink-wrapping (below): blocks written before the frame exists.
Block frame_at, frame_of;  // where the frame is set up, for whom
bool before_frame;         // writing the blocks ahead of the frame

FILE *out_file;

// With no file, the text written out so far (out_file null: the file is
// written at the end), in the pieces it went out in, which are never
// copied again; and where each procedure's text ended in it.
struct Body {
    // From an arena of its own: its chunks' pages are made present a
    // quarter megabyte at a time, where memory from malloc took a fault
    // for every page of the file's text.
    Arena memory;
    std::vector<std::string_view> pieces;
    size_t size = 0;
    void Add(const char *p, size_t n) {
        size += n;
        while (n) {
            size_t k = std::min(n, kPiece);
            char *to = static_cast<char *>(memory.Alloc(k, "Out of memory writing a text file"));
            memcpy(to, p, k);
            pieces.emplace_back(to, k);
            p += k;
            n -= k;
        }
    }
    void clear() {
        pieces.clear();
        size = 0;
        memory.Reuse(false);
    }
    // Writes the first n bytes.
    void Write(FILE *f, size_t n) const {
        for (std::string_view piece : pieces) {
            if (n == 0) break;
            size_t k = std::min(n, piece.size());
            fwrite(piece.data(), 1, k, f);
            n -= k;
        }
    }

  private:
    static constexpr size_t kPiece = 256 << 10;
};
Body file_body;
std::vector<size_t> procedure_ends;

// How much of the file an error while it is written leaves behind, for a
// file kept in memory until the end: what went out in pieces so far,
// nothing, or everything written out (the text up to the failed procedure,
// or with it).
enum ErrorLeaves { kLeavesWritten, kLeavesNothing, kLeavesAll };
ErrorLeaves error_leaves;
// Where the number of the block after the last one written goes, when
// the file is written a procedure at a time.
constexpr size_t kNoLink = ~size_t{0};
size_t link_pending = kNoLink;
// The file's text not yet written: the procedures finished since the last
// write, then from proc_start the procedure being written.  The procedure
// is written in place, where copying it behind the others cost a pass
// over every byte of the file.
// The text goes out in pieces of about kWriteSize, so that the file sees
// few large writes and the buffer stays in the caches.
Text text;
size_t proc_start;
const size_t kWriteSize = 1 << 20;
// A line put together to be compared with the text, not written.
Text probe;

// The procedure being written.
std::string_view Procedure() { return text.View().substr(proc_start); }
size_t ProcedureSize() { return text.size() - proc_start; }

// Writes the finished procedures; the one being written stays.
void WriteOut() {
    if (proc_start == 0) return;
    if (out_file) fwrite(text.data(), 1, proc_start, out_file);
    else file_body.Add(text.data(), proc_start);
    text.Erase(0, proc_start);
    if (link_pending != kNoLink) link_pending -= proc_start;
    proc_start = 0;
}

// With zukAsmPlaceHook set: the blocks and instructions whose text starts
// at an offset in the procedure, reported as file offsets when it is
// finished.
struct Place {
    Block block;
    Node instr;
    size_t at;
};
std::vector<Place> places;

void NotePlace(Block b, Node n) {
    if (zukAsmPlaceHook) places.push_back({b, n, ProcedureSize()});
}

// --- Reading the records ---------------------------------------------------

// The walks here are bound by memory latency more than by formatting: the
// records of a program take far more than the caches, and following links
// takes one miss after another.  Two kinds of requests overlap the misses
// with the work: the records a link names (the next instruction's operands)
// are asked for a step early, and so is the memory a few records further
// on, since the arenas hand out records in the order they were made, which
// is mostly the order the walks read them (the symbol list, the
// instructions of consecutive blocks, the moves made for them).
void Fetch(const void *p) { __builtin_prefetch(p); }
// Both lines of a record: the first holds what every walk reads, the
// second what the writer also reads of operands (val, name, type, lev).
void FetchRecord(Node n) {
    Fetch(n);
    Fetch(&n->val);
}
// The lines of the record kFetchDistance bytes past n that hold the
// fields the walks read.  The address is only a request: past the end of
// an arena it fetches nothing, and it is never read.
const uintptr_t kFetchDistance = 12 * sizeof(NodeDesc);
void FetchAhead(Node n) {
    uintptr_t at = reinterpret_cast<uintptr_t>(n) + kFetchDistance;
    Fetch(reinterpret_cast<const void *>(at));
    Fetch(reinterpret_cast<const void *>(at + 64));
}

// The symbol list's nodes lie a record or two apart, with versions in
// between, and the walk over them does little with each: two lines a
// record ahead fall behind it, one miss per symbol.  Asking for every
// line up to a few kilobytes past the node keeps the whole stretch on
// its way.  A jump (back, or to another chunk) starts the sweep anew.
class LineSweep {
public:
    void Ahead(const void *p) {
        uintptr_t at = reinterpret_cast<uintptr_t>(p), end = at + kDistance;
        if (next_ < at || next_ > end) next_ = at & ~(kLine - 1);
        for (; next_ < end; next_ += kLine) Fetch(reinterpret_cast<const void *>(next_));
    }

private:
    static constexpr uintptr_t kLine = 64, kDistance = 4096;
    uintptr_t next_ = 0;
};

// Parameters of each procedure (by entry block) and the arrays and structs
// of each level, in symbol-list order, gathered in one walk.
std::unordered_map<Block, std::vector<Node>> params_of;
std::unordered_map<int, std::vector<Node>> aggregates_of_level;

// put<"format">(args...) appends to the procedure being written.
template <Format F, typename... Args>
void put(const Args &...args) {
    text.Put<F>(args...);
}

// The conditional branches, by opcode: the mnemonic, the branch taken
// exactly when this one is not (its opcode and mnemonic), and the branch
// for the operands swapped.
struct BranchForm {
    int op;
    std::string_view mnemonic;
    int inverted;
    std::string_view inverted_mnemonic;
    int mirrored;
};
constexpr BranchForm kBranchForms[] = {
    {zukBeq, "beq", zukBneq, "bne", zukBeq},
    {zukBneq, "bne", zukBeq, "beq", zukBneq},
    {zukBlt, "blt", zukBge, "bge", zukBgt},
    {zukBle, "ble", zukBgt, "bgt", zukBge},
    {zukBgt, "bgt", zukBle, "ble", zukBlt},
    {zukBge, "bge", zukBlt, "blt", zukBle},
    // A counted loop's test: ctr down by one, taken while it is not zero.
    // Only its far form inverts it; it compares nothing.
    {zukBdnz, "bdnz", zukBdnz, "bdz", zukBdnz},
};
constexpr bool BranchFormsInOrder() {
    for (int k = 0; k < 6; k++)
        if (kBranchForms[k].op != zukBeq + k) return false;
    return std::size(kBranchForms) == 7 && kBranchForms[6].op == zukBdnz;
}
static_assert(BranchFormsInOrder(), "the six compare branches in opcode order, then bdnz");

const BranchForm &Form(int op) {
    return op == zukBdnz ? kBranchForms[6] : kBranchForms[op - zukBeq];
}
std::string_view BranchMnemonic(int op) { return Form(op).mnemonic; }

// The conditional branches in the procedure: where each line starts, its
// opcode and target, and how long the line is as written.  Most
// procedures are short enough for the 16-bit displacement and are written
// as they stand; a long one has just these lines redone, from what is
// recorded here, without reading them back.
struct CondBranch {
    size_t at;
    int op;
    int target;  // the block number
    size_t length;
};
std::vector<CondBranch> cond_branches;

// A procedure of this many blocks writes its conditional branches in the
// far form from the start: each block writes at least its two header
// lines, and so many blocks nearly always come with more lines than the
// short form reaches across.  Redoing every branch of a long procedure
// moves all of its text once more; guessing wrong only means redoing them
// the other way.
const int kFarFromStartBlocks = 1500;

// The procedure being written has its branches in the far form.
bool far_from_start;
// Where the last far branch written starts, and where its `b` line does:
// to the tests of the last code line it stands for the conditional branch
// that the short form is, so that nothing depends on the form.
size_t far_branch_line, far_jump_line = std::string_view::npos;

// Whether the procedure that starts at block `first` has at least
// kFarFromStartBlocks blocks.
bool ManyBlocks(Block first) {
    int count = 0;
    for (Block b = first; b && (b == first || b->kind != blockProc); b = b->link)
        if (++count >= kFarFromStartBlocks) return true;
    return false;
}

// Whether the procedure is too long for conditional branches to reach
// across it: whether it has more than kShortBranchLimit lines once they
// are in the far form, which is one line longer.  Every line is at least
// one byte, so most procedures are known to be short without counting
// their lines.
bool LongProcedure() {
    long limit = kShortBranchLimit - (far_from_start ? 0 : (long)cond_branches.size());
    std::string_view proc = Procedure();
    if ((long)proc.size() <= limit) return false;
    long lines = 0;
    for (const char *p = proc.data(), *end = p + proc.size();
         (p = static_cast<const char *>(memchr(p, '\n', end - p))); p++)
        if (++lines > limit) return true;
    return false;
}

// A conditional branch to block `target`, in the short form, which
// reaches +-32 KB, or in the far form: the inverted branch over an
// unconditional `b`, which reaches +-32 MB.
void ShortForm(Text &lines, int op, int target) {
    lines.Put<"\t%s\tBB%i\n">(Form(op).mnemonic, target);
}
// Returns where in `lines` the `b` line starts.
size_t FarForm(Text &lines, int op, int target) {
    lines.Put<"\t%s\t.+8\t\t# far branch to BB%i\n">(Form(op).inverted_mnemonic, target);
    size_t jump = lines.size();
    lines.Put<"\tb\tBB%i\n">(target);
    return jump;
}

// How many bytes longer (or shorter) each conditional branch of the
// procedure became when it was redone.
std::vector<long> branch_growth;

// Gives every conditional branch of the procedure the other form: the
// far one (the text grows) or the short one (it shrinks).  The text is
// rewritten in place, from the end when it grows and from the start when
// it shrinks, so that each byte between the branches is moved once,
// straight to where it ends up.
void RedoBranches(bool far) {
    branch_growth.clear();
    long grow = 0;
    for (const CondBranch &branch : cond_branches) {
        probe.clear();
        if (far) FarForm(probe, branch.op, branch.target);
        else ShortForm(probe, branch.op, branch.target);
        branch_growth.push_back((long)probe.size() - (long)branch.length);
        grow += branch_growth.back();
    }
    size_t size = ProcedureSize(), count = cond_branches.size();
    if (far) {
        text.Extend(grow);
        char *proc = text.data() + proc_start;
        size_t from = size, to = size + grow;  // ends of the text still to move, and of its place
        for (size_t k = count; k-- > 0;) {
            const CondBranch &branch = cond_branches[k];
            size_t after = branch.at + branch.length;
            memmove(proc + to - (from - after), proc + after, from - after);
            to -= from - after;
            probe.clear();
            FarForm(probe, branch.op, branch.target);
            to -= probe.size();
            memcpy(proc + to, probe.data(), probe.size());
            from = branch.at;
        }
        return;
    }
    char *proc = text.data() + proc_start;
    size_t to = cond_branches[0].at;  // where the text still to move goes
    for (size_t k = 0; k < count; k++) {
        const CondBranch &branch = cond_branches[k];
        // The short line fits where the far one began, before any text
        // still to move.
        probe.clear();
        ShortForm(probe, branch.op, branch.target);
        memcpy(proc + to, probe.data(), probe.size());
        to += probe.size();
        size_t after = branch.at + branch.length;
        size_t until = k + 1 < count ? cond_branches[k + 1].at : size;
        memmove(proc + to, proc + after, until - after);
        to += until - after;
    }
    text.Erase(proc_start + to, size - to);
}

// Finishes the procedure being written: its conditional branches redone
// when their form does not suit its length, and the places of its blocks
// and instructions reported.
void Flush() {
    bool redone = !cond_branches.empty() && LongProcedure() != far_from_start;
    if (redone) RedoBranches(!far_from_start);
    if (zukAsmPlaceHook) {
        // A place moves by the growth of the branches before it.
        long file_at = ftell(out_file) + (long)proc_start;
        long shift = 0;
        size_t k = 0;
        for (const Place &place : places) {
            for (; redone && k < cond_branches.size() && cond_branches[k].at < place.at; k++)
                shift += branch_growth[k];
            zukAsmPlaceHook(place.block, place.instr, file_at + (long)place.at + shift);
        }
    }
    places.clear();
    cond_branches.clear();
    far_from_start = false;
    far_jump_line = std::string_view::npos;
    proc_start = text.size();
    if (!out_file) procedure_ends.push_back(file_body.size + proc_start);
    if (proc_start >= kWriteSize) WriteOut();
}

// Where the last line of the procedure that is not a comment or blank
// starts, or npos.
size_t LastCodeLine() {
    std::string_view t = Procedure();
    size_t end = t.size();
    while (end > 0) {
        // The line ending at end - 1 starts after the newline before it.
        const void *nl = end >= 2 ? memrchr(t.data(), '\n', end - 1) : nullptr;
        size_t start = nl ? static_cast<const char *>(nl) - t.data() + 1 : 0;
        size_t first = t.find_first_not_of('\t', start);
        if (first < end && t[first] != '#' && t[first] != '\n')
            return start == far_jump_line ? far_branch_line : start;
        end = start;
    }
    return t.npos;
}

// Whether the code written last is an unconditional branch (`b` or the
// end of a procedure), after which nothing falls through.
bool EndsInJump() {
    size_t line = LastCodeLine();
    if (line == std::string_view::npos) return false;
    std::string_view t = Procedure();
    return t.compare(line, 3, "\tb\t") == 0 || t.compare(line, 5, "\tblr\n") == 0;
}

// At -O3, drops a `b LABEL` written just before LABEL itself, the label
// <prefix><num><suffix>.
void DropBranchTo(const char *prefix, int num, const char *suffix) {
    if (!o3) return;
    size_t line = LastCodeLine();
    std::string_view t = Procedure();
    if (line == t.npos || t.compare(line, 3, "\tb\t") != 0) return;
    Text &jump = probe;
    jump.clear();
    jump.Put<"\tb\t%s%i%s">(prefix, num, suffix);
    size_t n = jump.size();
    if (t.compare(line, n, jump.View()) != 0) return;
    char after = line + n < t.size() ? t[line + n] : '\n';
    if (after != '\t' && after != '\n' && after != ' ') return;
    size_t end = t.find('\n', line);
    text.Erase(proc_start + line, end - line + 1);
}

[[noreturn]] void Fail(const char *message) {
    Flush();
    WriteOut();
    if (out_file) fflush(out_file);
    error_leaves = kLeavesAll;
    zukError(message);
}

bool IsConst(Node n) { return n && n->mode == CSGConst; }

bool IsAggregate(Type t) {
    return t && (t->form == CSGArray || t->form == CSGStruct);
}

// A variable node that stands for the memory of an array or struct: its
// address is the value (a parameter is a value in a register instead).
bool IsAggregateVar(Node n) {
    return n && n->mode == CSGVar && n->master == n && !n->symbol->parameter &&
           IsAggregate(n->type);
}

// The innermost element type of an array type.
Type ElementType(Type t) {
    while (t && t->form == CSGArray && t->base) t = t->base;
    return t;
}

// Whether `initial_data` holds text (a string initialiser) rather than a
// 4-byte number: strings are the only initialisers inside procedures, and
// at file level a string initialises a char array.
bool HasTextData(Node v) {
    if (v->lev != 0) return true;
    if (!v->type || v->type->form != CSGArray) return false;
    Type e = ElementType(v->type);
    return e && e->form == CSGChar;
}

// A local array declared with a string initialiser.  C gives each
// activation its own copy, initialised on every entry: it lives in the
// frame like the other local arrays, and the procedure's entry copies its
// bytes there from its data label.  A string literal (an anonymous array
// whose type has no length) keeps static storage under its label.
bool IsInitialisedLocal(Node v) {
    return v->lev != 0 && v->symbol->initial_data && v->type && v->type->form == CSGArray &&
           v->type->len != 0;
}

// Whether the variable's memory is its data label.
bool LivesInData(Node v) { return v->symbol->initial_data && !IsInitialisedLocal(v); }

// Bytes an initialised local array takes in the frame: what its data label
// holds, the declared size but at least the text and its terminating zero
// (an array sized by its text does not count the zero, yet loops over the
// text stop at it).
int InitialisedFootprint(Node v) {
    long used = (long)strlen((const char *)v->symbol->initial_data) + 1;
    return v->type->size > used ? v->type->size : (int)used;
}

// The assembler symbol for a user's global name.  A name that the file
// already uses for itself (the library's labels, block labels BB<n>,
// labels beginning with "__" or "_l<digit>", _start) would be defined
// twice, so it gets the prefix "_u_"; so does every name that already
// begins with "_u_", which keeps the mapping one to one.  The symbol is
// the prefix (usually empty) followed by the name: "%s%s" writes it.
std::string_view AsmPrefix(const char *name) {
    static const char *const kOwn[] = {
        "_start",    "write_long", "read_long",   "write_line", "div_by_10",
        "digit_ok",  "write_out",  "read_loop",   "check_minus", "not_minus",
        "read_done", "read_result"};
    bool own = strncmp(name, "__", 2) == 0 || strncmp(name, "_u_", 3) == 0 ||
               (name[0] == '_' && name[1] == 'l' && name[2] >= '0' && name[2] <= '9');
    if (!own && name[0] == 'B' && name[1] == 'B' && name[2]) {
        own = true;
        for (const char *c = name + 2; *c; c++)
            if (*c < '0' || *c > '9') own = false;
    }
    // Most names differ from all of these in their first letter.
    for (const char *k : kOwn)
        if (k[0] == name[0] && strcmp(name, k) == 0) own = true;
    return own ? "_u_" : "";
}

std::string AsmName(const char *name) { return std::string(AsmPrefix(name)) + name; }

// --- Emitting operations ------------------------------------------------

// Splits an offset into the high part for addis and the low part that a
// 16-bit signed field takes.
void SplitOffset(int off, int *ha, int *lo) {
    *ha = (int)(((long long)off + 0x8000) >> 16);
    *lo = (int)((long long)off - ((long long)*ha << 16));
}

bool FitsSigned16(long long v) { return v >= -32768 && v <= 32767; }

// "\t<op>\t<reg>,<off>(<base>)<tail>"; an offset beyond the 16-bit field
// is reached through `tmp` (addis of the high part first).
void MemAccess(std::string_view op, int reg, int base, int off, int tmp,
               std::string_view tail) {
    if (FitsSigned16(off)) {
        put<"\t%s\t%i,%i(%i)%s">(op, reg, off, base, tail);
        return;
    }
    int ha, lo;
    SplitOffset(off, &ha, &lo);
    put<"\taddis\t%i,%i,%i\n">(tmp, base, ha);
    put<"\t%s\t%i,%i(%i)%s">(op, reg, lo, tmp, tail);
}

// Moves the stack pointer by `amount` bytes down (negative) or up, with the
// comment `tail`; amounts beyond the immediate field take an addis first.
void StackAdjust(bool down, int amount, const char *tail) {
    long long delta = down ? -(long long)amount : amount;
    if (FitsSigned16(delta)) {
        put<"\taddi\t1,1,%s%i%s">(down ? "-" : "", amount, tail);
        return;
    }
    int ha, lo;
    SplitOffset((int)delta, &ha, &lo);
    put<"\taddis\t1,1,%i\n">(ha);
    put<"\taddi\t1,1,%i%s">(lo, tail);
}

int SpillOffset(Node n) {
    return stack_local_size + 4 * (n->reg - reg_count) + pushed_bytes;
}

// Asked for every operand and result: inlined, as are the tests for a
// spill slot below (the spill itself is rare and stays out of line).
[[gnu::always_inline]] inline int zukPPCGetReg(Node n, int role) {
    if (!n || n->reg < 0) return -1;
    if (n->reg >= reg_count) return role == kResult ? 8 : role == kFirst ? 9 : 10;
    return reg_table[n->reg];
}

[[gnu::noinline]] void LoadSpill(Node n, int role) {
    MemAccess("lwz", role == kSecond ? 10 : 9, 1, SpillOffset(n), 12, "\n");
}
[[gnu::always_inline]] inline void zukPPCLoadSpill(Node n, int role) {
    if (n && n->reg >= reg_count) LoadSpill(n, role);
}

[[gnu::noinline]] void StoreSpill(Node n) { MemAccess("stw", 8, 1, SpillOffset(n), 12, "\n"); }
[[gnu::always_inline]] inline void zukPPCStoreSpill(Node n) {
    if (n && n->reg >= reg_count) StoreSpill(n);
}

void zukPPCLoadConst(int reg, int val) {
    if (o3 && reg == 13) {
        if (r13_known && r13_value == val) return;
        r13_known = true;
        r13_value = val;
    }
    if (o3 && (FitsSigned16(val) || (val & 0xFFFF) == 0)) {
        if (FitsSigned16(val)) put<"\tli\t%i,%i\n">(reg, val);
        else put<"\tlis\t%i,%i\n">(reg, (int)((unsigned)val >> 16));
        return;
    }
    if (val >= -32767 && val <= 32766) {
        put<"\tli\t%i,%i\t\t# Move %i into r%i\n">(reg, val, val, reg);
        return;
    }
    unsigned u = (unsigned)val;
    put<"\t# Loading constant %i into r%i\n">(val, reg);
    put<"\tlis\t%i,%u\t\t# Load high 16 bits\n">(reg, u >> 16);
    put<"\tori\t%i,%i,%u\t\t# Add in low 16 bits\n">(reg, reg, u & 0xFFFF);
}

void zukPPCMoveReg(int dest, int src) {
    put<"\tmr\t%i,%i\t\t# Move r%i -> r%i\n">(dest, src, src, dest);
}

// Below -O3 the two never coincide (values live in r16..r30); at -O3 the
// allocator puts values straight into the registers they are copied to.
void MoveUnlessSame(int dest, int src) {
    if (dest != src) zukPPCMoveReg(dest, src);
}

void zukPPCPrintReg(Node n) {
    if (!n) {
        put<"ERROR! Null register!\n">();
        return;
    }
    if (n->reg >= 0) {
        put<"$%i">(n->reg >= reg_count ? 8 : reg_table[n->reg]);
        return;
    }
    switch (n->mode) {
    case CSGConst: put<"%i">(n->val); return;
    case CSGInstr: put<"(%i)">(n->line_number); return;
    case CSGFld: put<"%soffs">(n->name); return;
    case CSGPtr: put<"%sbase">(n->name + 1); return;
    case CSGVar:
        put<"%s^%i">(n->master ? n->master->name : n->name,
            n->current ? n->current->line_number : 0);
        return;
    case CSGJmp:
        // A jump node without a block names a procedure by its name.
        if (n->jump_target) put<"BB%i">(n->jump_target->num);
        else put<"%s%s">(AsmPrefix(n->name), n->name);
        return;
    default:
        if (n->master && n->master != n && n->master->mode == CSGVar)
            put<"%s^%i">(n->master->name,
                n->current ? n->current->line_number : 0);
        else
            put<"%s%s">(n->mode == CSGProc ? AsmPrefix(n->name) : "", n->name);
    }
}

// The data label of V: a global's own name, a local's with its level.
std::string DataLabel(Node v, bool global) {
    if (global) return AsmName(v->name);
    return "_l" + std::to_string(v->lev) + "_" + v->name;
}

// Address of variable V in reg: its data label, its place in the
// uninitialised data area (global: from r14) or its place in the frame
// (from r1, past what the arguments pushed).  `shown` names V in the
// comments; `noted` comments the load of a data label as well.
void VarAddress(int reg, Node v, bool global, const char *shown, bool noted) {
    if (LivesInData(v)) {
        std::string label = DataLabel(v, global);
        put<"\tlis\t%i,%s@ha">(reg, label.c_str());
        if (noted) put<"\t\t# Load address of %s">(v->name);
        put<"\n\taddi\t%i,%i,%s@l\n">(reg, reg, label.c_str());
        return;
    }
    long long off = (long long)v->symbol->bss_offset + (global ? 0 : pushed_bytes);
    if (off > 32767) {
        zukPPCLoadConst(13, (int)off);
        if (global) put<"\tadd\t%i,14,13\t# (%s - __bss_begin) \n">(reg, shown);
        else put<"\tadd\t%i,1,13\t# (%s on stack) \n">(reg, shown);
    } else if (global) {
        put<"\taddi\t%i,14,%i\t\t# Offset of ^%s in bss\n">(reg, (int)off, shown);
    } else {
        put<"\taddi\t%i,1,%i\t# Offset of ^%s\n">(reg, (int)off, shown);
    }
}

// Address of variable V (no pointer node at hand).
void AddressOfVar(int reg, Node v) { VarAddress(reg, v, v->lev == 0, v->name, true); }

// Brings a read operand into a register and returns its number.  Values
// with a colour follow the usual reload; constants and the other operand
// kinds that the front end or the optimiser may leave (field offsets,
// addresses of arrays, an uninitialised version without a colour) are
// materialised in the role's scratch register, so no line names -1.
int Operand(Node n, int role) {
    int scratch = role == kSecond ? 10 : 9;
    if (n && n->reg >= 0) {
        zukPPCLoadSpill(n, role);
        return zukPPCGetReg(n, role);
    }
    if (n && (n->mode == CSGConst || n->mode == CSGFld)) {
        zukPPCLoadConst(scratch, n->val);
        return scratch;
    }
    if (n && n->mode == CSGPtr && n->current) {
        AddressOfVar(scratch, n->current);
        return scratch;
    }
    if (IsAggregateVar(n)) {
        AddressOfVar(scratch, n);
        return scratch;
    }
    if (n && n->mode == CSGVar && n->master == n && n->lev == 0 &&
        !n->symbol->parameter && n->type) {
        // A global scalar used without its load: read it from memory.
        const char *op = n->type->size == 1 ? "lbz" : n->type->size == 2 ? "lhz" : "lwz";
        if (n->symbol->initial_data) {
            put<"\tlis\t%i,%s%s@ha\n">(scratch, AsmPrefix(n->name), n->name);
            put<"\t%s\t%i,%s%s@l(%i)\n">(op, scratch, AsmPrefix(n->name), n->name, scratch);
        } else {
            MemAccess(op, scratch, 14, n->symbol->bss_offset, scratch, "\n");
        }
        return scratch;
    }
    // A value that nothing defined (a variable read before any
    // assignment): zero.
    put<"\tli\t%i,0\t\t# undefined value\n">(scratch);
    return scratch;
}

// --- Instruction selection ----------------------------------------------

int Wrap(long long v) { return (int)(unsigned)(unsigned long long)v; }

// A constant operation as the target computes it.  A zero divisor has no
// value (the hardware leaves it undefined); the code then loads 0.
int Folded(int op, int a, int b) {
    int r = 0;
    FoldOp(op, a, b, &r);
    return r;
}

bool ImmediateFits(int op, int v) {
    switch (op) {
    case zukSub: return v >= -32767 && v <= 32767;
    // andi., ori and xori take an unsigned field: no negative constants.
    case zukAnd:
    case zukOr:
    case zukXor: return v >= 0 && v <= 32767;
    default: return v >= -32768 && v <= 32767;
    }
}

// R = X op K for a constant (or field offset) K.
void ArithmeticImmediate(std::string_view regular, std::string_view immediate, int op,
                         Node n, Node x, int k, bool field) {
    int r = zukPPCGetReg(n, kResult);
    if (!ImmediateFits(op, k)) {
        zukPPCLoadConst(13, k);
        int xr = Operand(x, kFirst);
        // subf subtracts its second register from its third.
        if (op == zukSub) put<"\t%s\t%i,%i,%i\t\t">(regular, r, 13, xr);
        else put<"\t%s\t%i,%i,%i\t\t">(regular, r, xr, 13);
    } else {
        int xr = Operand(x, kFirst);
        put<"\t%s\t%i,%i,%i\t\t">(immediate, r, xr, k);
    }
    if (field) put<"# Field offset">();
    put<"\n">();
    zukPPCStoreSpill(n);
}

// The run of ones of a mask that rlwinm takes (ones from bit mb to bit
// me, counting from the most significant, possibly wrapping around).
bool RotateMask(unsigned m, int *mb, int *me) {
    if (m == 0 || m == ~0u) return false;
    // A wrapping run is the complement of a plain run.
    bool wrap = (m & 1) && (m >> 31);
    unsigned run = wrap ? ~m : m;
    unsigned low = run & -run;
    if (((run + low) & run) != 0) return false;  // more than one run
    int first = __builtin_clz(run), last = 31 - __builtin_ctz(run);
    if (wrap) {
        *mb = last + 1;
        *me = first - 1;
    } else {
        *mb = first;
        *me = last;
    }
    return true;
}

// -O3: R = X op K in the fewest instructions: the immediate forms take a
// signed (addi, mulli) or unsigned (andi., ori, xori) low half and their
// shifted twins (addis, andis., oris, xoris) the high half.
void ArithmeticImmediateO3(int op, Node n, Node x, int k, bool field) {
    int r = zukPPCGetReg(n, kResult);
    int xr = Operand(x, kFirst);
    unsigned u = (unsigned)k, lo = u & 0xFFFF, hi = u >> 16;
    const char *tail = field ? "\t\t# Field offset\n" : "\n";
    int mb, me;
    switch (op) {
    case zukAdd:
    case zukAdda:
    case zukSub: {
        int a = op == zukSub ? Wrap(-(long long)k) : k;
        if (FitsSigned16(a)) {
            if (a == 0 && r == xr) return;  // no change
            put<"\taddi\t%i,%i,%i%s">(r, xr, a, tail);
        } else {
            int ha, low;
            SplitOffset(a, &ha, &low);
            put<"\taddis\t%i,%i,%i%s">(r, xr, (int)(short)ha, low ? "\n" : tail);
            if (low) put<"\taddi\t%i,%i,%i%s">(r, r, low, tail);
        }
        break;
    }
    case zukMul:
        if (FitsSigned16(k)) {
            put<"\tmulli\t%i,%i,%i\n">(r, xr, k);
        } else {
            zukPPCLoadConst(13, k);
            put<"\tmullw\t%i,%i,13\n">(r, xr);
        }
        break;
    case zukAnd:
        if (hi == 0) put<"\tandi.\t%i,%i,%u\n">(r, xr, lo);
        else if (lo == 0) put<"\tandis.\t%i,%i,%u\n">(r, xr, hi);
        else if (RotateMask(u, &mb, &me)) put<"\trlwinm\t%i,%i,0,%i,%i\n">(r, xr, mb, me);
        else {
            zukPPCLoadConst(13, k);
            put<"\tand\t%i,%i,13\n">(r, xr);
        }
        break;
    default: {  // zukOr, zukXor
        const char *name = op == zukOr ? "or" : "xor";
        if (hi != 0) {
            put<"\t%sis\t%i,%i,%u\n">(name, r, xr, hi);
            xr = r;
        }
        if (lo != 0 || hi == 0) put<"\t%si\t%i,%i,%u\n">(name, r, xr, lo);
        break;
    }
    }
    zukPPCStoreSpill(n);
}

void zukPPCarithmetic(std::string_view regular, std::string_view immediate, Node n) {
    Node x = n->x, y = n->y;
    int op = n->op;
    int r = zukPPCGetReg(n, kResult);
    if (IsConst(x) && IsConst(y)) {
        zukPPCLoadConst(r, Folded(op, x->val, y->val));
        zukPPCStoreSpill(n);
        return;
    }
    if (o3 && IsConst(x) && op == zukSub) {
        // subfic computes K - Y, for a K of 16 bits.
        int yr = Operand(y, kFirst);
        if (FitsSigned16(x->val)) {
            put<"\tsubfic\t%i,%i,%i\n">(r, yr, x->val);
        } else {
            zukPPCLoadConst(13, x->val);
            put<"\tsubf\t%i,%i,13\n">(r, yr);
        }
        zukPPCStoreSpill(n);
        return;
    }
    if (IsConst(x)) {
        if (op == zukSub) {
            // K - Y as -(Y + -K).
            int neg_k = Wrap(-(long long)x->val);
            ArithmeticImmediate("add", "addi", zukAdd, n, y, neg_k, false);
            zukPPCLoadSpill(n, kFirst);
            put<"\tneg\t%i,%i\n">(r, zukPPCGetReg(n, kFirst));
            zukPPCStoreSpill(n);
            return;
        }
        std::swap(x, y);  // the other operations commute
    }
    if (o3 && (IsConst(y) || (y && y->mode == CSGFld))) {
        ArithmeticImmediateO3(op, n, x, y->val, y->mode == CSGFld);
        return;
    }
    if (IsConst(y) || (y && y->mode == CSGFld)) {
        ArithmeticImmediate(regular, immediate, op, n, x, y->val,
                            y->mode == CSGFld);
        return;
    }
    if (op == zukSub) {
        int yr = Operand(y, kFirst);
        int xr = Operand(x, kSecond);
        put<"\t%s\t%i,%i,%i\t\t">(regular, r, yr, xr);
    } else {
        int xr = Operand(x, kFirst);
        int yr = Operand(y, kSecond);
        put<"\t%s\t%i,%i,%i\t\t">(regular, r, xr, yr);
    }
    put<"\n">();
    zukPPCStoreSpill(n);
}

// The loop layout at -O3 moves a loop's test below its body: the test's
// branch then goes back to the body when the condition holds.
Node rotated_branch;
Block rotated_target;

// The branch `op` (zukBeq .. zukBge) to target.
void ConditionalBranch(int op, Block target) {
    size_t at = ProcedureSize();
    if (far_from_start) {
        far_branch_line = at;
        far_jump_line = FarForm(text, op, target->num) - proc_start;
    } else {
        ShortForm(text, op, target->num);
    }
    cond_branches.push_back({at, op, target->num, ProcedureSize() - at});
}

// Whether the instruction written last is a record form (andi., andis.)
// with result register r: cr0 already holds r compared with 0.
bool RecordedInCr0(int r) {
    size_t line = LastCodeLine();
    if (line == std::string_view::npos) return false;
    std::string_view t = Procedure();
    for (const char *form : {"\tandi.\t", "\tandis.\t"}) {
        probe.clear();
        probe.Put<"%s%i,">(form, r);
        if (t.compare(line, probe.size(), probe.View()) == 0) return true;
    }
    return false;
}

// -O3: the compare in its immediate form with the constant second (cmpwi,
// or cmplwi for an equality test against 32768..65535); none against 0
// right behind a record form of the same register.  `target` and the
// sense are those of the branch as written: the loop layout turns a loop
// head's branch around.
void BranchO3(int op, Node n, Block target) {
    Node x = n->x, y = n->y;
    if (IsConst(x)) {
        std::swap(x, y);
        op = Form(op).mirrored;
    }
    int xr = Operand(x, kFirst);
    bool equality = op == zukBeq || op == zukBneq;
    if (!IsConst(y)) {
        put<"\tcmpw\t%i,%i\n">(xr, Operand(y, kSecond));
    } else if (y->val == 0 && RecordedInCr0(xr)) {
        // the record form compared it
    } else if (FitsSigned16(y->val)) {
        put<"\tcmpwi\t%i,%i\n">(xr, y->val);
    } else if (equality && y->val >= 0 && y->val <= 0xFFFF) {
        put<"\tcmplwi\t%i,%i\n">(xr, y->val);
    } else {
        zukPPCLoadConst(13, y->val);
        put<"\tcmpw\t%i,13\n">(xr);
    }
    ConditionalBranch(op, target);
}

// The entry of a counted loop (count a, bound): the number of iterations
// into ctr, computed in r12, then the branch to the exit when a itself
// fails the loop's test.  With a and the bound constant the loop pass has
// made sure that it runs.
void CountedLoopEntry(Node n) {
    int step = n->val;
    unsigned size = step > 0 ? static_cast<unsigned>(step) : 0u - static_cast<unsigned>(step);
    int shift = __builtin_ctz(size);
    if (IsConst(n->x) && IsConst(n->y)) {
        unsigned a = static_cast<unsigned>(n->x->val), b = static_cast<unsigned>(n->y->val);
        unsigned distance = step > 0 ? b - a : a - b;
        zukPPCLoadConst(12, static_cast<int>((distance - 1) / size + 1));
        put<"\tmtctr\t12\n">();
        return;
    }
    // The distance to the bound, far - near, then one iteration per step
    // started in it.
    Node near = step > 0 ? n->x : n->y, far = step > 0 ? n->y : n->x;
    int count = 12;
    if (IsConst(near) && near->val == 0 && shift == 0)
        count = Operand(far, kFirst);
    else if (IsConst(near) && FitsSigned16(-static_cast<long long>(near->val)))
        put<"\taddi\t12,%i,%i\n">(Operand(far, kFirst), -near->val);
    else if (IsConst(far) && FitsSigned16(far->val))
        put<"\tsubfic\t12,%i,%i\n">(Operand(near, kFirst), far->val);
    else
        put<"\tsubf\t12,%i,%i\n">(Operand(near, kFirst), Operand(far, kSecond));
    if (shift > 0) {
        put<"\taddi\t12,12,-1\n">();
        put<"\tsrwi\t12,12,%i\n">(shift);
        put<"\taddi\t12,12,1\n">();
    }
    put<"\tmtctr\t%i\n">(count);
    BranchO3(step > 0 ? zukBge : zukBle, n, n->jump_target);
}

void zukPPCbranch(Node n) {
    Node x = n->x, y = n->y;
    std::string_view mnemonic = BranchMnemonic(n->op);
    if (o3 && !(IsConst(x) && IsConst(y))) {
        if (!n->jump_target) Fail("Missing Jump Target!");
        if (n == rotated_branch)
            BranchO3(Form(n->op).inverted, n, rotated_target);
        else
            BranchO3(n->op, n, n->jump_target);
        return;
    }
    if (IsConst(x) && IsConst(y)) {
        int a = x->val, b = y->val;
        if (BranchTaken(n->op, a, b)) {
            if (!n->jump_target) Fail("Missing Jump Target!");
            put<"\tb\tBB%i\t\t# Forcing branch due to %s %i %i\n">(
                n->jump_target->num, mnemonic, a, b);
        } else {
            put<"\t# Uneccesary compare (%s %i %i) deleted!\n">(mnemonic, a, b);
        }
        return;
    }
    if (IsConst(y)) {
        if (FitsSigned16(y->val)) {
            int xr = Operand(x, kFirst);
            put<"\tcmpi\t0,%i,%i\t\t">(xr, y->val);
        } else {
            zukPPCLoadConst(13, y->val);
            int xr = Operand(x, kFirst);
            put<"\tcmp\t0,%i,13\t\t">(xr);
        }
    } else {
        int xr = Operand(x, kFirst);  // a constant lands in r9
        int yr = Operand(y, kSecond);
        put<"\tcmp\t0,%i,%i\t\t">(xr, yr);
    }
    put<"\n">();
    if (!n->jump_target) Fail("Missing Jump Target!");
    ConditionalBranch(n->op, n->jump_target);
}

// Address form of zukAdd/zukAdda: pointer node X plus the base Y, which
// says where the variable lives.  X's name is "^" and the variable's.
void AddressForm(Node n) {
    Node x = n->x;
    VarAddress(zukPPCGetReg(n, kResult), x->current, n->y == GP, x->name + 1, false);
    zukPPCStoreSpill(n);
}

std::string_view SizedOp(std::string_view byte, std::string_view half, std::string_view word,
                         int size) {
    return size == 1 ? byte : size == 2 ? half : word;
}

// --- Addresses at -O3 ------------------------------------------------------
// The address of a global or frame variable is r14 or r1 plus a constant,
// and so is that address plus constants (fields, constant subscripts): such
// an address costs nothing where a load or store takes it as its
// displacement.  An element address X + such an address is computed as
// X + r14 (or r1), leaving the constant for the displacement of its loads
// and stores.  A value is left out only when every use takes it that way.

bool IsConstLike(Node n) { return n && (n->mode == CSGConst || n->mode == CSGFld); }

bool IsAdd(Node n) {
    return n && n->mode == CSGInstr && !n->deleted && (n->op == zukAdd || n->op == zukAdda);
}

// Whether n is the address of a variable in the bss or the frame.
bool IsBaseForm(Node n) {
    return IsAdd(n) && n->x && n->x->mode == CSGPtr && n->x->current &&
           (n->y == GP || n->y == FP) && !LivesInData(n->x->current);
}

struct AddressInfo {
    bool constant;      // base register plus a constant
    bool other_uses;    // used where the value itself is needed
    bool split_uses;    // used where the constant cannot be left pending
    Node constant_part; // an element address: its base-plus-constant operand
    int uses;
    bool indexed;       // left to the indexed form of the access after it
    bool displaced;     // P + K left to the displacement of its accesses
};

// The AddressInfo of the procedure being written, by instruction; only
// additions have one, since only theirs are read.  The numbering runs
// through the blocks in layout order, so a procedure's instructions have
// numbers from its first one up, with no gaps: a slot per number, in an
// array reused from procedure to procedure, finds an instruction's record
// with one index where a map keyed by node cost a hash lookup per operand.
// The slot holds just the place of the record among those of the
// additions, which stand in the order the walk met them: in a procedure
// of tens of thousands of lines the slots stay few kilobytes per thousand
// instructions and the records lie where the writer reads them next, so
// finding one does not wait for memory.  An instruction whose number lies
// below the first one (made after the numbering) has its record in a map
// instead.
class AddressTable {
public:
    void Clear() {
        slots_.clear();
        records_.clear();
        others_.clear();
        first_ = -1;
    }
    // Numbers from `first` up have slots (the first that has one counts).
    void Start(int first) {
        if (first_ < 0 && first > 0) first_ = first;
    }
    // n's record, or null.
    AddressInfo *Find(Node n) {
        long k = (long)n->line_number - first_;
        if (first_ >= 0 && k >= 0 && k < (long)slots_.size()) {
            uint32_t slot = slots_[k];
            if (slot && records_[slot - 1].node == n) return &records_[slot - 1].info;
        }
        if (others_.empty()) return nullptr;
        auto found = others_.find(n);
        return found == others_.end() ? nullptr : &found->second;
    }
    // n's record, made (all clear) when it has none.  The reference lasts
    // until the next record is made.
    AddressInfo &Get(Node n) {
        Start(n->line_number);
        long k = (long)n->line_number - first_;
        if (first_ >= 0 && k >= 0) {
            if (k >= (long)slots_.size()) slots_.resize(k + 1 + k / 2);
            uint32_t &slot = slots_[k];
            if (!slot) {
                records_.push_back({n, {}});
                slot = (uint32_t)records_.size();
            }
            if (records_[slot - 1].node == n) return records_[slot - 1].info;
        }
        return others_[n];
    }

private:
    struct Record {
        Node node;
        AddressInfo info;
    };
    std::vector<uint32_t> slots_;  // 1 + the place of the record, 0 for none
    std::vector<Record> records_;
    std::unordered_map<Node, AddressInfo> others_;
    int first_ = -1;  // the number of slots_[0]
};
AddressTable address_info;

const AddressInfo *Info(Node n) { return address_info.Find(n); }

bool IsConstantAddress(Node n) {
    const AddressInfo *i = Info(n);
    return i && i->constant;
}

// An element address X + (base + constant) whose every use takes the
// constant as a displacement.
bool IsPendingAddress(Node n) {
    const AddressInfo *i = Info(n);
    return i && i->constant_part && !i->split_uses;
}

// The base register (14 or 1) and the constant of a constant address,
// without the argument words pushed so far.
int AddressBase(Node n) {
    while (!IsBaseForm(n)) n = IsConstantAddress(n->x) ? n->x : n->y;
    return n->y == GP ? 14 : 1;
}

long long AddressConstant(Node n) {
    long long k = 0;
    while (!IsBaseForm(n)) {
        bool left = IsConstantAddress(n->x);
        k += (left ? n->y : n->x)->val;
        n = left ? n->x : n->y;
    }
    return k + n->x->current->symbol->bss_offset;
}

// Only an addition's uses are counted: no other instruction is ever
// taken for an address.
void NoteUse(Node n, bool other, bool split) {
    if (!IsAdd(n)) return;
    AddressInfo &i = address_info.Get(n);
    i.uses++;
    i.other_uses |= other;
    i.split_uses |= split;
}

// Whether the code of instruction n ends in a call (bl), which overwrites
// the link register.
bool EmitsCall(Node n) {
    switch (n->op) {
    case zukBsr: case zukRead: case zukWrite: case zukWrl:
        return true;
    default:  // the remainder is computed inline at -O3
        return false;
    }
}

// Whether the procedure being written at -O3 calls anything, which its
// frame then saves the link register for.
bool procedure_calls;

// One walk over the procedure that starts at block `entry` before any of
// it is written: which additions are constant addresses and element
// addresses, and how each is used; whether it calls.
void ClassifyAddresses(Block entry) {
    address_info.Clear();
    procedure_calls = false;
    for (Block b = entry; b && (b == entry || b->kind != blockProc); b = b->link) {
        for (Node n = b->first; n; n = n->next) {
            FetchAhead(n);
            address_info.Start(n->line_number);
            if (!n->deleted) {
                if (EmitsCall(n)) procedure_calls = true;
                Node x = n->x, y = n->y;
                if (n->op == zukLoad) {
                    NoteUse(x, false, false);
                } else if (n->op == zukStore) {
                    NoteUse(x, true, true);
                    NoteUse(y, false, false);
                } else if (IsAdd(n)) {
                    bool xc = IsConstantAddress(x), yc = IsConstantAddress(y);
                    if (IsBaseForm(n) || (xc && IsConstLike(y)) || (yc && IsConstLike(x))) {
                        address_info.Get(n).constant = true;
                        NoteUse(xc ? x : y, false, false);
                    } else if ((xc || yc) && !IsConstLike(xc ? y : x) &&
                               !IsConstantAddress(xc ? y : x)) {
                        address_info.Get(n).constant_part = xc ? x : y;
                        NoteUse(xc ? x : y, false, false);
                        NoteUse(xc ? y : x, true, true);
                    } else if (IsConstLike(y) || IsConstLike(x)) {
                        // X + K takes a pending constant of X into its own.
                        NoteUse(IsConstLike(y) ? x : y, true, false);
                    } else {
                        NoteUse(x, true, true);
                        NoteUse(y, true, true);
                    }
                } else {
                    NoteUse(x, true, true);
                    NoteUse(y, true, true);
                }
            }
            if (n == b->last) break;
        }
    }
}

// R = base + K in one or two instructions.
void AddConstant(int r, int base, long long k) {
    int v = Wrap(k);
    if (FitsSigned16(v)) {
        if (v != 0 || r != base) put<"\taddi\t%i,%i,%i\n">(r, base, v);
        return;
    }
    int ha, lo;
    SplitOffset(v, &ha, &lo);
    put<"\taddis\t%i,%i,%i\n">(r, base, (int)(short)ha);
    if (lo) put<"\taddi\t%i,%i,%i\n">(r, r, lo);
}

// The part of an element address's constant left to its accesses: all of
// it when it fits their 16-bit displacement, else its low half (the high
// half is added where the address is made).
long long HighPart(long long k) {
    if (FitsSigned16(k)) return 0;
    int ha, lo;
    SplitOffset(Wrap(k), &ha, &lo);
    return k - lo;
}

long long PendingConstant(Node p) {
    long long k = AddressConstant(Info(p)->constant_part);
    return k - HighPart(k);
}

bool HasRegister(Node n) { return n && n->reg >= 0 && n->reg < reg_count; }

// The two registers whose sum an indexed access at address a takes, when
// a was left to it.
bool IndexRegisters(Node a, int *ra, int *rb) {
    const AddressInfo *i = Info(a);
    if (!i || !i->indexed) return false;
    if (i->constant_part) {
        *ra = Operand(a->x == i->constant_part ? a->y : a->x, kFirst);
        *rb = AddressBase(i->constant_part);
    } else {
        *ra = Operand(a->x, kFirst);
        *rb = Operand(a->y, kSecond);
    }
    return true;
}

// Whether the sum n is left to the indexed form of the load or store right
// after it, its only use: X + Y of two registers, or X + (base + 0).
bool LeaveToIndexedAccess(Node n, AddressInfo *i) {
    if (i->uses != 1 || !n->block || n == n->block->last) return false;
    Node m = n->next;
    while (m && m->deleted && m != n->block->last) m = m->next;
    if (!m || m->deleted) return false;
    bool store = m->op == zukStore && m->y == n && m->x != n;
    if (!(m->op == zukLoad && m->x == n) && !store) return false;
    Node x = n->x, y = n->y;
    if (i->constant_part) {
        Node k = i->constant_part;
        if (AddressConstant(k) + (AddressBase(k) == 1 ? pushed_bytes : 0) != 0) return false;
        if (store && !HasRegister(x == k ? y : x)) return false;
    } else {
        if (IsConstLike(x) || IsConstLike(y) || IsConstantAddress(x) || IsConstantAddress(y))
            return false;
        if (IsPendingAddress(x) || IsPendingAddress(y)) return false;
        if (!x || !y || x->reg < 0 || y->reg < 0) return false;
        if (store && (!HasRegister(x) || !HasRegister(y))) return false;
    }
    i->indexed = true;
    return true;
}

// Whether instruction m may change register r (besides its result, calls
// and argument moves write registers of their own).
bool MayWrite(Node m, int r) {
    if (m->op == zukStore) return false;
    if (!OpIsPure(m->op) || m->op == zukMod) return true;
    return m->reg == r || m->reg >= reg_count;
}

// The operand P of P + K, when K is a constant.
Node OffsetBase(Node n) {
    if (IsConstLike(n->y) && !IsConstLike(n->x)) return n->x;
    if (IsConstLike(n->x) && !IsConstLike(n->y)) return n->y;
    return nullptr;
}

// Whether P + K is left to the displacement of its loads and stores: all
// of them follow within a few instructions of the same block, and nothing
// on the way may change P's register.
bool LeaveToDisplacement(Node n, AddressInfo *i) {
    Node p = OffsetBase(n);
    if (i->other_uses || i->uses == 0 || !n->block || !p || !HasRegister(p)) return false;
    // Not a scratch register the back end writes on its own.
    if (p->reg == 0 || (p->reg >= 8 && p->reg <= 10) || (p->reg >= 12 && p->reg <= 14))
        return false;
    int seen = 0;
    Node m = n;
    for (int k = 0; k < 32 && m != n->block->last && m->next; k++) {
        m = m->next;
        if (m->deleted) continue;
        if ((m->op == zukLoad && m->x == n) || (m->op == zukStore && m->y == n)) seen++;
        if (seen == i->uses) {
            i->displaced = true;
            return true;
        }
        if (MayWrite(m, p->reg)) return false;
    }
    return false;
}

// An update form (lwzu, stwu, lbzu, ...) adds K to a register and makes
// the access at the sum in one instruction.  It takes n = P + K when n is
// written into P's own register and the next instruction loads or stores
// at n: the addition is then left to that access (update_address, with
// its constant in update_step).
Node update_address;
int update_step;

bool LeaveToUpdateForm(Node n) {
    Node p = OffsetBase(n);
    if (!p || !HasRegister(p) || !HasRegister(n) || n->reg != p->reg) return false;
    // Not a scratch register the access may write, and never r0 (which
    // addresses as 0).
    if (p->reg == 0 || p->reg == 9 || p->reg == 10 || (p->reg >= 12 && p->reg <= 14))
        return false;
    Node k = p == n->x ? n->y : n->x;
    if (!IsConst(k) || k->val == 0 || !FitsSigned16(k->val)) return false;
    const AddressInfo *i = Info(n);
    if ((i && (i->constant || i->constant_part)) || IsPendingAddress(p) ||
        IsConstantAddress(p) || n == n->block->last)
        return false;
    Node m = n->next;
    while (m && m->deleted && m != n->block->last) m = m->next;
    if (!m || m->deleted) return false;
    bool load = m->op == zukLoad && m->x == n && m->reg >= 0 && m->reg != n->reg;
    bool store = m->op == zukStore && m->y == n && m->x && m->x != n;
    if (!load && !store) return false;
    update_address = n;
    update_step = k->val;
    return true;
}

// -O3: an addition that is an address.  Returns false for the others.
bool AddressO3(Node n) {
    Node x = n->x, y = n->y;
    AddressInfo *found = address_info.Find(n);
    if (found && !found->constant &&
        (LeaveToIndexedAccess(n, found) || LeaveToDisplacement(n, found)))
        return true;
    Node p = IsPendingAddress(x) ? x : IsPendingAddress(y) ? y : nullptr;
    if (p) {
        // X + K, X with its constant pending (nothing else uses X).
        Node k = p == x ? y : x;
        long long total = PendingConstant(p) + k->val;
        ArithmeticImmediateO3(zukAdd, n, p, Wrap(total), k->mode == CSGFld);
        return true;
    }
    const AddressInfo *i = Info(n);
    if (!i) return false;
    int r = zukPPCGetReg(n, kResult);
    if (i->constant) {
        if (!i->other_uses) return true;  // every use takes it as a displacement
        int base = AddressBase(n);
        AddConstant(r, base, AddressConstant(n) + (base == 1 ? pushed_bytes : 0));
        zukPPCStoreSpill(n);
        return true;
    }
    if (i->constant_part) {
        Node k = i->constant_part;
        Node x = n->x == k ? n->y : n->x;
        int base = AddressBase(k);
        int xr = Operand(x, kFirst);
        put<"\tadd\t%i,%i,%i\n">(r, xr, base);
        long long rest = base == 1 ? pushed_bytes : 0;
        long long c = AddressConstant(k);
        rest += IsPendingAddress(n) ? HighPart(c) : c;
        AddConstant(r, r, rest);
        zukPPCStoreSpill(n);
        return true;
    }
    return false;
}

// The register and displacement of a memory access at address a; the
// register is that of a kind of operand (a constant address needs none).
void AccessAddress(Node a, int role, int *base, long long *disp) {
    if (IsConstantAddress(a)) {
        *base = AddressBase(a);
        *disp = AddressConstant(a) + (*base == 1 ? pushed_bytes : 0);
    } else if (IsPendingAddress(a)) {
        *base = Operand(a, role);
        *disp = PendingConstant(a);
    } else if (Info(a) && Info(a)->displaced) {
        Node p = OffsetBase(a);
        Node k = p == a->x ? a->y : a->x;
        *base = Operand(p, role);
        *disp = k->val + (IsPendingAddress(p) ? PendingConstant(p) : 0);
    } else {
        *base = Operand(a, role);
        *disp = 0;
    }
}

void LoadO3(Node n) {
    int r = zukPPCGetReg(n, kResult), base, index;
    if (IndexRegisters(n->x, &base, &index)) {
        put<"\t%sx\t%i,%i,%i\n">(SizedOp("lbz", "lhz", "lwz", n->target_size), r, base, index);
        zukPPCStoreSpill(n);
        return;
    }
    long long disp;
    AccessAddress(n->x, kFirst, &base, &disp);
    if (n->x == update_address) {
        update_address = nullptr;
        put<"\t%s\t%i,%i(%i)\n">(SizedOp("lbzu", "lhzu", "lwzu", n->target_size), r,
                                  update_step, base);
    } else {
        MemAccess(SizedOp("lbz", "lhz", "lwz", n->target_size), r, base, Wrap(disp), r, "\n");
    }
    zukPPCStoreSpill(n);
}

void StoreO3(Node n) {
    int base, value, index;
    long long disp = 0;
    bool indexed = IndexRegisters(n->y, &base, &index);  // registers, or r14/r1
    if (!indexed) AccessAddress(n->y, kSecond, &base, &disp);  // may use r13 on the way
    if (IsConst(n->x)) {
        zukPPCLoadConst(13, n->x->val);
        value = 13;
    } else {
        value = Operand(n->x, kFirst);
    }
    if (indexed) {
        put<"\t%sx\t%i,%i,%i\n">(SizedOp("stb", "sth", "stw", n->target_size), value, base, index);
    } else if (n->y == update_address) {
        update_address = nullptr;
        put<"\t%s\t%i,%i(%i)\n">(SizedOp("stbu", "sthu", "stwu", n->target_size), value,
                                  update_step, base);
    } else
        MemAccess(SizedOp("stb", "sth", "stw", n->target_size), value, base, Wrap(disp), 12, "\n");
}

// n when |v| is 2^n with n >= 1, else 0.
int PowerOfTwoMagnitude(int v) {
    unsigned m = v < 0 ? 0u - (unsigned)v : (unsigned)v;
    if (m < 2 || (m & (m - 1)) != 0) return 0;
    return __builtin_ctz(m);
}

// -O3: X / K.  For K = +-2^n, srawi sets the carry exactly when X is
// negative and bits were shifted out, so addze rounds toward zero; the two
// must stay adjacent, since nearly every instruction may change the carry.
void DivO3(Node n) {
    Node x = n->x, y = n->y;
    int r = zukPPCGetReg(n, kResult);
    int xr = Operand(x, kFirst);  // a constant dividend lands in r9
    int shift = IsConst(y) ? PowerOfTwoMagnitude(y->val) : 0;
    if (shift) {
        put<"\tsrawi\t%i,%i,%i\n">(r, xr, shift);
        put<"\taddze\t%i,%i\n">(r, r);
        if (y->val < 0) put<"\tneg\t%i,%i\n">(r, r);
    } else if (IsConst(y)) {
        zukPPCLoadConst(13, y->val);
        put<"\tdivw\t%i,%i,13\n">(r, xr);
    } else {
        put<"\tdivw\t%i,%i,%i\n">(r, xr, Operand(y, kSecond));
    }
    zukPPCStoreSpill(n);
}

// -O3: X % K inline, so that the remainder needs no call: X - (X / K) * K
// with the quotient in r12.  divw gives the same result for a zero divisor
// and for INT_MIN / -1 as the library routine does.
void ModO3(Node n) {
    Node x = n->x, y = n->y;
    int r = zukPPCGetReg(n, kResult);
    int xr = Operand(x, kFirst);
    int shift = IsConst(y) ? PowerOfTwoMagnitude(y->val) : 0;
    if (shift) {
        // The quotient by 2^n times 2^n; the sign of K does not matter.
        put<"\tsrawi\t12,%i,%i\n">(xr, shift);
        put<"\taddze\t12,12\n">();
        put<"\tslwi\t12,12,%i\n">(shift);
    } else if (IsConst(y)) {
        zukPPCLoadConst(13, y->val);
        put<"\tdivw\t12,%i,13\n">(xr);
        if (FitsSigned16(y->val)) put<"\tmulli\t12,12,%i\n">(y->val);
        else put<"\tmullw\t12,12,13\n">();
    } else {
        int yr = Operand(y, kSecond);
        put<"\tdivw\t12,%i,%i\n">(xr, yr);
        put<"\tmullw\t12,12,%i\n">(yr);
    }
    put<"\tsubf\t%i,12,%i\n">(r, xr);
    zukPPCStoreSpill(n);
}

// -O3: shifts by a constant count as slwi and srawi.  The count is taken
// modulo 64 as slw and sraw do: 32 and more shift everything out.
void ShiftO3(Node n) {
    Node x = n->x, y = n->y;
    int r = zukPPCGetReg(n, kResult);
    int xr = Operand(x, kFirst);
    int count = y->val & 63;
    bool left = n->op == zukLshift;
    if (count >= 32) {
        if (left) put<"\tli\t%i,0\n">(r);
        else put<"\tsrawi\t%i,%i,31\n">(r, xr);
    } else if (count == 0) {
        if (r != xr) put<"\tmr\t%i,%i\n">(r, xr);
    } else {
        put<"\t%s\t%i,%i,%i\n">(left ? "slwi" : "srawi", r, xr, count);
    }
    zukPPCStoreSpill(n);
}

void Div(Node n) {
    Node x = n->x, y = n->y;
    int r = zukPPCGetReg(n, kResult);
    if (o3 && !(IsConst(x) && IsConst(y))) {
        DivO3(n);
        return;
    }
    if (IsConst(x) && IsConst(y)) {
        zukPPCLoadConst(r, Folded(zukDiv, x->val, y->val));
    } else if (IsConst(y)) {
        zukPPCLoadConst(13, y->val);
        int xr = Operand(x, kFirst);
        put<"\tdivw\t%i,%i,%i\t\t">(r, xr, 13);
        put<"\n">();
    } else {
        int xr = Operand(x, kFirst);  // a constant dividend lands in r9
        int yr = Operand(y, kSecond);
        put<"\tdivw\t%i,%i,%i\t\t">(r, xr, yr);
        put<"\n">();
    }
    zukPPCStoreSpill(n);
}

void Mod(Node n) {
    Node x = n->x, y = n->y;
    int r = zukPPCGetReg(n, kResult);
    if (IsConst(x) && IsConst(y)) {
        zukPPCLoadConst(r, Folded(zukMod, x->val, y->val));
        zukPPCStoreSpill(n);
        return;
    }
    if (o3) {
        ModO3(n);
        return;
    }
    if (IsConst(y)) zukPPCLoadConst(3, y->val);
    else MoveUnlessSame(3, Operand(y, kFirst));
    if (IsConst(x)) zukPPCLoadConst(4, x->val);
    else MoveUnlessSame(4, Operand(x, kFirst));
    put<"\tbl\t__mod\t# calculate mod\n">();
    MoveUnlessSame(r, 3);
    zukPPCStoreSpill(n);
    mod_used++;
}

void Shift(Node n, std::string_view mnemonic) {
    Node x = n->x, y = n->y;
    int r = zukPPCGetReg(n, kResult);
    if (o3 && IsConst(y) && !IsConst(x)) {
        ShiftO3(n);
        return;
    }
    if (IsConst(x) && IsConst(y)) {
        zukPPCLoadConst(r, Folded(n->op, x->val, y->val));
    } else if (IsConst(x)) {
        zukPPCLoadConst(13, x->val);
        int yr = Operand(y, kSecond);
        put<"\t%s\t%i,%i,%i\t\t">(mnemonic, r, 13, yr);
        put<"\n">();
    } else {
        int s;
        if (IsConst(y)) {
            zukPPCLoadConst(13, y->val);
            s = 13;
        } else {
            s = Operand(y, kSecond);
        }
        int xr = Operand(x, kFirst);
        put<"\t%s\t%i,%i,%i\t\t">(mnemonic, r, xr, s);
        put<"\n">();
    }
    zukPPCStoreSpill(n);
}

void Move(Node n) {
    Node x = n->x, y = n->y;
    int r = zukPPCGetReg(y, kResult);
    if (x && x->mode == CSGPtr && x->current) {
        AddressOfVar(r, x->current);
        zukPPCStoreSpill(y);
        return;
    }
    if (IsConst(x)) {
        zukPPCLoadConst(r, x->val);
        zukPPCStoreSpill(y);
        return;
    }
    if (x && x->reg == y->reg) return;
    int xr = Operand(x, kFirst);
    put<"\tmr\t%i,%i\t\t">(r, xr);
    put<"\n">();
    zukPPCStoreSpill(y);
}

void Param(Node n) {
    Node x = n->x;
    int t;
    if (param_num > 4) {
        t = 13;
        put<"\taddi\t1,1,-%i\t\t# Allocate space on stack\n">(4);
        pushed_bytes += 4;
    } else {
        t = param_num + 3;
    }
    if (IsConst(x)) {
        zukPPCLoadConst(t, x->val);
        put<"# load %i into parameter %i">(t, x->val);
        put<"\n">();
    } else if (IsAggregateVar(x)) {
        AddressOfVar(t, x);  // an array or struct passes its address
    } else {
        int g = Operand(x, kFirst);
        if (g != t) {
            put<"\tmr\t%i,%i\t# load r%i into parameter %i">(t, g, g, param_num);
            put<"\n">();
        }
    }
    if (param_num > 4) put<"\tstw\t%i,%i(%i)\n">(13, 0, 1);
    param_num++;
}

void Call(Node n) {
    put<"\tbl\t">();
    zukPPCPrintReg(n->x);
    put<"\n">();
    // Only words actually pushed (arguments 6 and up) are given back.
    if (param_num > 5) StackAdjust(false, 4 * (param_num - 5), "\t\t# Free space on stack\n");
    pushed_bytes = 0;
    if (n->reg >= 0 && zukPPCGetReg(n, kResult) != 3) {
        put<"\tmr\t%i,3\t\t">(zukPPCGetReg(n, kResult));
        put<"# Copy in result from function\n">();
    }
    if (n->reg >= 0) zukPPCStoreSpill(n);
    param_num = 0;
}

void EarlyReturn(Node n) {
    Node x = n->x;
    if (x) {
        if (IsConst(x)) zukPPCLoadConst(3, x->val);
        else MoveUnlessSame(3, Operand(x, kFirst));
    }
    if (before_frame)
        put<"\tblr\t\t\t# Early return before the frame\n">();
    else if (o3_frame && o3_save_area == 0 && stack_local_size == 0 && spill_regs == 0)
        put<"\tblr\t\t\t# Early return (no frame)\n">();
    else
        put<"\tb\t__%s_end\t# Early return\n">(current_fname.c_str());
}

// Gives back the stack taken for local arrays and spill slots, as both
// epilogues do before restoring registers.
void FreeLocalsAndSpills() {
    if (stack_local_size != 0) {
        char tail[96];
        snprintf(tail, sizeof tail, "\t\t# Restoring %i bytes used by local vars\n",
                 stack_local_size);
        StackAdjust(false, stack_local_size, tail);
        stack_local_size = 0;
    }
    if (spill_regs != 0) {
        char tail[64];
        snprintf(tail, sizeof tail, "\t\t# Free %i reg spill\n", spill_regs);
        StackAdjust(false, 4 * spill_regs, tail);
        spill_regs = 0;
    }
}

// The lines that store (or load) r16..r30 in the save area, the same in
// every procedure below -O3: made once.
std::string_view SavedRegisterLines(bool load) {
    static Text lines[2];
    Text &t = lines[load];
    if (t.size() == 0) {
        int offset = 4;
        for (int reg = 0; reg < 32; reg++) {
            if (!(kUsedRegMask & (1u << reg))) continue;
            t.Put<"\t%s\t%i,%i(1)\t\t#\n">(load ? "lwz" : "stw", reg, offset);
            offset += 4;
        }
    }
    return t.View();
}

void ReturnO3();

void Return() {
    DropBranchTo("__BB", current_proc, "_end");
    if (o3_frame) {
        ReturnO3();
        return;
    }
    put<"\n">();
    put<"__%s_end:\n">(current_fname.c_str());
    FreeLocalsAndSpills();
    put<"\tlwz\t13,0(1)\t\t# Restore link register from stack\n">();
    put<"\tmtlr\t13\t\t# Move r13 into link register\n">();
    put<"\t# Restore regs we use\n">();
    text.Add(SavedRegisterLines(true));
    put<"\taddi\t1,1,%i\t\t# Restore stack\n">(kSaveArea);
    put<"\tblr\n\n">();
}

void ProgramEnd() {
    // Reaching the end of main without a return gives status 0, as in C;
    // a return branches to the label below with its value in r3.
    if (!o3 || !EndsInJump()) put<"\tli\t3,0\t\t# the end of main returns 0\n">();
    DropBranchTo("__BB", current_proc, "_end");
    put<"__%s_end:\n">(current_fname.c_str());
    put<"\n\t#================================\n">();
    put<"\t# Exit\n">();
    put<"\t#================================\n\n">();
    put<"\tli\t0,1\t\t# put the exit syscall number (1) in reg 0\n">();
    put<"\tsc\t\t\t# and exit\n">();
}

void Instruction(Node n) {
    int op = n->op;
    // Only its value is its effect, and nothing holds the value.
    if (OpIsPure(op) && n->reg < 0) return;
    switch (op) {
    case zukNeg:
    case zukNot: {
        int xr = Operand(n->x, kFirst);
        put<"\t%s\t%i,%i\t\t">(op == zukNeg ? "neg" : "not",
            zukPPCGetReg(n, kResult), xr);
        put<"\n">();
        zukPPCStoreSpill(n);
        break;
    }
    case zukBoolnot: {
        int r = zukPPCGetReg(n, kResult);
        int xr = Operand(n->x, kFirst);
        put<"\tcmpwi\t7,%i,0\t\t# Check if int is zero\n">(xr);
        put<"\tmfcr\t%i\t\t# Copy condition registers\n">(r);
        put<"\trlwinm\t%i,%i,31,1\t#Shift and mask to see if result was 0\n">(r, r);
        zukPPCStoreSpill(n);
        break;
    }
    case zukAdd:
    case zukAdda:
        if (o3 && (LeaveToUpdateForm(n) || AddressO3(n))) break;
        if (n->x && n->x->mode == CSGPtr && n->x->current) AddressForm(n);
        else zukPPCarithmetic("add", "addi", n);
        break;
    case zukSub: zukPPCarithmetic("subf", "subi", n); break;
    case zukMul: zukPPCarithmetic("mullw", "mulli", n); break;
    case zukAnd: zukPPCarithmetic("and", "andi.", n); break;
    case zukOr: zukPPCarithmetic("or", "ori", n); break;
    case zukXor: zukPPCarithmetic("xor", "xori", n); break;
    case zukDiv: Div(n); break;
    case zukMod: Mod(n); break;
    case zukLshift: Shift(n, "slw"); break;
    case zukRshift: Shift(n, "sraw"); break;
    case zukLoad: {
        if (o3) {
            LoadO3(n);
            break;
        }
        int xr = Operand(n->x, kFirst);
        put<"%s">(SizedOp("\tlbz", "\tlhz", "\tlwz", n->target_size));
        put<"\t%i,0(%i)\n">(zukPPCGetReg(n, kResult), xr);
        zukPPCStoreSpill(n);
        break;
    }
    case zukStore:
        if (!n->x) break;  // a value-less marker store
        if (o3) {
            StoreO3(n);
        } else if (IsConst(n->x)) {
            zukPPCLoadConst(13, n->x->val);
            int yr = Operand(n->y, kFirst);
            put<"%s">(SizedOp("\tstb", "\tsth", "\tstw", n->target_size));
            put<"\t13,0(%i)\n">(yr);
        } else {
            int xr = Operand(n->x, kFirst);
            int yr = Operand(n->y, kSecond);
            put<"%s">(SizedOp("\tstb", "\tsth", "\tstw", n->target_size));
            put<"\t%i,0(%i)\n">(xr, yr);
        }
        break;
    case zukMove:
        if (!n->y || n->y->reg < 0) break;  // nothing holds the copy
        Move(n);
        break;
    case zukParam: Param(n); break;
    case zukBsr: Call(n); break;
    case zukEarlyRet: EarlyReturn(n); break;
    case zukRet: Return(); break;
    case zukBeq: case zukBneq: case zukBlt: case zukBle: case zukBgt:
    case zukBge:
        zukPPCbranch(n);
        break;
    case zukCount: CountedLoopEntry(n); break;
    case zukBdnz:
        // Only the loop layout's test at the bottom counts right.
        if (n != rotated_branch) Fail("A counted loop's test is not below its body");
        ConditionalBranch(zukBdnz, rotated_target);
        break;
    case zukBr:
        put<"\tb\t">();
        zukPPCPrintReg(n->x);
        put<"\n">();
        break;
    case zukRead:
        put<"\tbl\tread_long\t# Read int from stdin\n">();
        if (n->reg >= 0) {
            MoveUnlessSame(zukPPCGetReg(n, kResult), 3);
            zukPPCStoreSpill(n);
        }
        readlong_used++;
        break;
    case zukWrite:
        if (IsConst(n->x)) zukPPCLoadConst(3, n->x->val);
        else MoveUnlessSame(3, Operand(n->x, kFirst));
        put<"\tbl\twrite_long\t# Print to stdout\n">();
        writelong_used++;
        break;
    case zukWrl:
        put<"\tbl\twrite_line\t# Write lf to stdout\n">();
        writeline_used++;
        break;
    case zukHCF: ProgramEnd(); break;
    default: put<"\tEIEIO\n">(); break;
    }
    // Calls, and the parameter words built in r13, leave r13 unknown; so
    // does the remainder's routine (the -O3 remainder is inline and keeps
    // its divisor there).
    switch (op) {
    case zukParam: case zukBsr: case zukRead: case zukWrite: case zukWrl:
    case zukEarlyRet: case zukRet: case zukHCF:
        Forget13();
        break;
    case zukMod:
        if (!o3) Forget13();
        break;
    default: break;
    }
}

// --- Procedures ---------------------------------------------------------

void ProgramStart() {
    put<".align 2\n">();
    put<".globl _start\n">();
    put<"_start:\n\n">();
    put<"\tlis\t14,__bss_begin@ha\t\t# Load BSS into r14\n">();
    put<"\taddi\t14,14,__bss_begin@l\n">();
    param_num = 0;
}

const char *ParamName(Node p) { return p->master ? p->master->name : p->name; }

// Stores the parameters that live in spill slots, once the slots exist:
// the words the caller pushed lie above the save area, the spill slots
// and the locals.
void SpilledParameters(const std::vector<Node> &params) {
    int num_params = (int)params.size();
    int frame = kSaveArea + 4 * spill_regs + stack_local_size;
    for (int p = 0; p < num_params; p++) {
        Node param = params[p];
        if (param->reg < reg_count) continue;
        char tail[64];
        snprintf(tail, sizeof tail, "\t# %s\n", ParamName(param));
        if (p <= 4) {
            MemAccess("stw", p + 3, 1, SpillOffset(param), 12, tail);
        } else {
            MemAccess("lwz", 8, 1, 4 * (num_params - p - 1) + frame, 12, tail);
            zukPPCStoreSpill(param);
        }
    }
}

// Copies the initial bytes of the local array V from its data label into
// its place in the frame: r9 walks the source, r10 the frame, r8 carries
// the words.  Nothing is live here except the parameters, which are in
// their registers and slots by now.
void CopyInitialBytes(Node v) {
    int size = InitialisedFootprint(v);
    put<"	# Copy the %i initial bytes of %s into the frame\n">(size, v->name);
    std::string label = DataLabel(v, false);
    put<"\tlis\t9,%s@ha\n\taddi\t9,9,%s@l\n">(label.c_str(), label.c_str());
    if (FitsSigned16(v->symbol->bss_offset)) {
        put<"	addi	10,1,%i\n">(v->symbol->bss_offset);
    } else {
        zukPPCLoadConst(13, v->symbol->bss_offset);
        put<"	add	10,1,13\n">();
    }
    int words = size / 4, tail_at;
    if (words <= 4) {
        for (int k = 0; k < words; k++) {
            put<"	lwz	8,%i(9)\n">(4 * k);
            put<"	stw	8,%i(10)\n">(4 * k);
        }
        tail_at = 4 * words;
    } else {
        // A counted loop; the pointers stop at the last word copied.
        zukPPCLoadConst(13, words);
        put<"	mtctr	13\n">();
        put<"	addi	9,9,-4\n">();
        put<"	addi	10,10,-4\n">();
        put<"1:	lwzu	8,4(9)\n">();
        put<"	stwu	8,4(10)\n">();
        put<"	bdnz	1b\n">();
        tail_at = 4;
    }
    for (int k = 0; k < size % 4; k++) {
        put<"	lbz	8,%i(9)\n">(tail_at + k);
        put<"	stb	8,%i(10)\n">(tail_at + k);
    }
}

// --- Frames at -O3 -------------------------------------------------------

// The save area: the link register at 0 when the procedure calls, then
// the callee-saved registers it writes, in increasing order.
void SaveAreaO3(Block b, const std::vector<Node> &params) {
    for (size_t p = 0; p < params.size(); p++)
        put<"# Parameter %i = %s\n">((int)p, ParamName(params[p]));
    stack_local_size = 0;  // each procedure's locals start at its own frame
    o3_saved = zukO3SavedRegisters(b);
    o3_link = procedure_calls;  // found by ClassifyAddresses(b)
    o3_save_area = (o3_link ? 4 : 0) + 4 * __builtin_popcount(o3_saved);
    if (o3_save_area == 0) return;
    put<"\taddi\t1,1,-%i\t\t# Allocate space on stack\n">(o3_save_area);
    if (o3_link) {
        put<"\tmflr\t0\t\t# Move link register into r0\n">();
        put<"\tstw\t0,0(1)\t\t# Store link register onto stack\n">();
    }
    int offset = o3_link ? 4 : 0;
    for (int reg = 0; reg < 32; reg++) {
        if (!(o3_saved & (1u << reg))) continue;
        put<"\tstw\t%i,%i(1)\t\t#\n">(reg, offset);
        offset += 4;
    }
}

// Moves registers as if all at once: a move waits while another still
// reads its destination; a cycle is broken through r0.
void ParallelMoves(std::vector<std::pair<int, int>> moves) {  // (dest, src)
    while (!moves.empty()) {
        size_t ready = moves.size();
        for (size_t i = 0; i < moves.size() && ready == moves.size(); i++) {
            bool read = false;
            for (size_t j = 0; j < moves.size(); j++)
                if (j != i && moves[j].second == moves[i].first) read = true;
            if (!read) ready = i;
        }
        if (ready == moves.size()) {
            int d = moves[0].first;
            zukPPCMoveReg(0, d);
            for (auto &m : moves)
                if (m.second == d) m.second = 0;
            ready = 0;
        }
        zukPPCMoveReg(moves[ready].first, moves[ready].second);
        moves.erase(moves.begin() + ready);
    }
}

// Parameters into their places once the whole frame exists: spilled ones
// from r3..r7 first, then the register moves, then the words the caller
// pushed, which lie above the frame.
void ParametersO3(const std::vector<Node> &params) {
    int num_params = (int)params.size();
    int frame = o3_save_area + 4 * spill_regs + stack_local_size;
    put<"\t\t# Move %i params into proper registers\n">(num_params);
    std::vector<std::pair<int, int>> moves;
    for (int p = 0; p < num_params && p <= 4; p++) {
        Node param = params[p];
        if (param->reg < 0) continue;
        if (param->reg >= reg_count)
            MemAccess("stw", p + 3, 1, SpillOffset(param), 12, "\n");
        else if (param->reg != p + 3)
            moves.push_back({param->reg, p + 3});
    }
    ParallelMoves(moves);
    for (int p = 5; p < num_params; p++) {
        Node param = params[p];
        if (param->reg < 0) continue;
        char tail[64];
        snprintf(tail, sizeof tail, "\t# %s\n", ParamName(param));
        int at = 4 * (num_params - p - 1) + frame;
        MemAccess("lwz", zukPPCGetReg(param, kResult), 1, at, 12, tail);
        zukPPCStoreSpill(param);
    }
    put<"\n">();
    param_num = 0;
}

void ReturnO3() {
    put<"\n">();
    put<"__%s_end:\n">(current_fname.c_str());
    FreeLocalsAndSpills();
    if (o3_link) {
        put<"\tlwz\t0,0(1)\t\t# Restore link register from stack\n">();
        put<"\tmtlr\t0\t\t# Move r0 into link register\n">();
    }
    int offset = o3_link ? 4 : 0;
    for (int reg = 0; reg < 32; reg++) {
        if (!(o3_saved & (1u << reg))) continue;
        put<"\tlwz\t%i,%i(1)\t\t#\n">(reg, offset);
        offset += 4;
    }
    if (o3_save_area) put<"\taddi\t1,1,%i\t\t# Restore stack\n">(o3_save_area);
    put<"\tblr\n\n">();
}

// Shrink-wrapping of the simple case at -O3: a procedure that starts with
// tests like `if (p < q) { return r; }` (parameters and constants only,
// and the returned value perhaps one operation on them: `return q + 1;`)
// runs them and their returns before its frame exists, on the registers
// the arguments arrive in; the frame is set up at the start of the block
// the last test branches to, which nothing else reaches.
bool Emits(Node n) {
    if (n->deleted) return false;
    if (OpIsPure(n->op)) return n->reg >= 0;
    if (n->op == zukMove) return n->y && n->y->reg >= 0;
    if (n->op == zukStore) return n->x != nullptr;
    return true;
}

// The only instruction block b writes, or null.
Node OnlyInstruction(Block b) {
    Node only = nullptr;
    for (Node n = b->first; n; n = n->next) {
        if (Emits(n)) {
            if (only) return nullptr;
            only = n;
        }
        if (n == b->last) break;
    }
    return only;
}

// Where parameter n arrives (r3..r7), or 0 when it is not one of those.
int ArrivalRegister(Node n, const std::vector<Node> &params) {
    for (size_t p = 0; p < params.size() && p <= 4; p++)
        if (params[p] == n) return n->reg >= 0 ? 3 + (int)p : 0;
    return 0;
}

Block LoopTest(Block h);

// Whether block `exit` only returns a constant or an arriving parameter,
// or computes the value it returns by one arithmetic instruction on those
// into a volatile register (ahead of the frame no callee-saved register
// may be written).
template <typename Usable>
bool ReturnOnArrivals(Block exit, const Usable &usable) {
    Node code[3];
    int count = 0;
    for (Node n = exit->first; n; n = n->next) {
        if (Emits(n)) {
            if (count == 2) return false;
            code[count++] = n;
        }
        if (n == exit->last) break;
    }
    Node ret = count ? code[count - 1] : nullptr;
    if (!ret || ret->op != zukEarlyRet) return false;
    if (count == 1) return !ret->x || usable(ret->x);
    Node v = code[0];
    bool volatile_reg = (v->reg >= 3 && v->reg <= 8) || v->reg == 11;
    return ret->x == v && OpIsArith(v->op) && volatile_reg && usable(v->x) &&
           (OpOperands(v->op) < 2 || usable(v->y));
}

// The block a live branch n goes to, or null.
Block BranchGoesTo(Node n) {
    if (n->deleted) return nullptr;
    if (n->op == zukBr) return n->x ? n->x->jump_target : nullptr;
    return OpIsCondBranch(n->op) ? n->jump_target : nullptr;
}

// How many live branches of procedure `proc` go to `target`.  They are
// counted in one walk the first time a procedure asks, so that a chain of
// early exits costs one walk of the procedure, not one for each test.
std::unordered_map<Block, int> branches_into;
Block branches_counted;  // the procedure they were counted for

int BranchesInto(Block target, Block proc) {
    if (branches_counted != proc) {
        branches_into.clear();
        for (Block c = proc; c && (c == proc || c->kind != blockProc); c = c->link)
            for (Node n = c->first; n; n = n->next) {
                if (Block t = BranchGoesTo(n)) branches_into[t]++;
                if (n == c->last) break;
            }
        branches_counted = proc;
    }
    auto found = branches_into.find(target);
    return found == branches_into.end() ? 0 : found->second;
}

// When block b (reached only from above) is one such test followed by
// its return, the block after the return; else null.
Block EarlyExitAfter(Block b, Block proc, const std::vector<Node> &params) {
    Block exit = b->link, rest = exit ? exit->link : nullptr;
    if (!rest || exit->kind == blockProc || rest->kind == blockProc ||
        rest->kind == blockWhileHead || LoopTest(b) || LoopTest(rest))
        return nullptr;
    Node test = OnlyInstruction(b);
    if (!test || test->op < zukBeq || test->op > zukBge || test->jump_target != rest)
        return nullptr;
    auto usable = [&](Node v) { return IsConst(v) || ArrivalRegister(v, params); };
    if (!ArrivalRegister(test->x, params) || !usable(test->y)) return nullptr;
    if (!ReturnOnArrivals(exit, usable)) return nullptr;
    // Nothing but the test may branch to the return or to what follows it.
    if (BranchesInto(rest, proc) != 1 || BranchesInto(exit, proc) != 0) return nullptr;
    return rest;
}

bool EarlyExitBeforeFrame(Block b) {
    auto found = params_of.find(b);
    if (found == params_of.end()) return false;
    Block at = b;
    while (Block rest = EarlyExitAfter(at, b, found->second)) at = rest;
    if (at == b) return false;
    frame_at = at;
    frame_of = b;
    before_frame = true;
    return true;
}

// m is the instruction after the one being written; its record was asked
// for one instruction earlier.
void LookAhead(Node m) {
    if (m->x) FetchRecord(m->x);
    if (m->y) FetchRecord(m->y);
    if (m->next) FetchRecord(m->next);
}

// The block's instructions; ahead of the frame the parameters are still
// where they arrived.
void BlockInstructions(Block b) {
    std::vector<std::pair<Node, int>> saved;
    if (before_frame) {
        const std::vector<Node> &params = params_of[frame_of];
        for (size_t p = 0; p < params.size() && p <= 4; p++)
            if (params[p]->reg >= 0) {
                saved.push_back({params[p], params[p]->reg});
                params[p]->reg = 3 + (int)p;
            }
    }
    if (b->first) FetchRecord(b->first);
    for (Node n = b->first; n; n = n->next) {
        FetchAhead(n);
        if (n != b->last && n->next) LookAhead(n->next);
        if (!n->deleted) {
            NotePlace(nullptr, n);
            Instruction(n);
        }
        if (n == b->last) break;
    }
    NotePlace(nullptr, nullptr);  // jumps between blocks belong to none
    for (auto &[param, reg] : saved) param->reg = reg;
}

void FrameSetup(Block b);

void ProcedureHeader(Block b) {
    Node proc = b->vars;
    const char *name = proc ? proc->name : "";
    if (b->prototype) {
        put<".globl %s%s\n">(AsmPrefix(name), name);
        return;
    }
    put<"\n%s%s:\n\n">(AsmPrefix(name), name);
    if (strncmp(name, "main", 5) == 0) put<".globl %s\n">(name);
    o3_frame = optimize_level >= 3 && !b->entry;
    if (o3_frame && EarlyExitBeforeFrame(b)) return;  // the frame comes later
    FrameSetup(b);
}

// Everything of a procedure's header after its label: the frame, the
// spill slots and locals, the parameters in their places.
void FrameSetup(Block b) {
    static const std::vector<Node> kNone;
    auto found = params_of.find(b);
    const std::vector<Node> &params = found == params_of.end() ? kNone : found->second;
    int num_params = (int)params.size();

    if (b->entry) {
        ProgramStart();
    } else if (o3_frame) {
        SaveAreaO3(b, params);
    } else {
        for (int p = 0; p < num_params; p++)
            put<"# Parameter %i = %s\n">(p, ParamName(params[p]));
        put<"\taddi\t1,1,-%i\t\t# Allocate space on stack\n">(kSaveArea);
        put<"\tmflr\t13\t\t# Move link register into r13\n">();
        put<"\tstw\t13,0(1)\t\t# Store link register onto stack\n\n">();
        put<"\t# Backup regs we use\n">();
        text.Add(SavedRegisterLines(false));
        put<"\t\t# Move %i params into proper registers\n">(num_params);
        // Parameters kept in spill slots are stored once the slots exist,
        // below; the others go to their registers now.
        for (int p = 0; p < num_params; p++) {
            Node param = params[p];
            int r = zukPPCGetReg(param, kResult);
            if (r == -1 || param->reg >= reg_count) continue;
            if (p <= 4) {
                put<"\tmr\t%i,%i\t# %s\n">(r, p + 3, ParamName(param));
            } else {
                char tail[64];
                snprintf(tail, sizeof tail, "\t# %s\n", ParamName(param));
                MemAccess("lwz", r, 1, 4 * (num_params - p - 1) + kSaveArea, 12, tail);
            }
        }
        put<"\n">();
        param_num = 0;
    }
    pushed_bytes = 0;

    current_proc = b->num;
    current_fname = "BB" + std::to_string(b->num);
    put<"# Registers used by this proc: %i, Regs available: %i\n">(b->regs_used,
        reg_count);
    if (optimize_level >= 3 && b->regs_used <= reg_count) {
        spill_regs = 0;
    } else if (b->regs_used >= reg_count) {
        spill_regs = b->regs_used - reg_count;
        char tail[64];
        snprintf(tail, sizeof tail, "\t\t# Allocate room for %i reg spill\n", spill_regs);
        StackAdjust(true, 4 * spill_regs, tail);
    } else {
        spill_regs = 0;
    }
    put<"# Scanning for vars in level %i\n">(b->level);
    auto locals = aggregates_of_level.find(b->level);
    if (locals != aggregates_of_level.end()) {
        for (Node v : locals->second) {
            put<"# Found %s Size %i\n">(v->name, v->type->size);
            v->symbol->bss_offset = stack_local_size;
            long long size = IsInitialisedLocal(v) ? InitialisedFootprint(v)
                                                   : v->type->size;
            // Frame offsets are 32-bit: refuse a frame they cannot span.
            if (stack_local_size + size + 4LL * spill_regs + kSaveArea +
                    (o3_frame ? o3_save_area : 0) > 0x7fffffffLL) {
                WriteOut();  // the procedures before this one stay in the file
                error_leaves = kLeavesAll;
                zukError("Local arrays and structs of a procedure need more than 2 GB");
            }
            stack_local_size += static_cast<int>(size);
        }
    }
    if (stack_local_size != 0) {
        char tail[96];
        snprintf(tail, sizeof tail, "\t\t# Allocate %i bytes on stack for local vars\n",
                 stack_local_size);
        StackAdjust(true, stack_local_size, tail);
    }

    if (!b->entry && !o3_frame) SpilledParameters(params);
    if (locals != aggregates_of_level.end())
        for (Node v : locals->second)
            if (IsInitialisedLocal(v)) CopyInitialBytes(v);
    // At -O3 parameters may live in r8, which the copies above use.
    if (o3_frame) ParametersO3(params);
}

std::string_view KindName(int kind) {
    switch (kind) {
    case blockDefault: return "Default!";
    case blockIf: return "If!";
    case blockThen: return "Then!";
    case blockElse: return "Else!";
    case blockIfJoin: return "If Join!";
    case blockWhileHead: return "WhileHead!";
    case blockWhileBody: return "WhileBody!";
    case blockWhileJoin: return "WhileJoin!";
    case blockProc: return "BlockProc!";
    case blockReturnProc: return "ReturnFromProc!";
    default: return "Unknown!";
    }
}

Node LastLive(Block b) {
    for (Node n = b->last; n; n = n->prev) {
        if (!n->deleted) return n;
        if (n == b->first) break;
    }
    return nullptr;
}

// A loop whose test moves below its body: blocks head .. test (the test
// ends in the branch out of the loop, to exit) are written just before
// exit, and the loop is entered by a branch to the head.  Each iteration
// then runs one conditional branch and no unconditional one.
struct RotatedLoop {
    Block head, test, exit;
};
std::vector<RotatedLoop> rotated_loops;

// The block ending the test of the loop headed by h (a few blocks when the
// condition calls), or null when the loop keeps its layout.
Block LoopTest(Block h) {
    if (!o3 || h->kind != blockWhileHead) return nullptr;
    Block b = h;
    for (int k = 0; k < 8 && b; k++, b = b->link) {
        if (k > 0 && b->kind == blockProc) return nullptr;
        Node last = LastLive(b);
        if (!last) continue;
        if (OpIsCondBranch(last->op)) {
            if (IsConst(last->x) && IsConst(last->y)) return nullptr;
            Block body = b->link;
            if (!last->jump_target || !body || body->kind == blockProc ||
                last->jump_target == body)
                return nullptr;
            return b;
        }
        if (last->op == zukBr || last->op == zukRet || last->op == zukEarlyRet ||
            last->op == zukHCF)
            return nullptr;
    }
    return nullptr;
}

void BlockHeader(Block b) {
    DropBranchTo("BB", b->num, "");
    put<"# *** block %i">(b->num);
    static constexpr std::string_view captions[] = {"  fail ", "  branch ", "  rdom ",
                                                    "  dsc ",  "  next ",   "  link "};
    Block targets[] = {b->fail, b->branch, b->rdom, b->dsc, b->next, b->link};
    for (int i = 0; i < 6; i++) {
        if (targets[i]) put<"%s%i">(captions[i], targets[i]->num);
        else if (i == 5 && !out_file) {
            // Written a procedure at a time, the last block does not know
            // yet whether a block follows it: its number goes in here later.
            put<"%s">(captions[i]);
            link_pending = text.size();
        } else {
            put<"%s-">(captions[i]);
        }
    }
    put<"  Type: %s\n">(KindName(b->kind));
    put<"BB%i:\n">(b->num);
    Forget13();  // a label: reached from elsewhere too
}

// Writes text for `.asciz`: the bytes stay exactly the stored ones.
void EscapedText(const char *s) {
    for (const unsigned char *p = (const unsigned char *)s; *p; p++) {
        if (*p == '\\' || *p == '"') {
            text.Add('\\');
            text.Add(static_cast<char>(*p));
        } else if (*p < 0x20 || *p >= 0x7F) {
            const char octal[] = {'\\', static_cast<char>('0' + (*p >> 6)),
                                  static_cast<char>('0' + (*p >> 3 & 7)),
                                  static_cast<char>('0' + (*p & 7))};
            text.Add(octal, sizeof octal);
        } else {
            text.Add(static_cast<char>(*p));
        }
    }
}

void InitialisedData(Node v) {
    int size = v->type ? v->type->size : 4;
    if (HasTextData(v)) {
        if (!v->type || v->type->form != CSGArray) return;  // no storage
        const char *s = (const char *)v->symbol->initial_data;
        if (v->lev == 0) put<"%s%s: .asciz \"">(AsmPrefix(v->name), v->name);
        else put<"_l%i_%s: .asciz \"">(v->lev, v->name);
        EscapedText(s);
        put<"\"\n">();
        long used = (long)strlen(s) + 1;
        if (size > used) put<"\t.zero %i\n">((int)(size - used));
        return;
    }
    int value;
    memcpy(&value, v->symbol->initial_data, sizeof value);
    bool scalar = v->type && !IsAggregate(v->type);
    if (scalar && size == 1) {
        put<"%s%s: .byte %i\n">(AsmPrefix(v->name), v->name, value & 0xFF);
    } else if (scalar && size == 2) {
        put<"%s%s: .short %i\n">(AsmPrefix(v->name), v->name, (int)(short)value);
    } else {
        put<"%s%s: .int %i\n">(AsmPrefix(v->name), v->name, value);
        if (size > 4) put<"\t.zero %i\n">(size - 4);
    }
}

// The header of a block names six other blocks, which are seldom close
// to it: the records that the next block's header and first instruction
// read are asked for while this block is written, and the next block's
// successor in the layout, whose record its own request reads.
void FetchNextBlock(Block b) {
    Block c = b->link;
    if (!c) return;
    if (c->link) Fetch(c->link);
    for (Block t : {c->fail, c->branch, c->rdom, c->dsc, c->next})
        if (t) Fetch(&t->num);
    if (c->first) FetchRecord(c->first);
}

void WriteBlock(Block b) {
    FetchNextBlock(b);
    NotePlace(b, nullptr);
    BlockHeader(b);
    if (b->kind == blockProc) ProcedureHeader(b);
    if (b == frame_at) {
        before_frame = false;
        FrameSetup(frame_of);
        frame_at = nullptr;
    }
    Forget13();
    BlockInstructions(b);
}

// Writes the test of the innermost rotated loop before `next` (null at the
// end of its procedure): its branch goes back to the body while the
// condition holds, else falls through to the exit.
void RotatedTest(Block next) {
    RotatedLoop loop = rotated_loops.back();
    rotated_loops.pop_back();
    if (!EndsInJump()) put<"\tb\tBB%i\n">(loop.exit->num);  // the body fell through to the exit
    for (Block c = loop.head;; c = c->link) {
        if (c == loop.test) {
            rotated_branch = LastLive(c);
            rotated_target = c->link;
        }
        WriteBlock(c);
        if (c == loop.test) break;
    }
    rotated_branch = nullptr;
    if (next != loop.exit) put<"\tb\tBB%i\n">(loop.exit->num);
}

}  // namespace

void (*zukAsmPlaceHook)(BlockDesc *block, NodeDesc *instr, long offset);

int zukPPCColourRegister(int colour) {
    return colour >= 0 && colour < reg_count ? reg_table[colour] : -1;
}

// --- Code library -------------------------------------------------------

void zukPPCWriteLong(FILE *fff) {
    static const char *const lines[] = {
        "\n\t#===================\n",
        "\t# write_long        \n",
        "\t#===================\n",
        "\t# Writes a signed integer to stdout\n\n",
        "write_long:\n",
        "\taddi\t1,1,-16\t\t# Allocate space on stack\n",
        "\tmr\t4,1\t\t# Copy stack pointer to r4\n",
        "\tmr\t8,3\t\t# Copy value we are printing to r8\n",
        "\tli\t10,10\t\t# load 10 into r10\n",
        "\tli\t5,1\t\t# load the count variable\n",
        "\tcmpwi\t3,0\t\t# Is the value we are dividing <0 ?\n",
        "\tbge\tdiv_by_10\t# If not skip ahead\n",
        "\tneg\t3,3\t\t# If negative we want to print the 2s complement\n",
        "div_by_10:\n",
        "\tdivw\t6,3,10\t\t# divide r3 by 10 and put result into r6\n",
        "\tmullw\t7,6,10\t\t# find remainder.  1st q*dividend\n",
        "\tsubf\t7,7,3\t\t# then subtract from original = R\n",
        // -2147483648 stays negative after neg: its remainders are <= 0.
        "\tcmpwi\t7,0\t\t# Is the remainder <0 (only for -2147483648) ?\n",
        "\tbge\tdigit_ok\t# If not skip ahead\n",
        "\tneg\t7,7\t\t# The digit is the negated remainder\n",
        "digit_ok:\n",
        "\taddi\t7,7,0x30\t# convert remainder to ascii\n",
        "\tstbu\t7,-1(4)\t\t# Store to backwards buffer\n",
        "\tmr\t3,6\t\t# move Quotient as new dividend\n",
        "\taddi\t5,5,1\t\t# Update length info\n",
        "\tcmpwi\t6,0\t\t# was quotient zero?\n",
        "\tbne\tdiv_by_10\t# if not keep dividing\n",
        "\tcmpwi\t8,0\t\t# was the original negative?\n",
        "\tbge\twrite_out\t# if not skip ahead\n",
        "\taddi\t5,5,1\t\t# Adding an extra char\n",
        "\tli\t7,'-'\t\t# It's a minus sign\n",
        "\tstbu\t7,-1(4)\t\t# Store it with the rest\n",
        "write_out:\n",
        "\tli\t7,' '\t\t# Load a space into r7\n",
        "\tstbu\t7,-1(4)\t\t# Save space to end of our buffer\n",
        "\tli\t0,4\t\t# put write syscall(4) into r0\n",
        "\tli\t3,1\t\t# write to stdout(1)\n",
        "\tsc\t\t\t# syscall\n",
        "\taddi\t1,1,16\t\t# Restore stack\n",
        "\tblr\t\t\t# return from subroutine\n\n",
    };
    for (const char *line : lines) fputs(line, fff);
}

void zukPPCReadLong(FILE *fff) {
    static const char *const lines[] = {
        "\t#===================\n",
        "\t# read_long\n",
        "\t#===================\n",
        "\t# Reads a signed integer\n",
        "\t# Ends at a linefeed or at the end of input; skips other bytes\n\n",
        "read_long:\n",
        "\taddi\t1,1,-16\t\t# Allocate space on stack\n",
        "\tmr\t4,1\t\t# move buff pointer to stack\n",
        "\tli\t8,0\t\t# clear result\n",
        "\tli\t7,0\t\t# clear negative flag\n\n",
        "read_loop:\n",
        "\tstw\t4,4(1)\t# reg 4-8 Caller saved?\n",
        "\tstw\t8,8(1)\n",
        "\tstw\t7,12(1)\n",
        "\tli\t3,0\t\t# STDIN = 0\n",
        "\tli\t0,3\t\t# read syscall (3)\n",
        "\tli\t5,1\t\t# We want 1 char\n",
        "\tsc\t\t\t# call the syscall\n",
        "\tlwz\t7,12(1)\t# Restore syscall trashed regs\n",
        "\tlwz\t4,4(1)\n",
        "\tlwz\t8,8(1)\n",
        "\tbso\tread_done\t\t# a failed read ends the number\n",
        "\tcmpwi\t3,1\t\t# did we get a byte?\n",
        "\tbne\tread_done\t\t# if not, the input has ended\n",
        "\tlbz\t6,0(4)\t\t# load in byte we read\n\n",
        "\tcmpwi\t6,'\\n'\t\t# are we a linefeed?\n",
        "\tbeq\tread_done\t\t# if so, we are done\n\n",
        "check_minus:\n",
        "\tcmpwi\t6,'-'\t\t# are we \"minus\"\n",
        "\tbne\tnot_minus\t\t# if not we are a number\n",
        "\tli\t7,1\t\t# set negative flag\n",
        "\tb\tread_loop\n\n",
        "not_minus:\n",
        "\tcmpwi\t6,'0'\t\t# below the digits?\n",
        "\tblt\tread_loop\t\t# then skip the byte\n",
        "\tcmpwi\t6,'9'\t\t# above the digits?\n",
        "\tbgt\tread_loop\t\t# then skip the byte\n",
        "\tsubi\t6,6,0x30\t\t# convert from ASCII\n",
        "\tmulli\t8,8,10\t\t# multiply value by 10\n",
        "\tadd\t8,8,6\t\t# add in new digit\n",
        "\tb\tread_loop\n\n",
        "read_done:\n",
        "\tcmpwi\t7,1\t\t# are we negative\n",
        "\tbne\tread_result\t\t# if not move ahead\n",
        "\tneg\t8,8\t\t# negate our value\n\n",
        "read_result:\n",
        "\tmr\t3,8\t\t# move to return value\n",
        "\taddi\t1,1,16\t\t# restore stack\n",
        "\tblr\t\t\t# return\n\n",
    };
    for (const char *line : lines) fputs(line, fff);
}

void zukPPCWriteLine(FILE *fff) {
    static const char *const lines[] = {
        "\n\t#===================\n",
        "\t# write_line        \n",
        "\t#===================\n",
        "\t# Writes a linefeed to stdout\n\n",
        "write_line:\n",
        "\taddi\t1,1,-4\t\t# Allocate space on stack\n",
        "\tlis\t3,0x0a00\t# Move linefeed into r3\n",
        "\tstw\t3,0(1)\t\t# Store linefeed onto stack\n",
        "\tmr\t4,1\t\t# Point r4 to linefeed\n",
        "\tli\t0,4\t\t# put write syscall(4) into r0\n",
        "\tli\t3,1\t\t# put stdout into r3\n",
        "\tli\t5,1\t\t# print one character\n",
        "\tsc\t\t\t# Do syscall\n",
        "\taddi\t1,1,4\t\t# Restore stack\n",
        "\tblr\t\t\t# Return\n\n",
    };
    for (const char *line : lines) fputs(line, fff);
}

void zukPPCMod(FILE *fff) {
    static const char *const lines[] = {
        "\n\t#===================\n",
        "\t# zuk_mod        \n",
        "\t#===================\n",
        "__mod:\n",
        "\tdivw   13,4,3\n",
        "\tmullw  13,3,13\n",
        "\tsubf   3,13,4\n",
        "\tblr\t\t\t# Return\n\n",
    };
    for (const char *line : lines) fputs(line, fff);
}

// --- The file -----------------------------------------------------------

namespace {

// What the walk over the symbol list gathers for the data sections at the
// end, and where it stopped: a file written one procedure at a time walks
// the symbols each procedure added, before writing the procedure.
std::vector<Node> bss_globals, initialised;
int bss_offset;
Node symbols_walked;  // the last node walked, null before the first



void ResetFile() {
    text.clear();
    proc_start = 0;
    places.clear();
    cond_branches.clear();
    far_from_start = false;
    far_jump_line = std::string_view::npos;
    stack_local_size = 0;
    param_num = 0;
    pushed_bytes = 0;
    spill_regs = 0;
    writelong_used = readlong_used = writeline_used = mod_used = 0;
    o3 = optimize_level >= 3;
    r13_known = false;
    address_info.Clear();
    rotated_branch = nullptr;
    rotated_target = nullptr;
    update_address = nullptr;
    params_of.clear();
    aggregates_of_level.clear();

    reg_count = 0;
    if (optimize_level >= 3) {
        // Colours are register numbers; from kO3SpillBase up, spill slots.
        for (int r = 0; r < kO3SpillBase; r++) reg_table[reg_count++] = r;
    } else {
        for (int bit = 0; bit < 32; bit++)
            if (kRegMask & (1u << bit)) reg_table[reg_count++] = bit;
    }
    o3_frame = false;
    frame_at = nullptr;
    before_frame = false;
    branches_counted = nullptr;

    bss_globals.clear();
    initialised.clear();
    bss_offset = 0;
    symbols_walked = nullptr;
    error_leaves = kLeavesWritten;
    file_body.clear();
    procedure_ends.clear();
    rotated_loops.clear();
    link_pending = kNoLink;
}

// One walk over the symbol list (from where the last one stopped): offsets
// of the uninitialised globals, and the parameters and frame variables of
// every procedure.  The data sections at the end list the globals in this
// order again; they are kept here, since walking the whole list costs a
// cache miss per symbol.
void WalkSymbols() {
    LineSweep sweep;
    for (Node n = symbols_walked ? symbols_walked->next : globscope; n; n = n->next) {
        symbols_walked = n;
        sweep.Ahead(n);
        if (n->mode != CSGVar) continue;
        if (n->symbol->initial_data) initialised.push_back(n);
        else if (n->lev == 0 && n->type) bss_globals.push_back(n);
        if (n->symbol->parameter && n->block) params_of[n->block].push_back(n);
        if (n->lev == 0 && !n->symbol->initial_data && n->type) {
            n->symbol->bss_offset = bss_offset;
            put<"# bss offset of %s is %i\n">(n->name, bss_offset);
            // Offsets from __bss_begin are 32-bit: refuse data they cannot span.
            if (static_cast<long long>(bss_offset) + n->type->size > 0x7fffffffLL) {
                error_leaves = kLeavesNothing;
                zukError("Global variables need more than 2 GB");
            }
            bss_offset += n->type->size;
        }
        if (IsAggregate(n->type)) aggregates_of_level[n->lev].push_back(n);
    }
}

// Writes the procedures from block `first` on, each flushed when the next
// begins; the last one stays in the text.
void WriteProcedures(Block first) {
    for (Block b = first; b;) {
        if (b->kind == blockProc) {
            while (!rotated_loops.empty()) RotatedTest(nullptr);
            Flush();  // one procedure per buffer
            far_from_start = ManyBlocks(b);
        }
        if (o3 && (b == first || b->kind == blockProc)) ClassifyAddresses(b);
        while (!rotated_loops.empty() && rotated_loops.back().exit == b) RotatedTest(b);
        if (Block test = LoopTest(b)) {
            // A counted loop is entered at its body: the count before it
            // has made the entry test.
            if (!EndsInJump() && LastLive(test)->op != zukBdnz) put<"\tb\tBB%i\n">(b->num);
            rotated_loops.push_back({b, test, LastLive(test)->jump_target});
            b = test->link;
            continue;
        }
        WriteBlock(b);
        b = b->link;
    }
}

// The last procedure, then the code library and the data sections.
void WriteEnd(FILE *fff) {
    while (!rotated_loops.empty()) RotatedTest(nullptr);
    NotePlace(nullptr, nullptr);
    Flush();
    WriteOut();

    fputs("\n\t#===================\n", fff);
    fputs("\t# CODE LIBRARY        \n", fff);
    fputs("\t#===================\n", fff);
    if (writelong_used) zukPPCWriteLong(fff);
    if (readlong_used) zukPPCReadLong(fff);
    if (writeline_used) zukPPCWriteLine(fff);
    if (mod_used) zukPPCMod(fff);

    // Alignment 1 keeps every area where its offset says.
    put<"#.bss\n">();
    put<".lcomm __bss_begin,0\n">();
    for (Node n : bss_globals)
        put<".lcomm %s%s,%i,1\n">(AsmPrefix(n->name), n->name, n->type->size);

    put<".data\n">();
    for (Node n : initialised) InitialisedData(n);
    Flush();
    WriteOut();
}

// With no file, the lines of the symbol walks, which start the file.
Text file_head;

}  // namespace

void zukDumpPPC(FILE *fff) {
    ResetFile();
    out_file = fff;
    WalkSymbols();
    far_from_start = ManyBlocks(root_block);
    WriteProcedures(root_block);
    WriteEnd(fff);
}

void zukBeginPPCProcedures() {
    ResetFile();
    out_file = nullptr;
    file_head.clear();
}

void zukWritePPCSymbols() {
    // The procedures written so far leave the text, so that what the walk
    // adds to it is the head of the file alone.
    WriteOut();
    size_t before = text.size();
    WalkSymbols();
    file_head.Add(text.View().substr(before));
    text.Erase(before, text.size() - before);
}

// Completes the header of the last block written, with the block that
// follows it (null: none).
void FillPendingLink(Block next) {
    if (link_pending == kNoLink || link_pending < proc_start || link_pending > text.size()) {
        link_pending = kNoLink;  // the text went out with a failed check
        return;
    }
    Text &number = probe;
    number.clear();
    if (next) number.Put<"%i">(next->num);
    else number.Put<"-">();
    size_t at = link_pending;
    link_pending = kNoLink;
    text.Insert(at, number.View());
    // What the procedure noted behind that point moves with it.
    size_t shift = number.size(), in_proc = at - proc_start;
    for (CondBranch &c : cond_branches)
        if (c.at >= in_proc) c.at += shift;
    if (far_jump_line != std::string_view::npos && far_jump_line >= in_proc) far_jump_line += shift;
    if (far_branch_line >= in_proc) far_branch_line += shift;
}

void zukPPCSymbolsWalkedTo(Node last) { symbols_walked = last; }

void zukWritePPCProcedure(Block entry) {
    FillPendingLink(entry);
    WriteProcedures(entry);
}

void zukFinishPPCProcedures(FILE *fff) {
    FillPendingLink(nullptr);
    zukWritePPCSymbols();
    // The file as one walk would have written it: the head, where the
    // walk's lines come first, then the procedures.
    if (file_head.size()) fwrite(file_head.data(), 1, file_head.size(), fff);
    file_body.Write(fff, file_body.size);
    out_file = fff;
    WriteEnd(fff);
}

void zukLeavePPCProcedures(FILE *fff) {
    // What one walk writing the file would have left: its text goes out in
    // pieces of kWriteSize or more, each ending with a procedure, the first
    // piece starting with the head; a failed check writes everything
    // first.
    FillPendingLink(nullptr);
    WriteOut();
    size_t keep = 0;
    if (error_leaves == kLeavesAll) {
        keep = file_head.size() + file_body.size;
    } else if (error_leaves == kLeavesWritten) {
        for (size_t end : procedure_ends)
            if (file_head.size() + end - keep >= kWriteSize) keep = file_head.size() + end;
    }
    size_t from_head = std::min(keep, file_head.size());
    if (from_head) fwrite(file_head.data(), 1, from_head, fff);
    file_body.Write(fff, keep - from_head);
}
