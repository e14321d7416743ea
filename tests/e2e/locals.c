// Local scalars with and without initialisers, several per declaration,
// and locals that keep their values across calls and loops.
long side(long v) {
  long t = 3;
  long u;
  u = v * t;
  return u;
}

int main() {
  long i = 7;
  long j, k;
  int small = 12;
  char c = 250;
  long sum = 0;
  j = 1;
  k = 2;
  WriteLong(i);
  WriteLong(j);
  WriteLong(k);
  WriteLong(small);
  WriteLong(c);
  WriteLong(sum);
  WriteLine();
  i = side(i);
  WriteLong(i);
  WriteLong(j + k);
  for (j = 0; j < 4; j++) {
    sum = sum + side(j) + k;
  }
  WriteLong(sum);
  WriteLong(j);
  WriteLong(k);
  WriteLine();
  return 0;
}
