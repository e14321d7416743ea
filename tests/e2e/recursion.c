// Recursive procedures: fib, factorial, Ackermann on small arguments,
// gcd through %, and a deep linear recursion.
long fib(long n) {
  if (n < 2) {
    return n;
  }
  return fib(n - 1) + fib(n - 2);
}

long fact(long n) {
  if (n <= 1) {
    return 1;
  }
  return n * fact(n - 1);
}

long ack(long m, long n) {
  if (m == 0) {
    return n + 1;
  }
  if (n == 0) {
    return ack(m - 1, 1);
  }
  return ack(m - 1, ack(m, n - 1));
}

long gcd(long a, long b) {
  if (b == 0) {
    return a;
  }
  return gcd(b, a % b);
}

long depth(long n) {
  if (n == 0) {
    return 0;
  }
  return depth(n - 1) + 1;
}

// A recursion whose locals must survive the inner call.
long sumdown(long n) {
  long here;
  long rest;
  if (n == 0) {
    return 0;
  }
  here = n * n;
  rest = sumdown(n - 1);
  return here + rest;
}

// Recursion through eight parameters, rotated at each level, so the
// arguments beyond the registers travel on the stack.
long rot8(long n, long a, long b, long c, long d, long e, long f, long g) {
  if (n == 0) {
    return a + b * 2 + c * 3 + d * 4 + e * 5 + f * 6 + g * 7;
  }
  return rot8(n - 1, g, a, b, c, d, e, f + n) + n;
}

int main() {
  long i;
  for (i = 0; i < 15; i++) {
    WriteLong(fib(i));
  }
  WriteLine();
  for (i = 0; i < 13; i++) {
    WriteLong(fact(i));
  }
  WriteLine();
  WriteLong(ack(0, 0));
  WriteLong(ack(1, 2));
  WriteLong(ack(2, 3));
  WriteLong(ack(3, 3));
  WriteLine();
  WriteLong(gcd(1071, 462));
  WriteLong(gcd(17, 5));
  WriteLong(gcd(100, 75));
  WriteLong(gcd(0, 9));
  WriteLong(gcd(-12, 18));
  WriteLine();
  WriteLong(rot8(10, 1, 2, 3, 4, 5, 6, 7));
  WriteLong(rot8(3, -1, -2, -3, -4, -5, -6, -7));
  WriteLong(depth(5000));
  WriteLong(sumdown(100));
  WriteLine();
  return 0;
}
