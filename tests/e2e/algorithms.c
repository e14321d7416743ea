// Small real programs: bubble sort, a sieve of primes, Collatz lengths,
// integer square roots and a checksum over an array.
long data[20];
char sieve[200];

// The values depend only on the seed, so each run sorts and sums the same array.
void fill(long seed) {
  long i;
  for (i = 0; i < 20; i++) {
    seed = seed * 1103515245 + 12345;
    data[i] = (seed >> 16) % 1000;
  }
}

void sort() {
  long i;
  long j;
  long t;
  for (i = 0; i < 19; i++) {
    // After pass i the largest i + 1 values sit in order at the end, so the inner loop can stop
    // earlier; j + 1 never passes 19.
    for (j = 0; j < 19 - i; j++) {
      if (data[j] > data[j + 1]) {
        t = data[j];
        data[j] = data[j + 1];
        data[j + 1] = t;
      }
    }
  }
}

// n must be from 2 to 200, the size of sieve. The marks stay there for the caller to read.
long primes(long n) {
  long i;
  long j;
  long count;
  for (i = 0; i < n; i++) {
    sieve[i] = 1;
  }
  sieve[0] = 0;
  sieve[1] = 0;
  count = 0;
  for (i = 2; i < n; i++) {
    if (sieve[i] == 1) {
      count++;
      // Smaller multiples of i were already cleared by a smaller prime factor. For i = 13 and n =
      // 200 this clears 169, 182 and 195.
      for (j = i * i; j < n; j = j + i) {
        sieve[j] = 0;
      }
    }
  }
  return count;
}

long collatz(long n) {
  long steps;
  steps = 0;
  // n must be positive: 0 halves to 0 forever. Starting at 1 gives 0 steps.
  while (n != 1) {
    if (n % 2 == 0) {
      n = n / 2;
    } else {
      n = 3 * n + 1;
    }
    steps++;
  }
  return steps;
}

long isqrt(long n) {
  long lo;
  long hi;
  long mid;
  lo = 0;
  hi = 46341;
  while (lo < hi) {
    // Rounding up keeps the search moving: with lo = 3 and hi = 4, rounding down would give mid =
    // 3 and lo = mid would change nothing.
    mid = (lo + hi + 1) / 2;
    if (mid * mid <= n) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

int main() {
  long i;
  long sum;
  fill(42);
  for (i = 0; i < 20; i++) {
    WriteLong(data[i]);
  }
  WriteLine();
  sort();
  for (i = 0; i < 20; i++) {
    WriteLong(data[i]);
  }
  WriteLine();
  WriteLong(primes(200));
  for (i = 190; i < 200; i++) {
    if (sieve[i] == 1) {
      WriteLong(i);
    }
  }
  WriteLine();
  for (i = 1; i < 12; i++) {
    WriteLong(collatz(i));
  }
  WriteLong(collatz(27));
  WriteLine();
  WriteLong(isqrt(0));
  WriteLong(isqrt(15));
  WriteLong(isqrt(16));
  WriteLong(isqrt(1000000));
  WriteLong(isqrt(2147483647));
  WriteLine();
  sum = 0;
  for (i = 0; i < 20; i++) {
    // Multiplying by 31 first makes the sum depend on the order of the elements as well as their
    // values.
    sum = sum * 31 + data[i];
  }
  WriteLong(sum);
  WriteLine();
  return sum % 100;
}
