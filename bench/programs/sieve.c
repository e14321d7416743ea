// Loops over global arrays: a sieve of primes, prefix sums and a sliding
// window over the gaps between primes.
const long N = 60000;
char composite[60000];
long primes[7000];
long prefix[7001];

long sieve() {
  long i;
  long j;
  long count;
  for (i = 0; i < N; i++) {
    composite[i] = 0;
  }
  count = 0;
  for (i = 2; i < N; i++) {
    if (composite[i] == 0) {
      primes[count] = i;
      count++;
      // i * i would wrap for the large i, which mark nothing anyway
      if (i < 245) {
        j = i * i;
        while (j < N) {
          composite[j] = 1;
          j = j + i;
        }
      }
    }
  }
  return count;
}

int main() {
  long n;
  long i;
  long round;
  long best;
  long w;
  long total;
  total = 0;
  for (round = 0; round < 3; round++) {
    n = sieve();
    total = total + n;
  }
  WriteLong(n);
  WriteLong(total);
  WriteLong(primes[n - 1]);
  WriteLine();
  prefix[0] = 0;
  for (i = 0; i < n; i++) {
    prefix[i + 1] = prefix[i] + primes[i];
  }
  WriteLong(prefix[n]);
  // widest gap sum over windows of 10 consecutive gaps
  best = 0;
  for (i = 0; i + 11 < n; i++) {
    w = primes[i + 10] - primes[i];
    if (w > best) {
      best = w;
    }
  }
  WriteLong(best);
  WriteLine();
  return 0;
}
