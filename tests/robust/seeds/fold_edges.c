// Constant folding at the edges of 32-bit arithmetic.
const long MAX = 2147483647;
const long MIN = -2147483647 - 1;
int main() {
  long a;
  a = MIN / -1;
  a = MIN % -1;
  a = MAX + 1;
  a = MIN - 1;
  a = MAX * MAX;
  a = 1 << 31;
  a = 1 << 32;
  a = 1 << -1;
  a = -1 >> 40;
  a = -MIN;
  a = a * 0x80000000;
  a = a / 4294967295;
  a = a << 33;
  WriteLong(a);
  return 0;
}
