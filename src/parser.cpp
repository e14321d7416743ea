// Recursive-descent parser.  There is no syntax tree: every construct is
// handed to the IR generator the moment it is recognised, and the SSA form
// (versions, phi records) is built on the way.
//
// Convention: every routine is entered with `sym` holding the first token of
// its construct and returns with `sym` holding the first token after it,
// unless its comment says that a ";" is left for the next statement.
#include "parser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "arena.h"
#include "globals.h"
#include "ir_generator.h"
#include "opcodes.h"
#include "phi_functions.h"
#include "scanner.h"

// ---------------------------------------------------------------------------
// Parser state

static int sym;                // the current token
static int base_level = 0;     // procedure headings seen so far
static int unique_string = 0;  // names string literals

// Deep nesting must end in a message, not in a stack overflow.
static const int kMaxNesting = 1000;
static int expr_nesting = 0;
static int stmt_nesting = 0;
static int decl_nesting = 0;

// Counts one level of a recursive declaration construct for its lifetime.
struct NestingLevel {
    explicit NestingLevel(const char *message) {
        if (++decl_nesting > kMaxNesting) zukError(message);
    }
    ~NestingLevel() { decl_nesting--; }
    NestingLevel(const NestingLevel &) = delete;
    NestingLevel &operator=(const NestingLevel &) = delete;
};

// The name just scanned, kept while the scanner reads on: a copy of all
// of zukId (which holds at most 31 characters and their end) in one move.
static void CopyId(char (&to)[32]) {
    memcpy(to, zukId, sizeof to);
    to[sizeof to - 1] = '\0';
}

// ---------------------------------------------------------------------------
// Names in the program's scope.
//
// A procedure's statements look the same few names up again and again,
// and the answer for a name at one level only changes when that name is
// declared, or when a declaration takes nodes off the list: the answers
// are remembered in a small table by name, which stays in the processor's
// caches.  Declaring a name forgets its entry; taking nodes off the list
// forgets them all (both go through Declare and Define below).

struct RememberedName {
    char name[32];
    int level;
    unsigned generation;  // valid while it equals names_generation
    Node node;
};

static RememberedName remembered_names[256];
static unsigned names_generation = 1;

static void ForgetNames() { names_generation++; }

// The entry for a name held as zukId holds it: its characters, then
// zeros up to 32 bytes.  Four words are hashed and two compared, with no
// walk over the characters.
static RememberedName &EntryFor(const char (&name)[32]) {
    uint64_t w[4];
    memcpy(w, name, sizeof w);
    uint64_t h = (w[0] + w[1] * 0xC2B2AE3D27D4EB4FULL + (w[2] ^ w[3]) * 0x165667B19E3779F9ULL) *
                 0x9E3779B97F4A7C15ULL;
    return remembered_names[(h >> 56) % std::size(remembered_names)];
}

// FindNode(&globscope, zukId).
static Node FindName() {
    RememberedName &r = EntryFor(zukId);
    if (r.generation == names_generation && r.level == current_level &&
        memcmp(r.name, zukId, sizeof r.name) == 0)
        return r.node;
    Node n = FindNode(&globscope, zukId);
    // Only a found name is kept: not finding one is an error anyway.
    if (n) {
        memcpy(r.name, zukId, sizeof r.name);
        r.level = current_level;
        r.generation = names_generation;
        r.node = n;
    }
    return n;
}

static Node Declare(Node *list, const char *name) {
    if (name) {
        // At most 31 characters count, as for a node's name.
        char held[32] = {};
        memcpy(held, name, strnlen(name, sizeof held - 1));
        EntryFor(held).generation = 0;
    }
    return AddToList(list, name);
}

// InitObj, which also takes the nodes appended after obj (constants of an
// array's dimension, say) off the list.
static void Define(Node obj, int mode, Node dsc, Type type, int val) {
    if (obj->next) {
        ForgetNames();
        CSGRememberConstants(true);
    }
    InitObj(obj, mode, dsc, type, val);
}

// The predefined type named by a type keyword: no declaration can use a
// keyword as its name, so this is what FindNode finds for it.
struct TypeNames {
    Node long_type, int_type, char_type, void_type;
};
static TypeNames type_names;

static Node TypeNamed(int keyword) {
    switch (keyword) {
    case zukTlong: return type_names.long_type;
    case zukTint: return type_names.int_type;
    case zukTchar: return type_names.char_type;
    default: return type_names.void_type;
    }
}

// Where a declarator stands decides whether a procedure may be declared
// there, and whether a struct may be defined.
enum DeclContext { atFileLevel, inProcLocals, inStructBody, inParameters };
static DeclContext decl_context = atFileLevel;

// Set while the step of a `for` is parsed: only simple statements there.
static bool in_for_step = false;

static void Expression(Node *x);
static void Statement();
static void StatementSequence();
static void ProcedureDeclaration(const char *name, Type result);
static void ConstantDeclaration(Node *list);
static void IdentList(Node *list, Type type);
static void TypeDeclaration(Type *type);

// ---------------------------------------------------------------------------
// Token reading, with recording and replay.
//
// The step of a `for` must run after the body, with the values the body
// left, but it is written before it.  Its tokens (and the raw characters of
// character constants) are recorded while the step is first parsed -- that
// parse reports every error at the right line -- and replayed through Get()
// and GetChar() into the body's last block.

struct RecordedToken {
    bool raw;            // a raw character read by GetChar()
    int tok;             // token, or the character when raw
    unsigned val;        // zukVal
    char id[32];         // zukId
    std::string text;    // zukString, for string tokens
};

static std::vector<RecordedToken> *recording = nullptr;
static const std::vector<RecordedToken> *replaying = nullptr;
static size_t replay_pos = 0;

static const RecordedToken &NextReplayed(bool raw) {
    if (replay_pos >= replaying->size() || (*replaying)[replay_pos].raw != raw)
        zukError("for step could not be replayed");
    return (*replaying)[replay_pos++];
}

// The token source when a step is being recorded or replayed.
[[gnu::noinline]] static int GetRecordedOrReplayed() {
    if (replaying) {
        const RecordedToken &t = NextReplayed(false);
        zukVal = t.val;
        memcpy(zukId, t.id, sizeof zukId);
        if (t.tok == zukTstring) {
            snprintf(zukString, sizeof zukString, "%s", t.text.c_str());
        }
        return t.tok;
    }
    int tok = zukGetToken();
    if (recording) {
        RecordedToken t{false, tok, zukVal, {}, {}};
        memcpy(t.id, zukId, sizeof t.id);
        if (tok == zukTstring) t.text = zukString;
        recording->push_back(std::move(t));
    }
    return tok;
}

// Nearly every token comes straight from the scanner: that path is kept
// free of the recording's work, so that it is a test and a call.
static inline int Get() {
    if (!recording && !replaying) [[likely]]
        return zukGetToken();
    return GetRecordedOrReplayed();
}

static int GetChar() {
    if (replaying) return NextReplayed(true).tok;
    int c = zukGetChar();
    if (recording) recording->push_back(RecordedToken{true, c, 0, {}, {}});
    return c;
}

// String literals are symbols; the replay of a `for` step reuses the nodes
// its first parse made instead of declaring them twice.
static std::vector<Node> *strings_made = nullptr;
static const std::vector<Node> *strings_reused = nullptr;
static size_t strings_pos = 0;

// ---------------------------------------------------------------------------
// Saved versions.
//
// An else-part and a `for` body start from the versions the variables had
// before the arm in front of them.  Only parser-made assignments to local
// scalars (and the phi versions that result from them) change a variable's
// current version, so each such assignment inside a construct logs the
// version it replaces; restoring walks the log back to a mark.  This costs
// the number of assignments made, not the size of the symbol list.

struct saved_vars_type {
    Node master;   // the variable
    Node current;  // its current version before the logged assignment
};

struct saved_vars_master {
    size_t vars_to_save;  // length of the log when the record was made
};

static std::vector<saved_vars_type> assignment_log;

// Called before every assignment the parser makes to a variable.
static void LogAssignment(Node var) {
    if (current_depth > 0 && var->mode == CSGVar && var->lev != 0)
        assignment_log.push_back({var->master, var->master->current});
}

// save_vars = a mark in the assignment log.
static saved_vars_master save_vars() {
    return saved_vars_master{assignment_log.size()};
}

// Undoes every assignment logged after the mark (the oldest entry of each
// variable is applied last and wins).  The entries stay: an enclosing
// construct may still have to go back past them.
static void restore_vars(const saved_vars_master &saved) {
    for (size_t i = assignment_log.size(); i > saved.vars_to_save; i--) {
        const saved_vars_type &e = assignment_log[i - 1];
        e.master->current = e.current;
    }
}

// Once no construct is open nobody restores; the log can go.
static void ForgetAssignmentsAtTopLevel() {
    if (current_depth == 0) assignment_log.clear();
}

// ---------------------------------------------------------------------------
// Checks on values and targets.  An array or struct is not a value (an
// array argument passes its address, see ExpList); a comparison yields a
// branch, meaningful only as a condition.

static bool IsAggregate(Node n) {
    return n->type &&
           (n->type->form == CSGArray || n->type->form == CSGStruct);
}

// A comparison, which the IR holds as its conditional branch.
static bool IsCondBranch(Node n) {
    return n->mode == CSGInstr && OpIsCondBranch(n->op);
}

static void CheckNotNameOnly(Node n) {
    switch (n->mode) {
    case CSGProc:
    case CSGSProc:
        zukError("procedure used as a value");
    case CSGTyp:
        zukError("type name used as a value");
    case CSGReg:
    case CSGFld:
    case CSGJmp:
        zukError("name used as a value");
    default:
        break;
    }
    if (IsCondBranch(n)) zukError("comparison used as a value");
}

static void CheckValue(Node n) {
    CheckNotNameOnly(n);
    if (IsAggregate(n)) zukError("array or struct used as a value");
}

// The destination of an assignment, ReadLong, ++ or --: a scalar variable,
// or (when `address_ok`) an element or field address, or (when `load_ok`)
// a loaded element or field.
static void CheckTarget(Node t, bool address_ok, bool load_ok) {
    bool part_of_array = t->mode == CSGInstr && IsAggregate(t);
    bool fits = t->mode == CSGVar || part_of_array ||
                (t->mode == CSGInstr && address_ok &&
                 (t->op == zukAdd || t->op == zukAdda)) ||
                (t->mode == CSGInstr && load_ok && t->op == zukLoad);
    if (!fits) zukError("cannot assign to a constant, procedure or type");
    if (IsAggregate(t)) zukError("cannot assign to a whole array or struct");
}

// A condition: a comparison is used as it is; any other value is compared
// with 0, as in C.  Leaves the conditional branch in the slot.
static void MakeCondition(Node *cond) {
    if (IsCondBranch(*cond)) return;
    CheckValue(*cond);
    Node zero = CSGMakeConstNode(cond, CSGlongType, 0);
    CSGRelation(zukTneq, cond, &zero);
}

static Node One() { return CSGMakeConstNode(nullptr, CSGlongType, 1); }

// Applies ++ or -- (`op` is zukTplus or zukTminus) to `target` and returns
// the value before the change (`want_old`) or after it.  `target` is a
// scalar variable, or the load of an element or field: its address is then
// computed once, and the store goes there.  Prints `trace` (and reads the
// next token when `read_token`) between computing and storing the new value.
// With neither `want_old` nor `want_new` (the statement x++) no value is made.
static Node Bump(Node target, int op, bool want_old, bool want_new,
                 const char *trace, bool read_token) {
    Node one = One();
    Node old = nullptr, sum = target, dest = target;
    if (target->mode == CSGInstr) {  // loaded element or field
        dest = target->x;
        dest->type = target->type;   // the store takes its size from here
        old = target;
    } else if (target->lev == 0) {   // global scalar
        if (want_old) {
            old = target;
            CSGPrepareValue(&old);
            sum = old;
        }
    } else {                         // local scalar: gets a new version
        if (want_old) {
            // The old version as a value of its own: later uses of the
            // variable see the new one.
            Node zero = CSGMakeConstNode(nullptr, CSGlongType, 0);
            old = add_instruction(current_block, End, zukAdd, target, zero, 0);
            old->type = target->type;
        }
        LogAssignment(target);
    }
    CSGOp2(op, &sum, &one);
    zukPrintText(zukTrace, trace);
    if (read_token) sym = Get();
    CSGStore(&dest, &sum);
    if (want_old) return old;
    if (!want_new) return nullptr;
    if (target->type && target->type->form == CSGChar) {
        // The new value is what a char holds: reduced to 0..255.
        if (target->mode == CSGVar && target->lev != 0) return target;
        Node mask = CSGMakeConstNode(nullptr, CSGlongType, 255);
        return add_instruction(current_block, End, zukAnd, sum, mask, 0);
    }
    return sum;
}

// ---------------------------------------------------------------------------
// Expressions

// designator = identifier { "." identifier | "[" expression "]" }.
// Entered with the variable's node in the slot, after its name.  Returns
// with the variable itself (no selector), or the element or field: its
// address when `load` is 0, else its value.
static void DesignatorM(Node *x, int load) {
    bool first = true;        // until the first selector
    bool first_array = true;  // until the first subscript of a run
    Type curr_type = nullptr;
    Node offset = nullptr, old_offset = nullptr;
    while (sym == zukTperiod || sym == zukTlbrak) {
        if (sym == zukTperiod) {
            if (first) {
                curr_type = (*x)->type;
                first = false;
            }
            sym = Get();
            if (!(*x)->type || (*x)->type->form != CSGStruct)
                zukError("struct type expected");
            if (sym != zukTident) zukError("field identifier expected");
            Node field = FindNode(&(*x)->type->fields, zukId);
            sym = Get();
            if (!field) zukError("unknown identifier 2");
            // An array or struct field is never loaded: like a whole
            // variable of its type it stands for its address.
            int more = sym == zukTperiod || sym == zukTlbrak || IsAggregate(field);
            CSGField(x, &field, more ? 0 : load, &curr_type);
            // Subscripts after a field start from the field's address,
            // which already holds the earlier run's offset.
            first_array = true;
        } else {
            sym = Get();
            if (!(*x)->type || (*x)->type->form != CSGArray)
                zukError("array type expected");
            Expression(&offset);
            CheckValue(offset);
            if (first) {
                curr_type = (*x)->type;
                first = false;
            }
            if (first_array) old_offset = offset;
            CSGBracket(x, &offset, first_array ? 1 : 0, &old_offset, &curr_type);
            first_array = false;
            old_offset = offset;
            if (sym != zukTrbrak) zukError("']' expected");
            sym = Get();
            if (sym != zukTlbrak) {
                // A partly indexed array is an array: its address, never
                // loaded, with the type of what is left to index, so that
                // it is refused as a value and passed like a whole array.
                bool part = curr_type && curr_type->form == CSGArray;
                *x = CSGIndex(x, &offset, sym == zukTperiod || part ? 0 : load);
                if (part) (*x)->type = curr_type;
            }
        }
    }
}

// Whether n is a formal parameter of proc: the parameters follow their
// procedure on the symbol list, and whatever comes after them (a constant,
// with no symbol record, say) is not one.
static bool IsParameterOf(Node n, Node proc) {
    return n && n->symbol && n->symbol->dsc == proc;
}

// The trace line "curr=%p" of a call with arguments, written without the
// format machinery: "0x" and the address in lowercase hex, or "(nil)".
static void TraceFirstFormal(const void *formal) {
    char line[32] = "curr=(nil)\n";
    if (formal) {
        char digits[2 * sizeof(uintptr_t)];
        int n = 0;
        for (uintptr_t v = reinterpret_cast<uintptr_t>(formal); v; v >>= 4)
            digits[n++] = "0123456789abcdef"[v & 15];
        char *p = line + 5;
        *p++ = '0';
        *p++ = 'x';
        while (n) *p++ = digits[--n];
        *p++ = '\n';
        *p = '\0';
    }
    zukPrintText(zukTrace, line);
}

// arguments = [ expression { "," expression } ], for an ordinary procedure.
// Every argument is computed first; the parameter instructions then stand
// together right before the call, so no inner call (nor the remainder
// routine) can come between them.
//
// The arguments wait on one stack shared by all calls: those of a call
// inside an argument are pushed above the outer call's and gone again
// before the outer call goes on, and no call pays for a vector of its own.
static std::vector<std::pair<Node, Node>> waiting_args;  // value, its formal

static void ExpList(Node *x) {
    Node proc = *x;
    Node curr = proc->symbol->dsc;
    TraceFirstFormal(curr);
    const size_t first = waiting_args.size();
    for (;;) {
        Node arg = nullptr;
        Expression(&arg);
        CheckNotNameOnly(arg);
        if (arg->type && arg->type->form == CSGStruct)
            zukError("array or struct used as a value");
        if (!IsParameterOf(curr, proc)) zukError("Wrong number of parameters");
        if (waiting_args.size() > first && arg->type != curr->type) zukError("incorrect type 2");
        CSGPrepareValue(&arg);
        waiting_args.push_back({arg, curr});
        curr = curr->next;
        if (sym != zukTcomma) break;
        sym = Get();
    }
    if (IsParameterOf(curr, proc)) zukError("too few parameters");
    for (size_t i = first; i < waiting_args.size(); i++) {
        auto &[value, formal] = waiting_args[i];
        CSGParameter(&value, formal->type, formal->mode);
    }
    waiting_args.resize(first);
}

// call = identifier "(" arguments ")".  Entered at "(" with the procedure's
// node in the slot; leaves the call (or built-in operation) there.
static void ProcedureCallM(Node *x) {
    if (sym != zukTlparen) zukError("'(' expected");
    sym = Get();
    if ((*x)->mode == CSGSProc) {
        Node arg = nullptr;
        if ((*x)->val == 1) {  // ReadLong ( designator )
            if (sym != zukTident) zukError("identifier expected 3");
            arg = FindName();
            if (!arg) zukError("unknown identifier 3");
            sym = Get();
            DesignatorM(&arg, 0);
            CheckTarget(arg, true, false);
            LogAssignment(arg);
        } else if ((*x)->val == 2) {  // WriteLong ( expression )
            Expression(&arg);
            CheckValue(arg);
        }
        CSGIOCall(x, &arg);
    } else if ((*x)->mode == CSGProc) {
        if (sym == zukTrparen) {
            if (IsParameterOf((*x)->symbol->dsc, *x)) zukError("too few parameters");
        } else {
            ExpList(x);
        }
        CSGCall(x);
    } else {
        zukError("procedure expected");
    }
    if (sym != zukTrparen) zukError("')' expected");
    sym = Get();
}

// character-constant = "'" ( character | "\" escape ) "'".
// Entered after the opening quote; the inside is read raw.
static void CharConstant(Node *x) {
    int value = GetChar();
    bool octal = false;
    if (value == '\\') {
        int c = GetChar();
        switch (c) {
        case '"': value = 34; break;
        case '\'': value = 39; break;
        case '\\': value = 92; break;
        case 'a': value = 7; break;
        case 'b': value = 8; break;
        case 'f': value = 12; break;
        case 'n': value = 10; break;
        case 'r': value = 13; break;
        case 't': value = 9; break;
        case 'v': value = 11; break;
        case '0':
            // Octal digits up to the closing quote, which is consumed here.
            octal = true;
            value = 0;
            for (c = GetChar(); c != '\''; c = GetChar()) {
                if (c < '0' || c > '7') zukError("Invalid octal constant.");
                value = value * 8 + (c - '0');
            }
            break;
        default:
            zukError("Unknown escape sequence.");
        }
    }
    if (!octal) {
        sym = Get();
        if (sym != zukTsinglequote) zukError("Expected closing single quote.");
    }
    *x = CSGMakeConstNode(x, CSGlongType, value);
    sym = Get();
}

// string-literal: an anonymous initialised char array named _l<level>_<n>.
static void StringLiteral(Node *x) {
    if (strings_reused) {
        if (strings_pos >= strings_reused->size())
            zukError("for step could not be replayed");
        *x = (*strings_reused)[strings_pos++];
        sym = Get();
        return;
    }
    char name[32];
    snprintf(name, sizeof name, "_l%i_%i", current_level, unique_string);
    Type t = ArenaNew<TypeDesc>("Out of Memory");
    t->form = CSGArray;
    t->base = CSGcharType;
    t->size = static_cast<int>(strlen(zukString));
    Node n = Declare(&globscope, name);
    n->mode = CSGVar;
    n->type = t;
    n->lev = current_level;
    n->symbol->initial_data = strdup(zukString);
    *x = n;
    if (strings_made) strings_made->push_back(n);
    sym = Get();
    unique_string++;
}

// prefix = ( "++" | "--" ) designator.  Yields the new value.
static void Prefix(Node *x) {
    int op = sym == zukTplusplus ? zukTplus : zukTminus;
    sym = Get();
    if (sym != zukTident) zukError("Expected identifier");
    Node target = FindName();
    if (!target) zukError("Unknown idetifier");
    sym = Get();
    DesignatorM(&target, 1);  // an element or field is loaded; see Bump
    CheckTarget(target, false, true);
    *x = Bump(target, op, false, true, "Prefix\n", false);
}

static void Unary(Node *x);

// factor = ( unary | primary ) [ "++" | "--" ].
static void Factor(Node *x) {
    switch (sym) {
    case zukTnumber:
        *x = CSGMakeConstNode(x, CSGlongType, static_cast<int>(zukVal));
        sym = Get();
        break;
    case zukTlparen:
        sym = Get();
        Expression(x);
        if (sym != zukTrparen) zukError("')' expected");
        sym = Get();
        break;
    case zukTident: {
        Node n = FindName();
        if (!n) zukError("unknown identifier 1");
        *x = n;
        sym = Get();
        // A call inside an expression is always used as a value (a call
        // statement does not come through here).
        if (sym == zukTlparen && n->mode == CSGProc && n->symbol->result_type == CSGvoidType)
            zukError("void procedure used as a value");
        if (sym == zukTlparen)
            ProcedureCallM(x);
        else
            DesignatorM(x, 1);
        break;
    }
    case zukTplusplus:
    case zukTminusminus:
        Prefix(x);
        break;
    case zukTplus:
    case zukTminus:
    case zukTbitnot:
    case zukTboolnot:
    case zukTsizeof:
        Unary(x);
        break;
    case zukTsinglequote:
        CharConstant(x);
        break;
    case zukTstring:
        StringLiteral(x);
        break;
    default:
        zukError("factor expected");
    }
    if (sym == zukTplusplus || sym == zukTminusminus) {
        int op = sym == zukTplusplus ? zukTplus : zukTminus;
        CheckTarget(*x, false, true);
        *x = Bump(*x, op, true, false, "Postfix\n", true);
    }
}

// unary = ( "+" | "-" | "~" | "!" ) ( unary | factor )
//       | "sizeof" "(" ( identifier | "long" | "int" | "char" | "void" ) ")".
static void Unary(Node *x) {
    if (++expr_nesting > kMaxNesting) zukError("expression nested too deeply");
    int op = sym;
    sym = Get();
    if (sym == zukTboolnot || sym == zukTbitnot || sym == zukTplus ||
        sym == zukTminus || sym == zukTtimes || sym == zukTbitand) {
        Unary(x);
    } else if (op == zukTsizeof) {
        if (sym != zukTlparen) zukError("'(' expected");
        sym = Get();
        Node n = nullptr;
        if (sym == zukTident) {
            n = FindName();
            if (!n) zukError("Unknown identifier");
        } else if (sym == zukTlong || sym == zukTint || sym == zukTchar ||
                   sym == zukTvoid) {
            n = FindName();
        }
        if (!n) zukError("sizeof an unkown type");
        if (!n->type) zukError("sizeof of a name without a type");
        *x = CSGMakeConstNode(x, CSGlongType, n->type->size);
        sym = Get();
        if (sym != zukTrparen) zukError("')' expected");
        sym = Get();
        expr_nesting--;
        return;
    } else {
        Factor(x);
    }
    CheckValue(*x);
    CSGOp1(op, x);
    expr_nesting--;
}

// One step of a left-associative level: the operator in `sym`, then its
// right operand parsed by `operand`, folded into *x.
static void LeftOperand(Node *x, void (*operand)(Node *)) {
    int op = sym;
    sym = Get();
    Node y = nullptr;
    operand(&y);
    CheckValue(*x);
    CheckValue(y);
    CSGOp2(op, x, &y);
}

// sum = term { ( "+" | "-" ) term };  term = factor { ( "*" | "/" | "%" ) factor }.
static void Term(Node *x) {
    Factor(x);
    while (sym == zukTtimes || sym == zukTdiv || sym == zukTmod) LeftOperand(x, Factor);
}

static void AddSubtract(Node *x) {
    Term(x);
    while (sym == zukTplus || sym == zukTminus) LeftOperand(x, Term);
}

// relation = shift [ ( "<" | "<=" | ">" | ">=" ) shift ];
// shift = sum { ( "<<" | ">>" ) sum }.
static void Shift(Node *x) {
    AddSubtract(x);
    while (sym == zukTlshift || sym == zukTrshift) LeftOperand(x, AddSubtract);
}

static void EqualityExpr(Node *x) {
    Shift(x);
    if (sym == zukTlss || sym == zukTleq || sym == zukTgtr || sym == zukTgeq) {
        int op = sym;
        sym = Get();
        Node y = nullptr;
        Shift(&y);
        CheckValue(*x);
        CheckValue(y);
        CSGRelation(op, x, &y);
    }
}

// expression = relation [ ( "==" | "!=" ) relation ].
static void Expression(Node *x) {
    if (++expr_nesting > kMaxNesting) zukError("expression nested too deeply");
    EqualityExpr(x);
    if (sym == zukTeql || sym == zukTneq) {
        int op = sym;
        sym = Get();
        Node y = nullptr;
        EqualityExpr(&y);
        CheckValue(*x);
        CheckValue(y);
        CSGRelation(op, x, &y);
    }
    expr_nesting--;
}

// ---------------------------------------------------------------------------
// Statements

static void EnterStatementNesting() {
    if (++stmt_nesting > kMaxNesting) zukError("statements nested too deeply");
}

// A "(" condition ")" of if/while/for is parsed by the caller; this reads
// one "{" { statement } "}" arm up to, not including, the "}".
static void OpenArm() {
    if (sym != zukTlbrace) zukError("'{' expected");
    sym = Get();
    StatementSequence();
    if (sym != zukTrbrace) zukError("'}' expected");
}

// if-statement = "if" "(" expression ")" "{" { statement } "}"
//                [ "else" "{" { statement } "}" ].
static void IfStatement() {
    EnterStatementNesting();
    Block enclosing_phi = current_phi_block;
    int enclosing_path = current_path;
    sym = Get();
    if (sym != zukTlparen) zukError("'(' expected");
    sym = Get();
    Node cond = nullptr;
    Expression(&cond);
    if (sym != zukTrparen) zukError("')' expected");
    sym = Get();
    MakeCondition(&cond);
    // The block holding the branch (after any call in the condition) owns
    // the successors.  The condition itself runs before the arms, so its
    // assignments belong to the enclosing construct.
    Block k = current_block;
    current_depth++;

    Block then_block = InsertBlock(&k, blockThen, current_level);
    then_block->rdom = k;
    k->fail = then_block;
    Block join = InsertBlock(&then_block, blockIfJoin, current_level);
    join->rdom = k;
    k->branch = join;
    current_phi_block = join;
    current_path = 0;
    saved_vars_master saved = save_vars();

    current_block = then_block;
    OpenArm();
    sym = Get();
    current_block->branch = join;
    current_phi_block = join;
    current_path = enclosing_path;

    if (sym == zukTelse) {
        current_path = 1;
        Block last = current_block;
        Block else_block = InsertBlock(&last, blockElse, current_level);
        else_block->rdom = k;
        k->branch = else_block;
        current_block = else_block;
        sym = Get();
        if (sym != zukTlbrace) zukError("'{' expected");
        restore_vars(saved);  // the else-part starts where the then-part did
        OpenArm();
        sym = Get();
        current_block->branch = join;
    }
    cond->jump_target = k->branch;
    current_block = join;
    CloseOutPhis(current_phi_block, enclosing_phi, enclosing_path);
    current_phi_block = enclosing_phi;
    current_path = enclosing_path;
    current_depth--;
    ForgetAssignmentsAtTopLevel();
    stmt_nesting--;
}

// The loop head H after the current block P, made current; the loop's
// assignments go to path 1 of its phi functions.
static Block OpenLoopHead() {
    Block p = current_block;
    Block head = InsertBlock(&p, blockWhileHead, current_level);
    head->rdom = p;
    p->fail = head;
    current_block = head;
    current_phi_block = head;
    current_depth++;
    current_path = 1;
    return head;
}

// The end of a loop whose body's last block is current: back edge, join
// block, the branch's target, the phi functions.  `cond_block` holds the
// condition's branch `cond`.  Leaves `sym` at the body's "}".
static void CloseLoop(Block head, Block cond_block, Block body, Node cond,
                      Block enclosing_phi, int enclosing_path,
                      const std::unordered_map<Node, Node> &exits) {
    Block last = current_block;
    last->fail = nullptr;
    last->branch = head;
    current_phi_block = head;
    Block join = InsertBlock(&last, blockWhileJoin, current_level);
    current_block = join;
    // The head stands for the loop (the block after a call in the
    // condition dominates the join too, but the head is what later stages
    // look for).
    join->rdom = head;
    cond->jump_target = join;
    cond_block->branch = join;
    cond_block->fail = body;
    sym = Get();
    CloseOutLoopPhis(head, enclosing_phi, enclosing_path, exits);
    current_phi_block = enclosing_phi;
    current_path = enclosing_path;
    current_depth--;
    ForgetAssignmentsAtTopLevel();
}

// The versions a loop's condition leaves, by variable.  The loop ends
// right after an evaluation of its condition, so these, not the head's
// phi versions, are what the code after the loop sees.  Called once the
// condition is parsed: every record the head has then was made by an
// assignment in the condition, and the variable's current version is the
// last one the condition made.
static std::unordered_map<Node, Node> ConditionVersions(Block head) {
    std::unordered_map<Node, Node> exits;
    for (Node r = head->phi_functions; r; r = r->next) {
        Node var = r->x->master;
        exits[var] = var->current;
    }
    return exits;
}

// while-statement = "while" "(" expression ")" "{" { statement } "}".
static void WhileStatement() {
    EnterStatementNesting();
    Block enclosing_phi = current_phi_block;
    int enclosing_path = current_path;
    Block head = OpenLoopHead();
    sym = Get();
    if (sym != zukTlparen) zukError("'(' expected");
    sym = Get();
    Node cond = nullptr;
    Expression(&cond);
    if (sym != zukTrparen) zukError("')' expected");
    MakeCondition(&cond);
    Block cond_block = current_block;  // the head, or the block after a call
    std::unordered_map<Node, Node> exits = ConditionVersions(head);
    sym = Get();
    if (sym != zukTlbrace) zukError("'{' expected");
    sym = Get();
    Block body = InsertBlock(&cond_block, blockWhileBody, current_level);
    current_block = body;
    body->rdom = cond_block;
    StatementSequence();
    if (sym != zukTrbrace) zukError("'}' expected");
    CloseLoop(head, cond_block, body, cond, enclosing_phi, enclosing_path,
              exits);
    stmt_nesting--;
}

// The step of a for: one statement, parsed with the token source and the
// string-literal source already set up by the caller.  Leaves `sym` at the
// token after it.
static void ForStep() {
    bool was = in_for_step;
    in_for_step = true;
    sym = Get();
    Statement();
    in_for_step = was;
}

// for-statement = "for" "(" statement ";" expression ";" statement ")"
//                 "{" { statement } "}".
// The step runs after the body, with the values the body left: it is
// parsed once where it stands (so errors show their own line; its code is
// thrown away) and again, from its recorded tokens, into the body's last
// block.
static void ForStatement() {
    EnterStatementNesting();
    Block enclosing_phi = current_phi_block;
    int enclosing_path = current_path;
    sym = Get();
    if (sym != zukTlparen) zukError("'(' expected");
    sym = Get();
    Statement();  // the initialisation, before the loop
    if (sym != zukTsemicolon) zukError("';' expected");
    sym = Get();
    Block head = OpenLoopHead();
    Node cond = nullptr;
    Expression(&cond);
    if (sym != zukTsemicolon) zukError("';' expected");
    MakeCondition(&cond);
    Block cond_block = current_block;
    std::unordered_map<Node, Node> exits = ConditionVersions(head);
    saved_vars_master saved = save_vars();

    // First parse of the step, into a block outside the chain.  It makes
    // the step's phi records in the head in their natural order; its fake
    // stores at the head of the loop are taken out again.
    Block scratch = ArenaNew<BlockDesc>("malloc");
    scratch->level = current_level;
    current_block = scratch;
    Node head_first = head->first;
    std::vector<RecordedToken> tokens;
    // A step is a few tokens: room for them at once, rather than a vector
    // grown (and its strings moved) step by step.
    tokens.reserve(16);
    std::vector<Node> strings;
    std::vector<RecordedToken> *outer_recording = recording;
    std::vector<Node> *outer_strings = strings_made;
    recording = &tokens;
    strings_made = &strings;
    ForStep();
    recording = outer_recording;
    strings_made = outer_strings;
    if (outer_recording)
        outer_recording->insert(outer_recording->end(), tokens.begin(), tokens.end());
    if (outer_strings)
        outer_strings->insert(outer_strings->end(), strings.begin(), strings.end());
    for (Block b = scratch; b; b = b->link)
        for (Node n = b->first; n; n = n->next) n->deleted = 1;
    if (head->first != head_first) {
        for (Node n = head->first; n && n != head_first; n = n->next)
            n->deleted = 1;
        head->first = head_first;
        if (head_first)
            head_first->prev = nullptr;
        else
            head->last = nullptr;
    }
    restore_vars(saved);  // the body starts from the versions after the condition

    if (sym != zukTrparen) zukError("')' expected");
    sym = Get();
    if (sym != zukTlbrace) zukError("'{' expected");
    sym = Get();
    Block body = InsertBlock(&cond_block, blockWhileBody, current_level);
    current_block = body;
    body->rdom = cond_block;
    StatementSequence();
    if (sym != zukTrbrace) zukError("'}' expected");

    // Second parse of the step, from its tokens, into the body's last
    // block.  The first parse printed its trace lines and warnings, so
    // they are muted here; an error would still print.
    {
        char saved_id[32];
        memcpy(saved_id, zukId, sizeof saved_id);
        unsigned saved_val = zukVal;
        std::string saved_string = zukString;
        int saved_sym = sym;
        const std::vector<RecordedToken> *outer_replay = replaying;
        size_t outer_pos = replay_pos;
        const std::vector<Node> *outer_reused = strings_reused;
        size_t outer_spos = strings_pos;
        replaying = &tokens;
        replay_pos = 0;
        strings_reused = &strings;
        strings_pos = 0;
        zukMuteRepeats(true);
        ForStep();
        zukMuteRepeats(false);
        if (replay_pos != tokens.size()) zukError("for step could not be replayed");
        replaying = outer_replay;
        replay_pos = outer_pos;
        strings_reused = outer_reused;
        strings_pos = outer_spos;
        sym = saved_sym;
        memcpy(zukId, saved_id, sizeof zukId);
        zukVal = saved_val;
        memcpy(zukString, saved_string.c_str(), saved_string.size() + 1);
    }
    CloseLoop(head, cond_block, body, cond, enclosing_phi, enclosing_path,
              exits);
    stmt_nesting--;
}

// statement = ";" | identifier "(" arguments ")" ";" | identifier ( "++" | "--" )
//           | designator "=" expression | "return" [ expression ] ";"
//           | if-statement | while-statement | for-statement.
// A call leaves its ";" for the next (empty) statement; an assignment and
// an increment end with their last token.
static void Statement() {
    switch (sym) {
    case zukTident: {
        Node n = FindName();
        if (!n) zukError("unknown identifier 4");
        sym = Get();
        if (sym == zukTlparen) {
            ProcedureCallM(&n);
            if (sym != zukTsemicolon) zukError("Semicolon expected");
        } else if (sym == zukTplusplus || sym == zukTminusminus) {
            int op = sym == zukTplusplus ? zukTplus : zukTminus;
            CheckTarget(n, false, false);
            Bump(n, op, false, false, "Postfix\n", true);
        } else {
            DesignatorM(&n, 0);
            if (sym != zukTbecomes) zukError("'=' expected");
            CheckTarget(n, true, false);
            sym = Get();
            Node value = nullptr;
            Expression(&value);
            CheckValue(value);
            LogAssignment(n);
            CSGStore(&n, &value);
        }
        break;
    }
    case zukTreturn: {
        sym = Get();
        Node value = nullptr;
        if (sym == zukTsemicolon) {
            CSGReturn(&value);
        } else {
            Expression(&value);
            CheckValue(value);
            CSGReturn(&value);
            sym = Get();  // normally the ";"
        }
        break;
    }
    case zukTsemicolon:
        sym = Get();
        break;
    case zukTif:
    case zukTwhile:
    case zukTfor:
        if (in_for_step) zukError("the step of a for must be an assignment or increment");
        if (sym == zukTif)
            IfStatement();
        else if (sym == zukTwhile)
            WhileStatement();
        else
            ForStatement();
        break;
    default:
        zukError("unknown statement");
    }
}

// statement-sequence = { statement }, up to the "}".
static void StatementSequence() {
    while (sym != zukTrbrace) Statement();
}

// ---------------------------------------------------------------------------
// Declarations

static bool IsPredefinedScalar(Type t) {
    return t == CSGlongType || t == CSGshortType || t == CSGvoidType ||
           t == CSGcharType || t == CSGintType;
}

// struct-type = "struct" identifier [ "{" variable-declaration
//               { variable-declaration } "}" ].
static void StructType(Type *type) {
    sym = Get();
    if (sym != zukTident) zukError("Identifier Expected");
    char tag[32];
    CopyId(tag);
    sym = Get();
    if (sym != zukTlbrace) {
        Node n = FindNode(&globscope, tag);
        if (!n) zukError("unknown struct type");
        if (n->mode != CSGTyp || !n->type || n->type->form != CSGStruct)
            zukError("struct type expected");
        *type = n->type;
        return;
    }
    NestingLevel level("struct definitions nested too deeply");
    if (decl_context == inParameters)
        zukError("struct definition inside a parameter list");
    sym = Get();
    Type t = ArenaNew<TypeDesc>("out of memory");
    t->form = CSGStruct;
    t->fields = nullptr;
    t->size = 0;
    *type = t;
    DeclContext outer = decl_context;
    decl_context = inStructBody;
    do {
        Type ft = nullptr;
        TypeDeclaration(&ft);
        IdentList(&t->fields, ft);
        if (sym != zukTsemicolon) zukError("';' expected");
        sym = Get();
    } while (sym != zukTrbrace);
    decl_context = outer;
    if (!t->fields) zukError("Empty structs are not allowed");
    long long size = 0;
    for (Node f = t->fields; f; f = f->next) {
        f->mode = CSGFld;
        f->val = static_cast<int>(size);
        size += f->type->size;
        if (size > 2147483647LL) zukError("struct too large");
    }
    t->size = static_cast<int>(size);
    if (sym != zukTrbrace) zukError("'}' expected");
    sym = Get();
    Node n = Declare(&globscope, tag);
    Define(n, CSGTyp, nullptr, t, t->size);
}

// type = "int" | "long" | "char" | "void" | struct-type.
static void TypeDeclaration(Type *type) {
    if (sym == zukTstruct) {
        StructType(type);
        return;
    }
    if (sym == zukTfloat || sym == zukTdouble)
        zukError("Floating point not supported.\n");
    if (sym != zukTvoid && sym != zukTlong && sym != zukTint && sym != zukTchar)
        zukError("Type expected");
    Node n = TypeNamed(sym);
    sym = Get();
    if (!n) zukError("Unknown type!");
    if (n->mode != CSGTyp) zukError("type expected");
    *type = n->type;
}

// dimension = "[" constant-expression "]" | "[" "]".  Only the last may be
// empty; it is then sized by the string initialiser that must follow.
static void RecurseArray(Node *var, Type *type) {
    NestingLevel level("too many array dimensions");
    sym = Get();
    bool auto_size = sym == zukTrbrak;
    int len = 0;
    if (!auto_size) {
        Node dim = nullptr;
        Expression(&dim);
        if (dim->mode != CSGConst) zukError("constant expression expected");
        if (dim->type != CSGlongType) zukError("constant long expression required");
        len = dim->val;
        if (sym != zukTrbrak) zukError("']' expected");
    }
    sym = Get();
    if (sym == zukTlbrak) {
        if (auto_size) zukError("Can only auto-size last dimesion!");
        RecurseArray(var, type);
    }
    Type t = ArenaNew<TypeDesc>("Out of Memory");
    t->form = CSGArray;
    if (auto_size) {
        if (sym != zukTbecomes) zukError("Must have = if auto-detect");
        sym = Get();
        if (sym != zukTstring) zukError("Only support auto-detect of strings");
        // The text becomes the array's bytes: only a char array can hold it.
        if ((*type)->form != CSGChar)
            zukError("A string can only initialise a char array");
        len = static_cast<int>(strlen(zukString));
        sym = Get();
        (*var)->symbol->initial_data = strdup(zukString);
    }
    t->len = len;
    t->base = *type;
    // A zero length cannot overflow (and must not be divided by).
    if (len != 0 && 2147483647 / len < t->base->size) zukError("Array size too large");
    t->size = len * t->base->size;
    *type = t;
}

// declarator = identifier [ dimension { dimension } ] | procedure-declarator.
// Returns the variable, or null for a procedure.
static Node IdentArray(Node *list, Type type) {
    if (sym == zukTtimes) zukError("Pointer");
    if (sym != zukTident) zukError("identifier expected 2");
    char name[32];
    CopyId(name);
    sym = Get();
    if (sym == zukTlparen) {
        if (decl_context == inProcLocals)
            zukError("procedure definition inside a procedure");
        if (decl_context == inStructBody)
            zukError("procedure declaration inside a struct");
        ProcedureDeclaration(name, type);
        return nullptr;
    }
    Node v = Declare(list, name);
    if (sym == zukTlbrak) RecurseArray(&v, &type);
    Define(v, CSGVar, nullptr, type, 0);
    if (IsPredefinedScalar(type)) {
        Node version = AddVersion(v);
        v->current = version;
        version->master = v;
        version->current = first_instruction;
    }
    return v;
}

// Whether t is an array (of any dimensions) of chars.
static bool IsCharArray(Type t) {
    if (!t || t->form != CSGArray) return false;
    while (t->form == CSGArray && t->base) t = t->base;
    return t->form == CSGChar;
}

// declarator { "," declarator | "=" initialiser }, initialiser = number | string.
static void IdentList(Node *list, Type type) {
    Node v = IdentArray(list, type);
    while (sym == zukTcomma || sym == zukTbecomes) {
        if (sym == zukTcomma) {
            sym = Get();
            v = IdentArray(list, type);
            continue;
        }
        if (decl_context == inStructBody)
            zukError("struct fields cannot have initialisers");
        sym = Get();
        if (sym != zukTnumber && sym != zukTstring)
            zukError("Expected a constant value");
        if (!v) zukError("Expected a constant value");
        // Text and numbers are stored differently: the data written for the
        // variable must match the kind of initialiser it was given.
        bool char_array = IsCharArray(v->type);
        if (sym == zukTstring && !char_array)
            zukError("A string can only initialise a char array");
        if (sym == zukTnumber && char_array && current_level == 0)
            zukError("A number cannot initialise a char array");
        if (sym == zukTstring) {
            v->symbol->initial_data = strdup(zukString);
        } else if (current_level == 0) {
            int *value = static_cast<int *>(calloc(1, sizeof(int)));
            if (!value) zukError("Out of Memory");
            *value = static_cast<int>(zukVal);
            v->symbol->initial_data = value;
        } else {
            // Inside a procedure: an assignment at this point.
            CheckTarget(v, false, false);
            Node dest = v;
            Node value = CSGMakeConstNode(nullptr, CSGlongType, static_cast<int>(zukVal));
            LogAssignment(v);
            CSGStore(&dest, &value);
        }
        sym = Get();
    }
}

// variable-declaration = type declarator { "," declarator | "=" initialiser } ";".
static void VariableDeclaration(Node *list) {
    Type type = nullptr;
    TypeDeclaration(&type);
    IdentList(list, type);
    if (sym != zukTsemicolon) zukError("';' expected");
    sym = Get();
}

// constant-declaration = "const" "long" identifier "=" constant-expression ";".
static void ConstantDeclaration(Node *list) {
    sym = Get();
    Type type = nullptr;
    TypeDeclaration(&type);
    if (type != CSGlongType) zukError("Only const long supported");
    if (sym != zukTident) zukError("identifier expected 1");
    char name[32];
    CopyId(name);
    sym = Get();
    if (sym != zukTbecomes) zukError("'=' expected");
    sym = Get();
    Node value = nullptr;
    Expression(&value);
    if (value->mode != CSGConst) zukError("constant expression expected");
    if (value->type != CSGlongType) zukError("constant long expression required");
    Node n = Declare(list, name);
    n->mode = CSGConst;
    n->val = value->val;
    n->type = CSGlongType;
    if (sym != zukTsemicolon) zukError("';' expected");
    sym = Get();
}

// ---------------------------------------------------------------------------
// Procedures

// parameter = type { "*" } identifier, separated by ",".
static void FormalParameters(Node *proc) {
    DeclContext outer = decl_context;
    decl_context = inParameters;
    for (;;) {
        Type type = nullptr;
        TypeDeclaration(&type);
        while (sym == zukTtimes) sym = Get();
        if (sym != zukTident) zukError("identifier expected 4");
        Node p = Declare(proc, zukId);
        sym = Get();
        if (sym == zukTlbrak) zukError("no array parameters allowed");
        Define(p, CSGVar, *proc, type, 0);
        p->master = p;
        p->symbol->parameter = 1;
        p->symbol->pointer = 1;
        p->block = current_block;
        if (sym != zukTcomma) break;
        sym = Get();
    }
    decl_context = outer;
}

// heading = identifier "(" [ parameter { "," parameter } ] ")".
// Returns 1 for "main".
static int ProcedureHeading(Node *proc, const char *name, Type result) {
    int level = current_level;
    current_level = 0;
    *proc = Declare(&globscope, name);
    current_level = level;
    Define(*proc, CSGProc, nullptr, nullptr, 0);
    (*proc)->symbol->result_type = result;
    base_level++;
    current_level = base_level;
    if (sym != zukTlparen) zukError("'(' expected");
    CSGEnter(*proc);
    sym = Get();
    if (sym != zukTrparen) {
        FormalParameters(proc);
        if (sym != zukTrparen) zukError("')' expected");
    }
    sym = Get();
    if (strncmp(name, "main", 32) == 0) {
        CSGEntryPoint();
        return 1;
    }
    return 0;
}

// procedure-body = { local-declaration } { statement }.
static void ProcedureBody(Node *proc, int entry) {
    (*proc)->symbol->dsc = (*proc)->next;
    DeclContext outer = decl_context;
    decl_context = inProcLocals;
    while (sym == zukTlong || sym == zukTstruct || sym == zukTconst ||
           sym == zukTchar || sym == zukTdouble || sym == zukTfloat ||
           sym == zukTint) {
        if (sym == zukTconst) {
            ConstantDeclaration(proc);
        } else {
            Type type = nullptr;
            TypeDeclaration(&type);
            IdentList(proc, type);
            if (sym != zukTsemicolon) zukError("';' expected");
            sym = Get();
        }
    }
    decl_context = outer;
    if (entry) current_block->entry = 1;
    (*proc)->block = current_block;
    while (sym != zukTrbrace) Statement();
    if (strncmp((*proc)->name, "main", 32) == 0)
        CSGClose();
    else
        CSGEndProc();
    ForgetLevel(current_level);
    current_level = 0;
}

void (*zuk_procedure_parsed)();

// procedure-declarator = heading ( "{" procedure-body "}" | ";" ).
// Returns with `sym` at ";" either way, for the enclosing declaration.
static void ProcedureDeclaration(const char *name, Type result) {
    Node proc = nullptr;
    int entry = ProcedureHeading(&proc, name, result);
    if (sym != zukTlbrace && sym != zukTsemicolon) zukError("'{' or ';' expected");
    if (sym == zukTsemicolon) {  // a prototype
        zukPrint(zukTrace, "Trying fix\n");
        proc->symbol->dsc = proc->next;
        current_block->prototype = 1;
        zukPrint(zukTrace, "Trying fix2\n");
        ForgetLevel(current_level);
        current_level = 0;
        if (zuk_procedure_parsed) zuk_procedure_parsed();
        return;
    }
    sym = Get();
    ProcedureBody(&proc, entry);
    if (sym != zukTrbrace) zukError("'}' expected");
    if (zuk_procedure_parsed) zuk_procedure_parsed();
    sym = zukTsemicolon;  // the enclosing declaration reads past the "}"
}

// ---------------------------------------------------------------------------

// program = { constant-declaration | variable-declaration } end-of-file.
void zukParse(const char *filename) {
    globscope = nullptr;
    ForgetNames();
    CSGRememberConstants(true);
    type_names.long_type = InsertNode(&globscope, CSGTyp, CSGlongType, "long", 4);
    type_names.int_type = InsertNode(&globscope, CSGTyp, CSGintType, "int", 4);
    type_names.char_type = InsertNode(&globscope, CSGTyp, CSGcharType, "char", 1);
    type_names.void_type = InsertNode(&globscope, CSGTyp, CSGvoidType, "void", 4);
    InsertNode(&globscope, CSGTyp, CSGshortType, "short", 2);
    FP = InsertNode(&globscope, CSGReg, nullptr, "FP", 4);
    GP = InsertNode(&globscope, CSGReg, nullptr, "GP", 4);
    InsertNode(&globscope, CSGSProc, nullptr, "ReadLong", 1);
    InsertNode(&globscope, CSGSProc, nullptr, "WriteLong", 2);
    InsertNode(&globscope, CSGSProc, nullptr, "WriteLine", 3);

    zukScannerInit(filename);
    sym = Get();
    CSGOpen();
    decl_context = atFileLevel;
    while (sym != zukTeof) {
        if (sym == zukTconst) {
            ConstantDeclaration(&globscope);
        } else if (sym == zukTstruct || sym == zukTvoid || sym == zukTchar ||
                   sym == zukTint || sym == zukTlong) {
            VariableDeclaration(&globscope);
        } else {
            zukError("Definition expected");
        }
    }
    CSGRememberConstants(false);
}
