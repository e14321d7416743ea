// Globals and locals of the same name: a local hides the global inside
// its procedure only; parameters hide globals; procedures have their
// own locals of equal names; a name used in a declaration may be hidden
// by a local declared after it.
const long N = 3;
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

long hidden_late() {
  long a[N];
  long N;
  N = 40;
  a[2] = N + 2;
  return a[2] + N;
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
  WriteLong(hidden_late());
  WriteLong(N);
  WriteLine();
  return 0;
}
