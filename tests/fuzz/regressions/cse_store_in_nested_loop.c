// Found by fuzzgen (reduced from seed 956 of "-x cond-writes -x
// loop-if-effects"; fails at -O2).  The inner loop stores g, so neither the
// inner loop's load of g nor the one after it may reuse the load of g made
// earlier in the outer loop's body; gcc prints " 1 3 -1 1".
long g;
long h;

int main() {
  long i;
  long j;
  g = 3;
  for (i = 0; i < 2; i++) {
    h = g;
    for (j = 0; j < 2; j++) {
      g = g - 1;
    }
    WriteLong(g);
    WriteLong(h);
  }
  WriteLine();
  return 0;
}
