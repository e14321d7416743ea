// Repeated loads of the same global, element and field, with stores and
// calls in between (directly, or inside an if or a loop); equal
// subexpressions that must not be merged across a change.
long g;
long h;
long arr[4];
struct pair {
  long a;
  long b;
} p;

void set_g(long v) {
  g = v;
}

void touch_arr(long i, long v) {
  arr[i] = v;
}

int main() {
  long x;
  long y;
  long z;
  long c;
  g = 1;
  x = g + g;
  g = 5;
  y = g + g;
  WriteLong(x);
  WriteLong(y);
  x = g * 3;
  set_g(10);
  y = g * 3;
  WriteLong(x);
  WriteLong(y);
  x = g;
  c = 1;
  if (c == 1) {
    if (c > 0) {
      g = 77;
    }
  }
  y = g;
  WriteLong(x);
  WriteLong(y);
  x = g;
  c = 0;
  while (c < 2) {
    set_g(g + 1);
    c++;
  }
  y = g;
  WriteLong(x);
  WriteLong(y);
  WriteLine();
  arr[1] = 4;
  x = arr[1] * arr[1];
  arr[1] = 6;
  y = arr[1] * arr[1];
  touch_arr(1, 8);
  z = arr[1] * arr[1];
  WriteLong(x);
  WriteLong(y);
  WriteLong(z);
  p.a = 3;
  p.b = 4;
  x = p.a - p.b;
  y = p.b - p.a;
  p.a = 30;
  z = p.a - p.b;
  WriteLong(x);
  WriteLong(y);
  WriteLong(z);
  WriteLine();
  // Same operands, different operators or orders.
  x = 17;
  y = 5;
  WriteLong(x - y);
  WriteLong(y - x);
  WriteLong(x / y);
  WriteLong(y / x);
  WriteLong(x % y);
  WriteLong(y % x);
  WriteLong(x << y);
  WriteLong(y << x);
  WriteLong(x * y + x * y);
  h = x - y;
  z = y - x;
  WriteLong(h + z);
  // A store of the same value twice, with another store in between.
  g = 1;
  h = g;
  g = 2;
  g = 1;
  WriteLong(g + h);
  // The condition's load of g must see what the call in the body stored.
  g = 0;
  c = 0;
  while (g < 10) {
    set_g(g + 3);
    c++;
  }
  WriteLong(g);
  WriteLong(c);
  WriteLine();
  return 0;
}
