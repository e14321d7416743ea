// The six relations, with a variable on both sides and with a constant
// on either side, for operands below, equal to and above each other,
// negative values included; in if, while and for conditions.
long n_true;

void check(long a, long b) {
  if (a < b) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (a <= b) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (a > b) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (a >= b) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (a == b) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (a != b) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  WriteLine();
}

// x against the constant 5, the constant written right and left.
void against5(long x) {
  if (x < 5) {
    n_true = n_true + 1;
  }
  if (x <= 5) {
    n_true = n_true + 10;
  }
  if (x > 5) {
    n_true = n_true + 100;
  }
  if (x >= 5) {
    n_true = n_true + 1000;
  }
  if (x == 5) {
    n_true = n_true + 10000;
  }
  if (x != 5) {
    n_true = n_true + 100000;
  }
  WriteLong(n_true);
  n_true = 0;
  if (5 < x) {
    n_true = n_true + 1;
  }
  if (5 <= x) {
    n_true = n_true + 10;
  }
  if (5 > x) {
    n_true = n_true + 100;
  }
  if (5 >= x) {
    n_true = n_true + 1000;
  }
  if (5 == x) {
    n_true = n_true + 10000;
  }
  if (5 != x) {
    n_true = n_true + 100000;
  }
  WriteLong(n_true);
  n_true = 0;
  if (x < -5) {
    n_true = n_true + 1;
  }
  if (-5 < x) {
    n_true = n_true + 10;
  }
  if (x >= 0) {
    n_true = n_true + 100;
  }
  if (0 >= x) {
    n_true = n_true + 1000;
  }
  WriteLong(n_true);
  n_true = 0;
  WriteLine();
}

int main() {
  long i;
  long k;
  check(1, 2);
  check(2, 2);
  check(3, 2);
  check(-3, 2);
  check(2, -3);
  check(-3, -2);
  check(-2147483647 - 1, 2147483647);
  check(2147483647, -2147483647 - 1);
  check(-1, 0);
  against5(4);
  against5(5);
  against5(6);
  against5(-5);
  against5(-6);
  against5(0);
  // Relations as loop conditions, constants on either side.
  k = 0;
  i = 0;
  while (10 > i) {
    k = k + i;
    i = i + 1;
  }
  WriteLong(k);
  for (i = 10; 0 <= i; i = i - 4) {
    WriteLong(i);
  }
  for (i = -3; i != 3; i++) {
    WriteLong(i);
  }
  i = 20;
  while (i >= 17) {
    i--;
  }
  WriteLong(i);
  WriteLine();
  // Comparing expressions on both sides.
  i = 7;
  k = 3;
  if (i - k > k + 1) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (i * 2 == k * 4 + 2) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if ((i + 1) / 2 <= k) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  WriteLine();
  return 0;
}
