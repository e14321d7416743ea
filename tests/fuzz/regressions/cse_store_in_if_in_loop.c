// Found by fuzzgen (reduced from seeds 311, 347 and 369; fails at -O2).  A
// store or a call inside an if inside a loop changes g, so the load of g
// after the if must not reuse the load made before it; gcc prints
// " 101 0" twice.
long g;

void clear() { g = 0; }

int main() {
  long a;
  long b;
  long p;
  long i;
  p = 100;
  g = 1;
  for (i = 0; i < 1; i++) {
    a = g + p;
    if (p > 0) {
      g = 0;
    }
    b = g;
  }
  WriteLong(a);
  WriteLong(b);
  WriteLine();
  g = 1;
  for (i = 0; i < 1; i++) {
    a = g + p;
    if (p > 0) {
      clear();
    }
    b = g;
  }
  WriteLong(a);
  WriteLong(b);
  WriteLine();
  return 0;
}
