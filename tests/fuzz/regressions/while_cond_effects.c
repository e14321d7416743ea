// Found by fuzzgen (reduced from seed 3).  An assignment inside a while
// condition, here --v, must take effect on every evaluation, including the
// last one that ends the loop; gcc prints " 4 3".
long id(long a) { return a; }

int main() {
  long v;
  long c;
  long i;
  v = 7;
  for (i = 0; i < 3; i++) {
    c = 0;
    while (c + id(--v) < 1) {
      c++;
    }
  }
  WriteLong(v);
  v = 7;
  c = 0;
  while (c < (--v)) {
    c++;
  }
  WriteLong(v);
  WriteLine();
  return 0;
}
