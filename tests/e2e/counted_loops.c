// Loops whose trip count is known on entry: they may run on the count
// register.  Loops that never run (known and unknown bounds), bounds and
// counters at both ends of the range, steps down and other than one, the
// counter used after the loop, a bound or counter changed in the body,
// calls in the body and in the condition (a callee that counts its own
// loops), nested and consecutive loops.  One line per group.
long a[40];
char bytes[300];
struct rec {
  char tag[3];
  long v[2];
} recs[20];
long calls;

// Counts on ctr itself: a caller's loop must not count across the call.
long sum_to(long n) {
  long i;
  long s;
  s = 0;
  for (i = 0; i < n; i++) {
    s = s + a[i];
  }
  calls = calls + 1;
  return s;
}

long probe(long i) {
  calls = calls + 1;
  return i * 3;
}

int main() {
  long i;
  long j;
  long n;
  long k;
  long neg;
  long big;
  long s;
  long t;
  long going;
  n = ReadLong(n);      // 0
  k = ReadLong(k);      // 3
  big = ReadLong(big);  // 2147483647
  neg = ReadLong(neg);  // -2147483648
  for (i = 0; i < 40; i++) {
    a[i] = i * 7 % 13 - 4;
  }
  // Never run: a known empty range, an unknown bound of 0, a start past
  // a bound, a bound below the start going down; the values after them.
  s = 5;
  for (i = 10; i < 3; i++) {
    s = s + 100;
  }
  for (i = 0; i < n; i++) {
    s = s + a[i];
  }
  for (i = k; i < n; i++) {
    s = s + 1000;
  }
  for (i = n; i > k; i--) {
    s = s + 10000;
  }
  t = 9;
  for (j = k + 5; j < k; j = j + 4) {
    t = t * 2;
  }
  WriteLong(s);
  WriteLong(i);
  WriteLong(t);
  WriteLong(j);
  WriteLine();
  // Ends of the range: up to 2^31 - 1 exclusive and inclusive, down to
  // -2^31, from an unknown bound, and a distance of 2^31 - 1 that is cut
  // short by nothing but its count.
  s = 0;
  for (i = 2147483640; i < 2147483647; i++) {
    s = s + 1;
  }
  for (i = 2147483641; i <= 2147483646; i++) {
    s = s + 10;
  }
  for (i = -2147483641; i >= -2147483647; i--) {
    s = s + 100;
  }
  for (i = -2147483640; i > neg; i--) {
    s = s + 1000;
  }
  for (i = big - 4; i < big; i++) {
    s = s + 10000;
  }
  for (i = neg; i < neg + 3; i++) {
    s = s + 100000;
  }
  WriteLong(s);
  WriteLong(i);
  WriteLine();
  // Steps other than one, up and down, from known and unknown starts;
  // a step that cannot land on the bound; the counter after the loop.
  s = 0;
  for (i = 0; i < 40; i = i + 4) {
    s = s + a[i];
  }
  for (i = k; i < 38; i = i + 8) {
    s = s * 3 + a[i];
  }
  for (i = 39; i >= k; i = i - 2) {
    s = s + a[i] * i;
  }
  for (i = 1; i < 40; i = i + 3) {
    s = s + a[i];
  }
  for (i = k; i < 40; i = i + 3) {
    s = s - a[i];
  }
  for (i = 2147483600; i < 2147483644; i = i + 4) {
    s = s + 1;
  }
  WriteLong(s);
  WriteLong(i);
  WriteLine();
  // The counter and the bound changed in the body; a flag that ends the
  // loop; nested loops sharing one counter.
  s = 0;
  for (i = 0; i < 40; i++) {
    if (a[i] > 5) {
      i = i + 2;
    }
    s = s + a[i];
  }
  n = 30;
  for (i = 0; i < n; i++) {
    n = n - 1;
    s = s + i;
  }
  going = 1;
  i = 0;
  while (going) {
    s = s + a[i];
    i++;
    if (i == 17) {
      going = 0;
    }
  }
  i = 0;
  while (i < 30) {
    while (i < 12) {
      s = s + a[i] * 10;
      i++;
    }
    s = s + a[i];
    i = i + 5;
  }
  WriteLong(s);
  WriteLong(n);
  WriteLong(i);
  WriteLine();
  // Calls: in the body (the callee counts its own loop), in the
  // condition, writes in the body.
  s = 0;
  for (i = 0; i < 6; i++) {
    s = s + sum_to(i * 5 + k);
  }
  for (i = 0; probe(i) < 25; i++) {
    s = s + a[i];
  }
  for (i = 0; i < 3; i++) {
    WriteLong(i);
  }
  WriteLong(s);
  WriteLong(calls);
  WriteLine();
  // Byte and record strides; nested loops counted inside, outside or
  // both; consecutive loops.
  for (i = 0; i < 300; i++) {
    bytes[i] = i * 7 + 1;
  }
  for (i = 0; i < 20; i++) {
    for (j = 0; j < 3; j++) {
      recs[i].tag[j] = i + j * 11;
    }
    recs[i].v[0] = i * 3;
    recs[i].v[1] = bytes[i * 13];
  }
  s = 0;
  for (i = 0; i < 20; i++) {
    for (j = 2; j >= 0; j--) {
      s = s + recs[i].tag[j] * recs[19 - i].v[j % 2];
    }
    t = i;
    while (t < 300) {
      s = s + bytes[t];
      t = t + i + 1;
    }
  }
  for (i = 299; i > 250; i--) {
    s = s + bytes[i];
  }
  WriteLong(s);
  WriteLine();
  return 0;
}
