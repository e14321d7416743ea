// Loop-carried values, swaps, nested loops with early returns.
long gl;
long loop(long n) {
  long a, b, t, i, j;
  a = 0; b = 1;
  for (i = 0; i < n; i++) {
    j = i;
    while (j > 0) {
      if (j == 3) { return a; } else { t = a; a = b; b = t + b; }
      j--;
    }
    gl++;
  }
  return b;
}
int main() { WriteLong(loop(10)); WriteLine(); return 0; }
