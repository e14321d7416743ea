// Constants around the limits of PowerPC immediate fields: signed 16 bits
// (-32768..32767), unsigned 16 bits (65535) and beyond, and the 32-bit
// extremes; in sums, differences, products, comparisons and assignments.
long g;

// Prints one row of ten 1/0 results, one per test, so a wrong row shows which constant was
// mishandled. For x = 32767 the row is 0 1 0 1 1 0 1 1 1 1.
void cmp(long x) {
  if (x < 32767) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (x < 32768) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (x == 32768) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (x > -32768) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (x >= -32769) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  // 65535 fits an unsigned 16-bit field, but sign-extended from 16 bits it would become -1.
  if (x == 65535) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (x != 65536) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (x <= 65537) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  if (x < 2147483647) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  // INT_MIN is written as a subtraction because 2147483648 does not fit a 32-bit long. This test
  // fails for that one value only.
  if (x > -2147483647 - 1) {
    WriteLong(1);
  } else {
    WriteLong(0);
  }
  WriteLine();
}

int main() {
  long x;
  long y;
  // Reading x at run time keeps the arithmetic below from being folded.
  ReadLong(x);
  WriteLong(x + 32767);
  WriteLong(x + 32768);
  // Subtracting 32768 can be done by adding -32768, which still fits a signed field; 32769 on the
  // next line does not.
  WriteLong(x - 32768);
  WriteLong(x - 32769);
  // 65535 splits into a high half of 1 and a low half of -1, since the low half is sign-extended
  // when added.
  WriteLong(x + 65535);
  WriteLong(x + 65536);
  WriteLong(x + 65537);
  WriteLong(x - 65536);
  WriteLong(x + 2147483647);
  WriteLong(x + 305419896);
  WriteLine();
  WriteLong(x * 32767);
  WriteLong(x * 32768);
  WriteLong(x * -32768);
  WriteLong(x * -32769);
  WriteLong(x * 65535);
  WriteLong(x * 65536);
  WriteLong(x * 100000);
  WriteLine();
  WriteLong(x / 32768);
  WriteLong(x / 32767);
  WriteLong(x % 32767);
  WriteLong(x / 65537);
  WriteLong(x % 100000);
  WriteLine();
  y = 32767;
  WriteLong(y);
  y = 32768;
  WriteLong(y);
  y = -32768;
  WriteLong(y);
  y = -32769;
  WriteLong(y);
  y = 65535;
  WriteLong(y);
  y = 65536;
  WriteLong(y);
  y = 0x12345678;
  WriteLong(y);
  y = 0x7fffffff;
  WriteLong(y);
  y = 0xffff;
  WriteLong(y);
  y = 0x10000;
  WriteLong(y);
  // Must stay positive 32768; sign extension of the 16-bit pattern would give -32768.
  y = 0x8000;
  WriteLong(y);
  g = 99999;
  WriteLong(g);
  g = -65536;
  WriteLong(g);
  WriteLine();
  cmp(32766);
  cmp(32767);
  cmp(32768);
  cmp(-32768);
  cmp(-32769);
  cmp(-32770);
  cmp(65535);
  cmp(65536);
  cmp(65537);
  cmp(2147483647);
  cmp(-2147483647 - 1);
  return 0;
}
