// Large programs for the compile-speed benchmarks, valid for radur and for
// the PowerPC gcc (with tests/prelude), made deterministically.
//
//   gen_program SHAPE LINES [SEED]
//       SHAPE "large": eight procedures sharing the lines, so each grows
//                      with LINES (the allocator's work per procedure grows);
//       SHAPE "many":  procedures of 20 to 50 lines, as many as LINES needs.
//   Writes about LINES lines (within a procedure's length) to stdout.
//
// The bodies mix what real programs hold: arithmetic over locals and
// globals, divisions by nonzero constants, shifts, global arrays (one and
// two dimensions) and an array of structs indexed by loop counters or
// constants, ifs with else, while and for loops nested up to three deep,
// and calls of earlier procedures.  The programs are only compiled, never
// run, but they are still free of out-of-range subscripts and division by
// zero so that any compiler takes them as they are.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Our own generator: the same seed gives the same program everywhere.
uint64_t state = 88172645463325252ull;
unsigned pick(unsigned n) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<unsigned>((state >> 11) % n);
}

const int kArray = 1000;  // long ga[1000]
const int kGrid = 32;     // long gb[32][32]
const int kCells = 64;    // struct cell cells[64]
const int kGlobals = 8;   // long g0 .. g7

std::string out;
long lines = 0;
int procs = 0;    // procedures written so far: the ones a call may name
int locals = 0;   // locals v0 .. v(locals-1) of the current procedure

void line(int depth, const std::string& text) {
  out.append(2 * (depth + 1), ' ');
  out += text;
  out += '\n';
  lines++;
}

std::string var() { return "v" + std::to_string(pick(locals)); }
std::string num(unsigned n) { return std::to_string(1 + pick(n)); }

// An operand: a local, a small constant, a global or an element.
std::string operand(int depth) {
  switch (pick(8)) {
    case 0: return num(100);
    case 1: return "g" + std::to_string(pick(kGlobals));
    case 2: return "ga[" + std::to_string(pick(kArray)) + "]";
    case 3:
      if (depth > 0) return "ga[i" + std::to_string(depth - 1) + "]";
      return "cells[" + std::to_string(pick(kCells)) + "].w";
    default: return var();
  }
}

std::string expression(int depth) {
  std::string a = operand(depth), b = operand(depth);
  switch (pick(9)) {
    case 0: return a + " + " + b + " * " + num(9);
    case 1: return a + " - " + b;
    case 2: return "(" + a + " + " + b + ") / " + num(7);
    case 3: return a + " % " + num(13);
    case 4: return a + " << " + std::to_string(pick(8));
    case 5: return b + " >> " + std::to_string(pick(8));
    case 6: return "~" + a + " + " + b;
    case 7: return "-" + a + " + " + num(50);
    default: return a + " + " + b;
  }
}

void simple(int depth) {
  switch (pick(12)) {
    case 0:
      line(depth, "g" + std::to_string(pick(kGlobals)) + " = " + expression(depth) + ";");
      return;
    case 1:
      line(depth, "ga[" + std::to_string(pick(kArray)) + "] = " + expression(depth) + ";");
      return;
    case 2:
      if (depth >= 2) {
        // the two innermost counters run below kGrid
        line(depth, "gb[i" + std::to_string(depth - 2) + "][i" + std::to_string(depth - 1) +
                        "] = " + expression(depth) + ";");
      } else {
        line(depth, "cells[" + std::to_string(pick(kCells)) + "].v = " + expression(depth) + ";");
      }
      return;
    case 3:
      if (procs > 0) {
        line(depth, var() + " = p" + std::to_string(pick(procs)) + "(" + var() + ", " +
                        var() + " + " + num(9) + ");");
        return;
      }
      break;
    case 4:
      if (pick(4) == 0) {
        line(depth, "WriteLong(" + var() + ");");
        return;
      }
      break;
    default:
      break;
  }
  line(depth, var() + " = " + expression(depth) + ";");
}

void block(int depth, long budget);

// if / else, while or for: one to four statements in each body.
void compound(int depth) {
  static const char* rel[] = {"<", "<=", ">", ">=", "==", "!="};
  switch (pick(3)) {
    case 0:
      line(depth, "if (" + var() + " " + rel[pick(6)] + " " + operand(depth) + ") {");
      block(depth + 1, 1 + pick(4));
      line(depth, "} else {");
      block(depth + 1, 1 + pick(4));
      line(depth, "}");
      return;
    case 1: {
      std::string i = "i" + std::to_string(depth);
      line(depth, i + " = 0;");
      line(depth, "while (" + i + " < " + std::to_string(2 + pick(kGrid - 2)) + ") {");
      block(depth + 1, 1 + pick(4));
      line(depth + 1, i + " = " + i + " + 1;");
      line(depth, "}");
      return;
    }
    default: {
      std::string i = "i" + std::to_string(depth);
      line(depth, "for (" + i + " = 0; " + i + " < " + std::to_string(2 + pick(kGrid - 2)) +
                      "; " + i + "++) {");
      block(depth + 1, 1 + pick(4));
      line(depth, "}");
      return;
    }
  }
}

// Statements until about budget lines are written; loops nest up to three
// deep, since their counters i0 .. i2 index the arrays.
void block(int depth, long budget) {
  long end = lines + budget;
  while (lines < end) {
    if (depth < 3 && pick(4) == 0) {
      compound(depth);
    } else {
      simple(depth);
    }
  }
}

void procedure(long length, int nlocals) {
  locals = nlocals;
  out += "long p" + std::to_string(procs) + "(long a, long b) {\n";
  lines++;
  for (int k = 0; k < locals; k++) line(0, "long v" + std::to_string(k) + ";");
  line(0, "long i0;");
  line(0, "long i1;");
  line(0, "long i2;");
  for (int k = 0; k < locals; k++)
    line(0, "v" + std::to_string(k) + " = " + (k % 2 ? "a" : "b") + " + " + std::to_string(k) + ";");
  block(0, length - 2 * locals - 6);
  line(0, "return " + var() + " + " + var() + ";");
  out += "}\n\n";
  lines += 2;
  procs++;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (strcmp(argv[1], "large") != 0 && strcmp(argv[1], "many") != 0)) {
    fprintf(stderr, "usage: gen_program large|many LINES [SEED]\n");
    return 2;
  }
  bool large = strcmp(argv[1], "large") == 0;
  long target = atol(argv[2]);
  if (argc > 3) state += strtoull(argv[3], nullptr, 10) * 0x9E3779B97F4A7C15ull;

  out += "// generated: " + std::string(argv[1]) + ", " + argv[2] + " lines\n";
  out += "long ga[" + std::to_string(kArray) + "];\n";
  out += "long gb[" + std::to_string(kGrid) + "][" + std::to_string(kGrid) + "];\n";
  out += "struct cell {\n  long v;\n  long w;\n} cells[" + std::to_string(kCells) + "];\n";
  for (int k = 0; k < kGlobals; k++) out += "long g" + std::to_string(k) + ";\n";
  out += "\n";
  lines += 7 + kGlobals;

  const long mainLines = 8;
  if (large) {
    long each = (target - lines - mainLines) / 8;
    for (int k = 0; k < 8; k++) procedure(each, 24);
  } else {
    while (lines + mainLines + 20 < target) procedure(20 + pick(31), 6);
  }

  out += "int main() {\n";
  out += "  long r;\n";
  out += "  r = p" + std::to_string(procs - 1) + "(1, 2);\n";
  out += "  WriteLong(r);\n";
  out += "  WriteLong(g0 + ga[5] + cells[3].v + gb[1][2]);\n";
  out += "  WriteLine();\n";
  out += "  return 0;\n";
  out += "}\n";
  fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
