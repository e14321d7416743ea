// Conditions that are not comparisons test the value against zero, as
// in C: a variable, an arithmetic expression, a negation, a constant.
int main() {
  long x;
  long n;
  long count;
  x = 3;
  if (x) {
    WriteLong(1);
  }
  if (x - 3) {
    WriteLong(2);
  } else {
    WriteLong(3);
  }
  if (!x) {
    WriteLong(4);
  } else {
    WriteLong(5);
  }
  if (-x) {
    WriteLong(6);
  }
  n = 5;
  count = 0;
  while (n) {
    n = n - 1;
    count = count + 1;
  }
  WriteLong(count);
  n = 4;
  while (n - 1) {
    n--;
  }
  WriteLong(n);
  count = 0;
  for (n = 3; n; n--) {
    count = count + 10;
  }
  WriteLong(count);
  if (1) {
    WriteLong(7);
  }
  if (0) {
    WriteLong(8);
  } else {
    WriteLong(9);
  }
  if (2 < 3) {
    WriteLong(10);
  }
  if (3 < 2) {
    WriteLong(11);
  }
  WriteLine();
  return 0;
}
