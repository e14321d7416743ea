// A load of a global after a construct that may store to it (directly,
// nested, or through a call) must not reuse a load made before the
// construct.  One case per line: the old value, then the new one.
long g;

void set_g(long v) {
  g = v;
}

int main() {
  long x;
  long c;
  // A store two ifs deep.
  g = 10;
  x = g;
  c = 1;
  if (c == 1) {
    if (c > 0) {
      g = 11;
    }
  }
  WriteLong(x);
  WriteLong(g);
  WriteLine();
  // A call inside an if.
  g = 20;
  x = g;
  if (c == 1) {
    set_g(21);
  }
  WriteLong(x);
  WriteLong(g);
  WriteLine();
  // A call inside a loop.
  g = 30;
  x = g;
  c = 0;
  while (c < 2) {
    set_g(31);
    c++;
  }
  WriteLong(x);
  WriteLong(g);
  WriteLine();
  // A store in an if inside a loop.
  g = 40;
  x = g;
  c = 0;
  while (c < 2) {
    c++;
    if (c == 1) {
      g = 41;
    }
  }
  WriteLong(x);
  WriteLong(g);
  WriteLine();
  // A store in a loop inside an if's else-part.
  g = 50;
  x = g;
  if (c == 0) {
    x = x + 1;
  } else {
    for (c = 0; c < 1; c++) {
      g = 51;
    }
  }
  WriteLong(x);
  WriteLong(g);
  WriteLine();
  // A call inside a loop's body, the load in the loop's condition.
  g = 0;
  c = 0;
  while (g < 3) {
    set_g(g + 1);
    c++;
  }
  WriteLong(g);
  WriteLong(c);
  WriteLine();
  return 0;
}
