// The smallest and largest values: printing, negating, wrapping sums and
// products, shifting, comparing.
long lo;
long hi;

int main() {
  long m;
  long p;
  // The smallest 32-bit value is built by subtraction because 2147483648 itself exceeds the
  // largest long.
  m = -2147483647 - 1;
  p = 2147483647;
  WriteLong(m);
  WriteLong(p);
  WriteLong(-m);
  WriteLong(-p);
  WriteLong(m - 1);
  WriteLong(p + 1);
  WriteLong(m + p);
  WriteLong(p * 2);
  WriteLong(m * 2);
  WriteLong(m * -1);
  // The square is 2^62 - 2^32 + 1, whose low 32 bits are 1.
  WriteLong(p * p);
  WriteLong(m >> 31);
  WriteLong(m >> 1);
  WriteLong(p << 1);
  WriteLong(~m);
  WriteLong(~p);
  WriteLong(m / 2);
  WriteLong(m % 10);
  WriteLong(m / 10);
  WriteLong(!m);
  WriteLine();
  lo = m;
  hi = p;
  WriteLong(lo);
  WriteLong(hi);
  if (lo < hi) {
    WriteLong(1);
  }
  // With wrapping, lo - 1 becomes 2147483647, equal to hi but not greater, so 2 is not printed.
  if (lo - 1 > hi) {
    WriteLong(2);
  }
  WriteLine();
  WriteLong(-2147483647 - 1);
  WriteLong(2147483647 + 1);
  WriteLong(65536 * 65536);
  // The product is 2^32 - 1, which wraps to -1.
  WriteLong(65535 * 65537);
  WriteLine();
  return 0;
}
