// Arrays of one, two and three dimensions, global and local, of long,
// int and char; constant and computed subscripts; local sizes from
// named constants.
const long R = 3;
const long C = 4;
long v[10];
long m[3][4];
int cube[2][3][4];
char bytes[16];
long tail;

long sum_m() {
  long i;
  long j;
  long s;
  s = 0;
  for (i = 0; i < R; i++) {
    for (j = 0; j < C; j++) {
      s = s + m[i][j];
    }
  }
  return s;
}

int main() {
  long lv[5];
  long lm[R][R];
  char lc[6];
  long i;
  long j;
  long k;
  long s;
  // Set before the arrays are filled and printed after bytes, so a stray store that lands here
  // shows up as something other than 77.
  tail = 77;
  for (i = 0; i < 10; i++) {
    v[i] = i * i;
  }
  WriteLong(v[0]);
  WriteLong(v[3]);
  WriteLong(v[9]);
  // An element serves as subscript: v[2] is 4, so this reads v[4], 16. The next line reads v[9 -
  // 1], 64.
  WriteLong(v[v[2]]);
  WriteLong(v[9 - v[1]]);
  WriteLine();
  for (i = 0; i < R; i++) {
    for (j = 0; j < C; j++) {
      // The value spells out its subscripts, so m[2][3] holds 23 and a wrong row or column shows
      // in the output. All twelve add up to 138.
      m[i][j] = i * 10 + j;
    }
  }
  WriteLong(m[0][0]);
  WriteLong(m[1][2]);
  WriteLong(m[2][3]);
  WriteLong(sum_m());
  WriteLong(sizeof(m));
  WriteLine();
  s = 0;
  for (i = 0; i < 2; i++) {
    for (j = 0; j < 3; j++) {
      for (k = 0; k < 4; k++) {
        // One decimal digit per subscript: cube[1][2][3] is 123, and the whole sum is 1476.
        cube[i][j][k] = i * 100 + j * 10 + k;
      }
    }
  }
  for (i = 0; i < 2; i++) {
    for (j = 0; j < 3; j++) {
      for (k = 0; k < 4; k++) {
        s = s + cube[i][j][k];
      }
    }
  }
  WriteLong(s);
  WriteLong(cube[1][2][3]);
  WriteLong(cube[0][1][2]);
  WriteLong(sizeof(cube));
  WriteLine();
  for (i = 0; i < 16; i++) {
    // From i = 13 on the product no longer fits a char: 260 is stored as 4, and 300 as 44.
    bytes[i] = i * 20;
  }
  WriteLong(bytes[0]);
  WriteLong(bytes[12]);
  WriteLong(bytes[13]);
  WriteLong(bytes[15]);
  WriteLong(tail);
  WriteLine();
  for (i = 0; i < 5; i++) {
    lv[i] = 5 - i;
  }
  for (i = 0; i < 3; i++) {
    for (j = 0; j < 3; j++) {
      // lv holds 5, 4, 3, 2, 1, so lm is symmetric: lm[1][2] and lm[2][1] are both 12.
      lm[i][j] = lv[i] * lv[j];
    }
  }
  WriteLong(lv[0]);
  WriteLong(lv[4]);
  WriteLong(lm[0][0]);
  WriteLong(lm[1][2]);
  WriteLong(lm[2][1]);
  WriteLong(lm[2][2]);
  for (i = 0; i < 6; i++) {
    lc[i] = 'a' + i;
  }
  WriteLong(lc[0]);
  WriteLong(lc[5]);
  WriteLong(sizeof(lv));
  WriteLong(sizeof(lc));
  WriteLine();
  return 0;
}
