// Early returns of a value computed from the parameters, taken before the
// frame exists: sums, differences, products, quotients and remainders of
// parameters and constants (one beyond 16 bits), two such returns in a
// row, the fifth parameter, and the paths that go on to set the frame up
// and still find every parameter.
long ack(long m, long n) {
  if (m == 0) {
    return n + 1;
  }
  if (n == 0) {
    return ack(m - 1, 1);
  }
  return ack(m - 1, ack(m, n - 1));
}

long pair(long a, long b) {
  if (a == 0) {
    return b - 7;
  }
  if (b == 0) {
    return a * 3;
  }
  return pair(a - 1, b) * 2 + b;
}

long divs(long a, long b) {
  if (a < 0) {
    return b / 4;
  }
  if (a > 1000) {
    return b % 6;
  }
  if (b > 1000) {
    return a + 100000;
  }
  return divs(a - 100, b + 300) + a;
}

long fifth(long a, long b, long c, long d, long e) {
  if (e == 1) {
    return d - e;
  }
  return fifth(b, c, d, e, a) + e * 10;
}

long shifts(long a, long b) {
  if (a == b) {
    return a << 3;
  }
  return shifts(a + 1, b) - a;
}

int main() {
  WriteLong(ack(2, 30));
  WriteLong(ack(3, 3));
  WriteLong(ack(0, -1));
  WriteLine();
  WriteLong(pair(0, 5));
  WriteLong(pair(4, 0));
  WriteLong(pair(3, 2));
  WriteLine();
  WriteLong(divs(-1, -9));
  WriteLong(divs(2000, -17));
  WriteLong(divs(50, 900));
  WriteLong(divs(350, 100));
  WriteLine();
  WriteLong(fifth(5, 4, 3, 2, 1));
  WriteLong(fifth(1, 2, 3, 4, 5));
  WriteLong(shifts(-3, 4));
  WriteLong(shifts(7, 7));
  WriteLine();
  return 0;
}
