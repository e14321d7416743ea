// Procedures that test their parameters and return before anything else:
// the early path runs before the frame exists, the other path sets the
// frame up first.  Returns of a parameter, of another parameter, of a
// constant and of nothing; a test against a constant beyond 16 bits; a
// procedure whose frame holds a local array; a test on the second and
// fifth parameter.
long g[3];

long fib(long n) {
  if (n < 2) {
    return n;
  }
  return fib(n - 1) + fib(n - 2);
}

// Three tests in a row, each with its own return, before the frame.
long chain(long a, long b, long c) {
  if (a == 0) {
    return 1;
  }
  if (b < a) {
    return c;
  }
  if (c > 100000) {
    return -1;
  }
  return chain(a - 1, b, c + a) * 2 + b;
}

long other(long a, long b) {
  if (a == b) {
    return b;
  }
  WriteLong(a);
  return a - b;
}

long constant(long a, long b) {
  if (b > 100000) {
    return -5;
  }
  return constant(a + 1, b * 3) + a;
}

void store(long v, long where) {
  if (where < 0) {
    return;
  }
  g[where] = v + g[where];
}

long framed(long a, long b, long c, long d, long e) {
  long buf[20];
  long i;
  if (e != d) {
    return c;
  }
  for (i = 0; i < 20; i++) {
    buf[i] = i * a + b;
  }
  return buf[19] + other(c, d);
}

int main() {
  WriteLong(fib(20));
  WriteLong(chain(0, 1, 2));
  WriteLong(chain(5, 3, 7));
  WriteLong(chain(4, 9, 99999));
  WriteLong(chain(6, 9, 10));
  WriteLong(other(4, 4));
  WriteLong(other(9, 4));
  WriteLine();
  WriteLong(constant(1, 1));
  WriteLong(constant(1, 200000));
  store(5, 1);
  store(6, -1);
  store(7, 1);
  WriteLong(g[1]);
  WriteLong(framed(1, 2, 3, 4, 5));
  WriteLong(framed(2, 3, 8, 5, 5));
  WriteLine();
  return 0;
}
