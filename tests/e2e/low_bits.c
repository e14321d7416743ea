// Low bits reached through shifts and remainders, which -O3 turns into
// masks: x - ((x >> k) << k) for every sign and for k from 1 to 31, shifts
// that do not match (other counts, another value), remainders by 2^k and
// -2^k compared with 0, with positive and with negative constants, and
// with constants no remainder reaches; a remainder used besides its test;
// the mask's result compared with 0 by every relation.
long vals[12];

long low(long x, long k) {
  long s;
  s = 0;
  if (k == 1) {
    s = x - ((x >> 1) << 1);
  }
  if (k == 3) {
    s = x - ((x >> 3) << 3);
  }
  if (k == 16) {
    s = x - ((x >> 16) << 16);
  }
  if (k == 31) {
    s = x - ((x >> 31) << 31);
  }
  return s;
}

// shifts that are not the low bits of x
long unlike(long x, long y) {
  long a;
  long b;
  long c;
  a = x - ((x >> 2) << 1);
  b = x - ((y >> 1) << 1);
  c = x - ((x >> 0) << 0);
  return a * 10000 + b * 100 + c;
}

// the shift stays needed after the mask, as in a population count
long ones(long x) {
  long c;
  long i;
  c = 0;
  for (i = 0; i < 32; i++) {
    c = c + (x - ((x >> 1) << 1));
    x = x >> 1;
  }
  return c;
}

// the lowest set bit, by a loop on the mask
long lowest(long x) {
  long n;
  if (x == 0) {
    return 32;
  }
  n = 0;
  while (x - ((x >> 1) << 1) == 0) {
    x = x >> 1;
    n++;
  }
  return n;
}

// every relation of the mask with 0
long relations(long x) {
  long r;
  r = 0;
  if (x - ((x >> 2) << 2) == 0) {
    r = r + 1;
  }
  if (x - ((x >> 2) << 2) != 0) {
    r = r + 2;
  }
  if (x - ((x >> 2) << 2) > 0) {
    r = r + 4;
  }
  if (x - ((x >> 2) << 2) < 0) {
    r = r + 8;
  }
  if (x - ((x >> 2) << 2) >= 0) {
    r = r + 16;
  }
  if (x - ((x >> 2) << 2) <= 0) {
    r = r + 32;
  }
  return r;
}

// remainders by powers of two in tests
long tests(long x) {
  long r;
  long m;
  r = 0;
  if (x % 2 == 0) {
    r = r + 1;
  }
  if (x % 2 == 1) {
    r = r + 2;
  }
  if (x % 2 == -1) {
    r = r + 4;
  }
  if (x % -4 == -3) {
    r = r + 8;
  }
  if (x % 8 != 5) {
    r = r + 16;
  }
  if (3 == x % 4) {
    r = r + 32;
  }
  if (x % 4 == 5) {
    r = r + 64;
  }
  if (x % 1073741824 == -1) {
    r = r + 128;
  }
  m = x % 16;
  if (m == 7) {
    r = r + 256 + m;
  }
  if (x % -2147483647 == 0) {
    r = r + 1024;
  }
  return r;
}

int main() {
  long i;
  long k;
  long s;
  vals[0] = 0;
  vals[1] = 1;
  vals[2] = -1;
  vals[3] = 7;
  vals[4] = -7;
  vals[5] = 2147483647;
  vals[6] = -2147483647 - 1;
  vals[7] = -5;
  vals[8] = 13;
  vals[9] = 65537;
  vals[10] = -65537;
  vals[11] = -1073741825;
  for (i = 0; i < 12; i++) {
    WriteLong(low(vals[i], 1));
    WriteLong(low(vals[i], 3));
    WriteLong(low(vals[i], 16));
    WriteLong(low(vals[i], 31));
    WriteLong(unlike(vals[i], 5));
    WriteLine();
    WriteLong(ones(vals[i]));
    WriteLong(lowest(vals[i]));
    WriteLong(relations(vals[i]));
    WriteLong(tests(vals[i]));
    WriteLine();
  }
  s = 0;
  for (k = -40; k < 40; k++) {
    s = s * 3 + tests(k) + relations(k);
  }
  WriteLong(s);
  WriteLine();
  return 0;
}
