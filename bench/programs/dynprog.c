// Dynamic programming over 2-D and 1-D global tables: the longest common
// subsequence of two generated strings, a 0/1 knapsack and the number of
// lattice paths around blocked cells.
char s1[300];
char s2[300];
// One more row and column than the characters need: lcs[i][j] covers the first i characters of s1
// and the first j of s2, and index 0 is the empty prefix.
long lcs[301][301];
long best[2001];
long wt[60];
long val[60];
long paths[50][50];

long max(long a, long b) {
  if (a > b) {
    return a;
  }
  return b;
}

int main() {
  long i;
  long j;
  long w;
  long seed;
  long n1;
  long n2;
  seed = 7;
  n1 = 300;
  n2 = 280;
  for (i = 0; i < n1; i++) {
    seed = seed * 1103515245 + 12345;
    s1[i] = 'a' + (seed >> 16) % 4;
  }
  for (i = 0; i < n2; i++) {
    seed = seed * 1103515245 + 12345;
    s2[i] = 'a' + (seed >> 16) % 4;
  }
  for (i = 0; i <= n1; i++) {
    lcs[i][0] = 0;
  }
  for (j = 0; j <= n2; j++) {
    lcs[0][j] = 0;
  }
  for (i = 1; i <= n1; i++) {
    for (j = 1; j <= n2; j++) {
      if (s1[i - 1] == s2[j - 1]) {
        lcs[i][j] = lcs[i - 1][j - 1] + 1;
      } else {
        lcs[i][j] = max(lcs[i - 1][j], lcs[i][j - 1]);
      }
    }
  }
  WriteLong(lcs[n1][n2]);
  for (i = 0; i < 60; i++) {
    wt[i] = i * 37 % 91 + 5;
    val[i] = i * 53 % 97 + 1;
  }
  for (w = 0; w <= 2000; w++) {
    // Zero for every capacity means w is an upper limit, not a weight to hit exactly.
    best[w] = 0;
  }
  for (i = 0; i < 60; i++) {
    // Going down, best[w - wt[i]] still excludes item i. Item 0 (weight 5, value 1) gives best[10]
    // = 1; going up would count it twice and give 2.
    for (w = 2000; w >= wt[i]; w--) {
      best[w] = max(best[w], best[w - wt[i]] + val[i]);
    }
  }
  WriteLong(best[2000]);
  WriteLong(best[777]);
  for (i = 0; i < 50; i++) {
    for (j = 0; j < 50; j++) {
      if ((i * 7 + j * 11) % 13 == 0) {
        paths[i][j] = 0;
      } else {
        if (i == 0) {
          paths[i][j] = 1;
        } else {
          if (j == 0) {
            paths[i][j] = 1;
          } else {
            // Row order has both neighbours ready; the remainder keeps their sum below 2000006.
            paths[i][j] = (paths[i - 1][j] + paths[i][j - 1]) % 1000003;
          }
        }
      }
    }
  }
  WriteLong(paths[49][49]);
  WriteLine();
  return 0;
}
