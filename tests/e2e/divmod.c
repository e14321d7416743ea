// Division and remainder with negative operands, by variables and by
// constants, powers of two included: C truncates toward zero.
void show(long a, long b) {
  WriteLong(a / b);
  WriteLong(a % b);
}

long table[12];

int main() {
  long i;
  long v;
  table[0] = 7;
  table[1] = -7;
  table[2] = 8;
  table[3] = -8;
  table[4] = 9;
  table[5] = -9;
  table[6] = 1;
  table[7] = -1;
  table[8] = 0;
  table[9] = 65537;
  table[10] = -65537;
  table[11] = 2147483647;
  for (i = 0; i < 12; i++) {
    v = table[i];
    WriteLong(v);
    WriteLong(v / 2);
    WriteLong(v % 2);
    WriteLong(v / 4);
    WriteLong(v % 4);
    WriteLong(v / 8);
    WriteLong(v % 8);
    WriteLong(v / 1024);
    WriteLong(v % 1024);
    WriteLong(v / 65536);
    WriteLong(v % 65536);
    WriteLong(v / 3);
    WriteLong(v % 3);
    WriteLong(v / 10);
    WriteLong(v % 10);
    WriteLong(v / -2);
    WriteLong(v % -2);
    WriteLong(v / -7);
    WriteLong(v % -7);
    WriteLine();
  }
  show(7, 2);
  show(-7, 2);
  show(7, -2);
  show(-7, -2);
  show(0, 5);
  show(-2147483647 - 1, 2);
  show(-2147483647 - 1, 3);
  show(-2147483647 - 1, 2147483647);
  show(100, 100);
  show(99, 100);
  WriteLine();
  // Folded at compile time: must agree with the run-time results above.
  WriteLong(-7 / 2);
  WriteLong(-7 % 2);
  WriteLong(-7 / 8);
  WriteLong(-7 % 8);
  WriteLong(-9 / 8);
  WriteLong(-9 % 8);
  WriteLong(7 / -2);
  WriteLong(7 % -2);
  WriteLong(-65537 / 65536);
  WriteLong(-65537 % 65536);
  WriteLine();
  return 0;
}
