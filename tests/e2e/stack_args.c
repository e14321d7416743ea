// Arguments beyond the registers while other values are spilled or
// live in the frame: arguments loaded from a local array and from
// spilled locals, 8-argument calls nested inside 8-argument calls.
long p8(long a, long b, long c, long d, long e, long f, long g, long h) {
  // Each argument in 0..9 fills one decimal digit, so a swapped or lost argument shows up in the
  // result: 1 to 8 in order give 12345678.
  return a * 10000000 + b * 1000000 + c * 100000 + d * 10000 + e * 1000 +
         f * 100 + g * 10 + h;
}

long s8(long a, long b, long c, long d, long e, long f, long g, long h) {
  return a + b + c + d + e + f + g + h;
}

long from_frame() {
  long a[8];
  long i;
  for (i = 0; i < 8; i++) {
    a[i] = i + 1;
  }
  // Ascending plus descending order gives 12345678 + 87654321 = 99999999.
  return p8(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]) +
         p8(a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]);
}

int main() {
  long v0;
  long v1;
  long v2;
  long v3;
  long v4;
  long v5;
  long v6;
  long v7;
  long v8;
  long v9;
  long v10;
  long v11;
  long v12;
  long v13;
  long v14;
  long v15;
  long v16;
  long v17;
  long v18;
  long v19;
  ReadLong(v0);
  v1 = v0 + 1;
  v2 = v1 + 1;
  v3 = v2 + 1;
  v4 = v3 + 1;
  v5 = v4 + 1;
  v6 = v5 + 1;
  v7 = v6 + 1;
  v8 = v7 + 1;
  v9 = v8 + 1;
  // Steps back to v0, so v10 to v19 repeat the values of v0 to v9 and, for an input of 0, stay
  // single digits for p8.
  v10 = v9 - 9;
  v11 = v10 + 1;
  v12 = v11 + 1;
  v13 = v12 + 1;
  v14 = v13 + 1;
  v15 = v14 + 1;
  v16 = v15 + 1;
  v17 = v16 + 1;
  v18 = v17 + 1;
  v19 = v18 + 1;
  WriteLong(p8(v12, v13, v14, v15, v16, v17, v18, v19));
  WriteLong(p8(v0, v1, v2, v3, v4, v5, v6, v7));
  WriteLong(p8(v19, v0, v18, v1, v17, v2, v16, v3));
  WriteLine();
  // The inner results must survive the later calls. The twenty locals add 20 * v0 + 90 and the
  // constant calls 12345678 and 8, so an input of 0 prints 12345776.
  WriteLong(s8(s8(v0, v1, v2, v3, v4, v5, v6, v7), v8,
               s8(v9, v10, v11, v12, v13, v14, v15, v16), v17, v18, v19,
               p8(1, 2, 3, 4, 5, 6, 7, 8), s8(1, 1, 1, 1, 1, 1, 1, 1)));
  WriteLong(from_frame());
  WriteLine();
  WriteLong(v0 + v1 + v2 + v3 + v4 + v5 + v6 + v7 + v8 + v9);
  // Equals the sum before it, 10 * v0 + 45, if every local outlived the calls.
  WriteLong(v10 + v11 + v12 + v13 + v14 + v15 + v16 + v17 + v18 + v19);
  WriteLine();
  return 0;
}
