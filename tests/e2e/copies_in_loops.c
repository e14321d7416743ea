// Copies that coalescing must keep apart: swaps and rotations through a
// temporary in loops (several phi moves in one block, each source another
// phi's result), an old value used after its variable moved on, a copy
// whose source changes while the copy is still needed, and loops that run
// zero times.
long rotate(long n) {
  long a;
  long b;
  long c;
  long t;
  long i;
  a = 1;
  b = 20;
  c = 300;
  for (i = 0; i < n; i++) {
    t = a;
    a = b;
    b = c;
    c = t + i;
  }
  return a * 1000000 + b * 1000 + c;
}

long fibpair(long n) {
  long x;
  long y;
  long t;
  x = 0;
  y = 1;
  while (n > 0) {
    t = x + y;
    x = y;
    y = t;
    n = n - 1;
  }
  return x;
}

int main() {
  long a;
  long b;
  long t;
  long i;
  long old;
  long keep;
  long s;
  a = 5;
  b = 7;
  for (i = 0; i < 5; i++) {
    t = a;
    a = b;
    b = t;
  }
  WriteLong(a);
  WriteLong(b);
  WriteLine();
  // old lags one step behind i; both live across the back edge.
  old = -1;
  i = 0;
  s = 0;
  while (i < 10) {
    old = i;
    i = i + 3;
    s = s + old * i;
  }
  WriteLong(old);
  WriteLong(i);
  WriteLong(s);
  WriteLine();
  // keep copies s, then s changes while keep is still read.
  keep = s;
  s = s + 1;
  WriteLong(keep + s);
  // zero-trip loops leave the copies from before them.
  a = 11;
  b = 22;
  for (i = 0; i < 0; i++) {
    t = a;
    a = b;
    b = t;
  }
  WriteLong(a - b);
  WriteLine();
  for (i = 0; i < 7; i++) {
    WriteLong(rotate(i));
  }
  WriteLine();
  WriteLong(fibpair(0));
  WriteLong(fibpair(1));
  WriteLong(fibpair(30));
  WriteLine();
  return 0;
}
