// Random programs for differential testing: radur against the PowerPC gcc.
//
//   fuzzgen [-x FEATURE]... SEED PREFIX
//       writes PREFIX.c (the program) and PREFIX.in (the standard input it
//       reads).  -x leaves a feature out, to look past a known fault:
//         cond-writes   no assignment (++, --, a call that writes) inside the
//                       condition of a while loop
//         loop-if-effects  no store to memory and no call inside an if that
//                       is inside a loop
////         nested-loop-effects  no store to memory and no call inside a loop
//                       that is inside a loop
//         loop-kernels  no procedure of loop kernels (see gen_kernels)
//         leaf-helpers  no small branching procedures called in loops (see
//                       gen_helpers)
//
// The same seed gives the same program on every machine: the generator has
// its own random source and uses no library distribution.
//
// Every program is free of undefined behaviour in C and means the same in
// radur as in C built with -fwrapv -funsigned-char:
//   - arithmetic wraps (both are 32-bit two's complement);
//   - every divisor is a nonzero constant other than -1, or a guarded
//     expression ((e % K) + K) whose value lies in 1 .. 2K-1;
//   - every subscript is a constant in range, a loop counter whose range is
//     known to fit, or ((e % len) + len) % len;
//   - every shift count lies in 0 .. 31;
//   - loops count a protected counter up or down to a constant bound, and
//     recursion goes through a protected depth parameter that the guard at
//     the top of the body stops at 0;
//   - every local is set before it is read;
//   - no expression has two unsequenced effects on one object: each
//     subexpression records what it reads and writes (globals, locals, and
//     the pseudo objects "output" and "input"), and a sibling operand may
//     neither write what the other touches nor read what it writes.  A
//     call stands for everything its callee may read and write;
//   - no construct whose meaning differs: comparisons only as conditions,
//     sizeof only in constant declarations (it is unsigned in C), literals
//     below 2^31, strings without backslashes, char values passed to char
//     parameters are 0..255 or reduced like any char store, arguments after
//     the first have exactly the parameter's type (radur compares them).
//
// The programs stress what a hand-written test rarely does at once: many
// live values, long parameter lists, calls inside arguments, subscripts and
// conditions, nested control with variables set in some arms only, loop
// steps that read what the body changed, globals and locals of one name,
// reloads of one global or element around stores and calls, early returns,
// constants at the immediate limits, char data, arrays of structs and
// structs with arrays, and input.  main ends by printing every global and
// what the calls returned, and returns a small exit status.
//
// Lines that keep the program well defined carry "//keep" ("//reset" for the
// zeroing of a counter before a while: a counter is never negative, so
// without it the loop only runs less often); declarations
// and the set-up of a variable carry "//decl NAME" and "//init NAME"; a
// procedure's first line carries "//func NAME".  The reducer reads these
// marks (see reduce.cpp).

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- random

struct Rng {
  uint64_t state;
  uint64_t next() {  // splitmix64
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
  int range(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[below(static_cast<int>(v.size()))]; }
};

Rng rng;

std::vector<std::string> left_out;  // features named with -x
bool big_program = false;            // now and then a program of long procedures
bool kernels = false;                // the loop kernels came before main
int kernel_argument = 0;             // what main passes them
bool helpers = false;                // the leaf helpers came before main
int helper_argument = 0;             // what main passes their driver

bool without(const char* feature) {
  for (const std::string& f : left_out)
    if (f == feature) return true;
  return false;
}

// ---------------------------------------------------------------- types

enum Scalar { LONG, INT, CHAR };
constexpr int kTyUnknown = 3;  // an expression whose radur type is not known
const char* const kScalarName[] = {"long", "int", "char"};

struct Type {
  enum Kind { SCALAR, ARRAY, STRUCT } kind;
  Scalar sc = LONG;
  int len = 0;
  const Type* elem = nullptr;
  int sid = -1;
  int lo = 0, win = 0;  // the elements in use: lo .. lo+win-1 (win 0: all)
};

struct Field {
  std::string name;
  const Type* type;
};

struct StructDef {
  std::string tag;
  std::vector<Field> fields;
};

std::deque<Type> type_pool;  // stable addresses
std::vector<StructDef> structs;

const Type* scalar_type(Scalar s) {
  static const Type* made[3] = {nullptr, nullptr, nullptr};
  if (!made[s]) {
    type_pool.push_back(Type{Type::SCALAR, s, 0, nullptr, -1});
    made[s] = &type_pool.back();
  }
  return made[s];
}

const Type* array_type(const Type* elem, int len) {
  type_pool.push_back(Type{Type::ARRAY, LONG, len, elem, -1});
  return &type_pool.back();
}

// A large array of which only the last few elements are used: offsets far
// beyond the 16-bit displacements, while its set-up stays cheap.
const Type* big_array_type(Scalar sc, int len, int win) {
  type_pool.push_back(Type{Type::ARRAY, LONG, len, scalar_type(sc), -1, len - win, win});
  return &type_pool.back();
}

int win_of(const Type* t) { return t->win ? t->win : t->len; }

const Type* struct_type(int sid) {
  type_pool.push_back(Type{Type::STRUCT, LONG, 0, nullptr, sid});
  return &type_pool.back();
}

// The declarator text after the name: "[4][8]" for arrays.
std::string dims_of(const Type* t) {
  std::string s;
  for (; t->kind == Type::ARRAY; t = t->elem) s += "[" + std::to_string(t->len) + "]";
  return s;
}

bool has_leaf(const Type* t, Scalar sc) {
  if (t->kind == Type::SCALAR) return t->sc == sc;
  if (t->kind == Type::ARRAY) return has_leaf(t->elem, sc);
  for (const Field& f : structs[t->sid].fields)
    if (has_leaf(f.type, sc)) return true;
  return false;
}

const Type* innermost(const Type* t) {
  while (t->kind == Type::ARRAY) t = t->elem;
  return t;
}

std::string type_keyword(const Type* t) {
  t = innermost(t);
  if (t->kind == Type::STRUCT) return "struct " + structs[t->sid].tag;
  return kScalarName[t->sc];
}

// Depth of nested arrays along any path: how many counters its set-up needs.
int array_depth(const Type* t) {
  if (t->kind == Type::ARRAY) return 1 + array_depth(t->elem);
  if (t->kind == Type::STRUCT) {
    int best = 0;
    for (const Field& f : structs[t->sid].fields) best = std::max(best, array_depth(f.type));
    return best;
  }
  return 0;
}

// ---------------------------------------------------------------- effects

constexpr int kMaxIds = 1024;
using Set = std::bitset<kMaxIds>;
constexpr int kOut = 0;  // the output stream, written by WriteLong and WriteLine
constexpr int kIn = 1;   // the input stream, written (consumed) by ReadLong
constexpr int kFirstId = 2;

struct Eff {
  Set r, w;
  void add(const Eff& o) {
    r |= o.r;
    w |= o.w;
  }
};

// What a subexpression may not do: read noR, or write noW.
struct Cons {
  Set noR, noW;
};

bool fits(const Cons& c, const Eff& e) { return (c.noR & e.r).none() && (c.noW & e.w).none(); }

// The constraint for an operand unsequenced with one that has effects e.
Cons sibling(const Cons& c, const Eff& e) {
  Cons n = c;
  n.noR |= e.w;
  n.noW |= e.r | e.w;
  return n;
}

// ---------------------------------------------------------------- symbols

struct Var {
  std::string name;
  const Type* type;
  int id;
  bool global = false;
  bool is_const = false;
  int32_t cval = 0;
  bool prot = false;     // loop counter or depth parameter: never a target
  bool in_range = false; // a counter inside its loop: value in lo..hi
  int lo = 0, hi = -1;
};

struct Func {
  std::string name;
  std::vector<Var*> params;
  bool is_void = false;
  bool recursive = false;
  int max_depth = 0;  // largest depth argument a caller may pass
  Set rs, ws;         // globals (and streams) it may read and write
  long cost = 1;      // a bound on the work of one call
};

std::deque<Var> var_pool;
std::vector<Var*> globals;
std::vector<Func*> funcs;
std::deque<Func> func_pool;
int next_id = kFirstId;
int global_id_end = kFirstId;  // ids below this are globals or streams

Var* new_var(const std::string& name, const Type* t, bool global) {
  var_pool.push_back(Var{});
  Var* v = &var_pool.back();
  v->name = name;
  v->type = t;
  v->global = global;
  v->id = next_id++;
  if (next_id >= kMaxIds) {
    fprintf(stderr, "fuzzgen: too many variables\n");
    exit(2);
  }
  return v;
}

// ---------------------------------------------------------------- output

std::vector<std::string> lines;

void emit(int indent, const std::string& text) { lines.push_back(std::string(2 * indent, ' ') + text); }

// ---------------------------------------------------------------- constants

// C's value of a op b on 32-bit wrapping integers (the operands are always
// such that C defines the result).
int32_t fold(char op, int32_t a, int32_t b) {
  uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op) {
    case '+': return static_cast<int32_t>(ua + ub);
    case '-': return static_cast<int32_t>(ua - ub);
    case '*': return static_cast<int32_t>(ua * ub);
    case '/':
      if (b == 0) return 0;
      if (a == INT32_MIN && b == -1) return a;
      return a / b;
    case '%':
      if (b == 0 || b == -1) return 0;
      return a % b;
    case '<': return static_cast<int32_t>(ua << (ub & 31));
    case '>': return a >> (b & 31);
  }
  return 0;
}

std::string literal(int32_t v) {
  if (v == INT32_MIN) return "(-2147483647 - 1)";
  if (v < 0) return "(-" + std::to_string(-static_cast<int64_t>(v)) + ")";
  int style = rng.below(20);
  if (style == 0) {
    char buf[32];
    snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(v));
    return buf;
  }
  if (style == 1 && v > 0) {
    char buf[32];
    snprintf(buf, sizeof buf, "0%o", static_cast<unsigned>(v));
    return buf;
  }
  if (style == 2 && v >= 32 && v < 127 && v != '\'' && v != '\\') return std::string("'") + static_cast<char>(v) + "'";
  if (style == 3) {
    switch (v) {
      case 10: return "'\\n'";
      case 9: return "'\\t'";
      case 0: return "'\\0'";
      case 92: return "'\\\\'";
      case 39: return "'\\''";
      case 8: return "'\\010'";
    }
  }
  return std::to_string(v);
}

int32_t interesting_value() {
  static const int32_t table[] = {0, 1, 2, 3, 7, 10, 31, 32, 100, 127, 128, 255, 256, 1000,
                                  32767, 32768, 65535, 65536, 65537, 100000, 1000000007,
                                  2147483647, -1, -2, -7, -100, -255, -32767, -32768, -32769,
                                  -65536, -1000000, INT32_MIN, 0x12345678, 0x7ffffff0};
  int r = rng.below(10);
  if (r < 4) return rng.range(-9, 20);
  if (r < 8) return table[rng.below(sizeof table / sizeof table[0])];
  return static_cast<int32_t>(static_cast<uint32_t>(rng.next()));
}

// ---------------------------------------------------------------- expressions

struct Ex {
  std::string s;
  int ty = LONG;         // the type radur gives the value (kTyUnknown if unsure)
  bool k = false;        // radur folds it to a constant
  int32_t v = 0;         // its value when k
  bool nonneg = false;   // known to be >= 0
  bool byte = false;     // known to be in 0..255
  Eff eff;
};

// The mark of "nothing fits here".
Ex fail_ex() {
  Ex e;
  e.ty = -1;
  return e;
}

Ex const_ex(int32_t v) {
  Ex e;
  e.s = literal(v);
  e.k = true;
  e.v = v;
  e.nonneg = v >= 0;
  e.byte = v >= 0 && v <= 255;
  return e;
}

// State of the procedure being written.
struct Ctx {
  Func* f = nullptr;
  bool is_main = false;
  std::vector<Var*> vis;       // visible variables and constants, shadowing resolved
  std::vector<Var*> counters;  // c0, c1, ... : one per loop depth
  Var* acc = nullptr;
  Var* depth_param = nullptr;
  Cons base;                   // what no statement of this body may do
  Eff eff;                     // everything the body has done so far
  long budget = 0;             // work still allowed
  long mult = 1;               // how often the current statement runs per call
  int loop_depth = 0;
  int nest = 0;                // open if/while/for
  int self_sites = 0;
  int max_expr_depth = 3;
  bool no_calls = false;       // -x loop-if-effects inside such an if
  int max_nest = 4;
};

Ctx ctx;

bool writable_id(int id) { return !ctx.base.noW.test(id); }

// Scalar variables (plain names) that a statement may assign.
std::vector<Var*> plain_targets(const Cons& c) {
  std::vector<Var*> out;
  for (Var* v : ctx.vis)
    if (!v->is_const && !v->prot && v->type->kind == Type::SCALAR && writable_id(v->id) &&
        !c.noW.test(v->id))
      out.push_back(v);
  return out;
}

Ex gen_expr(int depth, const Cons& c);

// How many subscripts are being made around the one being made: each
// starts an expression afresh, and an element read inside one starts
// another, so without a bound an unlucky seed nests them until the stack
// runs out.
int index_nesting = 0;
const int kIndexNestingLimit = 12;

// A subscript for an array of len elements.
Ex gen_index(int len, const Cons& c) {
  int r = rng.below(100);
  if (r < 30 || index_nesting >= kIndexNestingLimit) return const_ex(rng.below(len));
  if (r < 60) {
    std::vector<Var*> cand;
    for (Var* v : ctx.counters)
      if (v->in_range && v->lo >= 0 && v->hi < len && !c.noR.test(v->id)) cand.push_back(v);
    if (!cand.empty()) {
      Var* v = rng.pick(cand);
      Ex e;
      e.s = v->name;
      e.ty = v->type->sc;
      e.nonneg = true;
      e.eff.r.set(v->id);
      return e;
    }
  }
  index_nesting++;
  Ex inner = gen_expr(rng.range(0, 2), c);
  index_nesting--;
  Ex e;
  e.eff = inner.eff;
  e.nonneg = true;
  std::string n = std::to_string(len);
  if (inner.nonneg)
    e.s = "(" + inner.s + " % " + n + ")";
  else
    e.s = "(((" + inner.s + " % " + n + ") + " + n + ") % " + n + ")";
  if (inner.k) {
    e.k = true;
    e.v = ((inner.v % len) + len) % len;
  }
  return e;
}

// Selectors from v down to one scalar: "v[i].f[j]".  The subscripts are
// siblings of each other and of whatever the caller adds (c); they may not
// write v.  A read adds v to the reads; a target's write is the caller's.
struct Desig {
  std::string s;
  Scalar sc;
  Eff eff;
};

Desig gen_desig(Var* v, const Cons& c) {
  Desig d;
  d.s = v->name;
  const Type* t = v->type;
  Cons ci = c;
  ci.noW.set(v->id);
  while (t->kind != Type::SCALAR) {
    if (t->kind == Type::ARRAY) {
      Ex idx = gen_index(win_of(t), ci);
      if (t->lo) {
        idx.s = "(" + std::to_string(t->lo) + " + " + idx.s + ")";
        idx.v += t->lo;
      }
      d.s += "[" + idx.s + "]";
      d.eff.add(idx.eff);
      ci = sibling(ci, idx.eff);
      t = t->elem;
    } else {
      const Field& f = rng.pick(structs[t->sid].fields);
      d.s += "." + f.name;
      t = f.type;
    }
  }
  d.sc = t->sc;
  return d;
}

// A read of some variable or constant.
Ex gen_read(const Cons& c, int want_sc = -1) {
  std::vector<Var*> cand;
  for (Var* v : ctx.vis) {
    if (c.noR.test(v->id)) continue;
    if (want_sc >= 0 && (v->is_const ? want_sc != LONG : !has_leaf(v->type, static_cast<Scalar>(want_sc))))
      continue;
    cand.push_back(v);
  }
  for (int tries = 0; tries < 8 && !cand.empty(); tries++) {
    Var* v = rng.pick(cand);
    if (v->is_const) {
      Ex e;
      e.s = v->name;
      e.k = true;
      e.v = v->cval;
      e.nonneg = v->cval >= 0;
      e.byte = v->cval >= 0 && v->cval <= 255;
      return e;
    }
    Desig d = gen_desig(v, c);
    if (want_sc >= 0 && static_cast<int>(d.sc) != want_sc) continue;
    Ex e;
    e.s = d.s;
    e.ty = d.sc;
    e.eff = d.eff;
    e.eff.r.set(v->id);
    if (d.sc == CHAR) e.nonneg = e.byte = true;
    if (v->in_range && v->lo >= 0) e.nonneg = true;
    return e;
  }
  if (want_sc >= 0) return fail_ex();
  return const_ex(interesting_value());
}

// Makes e a value of radur's long type (for an argument after the first).
Ex as_long(Ex e) {
  if (e.ty != LONG) {
    e.s = "(" + e.s + " + 0)";
    e.ty = LONG;
  }
  return e;
}

// A call of a procedure with a value (or any procedure when as_stmt), or
// an empty text when none fits here.
Ex gen_call(const Cons& c, bool as_stmt) {
  if (ctx.no_calls) return fail_ex();
  std::vector<Func*> cand;
  for (Func* f : funcs) {
    if (!as_stmt && f->is_void) continue;
    if (f->cost * ctx.mult > ctx.budget) continue;
    Eff fe;
    fe.r = f->rs;
    fe.w = f->ws;
    if (!fits(c, fe)) continue;
    cand.push_back(f);
  }
  bool self_ok = ctx.f->recursive && ctx.loop_depth == 0 && ctx.self_sites < 2 &&
                 (as_stmt || !ctx.f->is_void);
  if (self_ok) {
    Eff fe;
    fe.r = ctx.f->rs;
    fe.w = ctx.f->ws;
    if (!fits(c, fe) || c.noR.test(ctx.depth_param->id)) self_ok = false;
  }
  if (self_ok && (cand.empty() || rng.chance(30))) {
    cand.clear();
    cand.push_back(ctx.f);
  } else {
    self_ok = false;
  }
  if (cand.empty()) return fail_ex();
  Func* f = rng.pick(cand);
  Ex call;
  Eff args;
  Cons ci = c;
  std::string text = f->name + "(";
  for (size_t i = 0; i < f->params.size(); i++) {
    Var* p = f->params[i];
    Scalar psc = p->type->sc;
    Ex a;
    if (i == 0 && f->recursive) {
      if (self_ok) {
        a.s = "(" + ctx.depth_param->name + " - 1)";
        a.eff.r.set(ctx.depth_param->id);
      } else {
        a = const_ex(rng.range(0, f->max_depth));
      }
    } else if (i == 0) {
      a = gen_expr(rng.range(0, 2), ci);
      if (psc == CHAR && !a.byte && rng.chance(50)) {
        a.s = "(((" + a.s + " % 256) + 256) % 256)";
        a.byte = true;
      }
    } else if (psc == LONG) {
      a = as_long(gen_expr(rng.range(0, 2), ci));
    } else {
      a = gen_read(ci, psc);
      if (a.ty < 0) return fail_ex();
    }
    if (i) text += ", ";
    text += a.s;
    args.add(a.eff);
    ci = sibling(ci, a.eff);
  }
  text += ")";
  call.s = text;
  call.ty = LONG;
  call.eff = args;
  call.eff.r |= f->rs;
  call.eff.w |= f->ws;
  if (f == ctx.f)
    ctx.self_sites++;
  else
    ctx.budget -= f->cost * ctx.mult;
  return call;
}

Ex gen_leaf(const Cons& c, int depth) {
  int r = rng.below(100);
  if (r < 28) return const_ex(interesting_value());
  if (r < 36 && depth > 0) {
    Ex call = gen_call(c, false);
    if (call.ty >= 0) return call;
  }
  if (r < 41 && r >= 39) {
    // Postfix ++ or -- on an element or a field: the old value, and the
    // store goes to the element.
    std::vector<Var*> cand;
    for (Var* v : ctx.vis)
      if (!v->is_const && v->type->kind != Type::SCALAR && writable_id(v->id) && !c.noW.test(v->id) &&
          !c.noR.test(v->id))
        cand.push_back(v);
    if (!cand.empty()) {
      Var* v = rng.pick(cand);
      Desig d = gen_desig(v, c);
      Ex e;
      e.s = "(" + d.s + (rng.chance(50) ? "++)" : "--)");
      e.ty = kTyUnknown;
      e.eff = d.eff;
      e.eff.r.set(v->id);
      e.eff.w.set(v->id);
      return e;
    }
  }
  if (r < 39) {
    // ++ or -- inside an expression, on a plain scalar.
    std::vector<Var*> cand;
    for (Var* v : plain_targets(c))
      if (!c.noR.test(v->id)) cand.push_back(v);
    if (!cand.empty()) {
      Var* v = rng.pick(cand);
      static const char* const forms[] = {"(%s++)", "(%s--)", "(++%s)", "(--%s)"};
      char buf[96];
      snprintf(buf, sizeof buf, forms[rng.below(4)], v->name.c_str());
      Ex e;
      e.s = buf;
      e.ty = kTyUnknown;
      e.eff.r.set(v->id);
      e.eff.w.set(v->id);
      return e;
    }
  }
  return gen_read(c);
}

// A nonzero divisor other than -1.
Ex gen_divisor(int depth, const Cons& c) {
  static const int32_t table[] = {2, 3, 4, 5, 7, 8, 10, 16, 100, 256, 1000, 32768, 65536,
                                  2147483647, -2, -3, -7, -8, -16, -1000, -32768, 1};
  if (rng.chance(45)) return const_ex(table[rng.below(sizeof table / sizeof table[0])]);
  static const int ks[] = {2, 3, 4, 5, 8, 16, 100, 1024};
  int k = ks[rng.below(8)];
  Ex inner = gen_expr(depth, c);
  Ex e;
  e.eff = inner.eff;
  e.nonneg = true;
  std::string n = std::to_string(k);
  if (inner.nonneg) {
    e.s = "((" + inner.s + " % " + n + ") + 1)";
    if (inner.k) e.v = inner.v % k + 1;
  } else {
    e.s = "((" + inner.s + " % " + n + ") + " + n + ")";
    if (inner.k) e.v = inner.v % k + k;
  }
  e.k = inner.k;
  return e;
}

Ex gen_shift_count(int depth, const Cons& c) {
  if (rng.chance(50)) return const_ex(rng.below(32));
  Ex inner = gen_expr(depth, c);
  Ex e;
  e.eff = inner.eff;
  e.nonneg = true;
  if (inner.nonneg)
    e.s = "(" + inner.s + " % 32)";
  else
    e.s = "(((" + inner.s + " % 32) + 32) % 32)";
  if (inner.k) {
    e.k = true;
    e.v = ((inner.v % 32) + 32) % 32;
  }
  return e;
}

Ex gen_expr(int depth, const Cons& c) {
  if (depth <= 0 || rng.chance(20)) return gen_leaf(c, depth);
  int r = rng.below(100);
  if (r < 10) {
    Ex a = gen_expr(depth - 1, c);
    static const char ops[] = {'-', '~', '!', '+'};
    char op = ops[rng.below(4)];
    Ex e;
    e.s = std::string(1, op) + "(" + a.s + ")";
    e.eff = a.eff;
    if (op == '+') {
      e.ty = a.ty;
      e.k = a.k;
      e.v = a.v;
      e.nonneg = a.nonneg;
      e.byte = a.byte;
      return e;
    }
    e.k = a.k;
    if (a.k) e.v = op == '-' ? fold('-', 0, a.v) : op == '~' ? ~a.v : !a.v;
    if (op == '!') e.nonneg = e.byte = true;
    if (e.k) {
      e.nonneg = e.v >= 0;
      e.byte = e.v >= 0 && e.v <= 255;
    }
    return e;
  }
  static const char ops[] = {'+', '+', '+', '-', '-', '-', '*', '*', '/', '%', '<', '>'};
  char op = ops[rng.below(sizeof ops)];
  Ex a = gen_expr(depth - 1, c);
  Cons cr = sibling(c, a.eff);
  Ex b = op == '/' || op == '%' ? gen_divisor(depth - 1, cr)
         : op == '<' || op == '>' ? gen_shift_count(depth - 1, cr)
                                  : gen_expr(depth - 1, cr);
  Ex e;
  const char* optext = op == '<' ? "<<" : op == '>' ? ">>" : nullptr;
  e.s = "(" + a.s + " " + (optext ? optext : std::string(1, op)) + " " + b.s + ")";
  e.eff = a.eff;
  e.eff.add(b.eff);
  // Mirror radur's folding (x * 0 and x % 1 are constants there too), so
  // that the type of the result is known: x * 1 and x / 1 are x itself.
  if (a.k && b.k) {
    e.k = true;
    e.v = fold(op, a.v, b.v);
  } else if (op == '*' && ((a.k && a.v == 0) || (b.k && b.v == 0))) {
    e.k = true;
    e.v = 0;
  } else if (op == '%' && b.k && b.v == 1) {
    e.k = true;
    e.v = 0;
  } else if ((op == '*' || op == '/') && b.k && b.v == 1) {
    e.ty = a.ty;
  } else if (op == '*' && a.k && a.v == 1) {
    e.ty = b.ty;
  }
  if (e.k) {
    e.ty = LONG;
    e.nonneg = e.v >= 0;
    e.byte = e.v >= 0 && e.v <= 255;
  }
  return e;
}

// A condition: one comparison, or now and then a plain value (tested
// against zero).
std::string gen_cond(const Cons& c, Eff* eff, bool allow_plain) {
  int d = rng.range(0, 2);
  Ex a = gen_expr(d, c);
  if (allow_plain && rng.chance(12)) {
    *eff = a.eff;
    return a.s;
  }
  Ex b = gen_expr(rng.range(0, 2), sibling(c, a.eff));
  static const char* const rel[] = {"<", "<=", ">", ">=", "==", "!="};
  eff->r = a.eff.r | b.eff.r;
  eff->w = a.eff.w | b.eff.w;
  return a.s + " " + rel[rng.below(6)] + " " + b.s;
}

// ---------------------------------------------------------------- statements

void note_effects(const Eff& e) { ctx.eff.add(e); }

bool spend(long units) {
  long cost = units * ctx.mult;
  if (cost > ctx.budget) return false;
  ctx.budget -= cost;
  return true;
}

void gen_block(int indent, int count);

// A target of an assignment or ReadLong: a designator of something this
// body may write.
bool gen_target(const Cons& c, Desig* d, Var** var) {
  std::vector<Var*> cand;
  for (Var* v : ctx.vis)
    if (!v->is_const && !v->prot && writable_id(v->id) && !c.noW.test(v->id)) cand.push_back(v);
  if (cand.empty()) return false;
  // Globals are the interesting targets (memory, reloads); prefer them.
  Var* v = rng.pick(cand);
  if (!v->global && rng.chance(30)) {
    for (int i = 0; i < 3; i++) {
      Var* w = rng.pick(cand);
      if (w->global) v = w;
    }
  }
  *d = gen_desig(v, c);
  *var = v;
  return true;
}

std::string return_value_text(const Cons& c, Eff* eff) {
  Ex e = gen_expr(rng.range(0, 2), c);
  *eff = e.eff;
  if (ctx.is_main) return "(((" + e.s + ") % 64) + 64) % 64";
  return e.s;
}

void gen_assign(int indent) {
  Desig d;
  Var* v;
  Cons c = ctx.base;
  if (!gen_target(c, &d, &v)) return;
  Cons ce = sibling(c, d.eff);
  ce.noW.set(v->id);
  Ex e;
  if ((v == ctx.acc || rng.chance(8)) && d.eff.w.none()) {
    // Mix into the accumulator: keeps the value alive and observed.  The
    // designator is written twice, so its subscripts must have no effect.
    Ex x = gen_expr(rng.range(1, ctx.max_expr_depth), ce);
    e.s = "((" + d.s + " * 31) + " + x.s + ")";
    e.eff = x.eff;
    e.eff.r.set(v->id);
  } else {
    e = gen_expr(rng.range(0, ctx.max_expr_depth), ce);
  }
  Eff all = d.eff;
  all.add(e.eff);
  all.w.set(v->id);
  note_effects(all);
  emit(indent, d.s + " = " + e.s + ";");
}

// For -x: from here on only local scalars may change, and nothing is
// called (the caller saves and restores ctx.base and ctx.no_calls).
void only_local_scalars_change() {
  for (Var* v : ctx.vis)
    if (v->global || v->type->kind != Type::SCALAR) ctx.base.noW.set(v->id);
  ctx.base.noW.set(kOut);
  ctx.base.noW.set(kIn);
  ctx.no_calls = true;
}

void gen_if(int indent, int count) {
  Eff ce;
  std::string cond = gen_cond(ctx.base, &ce, true);
  note_effects(ce);
  emit(indent, "if (" + cond + ") {");
  Cons saved_base = ctx.base;
  bool saved_no_calls = ctx.no_calls;
  if (without("loop-if-effects") && ctx.loop_depth > 0) only_local_scalars_change();
  ctx.nest++;
  gen_block(indent + 1, count);
  if (rng.chance(45)) {
    emit(indent, "} else {");
    gen_block(indent + 1, count);
  }
  ctx.nest--;
  ctx.base = saved_base;
  ctx.no_calls = saved_no_calls;
  emit(indent, "}");
}

int pick_trips() {
  int r = rng.below(100);
  if (r < 8) return 0;
  if (r < 16) return 1;
  if (r < 80) return rng.range(2, 6);
  return rng.range(7, 12);
}

// Runs body() with the loop's counter in range and the multiplier raised.
template <class F>
void in_loop(Var* cv, int lo, int hi, long trips, F body) {
  Cons saved_base = ctx.base;
  bool saved_no_calls = ctx.no_calls;
  if (without("nested-loop-effects") && ctx.loop_depth > 0) only_local_scalars_change();
  long saved_mult = ctx.mult;
  ctx.mult *= trips;
  cv->in_range = true;
  cv->lo = lo;
  cv->hi = hi;
  ctx.loop_depth++;
  ctx.nest++;
  body();
  ctx.nest--;
  ctx.loop_depth--;
  cv->in_range = false;
  ctx.mult = saved_mult;
  ctx.base = saved_base;
  ctx.no_calls = saved_no_calls;
}

void gen_for(int indent, int count) {
  Var* cv = ctx.counters[ctx.loop_depth];
  const std::string& c = cv->name;
  int n = pick_trips();
  if ((n + 1) * ctx.mult * 4 > ctx.budget) n = 1;
  std::string head;
  int lo = 0, hi = n - 1;
  int form = rng.below(5);
  if (form == 0) {
    head = "for (" + c + " = 0; " + c + " < " + std::to_string(n) + "; " + c + "++) {";
  } else if (form == 1) {
    // The step reads a variable that the body may change.
    Ex step = gen_read(ctx.base);
    note_effects(step.eff);
    std::string inc = step.nonneg ? "(" + step.s + " % 2)" : "(((" + step.s + " % 2) + 2) % 2)";
    head = "for (" + c + " = 0; " + c + " < " + std::to_string(n) + "; " + c + " = " + c + " + 1 + " +
           inc + ") {";
  } else if (form == 2) {
    head = "for (" + c + " = " + std::to_string(n) + "; " + c + " > 0; " + c + "--) {";
    lo = 1;
    hi = n;
  } else if (form == 3) {
    head = "for (" + c + " = 0; " + c + " <= " + std::to_string(n) + "; " + c + " = " + c + " + 2) {";
    hi = n;
  } else {
    head = "for (" + c + " = 0; " + std::to_string(n) + " > " + c + "; " + c + " = " + c + " + 1) {";
  }
  emit(indent, head);
  in_loop(cv, lo, hi, n + 1, [&] { gen_block(indent + 1, count); });
  emit(indent, "}");
}

void gen_while(int indent, int count) {
  Var* cv = ctx.counters[ctx.loop_depth];
  const std::string& c = cv->name;
  int n = pick_trips();
  if ((n + 3) * ctx.mult * 4 > ctx.budget) n = 1;
  emit(indent, c + " = 0; //reset");
  long trips = n + 1;
  int hi = n;
  std::string cond = c + " < " + std::to_string(n);
  if (rng.chance(35)) {
    // A call in the condition; its value moves the bound by at most 2.
    long saved_mult = ctx.mult;
    ctx.mult *= n + 3;
    Cons cc = ctx.base;
    if (without("cond-writes")) cc.noW.set();
    Ex call = gen_call(cc, false);
    ctx.mult = saved_mult;
    if (call.ty >= 0) {
      note_effects(call.eff);
      cond = "(" + c + " + (" + call.s + " % 3)) < " + std::to_string(n);
      trips = n + 3;
      hi = n + 2;
    }
  } else if (rng.chance(30)) {
    cond = std::to_string(n) + " > " + c;
  }
  emit(indent, "while (" + cond + ") {");
  in_loop(cv, 1, hi, trips, [&] {
    emit(indent + 1, c + "++; //keep");
    gen_block(indent + 1, count);
  });
  emit(indent, "}");
}

void gen_return(int indent) {
  if (ctx.f->is_void) {
    emit(indent, "return;");
    return;
  }
  Eff e;
  std::string v = return_value_text(ctx.base, &e);
  note_effects(e);
  emit(indent, "return " + v + ";");
}

// t = a; a = b; b = t;  In a loop the three become phi functions that
// copy each other on the back edge, which their moves must not mix up.
void gen_swap(int indent) {
  std::vector<Var*> t = plain_targets(ctx.base);
  if (t.size() < 3) return;
  Var* a = rng.pick(t);
  Var* b = rng.pick(t);
  Var* tmp = rng.pick(t);
  if (a == b || a == tmp || b == tmp) return;
  Eff e;
  for (Var* v : {a, b, tmp}) {
    e.r.set(v->id);
    e.w.set(v->id);
  }
  note_effects(e);
  emit(indent, tmp->name + " = " + a->name + ";");
  emit(indent, a->name + " = " + b->name + ";");
  emit(indent, b->name + " = " + tmp->name + ";");
}

// The same global or element read twice, with a store, a call, an input
// or a store in one arm only between the reads: the second read may reuse
// the first only when nothing in between can change it.
void gen_reload(int indent) {
  std::vector<Var*> cand;
  for (Var* v : ctx.vis)
    if (!v->is_const && (v->global || rng.chance(30))) cand.push_back(v);
  std::vector<Var*> targets = plain_targets(ctx.base);
  if (cand.empty() || targets.empty()) return;
  Var* v = rng.pick(cand);
  Cons pure = ctx.base;
  pure.noW.set();  // the designator is written out several times
  Desig d = gen_desig(v, pure);
  Eff all = d.eff;
  all.r.set(v->id);
  Var* t1 = rng.pick(targets);
  Var* t2 = rng.pick(targets);
  if (t1 == v || t2 == v) return;
  Ex e1 = gen_expr(1, pure);
  all.add(e1.eff);
  all.w.set(t1->id);
  emit(indent, t1->name + " = (" + d.s + " + " + e1.s + ");");
  bool may_write = writable_id(v->id) && !v->prot;
  switch (rng.below(6)) {
    case 0:
    case 1:
      if (may_write) {
        Cons c = sibling(ctx.base, d.eff);
        c.noW.set(v->id);
        Ex e = gen_expr(rng.range(0, 2), c);
        all.add(e.eff);
        all.w.set(v->id);
        if (rng.chance(50) && !(without("loop-if-effects") && ctx.loop_depth > 0)) {
          Eff ce;
          std::string cond = gen_cond(ctx.base, &ce, true);
          all.add(ce);
          emit(indent, "if (" + cond + ") {");
          emit(indent + 1, d.s + " = " + e.s + ";");
          emit(indent, "}");
        } else {
          emit(indent, d.s + " = " + e.s + ";");
        }
      }
      break;
    case 2: {
      Ex call = gen_call(ctx.base, true);
      if (call.ty >= 0) {
        all.add(call.eff);
        emit(indent, call.s + ";");
      }
      break;
    }
    case 3:
      if (may_write && writable_id(kIn)) {
        all.w.set(v->id);
        all.w.set(kIn);
        emit(indent, "ReadLong(" + d.s + ");");
      }
      break;
    case 4:
      note_effects(all);
      all = Eff{};
      gen_assign(indent);
      break;
    default:
      break;
  }
  Ex e2 = gen_expr(1, pure);
  all.add(e2.eff);
  all.w.set(t2->id);
  note_effects(all);
  emit(indent, t2->name + " = (" + e2.s + " - " + d.s + ");");
}

// One statement; false when the block should end here (after a return).
bool gen_stmt(int indent) {
  if (!spend(3)) {
    emit(indent, ";");
    return true;
  }
  int r = rng.below(112);
  bool can_nest = ctx.nest < ctx.max_nest && ctx.budget > 40 * ctx.mult;
  if (r >= 100) {
    if (r < 104) {
      gen_swap(indent);
    } else if (r < 110) {
      gen_reload(indent);
    } else {
      // One deep expression: many temporaries live at once.
      std::vector<Var*> t = plain_targets(ctx.base);
      if (t.empty()) return true;
      Var* v = rng.pick(t);
      Cons c = ctx.base;
      c.noW.set(v->id);
      Ex e = gen_expr(6, c);
      e.eff.w.set(v->id);
      note_effects(e.eff);
      emit(indent, v->name + " = " + e.s + ";");
    }
    return true;
  }
  if (r < 34) {
    gen_assign(indent);
  } else if (r < 40) {
    std::vector<Var*> t = plain_targets(ctx.base);
    if (t.empty()) return true;
    Var* v = rng.pick(t);
    Eff e;
    e.r.set(v->id);
    e.w.set(v->id);
    note_effects(e);
    emit(indent, v->name + (rng.chance(50) ? "++;" : "--;"));
  } else if (r < 49) {
    Ex call = gen_call(ctx.base, true);
    if (call.ty < 0) return true;
    note_effects(call.eff);
    emit(indent, call.s + ";");
  } else if (r < 55) {
    if (!writable_id(kOut) || ctx.mult > 12 || !spend(20)) return true;
    Ex e = gen_expr(rng.range(0, ctx.max_expr_depth), ctx.base);
    note_effects(e.eff);
    Eff o;
    o.w.set(kOut);
    note_effects(o);
    emit(indent, "WriteLong(" + e.s + ");");
    if (rng.chance(30)) emit(indent, "WriteLine();");
  } else if (r < 58) {
    if (!writable_id(kIn)) return true;
    Cons c = ctx.base;
    c.noW.set(kIn);
    Desig d;
    Var* v;
    if (!gen_target(c, &d, &v)) return true;
    Eff e = d.eff;
    e.w.set(v->id);
    e.w.set(kIn);
    note_effects(e);
    emit(indent, "ReadLong(" + d.s + ");");
  } else if (r < 74) {
    if (!can_nest) return true;
    gen_if(indent, rng.range(1, 4));
  } else if (r < 80) {
    if (!can_nest || ctx.loop_depth >= static_cast<int>(ctx.counters.size())) return true;
    gen_while(indent, rng.range(1, 4));
  } else if (r < 87) {
    if (!can_nest || ctx.loop_depth >= static_cast<int>(ctx.counters.size())) return true;
    gen_for(indent, rng.range(1, 4));
  } else if (r < 90) {
    if (ctx.nest == 0) return true;
    gen_return(indent);
    return rng.chance(15);  // now and then dead code follows
  } else if (r < 91) {
    emit(indent, ";");
  } else {
    // Accumulate a call's value, so that what calls return is observed.
    Cons c = ctx.base;
    c.noW.set(ctx.acc->id);
    Ex call = gen_call(c, false);
    if (call.ty < 0) {
      gen_assign(indent);
      return true;
    }
    note_effects(call.eff);
    emit(indent, ctx.acc->name + " = (" + ctx.acc->name + " * 31) + " + call.s + ";");
  }
  return true;
}

void gen_block(int indent, int count) {
  for (int i = 0; i < count; i++)
    if (!gen_stmt(indent)) return;
}

// ---------------------------------------------------------------- set-up code

// Statements that give every scalar inside v a value; loops over arrays use
// the counters from depth on.
void gen_fill(int indent, const std::string& path, const Type* t, const std::string& tag, int depth,
              const std::string& seed) {
  if (t->kind == Type::SCALAR) {
    std::string val = seed;
    for (int i = 0; i < depth; i++)
      val = "(" + val + " + (" + ctx.counters[i]->name + " * " + std::to_string(rng.range(2, 40)) + "))";
    if (rng.chance(30)) val = "(" + val + " * " + literal(interesting_value()) + ")";
    emit(indent, path + " = " + val + "; " + tag);
    return;
  }
  if (t->kind == Type::STRUCT) {
    for (const Field& f : structs[t->sid].fields) gen_fill(indent, path + "." + f.name, f.type, tag, depth, seed);
    return;
  }
  const std::string& c = ctx.counters[depth]->name;
  emit(indent, "for (" + c + " = " + std::to_string(t->lo) + "; " + c + " < " + std::to_string(t->lo + win_of(t)) +
                   "; " + c + "++) { " + tag);
  gen_fill(indent + 1, path + "[" + c + "]", t->elem, tag, depth + 1, seed);
  emit(indent, "} " + tag);
}

// Scalars in t (all of them, or only those in use).
long leaf_count(const Type* t, bool in_use = false) {
  if (t->kind == Type::SCALAR) return 1;
  if (t->kind == Type::ARRAY) return (in_use ? win_of(t) : t->len) * leaf_count(t->elem, in_use);
  long n = 0;
  for (const Field& f : structs[t->sid].fields) n += leaf_count(f.type, in_use);
  return n;
}

// ---------------------------------------------------------------- globals

std::string fresh_string(int maxlen) {
  static const char chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:;!?-_+=()";
  int n = rng.range(0, maxlen);
  std::string s;
  for (int i = 0; i < n; i++) s += chars[rng.below(sizeof chars - 1)];
  return s;
}

const Type* random_scalar() {
  int r = rng.below(10);
  return scalar_type(r < 5 ? LONG : r < 8 ? INT : CHAR);
}

int random_len() {
  static const int lens[] = {1, 2, 3, 4, 4, 5, 8, 8, 8, 16, 16, 7};
  return lens[rng.below(12)];
}

void gen_structs() {
  int n = rng.range(0, 3);
  for (int s = 0; s < n; s++) {
    StructDef def;
    def.tag = "S" + std::to_string(s);
    int nf = rng.range(1, 5);
    for (int i = 0; i < nf; i++) {
      Field f;
      f.name = "x" + std::to_string(i);
      int r = rng.below(10);
      if (r < 5 || (r >= 8 && s == 0))
        f.type = random_scalar();
      else if (r < 8)
        f.type = array_type(random_scalar(), random_len());
      else if (r == 8)
        f.type = struct_type(rng.below(s));
      else
        f.type = array_type(struct_type(rng.below(s)), rng.range(1, 3));
      def.fields.push_back(f);
    }
    structs.push_back(def);
  }
}

std::string field_text(const Field& f) {
  const Type* t = innermost(f.type);
  std::string kw = t->kind == Type::STRUCT ? "struct " + structs[t->sid].tag : kScalarName[t->sc];
  return kw + " " + f.name + dims_of(f.type) + ";";
}

void gen_globals() {
  // Every struct definition declares a variable.
  for (size_t s = 0; s < structs.size(); s++) {
    std::string body;
    for (const Field& f : structs[s].fields) body += " " + field_text(f);
    const Type* t = struct_type(static_cast<int>(s));
    if (rng.chance(50)) t = array_type(t, rng.range(2, 4));
    Var* v = new_var("gs" + std::to_string(s), t, true);
    globals.push_back(v);
    emit(0, "struct " + structs[s].tag + " {" + body + " } " + v->name + dims_of(t) + "; //decl " + v->name +
                " " + structs[s].tag);
  }
  int n = rng.range(3, 10);
  for (int i = 0; i < n; i++) {
    std::string name = "g" + std::to_string(i);
    int r = rng.below(20);
    const Type* t;
    std::string init;
    if (r < 11) {
      t = random_scalar();
      if (rng.chance(40)) {
        int32_t v = t->sc == CHAR ? rng.below(256) : interesting_value();
        if (v < 0) v = -(v + 1);
        init = " = " + std::to_string(v);
      }
    } else if (r < 16) {
      t = array_type(random_scalar(), random_len());
      if (rng.chance(10)) t = big_array_type(rng.chance(70) ? LONG : INT, rng.range(8200, 20000), rng.range(1, 8));
    } else if (r < 18) {
      t = array_type(array_type(random_scalar(), random_len()), rng.range(2, 4));
    } else if (r < 19 && !structs.empty()) {
      t = array_type(struct_type(rng.below(static_cast<int>(structs.size()))), rng.range(1, 3));
    } else {
      int len = rng.range(1, 16);
      t = array_type(scalar_type(CHAR), len);
      init = " = \"" + fresh_string(len) + "\"";
    }
    Var* v = new_var(name, t, true);
    globals.push_back(v);
    emit(0, type_keyword(t) + " " + name + dims_of(t) + init + "; //decl " + name);
  }
  int nc = rng.range(0, 3);
  for (int i = 0; i < nc; i++) {
    Var* v = new_var("K" + std::to_string(i), scalar_type(LONG), true);
    v->is_const = true;
    std::string text;
    if (rng.chance(30)) {
      // sizeof is unsigned in C, so it appears only here, where it becomes long.
      std::vector<Var*> sized;
      for (Var* g : globals)
        if (!g->is_const && innermost(g->type)->kind == Type::SCALAR) sized.push_back(g);
      if (!sized.empty()) {
        Var* g = rng.pick(sized);
        long size = leaf_count(g->type) * (innermost(g->type)->sc == CHAR ? 1 : 4);
        v->cval = static_cast<int32_t>(size);
        text = "sizeof(" + g->name + ")";
      }
    }
    if (text.empty()) {
      Ex a = const_ex(interesting_value());
      Ex b = const_ex(rng.range(-20, 20));
      v->cval = fold('+', a.v, fold('*', b.v, 3));
      text = a.s + " + " + b.s + " * 3";
    }
    globals.push_back(v);
    emit(0, "const long " + v->name + " = " + text + "; //decl " + v->name);
  }
  global_id_end = next_id;
}

// ---------------------------------------------------------------- procedures

// The visible names: locals and parameters hide globals of the same name.
void build_scope(const std::vector<Var*>& locals) {
  ctx.vis.clear();
  for (Var* g : globals) {
    bool hidden = false;
    for (Var* l : locals)
      if (l->name == g->name) hidden = true;
    if (!hidden) ctx.vis.push_back(g);
  }
  for (Var* l : locals) ctx.vis.push_back(l);
}

std::string local_name(int i, std::vector<Var*>& taken) {
  // Now and then a local takes the name of a global (not of a constant).
  if (rng.chance(12)) {
    const Var* g = rng.pick(globals);
    bool used = g->is_const;
    for (Var* t : taken)
      if (t->name == g->name) used = true;
    if (!used) return g->name;
  }
  return "v" + std::to_string(i);
}

void gen_checksum();

void gen_procedure(Func* f, bool is_main, long budget) {
  next_id = global_id_end;
  ctx = Ctx{};
  ctx.f = f;
  ctx.is_main = is_main;
  ctx.budget = budget;
  ctx.max_expr_depth = rng.range(2, 4);
  ctx.max_nest = rng.range(2, 6);
  std::vector<Var*> locals;

  // Heading.
  std::string head;
  if (is_main) {
    head = "int main() {";
  } else {
    int np = rng.chance(25) ? rng.range(5, 10) : rng.range(0, 4);
    if (f->recursive && np == 0) np = 1;
    std::string params;
    for (int i = 0; i < np; i++) {
      const Type* t = random_scalar();
      if (i == 0 && f->recursive) t = scalar_type(LONG);
      std::string name = i == 0 && f->recursive ? "d" : local_name(i, locals);
      if (name[0] == 'v') name = "p" + std::to_string(i);
      Var* p = new_var(name, t, false);
      locals.push_back(p);
      f->params.push_back(p);
      if (i) params += ", ";
      params += std::string(kScalarName[t->sc]) + " " + p->name;
    }
    if (f->recursive) {
      ctx.depth_param = f->params[0];
      ctx.depth_param->prot = true;
    }
    head = std::string(f->is_void ? "void " : rng.chance(50) ? "long " : "int ") + f->name + "(" + params +
           ") { //func " + f->name;
  }
  emit(0, head);

  // Declarations: scalars (some with an initialiser), counters, arrays,
  // structs, then constants.
  struct Pending {
    Var* v;
    bool needs_init;
  };
  std::vector<Pending> decls;
  bool spill = rng.chance(15);
  int ns = spill ? rng.range(18, 36) : rng.range(1, 8);
  ctx.acc = new_var("acc", scalar_type(LONG), false);
  locals.push_back(ctx.acc);
  emit(1, "long acc = 0; //decl acc");
  for (int i = 0; i < ns; i++) {
    Var* v = new_var(local_name(i, locals), random_scalar(), false);
    locals.push_back(v);
    bool init = rng.chance(40);
    std::string text = std::string(kScalarName[v->type->sc]) + " " + v->name;
    if (init) {
      int32_t x = v->type->sc == CHAR ? rng.range(0, 300) : interesting_value();
      if (x < 0) x = -(x + 1);
      text += " = " + std::to_string(x);
    }
    emit(1, text + "; //decl " + v->name);
    decls.push_back({v, !init});
  }
  int ncount = rng.range(1, 3);
  if (is_main) {
    ncount = 3;
    for (Var* g : globals) ncount = std::max(ncount, array_depth(g->type));
  }
  for (int i = 0; i < ncount; i++) {
    Var* c = new_var("c" + std::to_string(i), scalar_type(rng.chance(70) ? LONG : INT), false);
    c->prot = true;
    locals.push_back(c);
    ctx.counters.push_back(c);
    emit(1, std::string(kScalarName[c->type->sc]) + " " + c->name + " = 0; //decl " + c->name);
  }
  int na = rng.range(0, 2);
  for (int i = 0; i < na; i++) {
    const Type* t;
    int r = rng.below(10);
    if (r < 6)
      t = array_type(random_scalar(), random_len());
    else if (r < 8)
      t = array_type(array_type(random_scalar(), rng.range(2, 4)), rng.range(2, 4));
    else if (!structs.empty())
      t = rng.chance(50) ? struct_type(rng.below(static_cast<int>(structs.size())))
                         : array_type(struct_type(rng.below(static_cast<int>(structs.size()))), rng.range(2, 3));
    else
      t = array_type(scalar_type(CHAR), 16);
    if (i == 0 && rng.chance(is_main ? 10 : 4))
      t = big_array_type(rng.chance(70) ? LONG : CHAR, rng.range(8200, 40000), rng.range(1, 8));  // frame > 32 KB
    if (array_depth(t) > static_cast<int>(ctx.counters.size())) continue;
    Var* v = new_var("a" + std::to_string(i), t, false);
    locals.push_back(v);
    if (t->kind == Type::ARRAY && t->elem->kind == Type::SCALAR && t->elem->sc == CHAR && t->len > 1 &&
        rng.chance(50)) {
      // Text: set afresh at every entry, the rest of the array zero.
      emit(1, "char " + v->name + dims_of(t) + " = \"" + fresh_string(std::min(t->len, 40)) + "\"; //decl " +
                   v->name);
      continue;
    }
    emit(1, type_keyword(t) + " " + v->name + dims_of(t) + "; //decl " + v->name);
    decls.push_back({v, true});
  }
  int nk = rng.range(0, 2);
  for (int i = 0; i < nk; i++) {
    Var* k = new_var("k" + std::to_string(i), scalar_type(LONG), false);
    k->is_const = true;
    std::string text;
    std::vector<Var*> sized;
    for (Var* l : locals)
      if (!l->is_const && innermost(l->type)->kind == Type::SCALAR) sized.push_back(l);
    if (rng.chance(30) && !sized.empty()) {
      Var* l = rng.pick(sized);
      k->cval = static_cast<int32_t>(leaf_count(l->type) * (innermost(l->type)->sc == CHAR ? 1 : 4));
      text = "sizeof(" + l->name + ")";
    } else {
      Ex a = const_ex(interesting_value());
      k->cval = a.v;
      text = a.s;
      for (Var* l : locals)
        if (l->is_const && rng.chance(50)) {
          k->cval = fold('-', k->cval, l->cval);
          text += " - " + l->name;
        }
    }
    locals.push_back(k);
    emit(1, "const long " + k->name + " = " + text + "; //decl " + k->name);
  }
  build_scope(locals);

  // What the body may write: chosen before the body, so that a recursive
  // call can be checked against it.
  if (is_main) {
    ctx.base = Cons{};
  } else {
    Set allowed;
    if (rng.chance(60)) {
      int nw = rng.range(1, 3);
      for (int i = 0; i < nw; i++) {
        Var* g = rng.pick(globals);
        if (!g->is_const) allowed.set(g->id);
      }
    }
    if (rng.chance(30)) allowed.set(kOut);
    if (rng.chance(12)) allowed.set(kIn);
    f->ws = allowed;
    for (int id = 0; id < global_id_end; id++)
      if (!allowed.test(id)) ctx.base.noW.set(id);
    if (f->recursive)
      for (int id = 0; id < global_id_end; id++) f->rs.set(id);
  }

  // Set-up: every local has a value before the first statement.
  for (const Pending& p : decls) {
    if (!p.needs_init) continue;
    std::string tag = "//init " + p.v->name;
    if (p.v->type->kind == Type::SCALAR) {
      std::string val = literal(interesting_value());
      if (!f->params.empty() && rng.chance(40)) {
        Var* q = rng.pick(f->params);
        val = "(" + q->name + " + " + val + ")";
      }
      emit(1, p.v->name + " = " + val + "; " + tag);
    } else {
      ctx.budget -= 2 * leaf_count(p.v->type, true);
      gen_fill(1, p.v->name, p.v->type, tag, 0, literal(rng.range(-50, 50)));
    }
  }

  if (f->recursive) {
    // The guard's value must not recurse again.
    Eff e;
    ctx.self_sites = 2;
    std::string val = f->is_void ? "" : " " + return_value_text(ctx.base, &e);
    ctx.self_sites = 0;
    note_effects(e);
    emit(1, "if (d <= 0) { //keep");
    emit(2, "return" + val + "; //keep");
    emit(1, "} //keep");
  }

  if (is_main) {
    int reads = rng.range(0, 3);
    for (int i = 0; i < reads; i++) {
      Cons c;
      c.noW.set(kIn);
      Desig d;
      Var* v;
      if (gen_target(c, &d, &v)) emit(1, "ReadLong(" + d.s + ");");
    }
  }

  // The body.
  int nstmt = is_main ? rng.range(8, 30) : rng.range(2, 14);
  if (big_program) nstmt *= 12;  // long procedures: branches beyond 32 KB
  gen_block(1, nstmt);

  if (spill) {
    // Every scalar at once: more live values than registers.
    std::string sum = "acc";
    for (Var* l : locals)
      if (l->type->kind == Type::SCALAR && !l->is_const && l != ctx.acc)
        sum = "(" + sum + " + (" + l->name + " * " + std::to_string(rng.range(2, 9)) + "))";
    emit(1, "acc = " + sum + ";");
  }

  if (is_main) {
    if (kernels) emit(1, "WriteLong(lkern(" + std::to_string(kernel_argument) + ")); //keep");
    if (helpers) emit(1, "WriteLong(lhdrive(" + std::to_string(helper_argument) + ")); //keep");
    gen_checksum();
  } else {
    // The result mixes every scalar local, so each stays live to the end.
    std::string sum = "acc";
    for (Var* l : locals)
      if (l->type->kind == Type::SCALAR && !l->is_const && l != ctx.acc && !l->prot && rng.chance(70))
        sum = "(" + sum + " + " + l->name + ")";
    if (f->is_void) {
      if (writable_id(kOut)) emit(1, "WriteLong(" + sum + "); //keep");
    } else {
      emit(1, "return " + sum + "; //keep");
    }
  }
  emit(0, "}");
  emit(0, "");

  if (!is_main) {
    Set globals_mask;
    for (int id = 0; id < global_id_end; id++) globals_mask.set(id);
    if (!f->recursive) {
      f->rs = ctx.eff.r & globals_mask;
      f->ws = ctx.eff.w & globals_mask;
    }
    long factor = 1;
    if (f->recursive) {
      // Each call runs the body at most 1 + s + s^2 + ... times for s
      // self-calls per body, none of them in a loop.
      f->max_depth = ctx.self_sites >= 2 ? 3 : 5;
      long term = 1;
      factor = 0;
      for (int i = 0; i <= f->max_depth; i++) {
        factor += term;
        term *= std::max(1, ctx.self_sites);
      }
    }
    f->cost = (budget - ctx.budget + 10) * factor;
  }
}

// Prints every visible global (scalars one by one, aggregates summed into
// acc) and ends main with a small status.
void gen_sum(int indent, const std::string& path, const Type* t, int depth) {
  if (t->kind == Type::SCALAR) {
    emit(indent, "acc = (acc * 31) + " + path + ";");
    return;
  }
  if (t->kind == Type::STRUCT) {
    for (const Field& f : structs[t->sid].fields) gen_sum(indent, path + "." + f.name, f.type, depth);
    return;
  }
  const std::string& c = ctx.counters[depth]->name;
  emit(indent, "for (" + c + " = " + std::to_string(t->lo) + "; " + c + " < " + std::to_string(t->lo + win_of(t)) +
                   "; " + c + "++) {");
  gen_sum(indent + 1, path + "[" + c + "]", t->elem, depth + 1);
  emit(indent, "}");
}

void gen_checksum() {
  emit(1, "WriteLong(acc);");
  emit(1, "WriteLine();");
  for (Var* g : globals) {
    if (g->is_const) continue;
    bool visible = false;
    for (Var* v : ctx.vis)
      if (v == g) visible = true;
    if (!visible) continue;
    if (g->type->kind == Type::SCALAR) {
      emit(1, "WriteLong(" + g->name + ");");
    } else {
      emit(1, "acc = 0;");
      gen_sum(1, g->name, g->type, 0);
      emit(1, "WriteLong(acc);");
    }
  }
  emit(1, "WriteLine();");
  emit(1, "return (((acc % 64) + 64) % 64); //keep");
}


// ---------------------------------------------------------------- loop kernels
//
// Now and then a procedure of loops of the shapes loop optimisers work on,
// drawn from a random stream of its own (so the rest of the program is
// what the seed gave before): nested loops over a 2-D global array with
// computed strides, counting up and down; loop-invariant expressions
// (products, divisions by constants, loads of a global a call or a store
// in the loop may change); char arrays and structs with arrays; loops
// driven by a flag; loops that never run.  Every subscript is in range by
// the loop bounds, every divisor a constant other than 0 and -1.  main
// prints what it returns.

Rng krng;

struct Kernels {
  int rows, cols, nbytes, nrecs;
  std::vector<std::string> body;
  void line(int indent, const std::string& t) { body.push_back(std::string(2 * indent, ' ') + t); }
  std::string num(int lo, int hi) { return std::to_string(krng.range(lo, hi)); }
  // An expression invariant in the loops: the parameter and constants.
  std::string invariant() {
    switch (krng.below(4)) {
      case 0: return "(p * " + num(2, 70000) + ")";
      case 1: return "(p / " + num(2, 9) + ")";
      case 2: return "(p % " + num(3, 300) + " + " + num(-40000, 40000) + ")";
      default: return "lkg";
    }
  }
};

bool gen_kernels() {
  Kernels k;
  k.rows = krng.range(2, 9);
  k.cols = krng.range(2, 11);
  k.nbytes = krng.range(3, 40);
  k.nrecs = krng.range(2, 6);
  std::string R = std::to_string(k.rows), C = std::to_string(k.cols);
  std::string NB = std::to_string(k.nbytes), NR = std::to_string(k.nrecs);
  int kinds = krng.range(2, 6);
  for (int n = 0; n < kinds; n++) {
    switch (n == 0 ? 0 : krng.below(8)) {  // the array filled first
      case 0: {  // fill with computed strides, up and down
        std::string si = k.num(1, 3), sj = k.num(1, 4);
        k.line(1, "for (i = 0; i < " + R + "; i = i + " + si + ") {");
        k.line(2, "for (j = " + C + " - 1; j >= 0; j = j - " + sj + ") {");
        k.line(3, "lkA[i][j] = i * " + k.num(-300, 300) + " + j * " + k.num(-9, 9) + " + " +
                      k.invariant() + ";");
        k.line(2, "}");
        k.line(1, "}");
        break;
      }
      case 1: {  // nested sum with invariants, inner bound from the outer counter
        k.line(1, "for (i = 0; i < " + R + "; i++) {");
        k.line(2, "for (j = i % " + C + "; j < " + C + "; j++) {");
        k.line(3, "s = s + lkA[i][j] * " + k.invariant() + " + " + k.invariant() + ";");
        k.line(2, "}");
        k.line(1, "}");
        break;
      }
      case 2: {  // bytes: 1-byte stride, a store aliasing an invariant-looking load
        std::string at = std::to_string(krng.below(k.nbytes));
        k.line(1, "for (i = 0; i < " + NB + "; i++) {");
        k.line(2, "lkB[i] = lkB[i] + i * " + k.num(1, 300) + " + lkB[" + at + "];");
        k.line(2, "s = s + lkB[i] * " + k.num(-5, 5) + ";");
        k.line(1, "}");
        break;
      }
      case 3: {  // records: an odd stride, arrays inside
        k.line(1, "for (i = " + NR + " - 1; i >= 0; i--) {");
        k.line(2, "for (j = 0; j < 3; j++) {");
        k.line(3, "lkR[i].t[j] = i * " + k.num(1, 90) + " + j;");
        k.line(3, "lkR[i].v[j % 2] = lkR[i].v[(j + 1) % 2] + lkR[i].t[j] * " + k.invariant() + ";");
        k.line(3, "s = s + lkR[i].v[1];");
        k.line(2, "}");
        k.line(1, "}");
        break;
      }
      case 4: {  // flag-driven
        k.line(1, "going = 1;");
        k.line(1, "i = 0;");
        k.line(1, "while (going == 1) {");
        k.line(2, "s = s + lkA[i % " + R + "][(i * " + k.num(1, 7) + ") % " + C + "];");
        k.line(2, "i++;");
        k.line(2, "if (i >= " + k.num(1, 30) + ") {");
        k.line(3, "going = 0;");
        k.line(2, "}");
        k.line(2, "if (s % " + k.num(3, 11) + " == 0) {");
        k.line(3, "going = 0;");
        k.line(2, "}");
        k.line(1, "}");
        break;
      }
      case 5: {  // a call in the body changes the global the loop reads
        k.line(1, "for (i = 0; i < " + k.num(1, 8) + "; i++) {");
        k.line(2, "s = s + lkg * " + k.num(2, 40000) + " + lkA[1][1];");
        k.line(2, "lkbump();");
        k.line(1, "}");
        break;
      }
      case 6: {  // loops that never run, with a division by zero inside
        k.line(1, "z = p - p;");
        k.line(1, "for (i = 0; i < z; i++) {");
        k.line(2, "s = s + p / z + lkA[i + 100000][0];");
        k.line(1, "}");
        k.line(1, "while (z > 0) {");
        k.line(2, "s = s + p % z;");
        k.line(1, "}");
        break;
      }
      default: {  // row offsets: the inner loop steps the whole row
        k.line(1, "for (j = 0; j < " + C + "; j++) {");
        k.line(2, "t = 0;");
        k.line(2, "for (i = 0; i < " + R + "; i++) {");
        k.line(3, "t = t + lkA[i][j] * (i + " + k.num(1, 5) + ");");
        k.line(2, "}");
        k.line(2, "lkA[0][j] = t % " + k.num(100, 100000) + ";");
        k.line(2, "s = s + t;");
        k.line(1, "}");
        break;
      }
    }
  }
  emit(0, "long lkg;");
  emit(0, "long lkA[" + R + "][" + C + "];");
  emit(0, "char lkB[" + NB + "];");
  emit(0, "struct lkrec {");
  emit(1, "char t[3];");
  emit(1, "long v[2];");
  emit(0, "} lkR[" + NR + "];");
  emit(0, "");
  emit(0, "void lkbump() {");
  emit(1, "lkg = lkg + " + std::to_string(krng.range(1, 9)) + ";");
  emit(0, "}");
  emit(0, "");
  emit(0, "long lkern(long p) {");
  for (const char* v : {"i", "j", "s", "t", "z", "going"}) emit(1, std::string("long ") + v + ";");
  emit(1, "s = 0;");
  emit(1, "lkg = p % 1000;");
  for (const std::string& l : k.body) lines.push_back(l);
  emit(1, "for (i = 0; i < " + R + "; i++) {");
  emit(2, "for (j = 0; j < " + C + "; j++) {");
  emit(3, "s = s * 3 + lkA[i][j];");
  emit(2, "}");
  emit(1, "}");
  emit(1, "return s + lkg;");
  emit(0, "}");
  emit(0, "");
  return true;
}

// ---------------------------------------------------------------- leaf helpers
//
// Now and then a few small procedures with branches and no loops (the kind
// an inliner copies into its callers) and a driver that calls them from
// loop bodies, nested loops, loop conditions, the arms and conditions of
// ifs and the arguments of other calls, from a random stream of its own.
// The helpers return from both arms of an if or early, assign their
// locals and formals in arms, return chars, read and write globals, and
// divide only where the divisor is known to be neither 0 nor -1.  main
// prints what the driver returns.

Rng hrng;

struct Helper {
  std::string name;
  int params;     // long formals
  bool is_void;   // stores only
  bool writes;    // changes a global: one such call in a statement at most
};

struct Helpers {
  std::vector<Helper> made;
  std::vector<std::string> body;
  int len = 0;  // of the global array lhA
  bool wrote = false;  // the statement being made calls a helper that writes
  void line(int indent, const std::string& t) {
    body.push_back(std::string(2 * indent, ' ') + t);
    wrote = false;
  }
  std::string num(int lo, int hi) { return std::to_string(hrng.range(lo, hi)); }
  std::string cmp() {
    static const char* const ops[] = {"<", "<=", ">", ">=", "==", "!="};
    return ops[hrng.below(6)];
  }
  // A value without effects in the driver.
  std::string operand(int depth) {
    switch (hrng.below(depth > 0 ? 9 : 7)) {
      case 0: return "i";
      case 1: return "j";
      case 2: return "s";
      case 3: return "p";
      case 4: return num(-300, 300);
      case 5: return "(i * " + num(-9, 9) + " - " + num(0, 40) + ")";
      case 6: return "lhA[((s % " + std::to_string(len) + ") + " + std::to_string(len) + ") % " +
                     std::to_string(len) + "]";
      default: return call(depth - 1, false);  // a nested call as the argument
    }
  }
  // A call of a helper with a value, or of any helper as a statement.
  std::string call(int depth, bool statement) {
    std::vector<const Helper*> cand;
    for (const Helper& h : made)
      if ((statement || !h.is_void) && !(h.writes && wrote)) cand.push_back(&h);
    const Helper* h = cand[hrng.below(static_cast<int>(cand.size()))];
    wrote = wrote || h->writes;
    std::string t = h->name + "(";
    for (int k = 0; k < h->params; k++) {
      if (k) t += ", ";
      if (h->is_void && k == 0)  // the subscript
        t += "((" + operand(0) + " % " + std::to_string(len) + ") + " + std::to_string(len) +
             ") % " + std::to_string(len);
      else
        t += operand(depth);
    }
    return t + ")";
  }
};

void gen_helper(Helpers& hs, int n) {
  std::string name = "lh" + std::to_string(n);
  Helpers& e = hs;
  switch (n == 0 ? 0 : hrng.below(8)) {
    case 0:  // max and min: return from either arm (lh0 is a max, for loop conditions)
      hs.made.push_back({name, 2, false, false});
      emit(0, "long " + name + "(long a, long b) {");
      emit(1, "if (a " + std::string(n == 0 ? ">" : e.cmp()) + " b) {");
      emit(2, "return a;");
      emit(1, "}");
      emit(1, "return b;");
      break;
    case 1:  // a clamp: two early returns
      hs.made.push_back({name, 1, false, false});
      emit(0, "long " + name + "(long a) {");
      emit(1, "if (a < " + e.num(-500, 0) + ") { return " + e.num(-9, 9) + "; }");
      emit(1, "if (a > " + e.num(1, 500) + ") { return a - " + e.num(0, 99) + "; }");
      emit(1, "return a;");
      break;
    case 2:  // a local set in both arms, code after the if
      hs.made.push_back({name, 2, false, false});
      emit(0, "long " + name + "(long a, long b) {");
      emit(1, "long r;");
      emit(1, "if (a " + e.cmp() + " b) { r = a - b; } else { r = b * " + e.num(-9, 9) + "; }");
      emit(1, "r = r + a * " + e.num(1, 5) + ";");
      emit(1, "return r;");
      break;
    case 3:  // a char result: reduced on both paths
      hs.made.push_back({name, 1, false, false});
      emit(0, "char " + name + "(long a) {");
      emit(1, "if (a > " + e.num(-50, 300) + ") { return a + " + e.num(0, 300) + "; }");
      emit(1, "return a * " + e.num(2, 7) + ";");
      break;
    case 4:  // globals read and written in the arms
      hs.made.push_back({name, 1, false, true});
      emit(0, "long " + name + "(long a) {");
      emit(1, "if (a > lhg) { lhg = a; return 1; }");
      emit(1, "lhc = lhc + " + e.num(1, 3) + ";");
      emit(1, "return lhg - a;");
      break;
    case 5:  // a division where the divisor is neither 0 nor -1
      hs.made.push_back({name, 2, false, false});
      emit(0, "long " + name + "(long a, long b) {");
      emit(1, "if (b == 0) { return " + e.num(-9, 9) + "; }");
      emit(1, "if (b == 0 - 1) { return 0 - a; }");
      emit(1, "return a " + std::string(hrng.chance(50) ? "/" : "%") + " b;");
      break;
    case 6:  // stores in the arms, an assigned formal
      hs.made.push_back({name, 2, true, true});
      emit(0, "void " + name + "(long i, long v) {");
      emit(1, "if (v < 0) { v = 0 - v; } else { lhA[i] = lhA[i] + " + e.num(1, 9) + "; }");
      emit(1, "lhA[i] = lhA[i] + v;");
      break;
    default:  // nested ifs, three ways out
      hs.made.push_back({name, 1, false, false});
      emit(0, "long " + name + "(long a) {");
      emit(1, "if (a >= " + e.num(-20, 20) + ") {");
      emit(2, "if (a >= " + e.num(20, 80) + ") { return 3; }");
      emit(2, "return a % " + e.num(2, 9) + ";");
      emit(1, "}");
      emit(1, "return 0 - 1;");
      break;
  }
  emit(0, "}");
  emit(0, "");
  // Now and then one made of the helpers before it.
  if (n > 1 && hrng.chance(30)) {
    std::string combo = "lh" + std::to_string(n) + "c";
    std::string first = hs.made[0].name + "(a, b)";
    emit(0, "long " + combo + "(long a, long b) {");
    emit(1, "return " + hs.made[0].name + "(" + first + ", b - " + e.num(0, 9) + ");");
    emit(0, "}");
    emit(0, "");
    hs.made.push_back({combo, 2, false, false});
  }
}

bool gen_helpers() {
  Helpers hs;
  hs.len = hrng.range(2, 9);
  emit(0, "long lhg;");
  emit(0, "long lhc;");
  emit(0, "long lhA[" + std::to_string(hs.len) + "];");
  emit(0, "");
  int n = hrng.range(2, 6);
  for (int k = 0; k < n; k++) gen_helper(hs, k);
  int parts = hrng.range(2, 6);
  for (int k = 0; k < parts; k++) {
    switch (hrng.below(6)) {
      case 0:  // a loop body
        hs.line(1, "for (i = 0; i < " + hs.num(1, 40) + "; i++) {");
        hs.line(2, "s = s + " + hs.call(1, false) + " * " + hs.num(1, 9) + ";");
        hs.line(2, hs.call(1, true) + ";");
        hs.line(1, "}");
        break;
      case 1:  // nested loops, a call in an if's condition and in its arms
        hs.line(1, "for (i = 0; i < " + hs.num(1, 9) + "; i++) {");
        hs.line(2, "for (j = " + hs.num(0, 3) + "; j < " + hs.num(1, 12) + "; j++) {");
        hs.line(3, "if (" + hs.call(1, false) + " " + hs.cmp() + " " + hs.operand(0) + ") {");
        hs.line(4, "s = s + " + hs.call(1, false) + ";");
        hs.line(3, "} else {");
        hs.line(4, "s = s - " + hs.call(0, false) + ";");
        hs.line(3, "}");
        hs.line(2, "}");
        hs.line(1, "}");
        break;
      case 2:  // a call in a loop's condition: lh0 is a max, so i ends it
        hs.line(1, "i = 0;");
        hs.line(1, "while (lh0(i, " + hs.num(-5, 30) + ") < " + hs.num(0, 40) + ") {");
        hs.line(2, "s = s + " + hs.call(1, false) + ";");
        hs.line(2, "i = i + 1;");
        hs.line(1, "}");
        hs.line(1, "for (j = 0; lh0(j, " + hs.num(-5, 30) + ") < " + hs.num(0, 40) + "; j++) {");
        hs.line(2, "s = s * 3 + j;");
        hs.line(1, "}");
        break;
      case 3:  // a loop that never runs, a division by zero inside
        hs.line(1, "z = p - p;");
        hs.line(1, "for (i = 0; i < z; i++) {");
        hs.line(2, "s = s + " + hs.call(1, false) + " + p / z;");
        hs.line(1, "}");
        break;
      case 4:  // an argument with an effect, evaluated once
        hs.line(1, "lhc = lhc + 1;");
        hs.line(1, "s = s + lhtick() * " + hs.num(1, 5) + ";");
        hs.line(1, "t = " + hs.made[0].name + "(lhtick(), " + hs.operand(0) + ");");
        hs.line(1, "s = s + t + lhc;");
        break;
      default:  // straight code
        hs.line(1, "s = s + " + hs.call(2, false) + ";");
        hs.line(1, "t = " + hs.call(1, false) + ";");
        hs.line(1, "if (t " + hs.cmp() + " s) { s = t - s; }");
        break;
    }
  }
  emit(0, "long lhtick() {");
  emit(1, "lhc = lhc + 1;");
  emit(1, "return lhc;");
  emit(0, "}");
  emit(0, "");
  emit(0, "long lhdrive(long p) {");
  for (const char* v : {"i", "j", "s", "t", "z"}) emit(1, std::string("long ") + v + ";");
  for (const char* v : {"i", "j", "t", "z"}) emit(1, std::string(v) + " = 0;");
  emit(1, "s = p;");
  emit(1, "lhg = p % 100;");
  for (const std::string& l : hs.body) lines.push_back(l);
  emit(1, "for (i = 0; i < " + std::to_string(hs.len) + "; i++) {");
  emit(2, "s = s * 7 + lhA[i];");
  emit(1, "}");
  emit(1, "return s + lhg * 3 + lhc;");
  emit(0, "}");
  emit(0, "");
  return true;
}

// ---------------------------------------------------------------- program

void gen_program(uint64_t seed) {
  rng.state = seed * 0x2545f4914f6cdd1dull + 0x1234567ull;
  lines.push_back("/* radur fuzz program, seed " + std::to_string(seed) + " */");
  big_program = rng.chance(4);
  gen_structs();
  gen_globals();
  emit(0, "");
  int nf = rng.range(1, 8);
  for (int i = 0; i < nf; i++) {
    func_pool.push_back(Func{});
    Func* f = &func_pool.back();
    f->name = "f" + std::to_string(i);
    f->is_void = rng.chance(20);
    f->recursive = rng.chance(18);
    gen_procedure(f, false, rng.range(40, 2500));
    funcs.push_back(f);
  }
  krng.state = seed * 0x9e3779b97f4a7c15ull + 0x4c6f6f70ull;
  kernels = !without("loop-kernels") && krng.chance(60) && gen_kernels();
  kernel_argument = krng.range(-50000, 50000);
  hrng.state = seed * 0xd1b54a32d192ed03ull + 0x6c656166ull;
  helpers = !without("leaf-helpers") && hrng.chance(50) && gen_helpers();
  helper_argument = hrng.range(-5000, 5000);
  func_pool.push_back(Func{});
  Func* m = &func_pool.back();
  m->name = "main";
  gen_procedure(m, true, 120000);
}

}  // namespace

int main(int argc, char** argv) {
  int a = 1;
  for (; a + 1 < argc && std::string(argv[a]) == "-x"; a += 2) left_out.push_back(argv[a + 1]);
  if (argc - a != 2) {
    fprintf(stderr, "usage: fuzzgen [-x FEATURE]... SEED PREFIX   (writes PREFIX.c and PREFIX.in)\n");
    return 2;
  }
  for (const std::string& f : left_out)
    if (f != "cond-writes" && f != "loop-if-effects" && f != "nested-loop-effects" &&
        f != "loop-kernels") {
      fprintf(stderr, "fuzzgen: unknown feature %s\n", f.c_str());
      return 2;
    }
  uint64_t seed = strtoull(argv[a], nullptr, 10);
  gen_program(seed);
  std::string prefix = argv[a + 1];
  FILE* src = fopen((prefix + ".c").c_str(), "w");
  FILE* in = fopen((prefix + ".in").c_str(), "w");
  if (!src || !in) {
    fprintf(stderr, "fuzzgen: cannot write %s.c or %s.in\n", prefix.c_str(), prefix.c_str());
    return 2;
  }
  for (const std::string& l : lines) fprintf(src, "%s\n", l.c_str());
  // The input: numbers of every size, one per line; a program may read
  // fewer or more (past the end ReadLong gives 0).
  int n = rng.range(0, 40);
  for (int i = 0; i < n; i++) fprintf(in, "%d\n", interesting_value());
  fclose(src);
  fclose(in);
  return 0;
}
