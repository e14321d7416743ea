// Assignments in loop conditions inside nested constructs: the version the
// condition leaves must reach the enclosing loop's back edge and the
// enclosing if's join, in nested loops, loops inside if arms, ifs inside
// such loops, and with many values live across the loops.
long g;

long id(long a) {
  g = g + a;
  return a;
}

int main() {
  long v;
  long w;
  long c;
  long i;
  long j;
  long s;
  long a0;
  long a1;
  long a2;
  long a3;
  long a4;
  long a5;
  long a6;
  long a7;
  long a8;
  long a9;

  // The inner condition's effect carries around the outer loop.
  v = 7;
  for (i = 0; i < 3; i++) {
    c = 0;
    while (c + id(--v) < 1) {
      c++;
    }
  }
  WriteLong(v);
  WriteLong(g);
  // Both conditions change the same variable.
  v = 40;
  s = 0;
  while (--v > 20) {
    while (v-- % 4) {
      s = s + 1;
    }
  }
  WriteLong(v);
  WriteLong(s);
  // Different variables, the inner one reset by the outer body.
  v = 5;
  s = 0;
  while (v-- > 0) {
    w = 3;
    while (--w > 0) {
      s = s + w * v;
    }
    s = s + w;
  }
  WriteLong(v);
  WriteLong(w);
  WriteLong(s);
  WriteLine();

  // A loop in each arm of an if, then the join's value.
  for (j = 0; j < 4; j++) {
    v = j * 3;
    if (j % 2) {
      while (--v > 2) {
        s = s + 1;
      }
    } else {
      while (v++ < 5) {
        s = s + 2;
      }
    }
    WriteLong(v);
  }
  WriteLong(s);
  // Only the then-arm holds the loop; the else path keeps v.
  v = 9;
  if (v > 3) {
    while (v-- > 6) {
      s = s - 1;
    }
  }
  WriteLong(v);
  if (v > 100) {
    v = 0;
  } else {
    for (i = 0; i < --v; i++) {
      s = s + v;
    }
  }
  WriteLong(v);
  WriteLong(i);
  WriteLong(s);
  WriteLine();

  // An if inside a loop whose condition changes the variable the if
  // changes too.
  v = 12;
  s = 0;
  while (--v > 0) {
    if (v % 3 == 0) {
      v = v - 1;
      s = s + 10;
    } else {
      s = s + 1;
    }
  }
  WriteLong(v);
  WriteLong(s);
  // A for loop inside a while condition loop, both conditions changing
  // their own counters and the for step reading the while's.
  v = 4;
  s = 0;
  while (v-- > 1) {
    for (i = 0; ++i < v + 3; i = i + v) {
      s = s * 3 + i;
    }
    s = s + i;
  }
  WriteLong(v);
  WriteLong(i);
  WriteLong(s);
  WriteLine();

  // Many values live across loops with condition effects (spills).
  a0 = 1; a1 = 2; a2 = 3; a3 = 4; a4 = 5;
  a5 = 6; a6 = 7; a7 = 8; a8 = 9; a9 = 10;
  v = 6;
  s = 0;
  while (id(--v) > 0) {
    w = a0 + a1 * v;
    while (w-- > a2) {
      a9 = a9 + a3 * a4 - a5 + w;
      s = s + a6 * a7 + a8 - w;
    }
    a0 = a0 + w;
    a1 = a1 + a9 % 7;
  }
  WriteLong(v);
  WriteLong(w);
  WriteLong(s);
  WriteLong(a0);
  WriteLong(a1);
  WriteLong(a9);
  WriteLong(a2 + a3 + a4 + a5 + a6 + a7 + a8);
  WriteLong(g);
  WriteLine();
  return 0;
}
