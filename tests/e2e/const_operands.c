// A constant on the left or the right of each operator, and the special
// constants the compiler may rewrite: 0, 1, powers of two, -1.
long g;

int main() {
  long x;
  long n;
  ReadLong(x);
  ReadLong(n);
  g = x;
  WriteLong(5 - x);
  WriteLong(x - 5);
  WriteLong(0 - x);
  WriteLong(x - 0);
  WriteLong(3 + x);
  WriteLong(x + 0);
  WriteLong(0 + x);
  WriteLine();
  WriteLong(3 * x);
  WriteLong(x * 7);
  WriteLong(x * 0);
  WriteLong(0 * x);
  WriteLong(x * 1);
  WriteLong(1 * x);
  WriteLong(x * 8);
  WriteLong(8 * x);
  WriteLong(x * 1024);
  WriteLong(x * -1);
  WriteLong(x * -4);
  WriteLine();
  WriteLong(100 / x);
  WriteLong(100 % x);
  WriteLong(-100 / x);
  WriteLong(-100 % x);
  WriteLong(x / 1);
  WriteLong(x % 1);
  WriteLong(x / -1);
  WriteLong(x / 3);
  WriteLong(x % 3);
  WriteLong(x / -3);
  WriteLong(x % -3);
  WriteLine();
  WriteLong(1 << n);
  WriteLong(x << 0);
  WriteLong(x >> 0);
  WriteLong(4096 >> n);
  WriteLong(-4096 >> n);
  WriteLong(x << 31);
  WriteLine();
  // The same with a global operand, which is loaded from memory.
  WriteLong(5 - g);
  WriteLong(100 / g);
  WriteLong(100 % g);
  WriteLong(g * 16);
  WriteLong(g / 16);
  WriteLong(g % 16);
  WriteLong(1 << g);
  WriteLine();
  return 0;
}
