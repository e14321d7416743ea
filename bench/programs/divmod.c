// Division and remainder loops: digit sums, greatest common divisors,
// Collatz lengths, modular powers and numbers printed in other bases,
// with negative operands where C truncates toward zero.
long digitsum(long n) {
  long s;
  s = 0;
  while (n != 0) {
    s = s + n % 10;
    n = n / 10;
  }
  return s;
}

long gcd(long a, long b) {
  long t;
  while (b != 0) {
    t = a % b;
    a = b;
    b = t;
  }
  return a;
}

long collatz(long n) {
  long steps;
  steps = 0;
  while (n != 1) {
    if (n % 2 == 0) {
      n = n / 2;
    } else {
      n = 3 * n + 1;
    }
    steps++;
  }
  return steps;
}

long powmod(long b, long e, long m) {
  long r;
  r = 1;
  b = b % m;
  while (e > 0) {
    if (e % 2 == 1) {
      r = r * b % m;
    }
    b = b * b % m;
    e = e / 2;
  }
  return r;
}

// the digits of n in base b, read back as a decimal number's digit count
long digits(long n, long b) {
  long c;
  c = 0;
  while (n != 0) {
    n = n / b;
    c++;
  }
  return c;
}

int main() {
  long i;
  long j;
  long s;
  s = 0;
  for (i = -3000; i < 9000; i++) {
    s = s + digitsum(i * 7919);
  }
  WriteLong(s);
  s = 0;
  for (i = 1; i < 120; i++) {
    for (j = 1; j < 60; j++) {
      s = s + gcd(i * 12, j * 18 - 7);
    }
  }
  WriteLong(s);
  WriteLine();
  s = 0;
  for (i = 1; i < 3000; i++) {
    s = s + collatz(i);
  }
  WriteLong(s);
  s = 0;
  for (i = 2; i < 400; i++) {
    s = s + powmod(i, i + 1000, 30011);
  }
  WriteLong(s);
  s = 0;
  for (i = 2; i < 37; i++) {
    s = s * 3 + digits(-2147483647, i) + digits(123456789, i);
  }
  WriteLong(s);
  WriteLong(-7 / 2);
  WriteLong(-7 % 2);
  WriteLine();
  return 0;
}
