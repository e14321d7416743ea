// Globals and locals of the same name: a local hides the global inside
// its procedure only; parameters hide globals; procedures have their
// own locals of equal names.
long x = 1;
long y;
long n;

long read_global_x() {
  return x;
}

long local_x() {
  long x;
  x = 50;
  y = y + x;
  return x + read_global_x();
}

long param_x(long x) {
  x = x + 1;
  return x * 10 + read_global_x();
}

long also_i() {
  long i;
  long s;
  s = 0;
  for (i = 0; i < 3; i++) {
    s = s + i;
  }
  return s;
}

int main() {
  long i;
  long n;
  y = 5;
  n = 9;
  WriteLong(x);
  WriteLong(local_x());
  WriteLong(x);
  WriteLong(y);
  WriteLong(param_x(7));
  WriteLong(x);
  WriteLine();
  for (i = 0; i < 2; i++) {
    WriteLong(also_i() + i);
  }
  WriteLong(i);
  WriteLong(n);
  x = 1000;
  WriteLong(local_x());
  WriteLong(param_x(x));
  WriteLine();
  return 0;
}
