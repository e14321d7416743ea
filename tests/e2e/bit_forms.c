// Operations on a constant in the forms a compiler may pick for them:
// shift counts at 0, 31, 32, 63 and 64, division and remainder by powers
// of two of either sign and by INT_MIN, the remainder by -1 and 1,
// constants minus a value, and equality tests against unsigned 16-bit
// constants.  Every value goes through the whole list.
long values[10];

void forms(long v) {
  long m;
  m = -2147483647 - 1;
  WriteLong(v << 0);
  WriteLong(v << 31);
  WriteLong(v << 32);
  WriteLong(v << 63);
  WriteLong(v << 64);
  WriteLong(v >> 0);
  WriteLong(v >> 31);
  WriteLong(v >> 32);
  WriteLong(v >> 63);
  WriteLong(v >> 65);
  WriteLine();
  WriteLong(v / 2);
  WriteLong(v / 16);
  WriteLong(v / 1073741824);
  WriteLong(v / (-2));
  WriteLong(v / (-32768));
  WriteLong(v / m);
  WriteLong(v % 2);
  WriteLong(v % 16);
  WriteLong(v % (-8));
  WriteLong(v % m);
  WriteLong(v % 1);
  WriteLong(v % (-1));
  WriteLong(v % 7);
  WriteLong(v % (-100000));
  WriteLong(v / 100000);
  WriteLine();
  WriteLong(32767 - v);
  WriteLong(-32768 - v);
  WriteLong(32768 - v);
  WriteLong(v - (-32768));
  WriteLong(v + 32768);
  WriteLong(v + 65536);
  WriteLong(v + 305419896);
  WriteLong(v * 32767);
  WriteLong(v * (-32768));
  WriteLong(v * 32768);
  WriteLong(v * 100000);
  WriteLine();
  if (v == 40000) { WriteLong(1); }
  if (v != 65535) { WriteLong(2); }
  if (v == 65536) { WriteLong(3); }
  if (32767 < v) { WriteLong(4); }
  if ((-32768) >= v) { WriteLong(5); }
  if (v > 65535) { WriteLong(6); }
  if (v < -65536) { WriteLong(7); }
  WriteLine();
}

int main() {
  long i;
  values[0] = 0;
  values[1] = 1;
  values[2] = -1;
  values[3] = 40000;
  values[4] = 65535;
  values[5] = 65536;
  values[6] = -7;
  values[7] = -2147483647 - 1;
  values[8] = 2147483647;
  values[9] = -65537;
  for (i = 0; i < 10; i++) {
    WriteLong(values[i]);
    WriteLine();
    forms(values[i]);
  }
  return 0;
}
