// A procedure with 8 parameters and many locals: parameters that must
// live in spill slots still arrive with their values.
long many(long a, long b, long c, long d, long e, long f, long g, long h) {
  long t0;
  long t1;
  long t2;
  long t3;
  long t4;
  long t5;
  long t6;
  long t7;
  long t8;
  long t9;
  t0 = a + b;
  t1 = b + c;
  t2 = c + d;
  t3 = d + e;
  t4 = e + f;
  t5 = f + g;
  t6 = g + h;
  t7 = h + a;
  t8 = t0 * t1;
  t9 = t2 * t3;
  WriteLong(t0);
  WriteLong(t1);
  WriteLong(t2);
  WriteLong(t3);
  WriteLong(t4);
  WriteLong(t5);
  WriteLong(t6);
  WriteLong(t7);
  WriteLong(t8);
  WriteLong(t9);
  WriteLine();
  return a + b * 2 + c * 3 + d * 4 + e * 5 + f * 6 + g * 7 + h * 8 + t0 + t1 +
         t2 + t3 + t4 + t5 + t6 + t7 + t8 + t9;
}

int main() {
  WriteLong(many(1, 2, 3, 4, 5, 6, 7, 8));
  WriteLong(many(-1, 20, -300, 4000, -50000, 600000, -7000000, 80000000));
  WriteLine();
  return 0;
}
