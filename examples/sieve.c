/* The primes below 200 by the sieve of Eratosthenes, ten to a line, and
   how many there are. */

const long N = 200;

char composite[200];

int main() {
  int i, j, count;
  for (i = 2; i < N; i++) {
    composite[i] = 0;
  }
  for (i = 2; i * i < N; i++) {
    if (composite[i] == 0) {
      for (j = i * i; j < N; j = j + i) {
        composite[j] = 1;
      }
    }
  }
  count = 0;
  for (i = 2; i < N; i++) {
    if (composite[i] == 0) {
      WriteLong(i);
      count++;
      if (count % 10 == 0) {
        WriteLine();
      }
    }
  }
  WriteLine();
  WriteLong(count);
  WriteLine();
  return 0;
}
