// Values that look invariant in a loop but are not, or that must not be
// computed unless the loop runs.  One line per case.
long g;
long a[10];
long calls;
char bytes[6];

void bump() {
  g = g + 1;
}

// Not copied into its callers (a loop): a call that stores to a.
void grow() {
  long q;
  q = 0;
  while (q < 1) {
    a[3] = a[3] + 7;
    q = q + 1;
  }
}

long next() {
  calls = calls + 1;
  g = g * 2;
  return calls;
}

int main() {
  long i;
  long j;
  long n;
  long s;
  long d;
  long k;
  long far;
  long loc[6];
  n = ReadLong(n);     // 0: loops that never run
  d = ReadLong(d);     // 0
  k = ReadLong(k);     // 3
  far = ReadLong(far); // 100000000
  for (i = 0; i < 10; i++) {
    a[i] = i + 1;
  }
  // Division and remainder by zero, and a load far outside the array,
  // in loops whose test is false on entry.
  s = 7;
  for (i = 0; i < n; i++) {
    s = s + k / d + k % d;
  }
  while (s < n) {
    s = s + a[far];
  }
  for (i = 5; i < 5; i++) {
    s = s + loc[far] + g / n;
  }
  WriteLong(s);
  WriteLine();
  // The invariant-looking a[k] is stored through a[i] when i reaches k;
  // a global stored in one arm only; a local array likewise.
  s = 0;
  loc[2] = 5;
  g = 4;
  for (i = 0; i < 6; i++) {
    s = s + a[k] * 100 + g;
    a[i] = a[i] + 10;
    if (i == 4) {
      g = 1000;
    }
    s = s + loc[2];
    loc[i] = i;
  }
  WriteLong(s);
  WriteLong(a[k]);
  WriteLine();
  // A call in the body changes the global the loop reads.
  g = 1;
  s = 0;
  for (i = 0; i < 5; i++) {
    s = s + g * 3 + k * 1000;
    bump();
  }
  WriteLong(s);
  WriteLong(g);
  WriteLine();
  // A call in the condition changes it too.
  g = 1;
  s = 0;
  while (next() < 6) {
    s = s + g + k * 70000;
  }
  WriteLong(s);
  WriteLong(g);
  WriteLine();
  // Invariants of an inner loop that depend on the outer counter, and
  // division by a constant moved out of both loops.
  s = 0;
  for (i = 0; i < 4; i++) {
    for (j = 0; j < 3; j++) {
      s = s + (i * 280 + k) * (j + 1) + (k * 100003) / 7 + (i - k) % 3;
    }
  }
  WriteLong(s);
  WriteLine();
  // Constants made once before a loop: stored bytes and words, compares
  // and products beyond 16 bits, negative ones; a loop that never runs.
  for (i = 0; i < 6; i++) {
    bytes[i] = 300;
    loc[i] = -70000;
  }
  s = 0;
  i = -100000;
  while (i < 100000 + k) {
    s = s + i * 65537 + i * -131071;
    i = i + 33333;
  }
  while (i < -70000) {
    bytes[0] = 7;
  }
  WriteLong(s);
  WriteLong(bytes[5]);
  WriteLong(loc[5]);
  WriteLine();
  // Elements read by a loop's test at a subscript the loop does not
  // change: the body stores to another array, to the same element, to
  // another element of the same array, or calls what stores to it; a loop
  // that never runs.
  s = 0;
  for (i = 0; i < 10; i++) {
    a[i] = i * 3;
  }
  for (j = 1; j < 3; j++) {
    for (i = 0; i < a[k + j]; i++) {
      loc[i % 6] = loc[i % 6] + i;
      s = s + a[k + j] + i;
    }
  }
  i = 0;
  while (a[k] > i) {
    a[k] = a[k] - 2;
    i = i + 1;
  }
  WriteLong(s);
  WriteLong(i);
  WriteLong(a[k]);
  WriteLong(loc[4]);
  i = 0;
  while (a[k + 1] > i) {
    a[i % 4] = a[i % 4] + 1;
    i = i + 1;
  }
  WriteLong(i);
  g = 0;
  i = 0;
  bytes[k] = 1;
  while (bytes[k] < 40) {
    bytes[i % 6] = bytes[i % 6] + 9;
    bump();
    i = i + 1;
  }
  WriteLong(i);
  WriteLong(g);
  i = 0;
  while (a[k] < 50) {
    grow();
    i = i + 1;
  }
  WriteLong(i);
  i = 0;
  while (a[k + n * 1000] > far) {
    i = i + 1;
  }
  WriteLong(i);
  WriteLine();
  return 0;
}
