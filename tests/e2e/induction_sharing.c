// Values stepped with a loop's counter that differ only by a constant
// share one variable: the neighbours of an element read and written in
// place, the same element in both arms of an if, fields of one record,
// bytes next to each other, steps down, products whose constants wrap,
// and such values used after the loop; variables stepped at their one
// access (update forms) by bytes, words, records, upwards and down, with
// the access in every iteration or only in some.  One line per group.
long g[12][10];
char b[64];
char c[64];
long w[64];
struct rec {
  long lo;
  char tag;
  long hi;
} r[16];

int main() {
  long i;
  long j;
  long k;
  long s;
  long x;
  long y;
  k = ReadLong(k);  // 3
  for (i = 0; i < 12; i++) {
    for (j = 0; j < 10; j++) {
      g[i][j] = i * 13 - j * 7 + k;
    }
  }
  // In place: each element from its neighbours, some already updated.
  for (i = 1; i < 11; i++) {
    for (j = 1; j < 9; j++) {
      g[i][j] = g[i - 1][j] + g[i + 1][j] - g[i][j - 1] + g[i][j + 1] * 2;
    }
  }
  s = 0;
  for (i = 0; i < 12; i++) {
    for (j = 9; j >= 0; j--) {
      if (g[i][j] > 0) {
        s = s + g[i][j] * 3 + g[i][j - 1 + 1];
      } else {
        s = s - g[i][j] + g[11 - i][9 - j];
      }
    }
  }
  WriteLong(s);
  WriteLine();
  // Fields of one record, bytes next to each other, steps down.
  for (i = 0; i < 16; i++) {
    r[i].lo = i * 5 - k;
    r[i].tag = i * 9 + 200;
    r[i].hi = r[i].lo + r[i].tag;
  }
  for (i = 0; i < 64; i++) {
    b[i] = i * 37 + k;
  }
  s = 0;
  for (i = 62; i > 0; i--) {
    s = s + b[i - 1] * 3 + b[i] - b[i + 1];
  }
  for (i = 15; i >= 1; i--) {
    s = s + r[i].hi - r[i - 1].lo * r[i].tag;
  }
  WriteLong(s);
  WriteLine();
  // Products with constants that wrap, and values used after the loop.
  s = 0;
  x = 0;
  y = 0;
  for (i = 0; i < 40; i++) {
    x = i * 65536 + k + 2147483600;
    y = i * 65536 + k - 2147483600;
    s = s + (x >> 16) + (y >> 20) + (i * 12 + k) / 5 + (i * 12 + k + 7) / 3;
  }
  WriteLong(s);
  WriteLong(x);
  WriteLong(y);
  WriteLine();
  // Stepped at the access: copies of bytes and words, up and down, a
  // store of a loaded value, an access only in some iterations.
  for (i = 0; i < 64; i++) {
    c[i] = b[i] + 1;
  }
  for (i = 63; i >= 0; i--) {
    w[i] = c[63 - i] * 5;
  }
  s = 0;
  for (i = 0; i < 60; i = i + 3) {
    s = s * 7 + w[i] + r[i / 4].hi;
  }
  for (i = 0; i < 64; i++) {
    if (c[i] > 100) {
      s = s + w[i];
    }
    w[i] = s;
  }
  for (i = 1; i < 16; i++) {
    r[i].lo = r[i - 1].lo + w[i * 4];
  }
  // One field of each record against the best so far.
  y = 0;
  for (i = 1; i < 16; i++) {
    if (r[i].lo % 7 > r[y].lo % 7) {
      y = i;
    }
  }
  s = s + y * 1000;
  WriteLong(s);
  WriteLong(w[63]);
  WriteLong(r[15].lo);
  WriteLong(c[17]);
  WriteLine();
  return 0;
}
