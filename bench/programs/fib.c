// Recursion: naive Fibonacci, Ackermann and a recursive sum over a range
// (calls with one, two and three arguments, results used in arithmetic).
long fib(long n) {
  if (n < 2) {
    return n;
  }
  return fib(n - 1) + fib(n - 2);
}

long ack(long m, long n) {
  if (m == 0) {
    return n + 1;
  }
  if (n == 0) {
    return ack(m - 1, 1);
  }
  return ack(m - 1, ack(m, n - 1));
}

// Sum of lo..hi by halving the range.
long rsum(long lo, long hi, long depth) {
  long mid;
  if (hi - lo < 2) {
    if (hi == lo) {
      return lo;
    }
    return lo + hi;
  }
  mid = lo + (hi - lo) / 2;
  return rsum(lo, mid, depth + 1) + rsum(mid + 1, hi, depth + 1);
}

int main() {
  long i;
  for (i = 18; i < 23; i++) {
    WriteLong(fib(i));
  }
  WriteLine();
  WriteLong(ack(2, 200));
  WriteLong(ack(3, 5));
  WriteLine();
  WriteLong(rsum(1, 20000, 0));
  WriteLine();
  return 0;
}
