// Small straight-line procedures that -O3 copies into their callers: the
// copies must give what the calls gave, in the same order against the
// caller's own loads and stores.
long g;
long h[4];
long calls;

long add3(long a, long b) { return a + b * 3; }
long setg(long a) { g = a; return a + 1; }
long bump() { calls = calls + 1; return calls; }
long peek() { return g; }
long cplus(char c) { return c + 1; }
long mix(long a, long b, long c) { return a - b * c; }
long sq(long a) { return a * a; }
long quot(long a, long b) { return a / b; }
long rem(long a, long b) { return a % b; }
long neg(long a) { return 0 - a; }
long same(long a) { return a; }
long seven() { return 7; }
long put(long i, long v) { h[i] = v; return h[(i + 1) % 4]; }
long fact(long n) {
  if (n <= 1) { return 1; }
  return n * fact(n - 1);
}

int main() {
  long x;
  long y;
  long i;
  // The argument is the global the callee changes.
  g = 5;
  x = setg(g + 1);
  WriteLong(x); WriteLong(g);
  x = setg(peek() * 2);
  WriteLong(x); WriteLong(g);
  // An argument with side effects (one a call: C leaves the order of
  // several open), evaluated before the body.
  calls = 0;
  x = mix(bump(), 10, 3);
  WriteLong(x); WriteLong(calls);
  y = setg(40);
  x = add3(bump(), y);
  WriteLong(x); WriteLong(g); WriteLong(peek());
  WriteLine();
  // Char formals receive the argument reduced to 0..255.
  WriteLong(cplus(300)); WriteLong(cplus(0 - 1)); WriteLong(cplus(g + 200));
  // Nested calls, constants, formals returned as they are.
  WriteLong(sq(sq(3))); WriteLong(add3(sq(2), add3(1, 2))); WriteLong(same(seven()));
  // Wrapping and the INT_MIN corners.
  x = 2147483647;
  WriteLong(add3(x, 1)); WriteLong(neg(0 - x - 1)); WriteLong(sq(65536));
  WriteLong(quot(0 - x - 1, 0 - 1)); WriteLong(rem(0 - x - 1, 0 - 1));
  WriteLong(quot(0 - 7, 2)); WriteLong(rem(0 - 7, 2));
  WriteLine();
  // Results used in conditions.
  if (sq(g) > 1000) { WriteLong(1); } else { WriteLong(0); }
  if (same(0)) { WriteLong(2); }
  while (peek() < 45) { setg(g + 2); }
  WriteLong(g);
  // In a loop, through global arrays, against the caller's loads.
  y = 0;
  i = 0;
  while (i < 10) {
    y = y + put(i % 4, i * i) + h[i % 4];
    i = i + 1;
  }
  WriteLong(y); WriteLong(h[0]); WriteLong(h[3]);
  // Copies inside loops, next to the loop passes: a load of a global the
  // loop stores to, an invariant product, a division by zero in a loop
  // that never runs.
  y = 0;
  i = 0;
  while (i < 6) {
    y = y + peek() * 10 + sq(h[1]);
    setg(i + y % 7);
    i = i + 1;
  }
  WriteLong(y); WriteLong(g);
  x = 0;
  i = 0;
  while (i < x) {
    y = quot(5, x) + rem(5, x);
    i = i + 1;
  }
  WriteLong(y);
  // Recursion stays a call.
  WriteLong(fact(10));
  WriteLine();
  return 0;
}
