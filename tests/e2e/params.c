// Procedures with 0 to 8 parameters.  Each weighs its parameters
// differently, so a parameter that arrives in the wrong place shows.
// Parameters stay live across calls and can be assigned.
long p0() {
  return 42;
}

long p1(long a) {
  return a * 2;
}

long p2(long a, long b) {
  return a * 10 + b;
}

long p3(long a, long b, long c) {
  return a * 100 + b * 10 + c;
}

long p4(long a, long b, long c, long d) {
  return a * 1000 + b * 100 + c * 10 + d;
}

long p5(long a, long b, long c, long d, long e) {
  return a * 10000 + b * 1000 + c * 100 + d * 10 + e;
}

long p6(long a, long b, long c, long d, long e, long f) {
  return a * 100000 + b * 10000 + c * 1000 + d * 100 + e * 10 + f;
}

long p7(long a, long b, long c, long d, long e, long f, long g) {
  return a * 1000000 + b * 100000 + c * 10000 + d * 1000 + e * 100 + f * 10 + g;
}

long p8(long a, long b, long c, long d, long e, long f, long g, long h) {
  return a * 10000000 + b * 1000000 + c * 100000 + d * 10000 + e * 1000 +
         f * 100 + g * 10 + h;
}

// The last parameters are read after a call, so they must survive it.
long p8late(long a, long b, long c, long d, long e, long f, long g, long h) {
  long first;
  first = p2(a, b);
  return first * 1000000 + p3(c, d, e) * 1000 + p3(f, g, h);
}

// Parameters that are assigned, in a loop and in both arms of an if.
long p6mod(long a, long b, long c, long d, long e, long f) {
  while (a < 5) {
    a = a + 1;
    f = f + a;
  }
  if (b > c) {
    d = d * 2;
  } else {
    e = e * 2;
  }
  return a + b + c + d + e + f;
}

void pvoid(long a, long b, long c, long d, long e, long f, long g) {
  WriteLong(a + b + c + d + e + f + g);
}

int main() {
  long x;
  long y;
  x = 3;
  y = 4;
  WriteLong(p0());
  WriteLong(p1(x));
  WriteLong(p2(x, y));
  WriteLong(p3(1, 2, 3));
  WriteLong(p4(x, y, 5, 6));
  WriteLong(p5(1, 2, 3, 4, 5));
  WriteLine();
  WriteLong(p6(1, 2, 3, 4, 5, 6));
  WriteLong(p7(1, 2, 3, 4, 5, 6, 7));
  WriteLong(p8(1, 2, 3, 4, 5, 6, 7, 8));
  WriteLong(p8(8, 7, 6, 5, 4, 3, 2, 1));
  WriteLine();
  WriteLong(p8(x, y, x + y, x * y, y - x, 9, x, y));
  WriteLong(p8late(1, 2, 3, 4, 5, 6, 7, 8));
  WriteLong(p6mod(0, 9, 3, 10, 20, 100));
  WriteLong(p6mod(7, 1, 3, 10, 20, 100));
  pvoid(1, 2, 3, 4, 5, 6, 7);
  WriteLine();
  WriteLong(x);
  WriteLong(y);
  WriteLine();
  return 0;
}
