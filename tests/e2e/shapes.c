// Control-flow shapes that stress leaving SSA form and register
// allocation: swaps and rotations through loop-carried variables (the
// phi moves of one block depend on each other), empty bodies and arms,
// and values used in both arms of an if and around a loop.
long n;

long next() {
  n = n + 1;
  return n;
}

long both_arms(long a, long b, long c) {
  long t;
  long u;
  long w;
  t = a * b;
  u = b * c;
  if (a < b) {
    w = t + u;
    WriteLong(w * t);
  } else {
    w = u - t;
    WriteLong(w * u + t);
  }
  w = w + t * u;
  while (a < c) {
    if (a == 2) {
      w = w + t;
    } else {
      w = w - u;
    }
    a = a + 1;
  }
  return w + t + u;
}

int main() {
  long a;
  long b;
  long c;
  long t;
  long i;
  long y;
  a = 1;
  b = 2;
  c = 3;
  for (i = 0; i < 5; i++) {
    t = a;
    a = b;
    b = t;
  }
  WriteLong(a);
  WriteLong(b);
  for (i = 0; i < 4; i++) {
    t = a;
    a = b;
    b = c;
    c = t;
  }
  WriteLong(a);
  WriteLong(b);
  WriteLong(c);
  if (i == 4) {
    t = a;
    a = c;
    c = t;
  } else {
    t = b;
    b = c;
    c = t;
  }
  WriteLong(a);
  WriteLong(b);
  WriteLong(c);
  WriteLine();
  y = 0;
  for (i = 0; i < 3; i++) {
  }
  WriteLong(i);
  while (next() < 5) {
  }
  WriteLong(n);
  if (i < 3) {
  } else {
    y = 1;
  }
  WriteLong(y);
  if (i == 3) {
  }
  if (i == 3) {
    ;
  } else {
  }
  WriteLine();
  WriteLong(both_arms(1, 2, 5));
  WriteLong(both_arms(3, 2, 5));
  WriteLong(both_arms(7, 2, 5));
  WriteLine();
  return 0;
}
