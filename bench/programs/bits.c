// Integer bit tricks with shifts, ~ and multiplication only: population
// count, bit reversal, a multiplicative hash, Gray-code-like mixing, and
// the lowest set bit found by shifting.
long popcount(long x) {
  long c;
  long i;
  c = 0;
  for (i = 0; i < 32; i++) {
    c = c + (x - ((x >> 1) << 1));
    x = x >> 1;
  }
  return c;
}

long reverse(long x) {
  long r;
  long i;
  r = 0;
  for (i = 0; i < 32; i++) {
    r = (r << 1) + (x - ((x >> 1) << 1));
    x = x >> 1;
  }
  return r;
}

long lowbit(long x) {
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

long mix(long h, long v) {
  h = h * 31 + v;
  h = h + (h << 10);
  h = h - (h >> 6);
  h = ~h * 5 + (h >> 15);
  return h;
}

int main() {
  long i;
  long s;
  long h;
  long x;
  s = 0;
  x = 1;
  for (i = 0; i < 4000; i++) {
    x = x * 1664525 + 1013904223;
    s = s + popcount(x);
  }
  WriteLong(s);
  s = 0;
  for (i = 0; i < 3000; i++) {
    s = s * 3 + reverse(i * 2654435 + 7);
  }
  WriteLong(s);
  WriteLine();
  h = 5381;
  for (i = 0; i < 50000; i++) {
    h = mix(h, i);
  }
  WriteLong(h);
  s = 0;
  for (i = -5000; i < 5000; i++) {
    s = s + lowbit(i * 96);
  }
  WriteLong(s);
  WriteLong(~0);
  WriteLong(~-2147483647 >> 3);
  WriteLine();
  return 0;
}
