// Calls inside the arguments of calls, inside expressions, and inside
// the conditions of if, while and for; a % in an argument.
long steps;

long inc(long v) {
  steps = steps + 1;
  return v + 1;
}

long dbl(long v) {
  return v * 2;
}

long add(long a, long b) {
  return a + b;
}

long sub3(long a, long b, long c) {
  return a - b - c;
}

long next(long v) {
  steps = steps + 1;
  return v + 1;
}

long slots[8];

long gcd(long a, long b) {
  if (b == 0) {
    return a;
  }
  return gcd(b, a % b);
}

int main() {
  long x;
  long y;
  long i;
  x = 5;
  y = 7;
  WriteLong(add(inc(x), dbl(y)));
  WriteLong(add(dbl(inc(x)), inc(dbl(y))));
  WriteLong(sub3(dbl(x), inc(y), add(x, y)));
  WriteLong(sub3(100, add(inc(1), inc(2)), dbl(dbl(3))));
  WriteLong(add(x % 3, y % 4));
  WriteLong(add(gcd(48, 18), gcd(y * 3, x * 3)));
  WriteLine();
  WriteLong(inc(x) + dbl(y) * inc(y));
  WriteLong(dbl(x) - dbl(y));
  WriteLong(x * inc(x) - y * inc(y));
  WriteLong(add(x, y) / inc(1));
  WriteLine();
  i = 0;
  while (next(i) < 10) {
    i = i + 3;
  }
  WriteLong(i);
  if (inc(x) == 6) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (dbl(x) < dbl(y)) {
    WriteLong(2);
  }
  if (10 > add(x, y)) {
    WriteLong(3);
  } else {
    WriteLong(4);
  }
  for (i = 0; inc(i) < 5; i++) {
    WriteLong(i);
  }
  for (i = dbl(2); i < dbl(5); i = inc(i)) {
    WriteLong(i);
  }
  WriteLong(steps);
  WriteLine();
  // Calls in subscripts, on both sides of an assignment.
  for (i = 0; i < 4; i++) {
    slots[inc(i)] = dbl(i) + slots[i];
  }
  for (i = 0; i < 8; i++) {
    WriteLong(slots[i]);
  }
  WriteLong(slots[dbl(2)] + slots[add(1, 2)]);
  WriteLine();
  return 0;
}
