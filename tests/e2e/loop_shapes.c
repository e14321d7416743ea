// Loops of every shape the layout of loops meets: loops that run zero
// times, a call in the condition (also one that never holds), nested
// loops sharing a bound, a loop whose body ends in a conditional, an
// early return from inside nested for loops, a loop as the last statement
// of a procedure, and conditions that read input.
long calls;

long below(long i, long n) {
  calls++;
  if (i < n) {
    return 1;
  }
  return 0;
}

long find(long n, long key) {
  long i;
  long j;
  for (i = 0; i < n; i++) {
    for (j = 0; j < n; j++) {
      if (i * j == key) {
        return i * 100 + j;
      }
    }
  }
  return -1;
}

void count_down(long n) {
  while (n > 0) {
    WriteLong(n);
    n--;
  }
}

int main() {
  long i;
  long j;
  long s;
  long x;
  s = 0;
  for (i = 0; i < 0; i++) {
    s = s + 1000;
  }
  i = 10;
  while (i < 5) {
    i++;
  }
  WriteLong(s);
  WriteLong(i);
  WriteLine();
  i = 0;
  while (below(i, 5)) {
    s = s + i;
    i++;
  }
  while (below(i, 0)) {
    s = s + 1000;
  }
  WriteLong(s);
  WriteLong(calls);
  WriteLine();
  for (i = 0; i < 4; i++) {
    for (j = 0; j < i; j++) {
      s = s + i * j;
    }
    for (j = i; j < i; j++) {
      s = s + 1000;
    }
  }
  WriteLong(s);
  WriteLine();
  for (i = 0; i < 10; i++) {
    if (i % 3 == 0) {
      s = s + i;
    } else {
      s = s - 1;
    }
  }
  WriteLong(s);
  WriteLine();
  WriteLong(find(10, 42));
  WriteLong(find(5, 100));
  WriteLong(find(0, 0));
  WriteLine();
  count_down(3);
  count_down(0);
  WriteLine();
  ReadLong(x);
  while (x != 0) {
    s = s + x;
    ReadLong(x);
  }
  WriteLong(s);
  WriteLine();
  return s % 100;
}
