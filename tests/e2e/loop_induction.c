// Values stepped with a loop's counter: element addresses and products of
// every stride, counters that go down, change in the body, are shared by
// nested loops or are tested through a call; loops that never run and a
// bound at the top of the range.  One line per case.
long a[12];
long m[12][7];
char text[5][9];
struct rec {
  char tag[3];
  long v[3];
} recs[6];
long calls;

long probe(long i) {
  calls = calls + 1;
  return i * 2;
}

int main() {
  long i;
  long j;
  long n;
  long k;
  long s;
  long x;
  long big;
  n = ReadLong(n);     // 0
  k = ReadLong(k);     // 3
  big = ReadLong(big); // 2147483647
  for (i = 0; i < 12; i++) {
    a[i] = i * i - 20;
    for (j = 0; j < 7; j++) {
      m[i][j] = i * 10 + j;
    }
  }
  // Loops that never run, one with a stride the counter's start makes
  // wrap.
  s = 1;
  for (i = 0; i < n; i++) {
    s = s + m[i][k] + a[i * 3 + 100000];
  }
  for (i = 2147483600; i < n; i = i + 7) {
    s = s + i * 280 + k;
  }
  WriteLong(s);
  WriteLine();
  // Down by one and by three, a product with a negative factor.
  s = 0;
  for (i = 11; i >= 0; i--) {
    s = s + m[i][k] * 2 + i * -6 + k;
  }
  for (i = 11; i > 0; i = i - 3) {
    s = s + m[i][1] + m[i - 1][6];
  }
  WriteLong(s);
  WriteLine();
  // A bound at the top of the range: the counter reaches 2147483647.
  s = 0;
  i = 2147483640;
  while (i <= big) {
    s = s + (i - 2147483640) * 12 + k;
    if (i == big) {
      big = 0;
    } else {
      i++;
    }
  }
  WriteLong(s);
  WriteLong(i);
  WriteLine();
  // The counter changed in the body; nested loops sharing one counter.
  s = 0;
  for (i = 0; i < 12; i++) {
    if (a[i] > 0) {
      i = i + 2;
    }
    s = s + m[i - 1 + 1][2] * 3 + k;
  }
  i = 0;
  while (i < 11) {
    while (i < 6) {
      s = s + m[i][k] + i * 100;
      i++;
    }
    s = s + m[i][0] * 7;
    i++;
  }
  WriteLong(s);
  WriteLine();
  // Byte strides, a record stride, a step that is a variable.
  for (i = 0; i < 5; i++) {
    for (j = 0; j < 9; j++) {
      text[i][j] = i * 9 + j + 250;
    }
  }
  for (i = 0; i < 6; i++) {
    for (j = 0; j < 3; j++) {
      recs[i].tag[j] = i + j;
      recs[i].v[j] = i * 100 + j;
    }
  }
  s = 0;
  for (i = 4; i >= 0; i--) {
    for (j = 0; j < 9; j = j + k) {
      s = s + text[i][j] + recs[i].v[j / 3] * recs[i + 1].tag[j % 3];
    }
  }
  WriteLong(s);
  WriteLine();
  // A call in the condition; a stepped value used after the loop.
  s = 0;
  for (i = 0; probe(i) < 20; i++) {
    s = s + m[i][k + 1] * 5 + i * 1000;
  }
  x = 0;
  j = 0;
  while (j * 8 + k < 90) {
    x = j * 12 + k;
    j++;
  }
  WriteLong(s);
  WriteLong(calls);
  WriteLong(x);
  WriteLong(j * 8 + k);
  WriteLine();
  // One address in both arms of an if (a stored, loaded and stored again)
  // steps one variable; addresses that differ only by a constant, by the
  // array or by the row step their own.
  for (i = 0; i < 12; i++) {
    a[i] = 0;
  }
  s = 0;
  for (i = 0; i < 11; i++) {
    if (i % 3 == k - 3) {
      a[i] = i * 2;
      a[i + 1] = 7;
      m[i][k] = i;
    } else {
      a[i] = a[i] + a[i + 1] * 3 + m[i][k];
      m[i][k + 1] = a[i];
      s = s + m[i][k] + m[i][k + 1] + m[i + 1][k] + a[i * 2 - i + 1];
    }
  }
  for (i = 0; i < 12; i++) {
    s = s * 3 + a[i] + m[i][k] + m[i][k + 1];
  }
  WriteLong(s);
  WriteLine();
  // Invariant values subtracted from the counter, then scaled: an element
  // x below the counter (x loaded once), counting down to it; rows chosen
  // by counter plus or minus a value; products that wrap.
  x = a[k] % 5 + 2;
  for (i = 11; i >= x; i--) {
    a[i] = a[i - x] + i;
  }
  s = 0;
  for (i = x; i < 12; i++) {
    s = s * 5 + a[i - x] + m[i - x][k] * 3 + m[11 - i + x - 1][k + 1];
  }
  for (i = x; i < 9; i++) {
    s = s * 3 + text[2][i - x] + text[i - x][k] * 7;
  }
  WriteLong(s);
  s = 0;
  for (i = 0; i < 9; i++) {
    s = s + (i - big) * 3 + (i + big) * 65536 + (i - x - big) * -7;
  }
  WriteLong(s);
  for (i = 0; i < n; i++) {
    s = s + a[i - x - 100000];
  }
  WriteLong(s);
  WriteLine();
  return 0;
}
