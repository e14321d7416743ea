// Nested loops over 2-D arrays: matrix product, transpose, and a
// five-point stencil relaxed a few times.
const long N = 40;
long a[40][40];
long b[40][40];
long c[40][40];
// 40 by 40 inner cells plus a border on all sides, so the stencil's neighbours stay inside the
// array.
long g[42][42];
long h[42][42];

void fill() {
  long i;
  long j;
  for (i = 0; i < N; i++) {
    for (j = 0; j < N; j++) {
      a[i][j] = (i * 7 + j * 3) % 11 - 5;
      b[i][j] = (i * 5 + j * 13) % 17 - 8;
    }
  }
}

void multiply() {
  long i;
  long j;
  long k;
  long s;
  for (i = 0; i < N; i++) {
    for (j = 0; j < N; j++) {
      s = 0;
      for (k = 0; k < N; k++) {
        s = s + a[i][k] * b[k][j];
      }
      c[i][j] = s;
    }
  }
}

void transpose() {
  long i;
  long j;
  long t;
  for (i = 0; i < N; i++) {
    // Starting at i + 1 swaps a pair once; starting at 0 would swap it back.
    for (j = i + 1; j < N; j++) {
      t = c[i][j];
      c[i][j] = c[j][i];
      c[j][i] = t;
    }
  }
}

void relax(long steps) {
  long s;
  long i;
  long j;
  for (i = 0; i < 42; i++) {
    for (j = 0; j < 42; j++) {
      g[i][j] = 0;
    }
  }
  for (i = 0; i < 42; i++) {
    g[0][i] = 1000000;
  }
  for (s = 0; s < steps; s++) {
    for (i = 1; i < 41; i++) {
      for (j = 1; j < 41; j++) {
        // Writing to h lets the whole sweep read the old g. In the first sweep g[1][20] becomes
        // 1000000 / 4 = 250000.
        h[i][j] = (g[i - 1][j] + g[i + 1][j] + g[i][j - 1] + g[i][j + 1]) / 4;
      }
    }
    for (i = 1; i < 41; i++) {
      for (j = 1; j < 41; j++) {
        g[i][j] = h[i][j];
      }
    }
  }
}

int main() {
  long i;
  long j;
  long sum;
  fill();
  multiply();
  transpose();
  for (i = 0; i < N; i++) {
    for (j = 0; j < N; j++) {
      // Must come before the next multiply(), which overwrites c.
      a[i][j] = c[i][j] % 100;
    }
  }
  multiply();
  sum = 0;
  for (i = 0; i < N; i++) {
    for (j = 0; j < N; j++) {
      sum = sum * 3 + c[i][j];
    }
  }
  WriteLong(sum);
  WriteLong(c[3][7]);
  WriteLine();
  relax(20);
  WriteLong(g[1][20]);
  WriteLong(g[10][10]);
  // Still 0: heat moves down one row a sweep, and its front, quartered and truncated each time, is
  // 0 by row 10.
  WriteLong(g[20][20]);
  WriteLine();
  return 0;
}
