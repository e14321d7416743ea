// Values live across calls and runtime routines (they must stay in
// registers a call preserves), arguments passed in another order than the
// parameters arrive (the callee's moves run as if at once), results used
// straight as arguments, leaves that print or take remainders, recursion
// with values live across the recursive call, more than eight parameters.
long pick(long a, long b, long c) {
  return a * 100 + b * 10 + c;
}

long permute(long a, long b, long c) {
  return pick(c, a, b) + pick(b, c, a) * 1000;
}

long swap2(long a, long b) {
  return b % a + (a % b) * 100;
}

long ident(long v) {
  return v;
}

// The dividend arrives in r3 from the call, the divisor lives across it.
long rem_of_call(long b) {
  long a;
  a = ident(b * 7 + 3);
  return a % b;
}

long printer(long n) {
  long i;
  long s;
  s = 0;
  for (i = 0; i < n; i++) {
    WriteLong(i * n);
    s = s + i;
  }
  WriteLine();
  return s;
}

long digits(long n) {
  long s;
  s = 0;
  while (n > 0) {
    s = s + n % 10;
    n = n / 10;
  }
  return s;
}

long depth(long n, long acc) {
  long here;
  long back;
  if (n == 0) {
    return acc;
  }
  here = n * 3 + acc;
  back = depth(n - 1, acc + n);
  return here - back + n;
}

long nine(long a, long b, long c, long d, long e, long f, long g, long h,
          long i) {
  return a - b + c - d + e - f + g - h + i * 1000;
}

long nine_rev(long a, long b, long c, long d, long e, long f, long g,
              long h, long i) {
  return nine(i, h, g, f, e, d, c, b, a) + nine(a, b, c, d, e, f, g, h, i);
}

int main() {
  long x;
  long y;
  long z;
  long r;
  x = 3;
  y = 5;
  z = 7;
  r = pick(x, y, z);
  WriteLong(r + x + y + z);
  r = permute(x, y, z);
  WriteLong(r - x);
  WriteLong(pick(pick(1, 2, 3), pick(z, y, x), permute(1, 2, 3)));
  WriteLine();
  WriteLong(swap2(7, 45));
  WriteLong(swap2(-7, 45));
  WriteLong(rem_of_call(5));
  WriteLong(rem_of_call(-4));
  WriteLong(printer(4) + x);
  WriteLong(digits(987654321) + y);
  WriteLine();
  WriteLong(depth(10, 1));
  WriteLong(depth(0, 5));
  WriteLong(nine(1, 2, 3, 4, 5, 6, 7, 8, 9));
  WriteLong(nine_rev(x, y, z, 1, 2, 3, 4, 5, 6));
  WriteLine();
  return x + y + z;
}
