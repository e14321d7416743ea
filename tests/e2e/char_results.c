/* A char procedure's result is reduced to 0..255 wherever it comes from:
   a long parameter, a sum, a global, a call, a constant. */
long g;
char c[4];

char low(long a) {
  return a;
}

char sum(long a, long b) {
  return a + b;
}

char global_byte() {
  return g;
}

char through(long a) {
  return low(a) + 200;
}

char constant() {
  return 1000;
}

char element(long i) {
  return c[i] + 250;
}

int main() {
  long x;
  g = -3;
  c[1] = 10;
  x = low(300);
  WriteLong(x);
  WriteLong(low(-1));
  WriteLong(sum(200, 100));
  WriteLong(global_byte());
  WriteLong(through(100));
  WriteLong(constant());
  WriteLong(element(1));
  if (low(256) == 0) {
    WriteLong(1);
  }
  WriteLine();
  return low(513);
}
