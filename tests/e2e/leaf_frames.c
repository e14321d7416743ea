// Procedures at the edges of the frame rules: a leaf with no frame at
// all, a leaf with an early return, a leaf whose only call is the runtime's
// output or remainder routine (the link register must survive it), a leaf
// with a frame beyond 32 KB and stack arguments above it.
long g[4];

long add3(long a, long b, long c) {
  return a + b + c;
}

long clamp(long v, long lo, long hi) {
  if (v < lo) {
    return lo;
  }
  if (v > hi) {
    return hi;
  }
  return v;
}

long show(long v) {
  WriteLong(v);
  return v + 1;
}

long rem(long a, long b) {
  return a % b;
}

long big(long a, long b, long c, long d, long e, long f, long k) {
  long buf[9000];
  long i;
  for (i = 0; i < 9000; i++) {
    buf[i] = i + a;
  }
  g[1] = buf[8999];
  return buf[k] + b + c + d + e + f * 2;
}

int main() {
  long i;
  long s;
  s = 0;
  for (i = -3; i < 14; i = i + 4) {
    s = s + clamp(i, 0, 9) * 10 + add3(i, s, 1);
  }
  WriteLong(s);
  WriteLong(show(41));
  WriteLong(show(show(1)));
  WriteLine();
  WriteLong(rem(17, 5));
  WriteLong(rem(-17, 5));
  WriteLong(rem(17, -5));
  WriteLong(big(1, 2, 3, 4, 5, 6, 8998));
  WriteLong(g[1]);
  WriteLine();
  return 0;
}
