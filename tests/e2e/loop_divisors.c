// Quotients and remainders by constants inside loops, whose divisors -O3
// loads once before the loop: positive, negative and wide divisors, one
// of -1 and powers of two (which stay shifts), loops that never run, a
// call in the loop (the divisor lives across it), a remainder and a
// quotient by the same constant, and INT_MIN as the dividend.
long g;

long touch(long v) {
  g = g + v % 7;
  return v / 3;
}

long mixed(long n) {
  long i;
  long s;
  s = 0;
  for (i = -n; i < n; i++) {
    s = s + i / 7 + i % 7 + i / -13 + i % -13;
    s = s + i * 1000003 / 100003 + i % 65537;
    s = s + i / -1 + i % -1 + i / 8 + i % -16;
  }
  return s;
}

long digits(long x) {
  long c;
  c = 0;
  while (x != 0) {
    c = c + x % 10;
    x = x / 10;
  }
  return c;
}

long calls(long n) {
  long i;
  long s;
  s = 0;
  for (i = 0; i < n; i++) {
    s = s + touch(i * 11) % 5 + i / 6;
  }
  return s;
}

long never(long n) {
  long i;
  long s;
  s = 1;
  for (i = 0; i < n; i++) {
    s = s + 1000 / i;
  }
  return s;
}

int main() {
  long i;
  long s;
  WriteLong(mixed(50));
  WriteLong(mixed(0));
  WriteLine();
  s = 0;
  for (i = 0; i < 30; i++) {
    s = s + digits(i * 987654 - 12345678);
  }
  WriteLong(s);
  WriteLong(digits(-2147483647 - 1));
  WriteLine();
  WriteLong(calls(20));
  WriteLong(g);
  WriteLong(never(0));
  WriteLong(never(-5));
  WriteLine();
  return 0;
}
