// Nested if, while and for, with variables assigned in some arms only,
// so the joins and loop heads must merge the right versions.
int main() {
  long i;
  long j;
  long a;
  long b;
  long c;
  long evens;
  long odds;
  a = 0;
  b = 0;
  c = 0;
  evens = 0;
  odds = 0;
  for (i = 0; i < 10; i++) {
    if (i % 2 == 0) {
      evens = evens + i;
      if (i > 4) {
        a = a + 1;
      }
    } else {
      odds = odds + i;
      j = 0;
      while (j < i) {
        if (j == 3) {
          b = b + 10;
        } else {
          c = c + 1;
        }
        j++;
      }
    }
  }
  WriteLong(evens);
  WriteLong(odds);
  WriteLong(a);
  WriteLong(b);
  WriteLong(c);
  WriteLong(i);
  WriteLine();
  // A variable assigned only in the then-arm keeps its old value
  // otherwise; a variable assigned in neither arm is untouched.
  a = 1;
  b = 2;
  c = 3;
  for (i = 0; i < 4; i++) {
    if (i == 2) {
      a = a * 10;
    }
    if (i == 3) {
      c = c + a;
    } else {
      b = b + c;
    }
  }
  WriteLong(a);
  WriteLong(b);
  WriteLong(c);
  WriteLine();
  // Loops inside an if; an if inside a while inside a while.
  a = 0;
  if (a == 0) {
    for (i = 0; i < 3; i++) {
      for (j = 0; j < 3; j++) {
        a = a + i * j;
      }
    }
  } else {
    a = -1;
  }
  WriteLong(a);
  i = 0;
  b = 0;
  while (i < 4) {
    j = i;
    while (j < 4) {
      if (i == j) {
        b = b + 100;
      }
      b = b + 1;
      j++;
    }
    i++;
  }
  WriteLong(b);
  // Swapping through the arms: both values move every iteration.
  a = 1;
  b = 2;
  for (i = 0; i < 5; i++) {
    c = a;
    a = b;
    b = c + b;
  }
  WriteLong(a);
  WriteLong(b);
  WriteLine();
  return 0;
}
