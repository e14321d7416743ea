// Assignments inside loop conditions take effect on every evaluation,
// including the last one, the one that ends the loop: while and for
// conditions, prefix and postfix forms, a call before or after the
// assignment, a variable assigned in both the condition and the body (or
// the step), parameters, char variables, conditions that are not
// comparisons, and loops whose body never runs.
long calls;

long id(long a) {
  calls = calls + 1;
  return a;
}

// A parameter changed by the condition, returned after the loop.
long count_down(long n, long stop) {
  while (--n > stop) {
    calls = calls + 1;
  }
  return n;
}

// The condition's version reaches the return and the caller's sum.
long post(long n) {
  long s;
  s = 0;
  while (n-- > 0) {
    s = s + n;
  }
  return s * 100 + n;
}

int main() {
  long v;
  long c;
  long i;
  long k;
  long s;
  char ch;

  // Prefix, the body never runs: one decrement all the same.
  v = 7;
  while (v-- < 0) {
    v = 100;
  }
  WriteLong(v);
  v = 7;
  while (--v > 100) {
    v = 0;
  }
  WriteLong(v);
  // Prefix and postfix with a body that runs.
  v = 7;
  c = 0;
  while (c < (--v)) {
    c++;
  }
  WriteLong(v);
  WriteLong(c);
  v = 7;
  c = 0;
  while (c < v--) {
    c++;
  }
  WriteLong(v);
  WriteLong(c);
  WriteLine();

  // A call after the assignment, and one before it.
  v = 7;
  c = 0;
  while (c + id(--v) < 10) {
    c = c + 3;
  }
  WriteLong(v);
  WriteLong(c);
  v = 2;
  c = 0;
  while (id(c) < v++) {
    c = c + 2;
  }
  WriteLong(v);
  WriteLong(c);
  WriteLong(calls);
  WriteLine();

  // Assigned in the condition and in the body.
  v = 20;
  k = 0;
  while (--v > 5) {
    v = v - 2;
    k++;
  }
  WriteLong(v);
  WriteLong(k);
  // Two variables in one condition.
  c = 0;
  v = 10;
  while (c++ < --v) {
    s = c;
  }
  WriteLong(c);
  WriteLong(v);
  WriteLine();

  // for: the condition runs after the step, and its effect stays.
  k = 0;
  for (i = 0; k++ < 5; i = i + k) {
    i = i + 1;
  }
  WriteLong(i);
  WriteLong(k);
  // The condition, body and step all change i.
  s = 0;
  for (i = 0; ++i < 20; i = i + 2) {
    s = s + i;
    i = i + 1;
  }
  WriteLong(i);
  WriteLong(s);
  // A call in a for condition.
  v = 3;
  for (i = 0; id(v--) > 0; i++) {
    s = s + v;
  }
  WriteLong(i);
  WriteLong(v);
  WriteLong(s);
  WriteLine();

  // Conditions that are not comparisons.
  v = 4;
  while (v--) {
    c = v;
  }
  WriteLong(v);
  WriteLong(c);
  v = 5;
  while (--v - 2) {
    c = c + v;
  }
  WriteLong(v);
  WriteLong(c);
  // A char counted down in the condition.
  ch = 10;
  k = 0;
  while (--ch > 3) {
    k = k + ch;
  }
  WriteLong(ch);
  WriteLong(k);
  WriteLine();

  // Parameters, and the caller's view of what they returned.
  WriteLong(count_down(10, 4));
  WriteLong(count_down(3, 8));
  WriteLong(post(4));
  WriteLong(post(0));
  WriteLong(calls);
  WriteLine();
  return 0;
}
