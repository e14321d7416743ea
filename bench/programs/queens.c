// Backtracking: all solutions of the n-queens problem for n up to 8, and
// the subsets of a set of numbers that add up to a target.
long col[16];
long diag1[32];
long diag2[32];
long solutions;
long nodes;
long weights[20];

void place(long row, long n) {
  long c;
  nodes++;
  if (row == n) {
    solutions++;
    return;
  }
  for (c = 0; c < n; c++) {
    if (col[c] == 0) {
      if (diag1[row + c] == 0) {
        if (diag2[row - c + n] == 0) {
          col[c] = 1;
          diag1[row + c] = 1;
          diag2[row - c + n] = 1;
          place(row + 1, n);
          col[c] = 0;
          diag1[row + c] = 0;
          diag2[row - c + n] = 0;
        }
      }
    }
  }
}

// the number of subsets of weights[k..n-1] summing to target
long subsets(long k, long n, long target) {
  if (target == 0) {
    return 1;
  }
  if (k == n) {
    return 0;
  }
  if (target < 0) {
    return 0;
  }
  return subsets(k + 1, n, target - weights[k]) + subsets(k + 1, n, target);
}

int main() {
  long n;
  long i;
  for (n = 4; n < 9; n++) {
    solutions = 0;
    nodes = 0;
    place(0, n);
    WriteLong(solutions);
    WriteLong(nodes);
  }
  WriteLine();
  for (i = 0; i < 20; i++) {
    weights[i] = i * 3 % 11 + i + 1;
  }
  WriteLong(subsets(0, 18, 60));
  WriteLine();
  return 0;
}
