// ReadLong inside a loop condition stores on every evaluation: after the
// loop the variable holds the number that ended it.
int main() {
  long v;
  long s;
  long n;
  s = 0;
  v = 0;
  while (ReadLong(v) > 0) {
    s = s + v;
  }
  WriteLong(s);
  WriteLong(v);
  n = 0;
  for (s = 0; ReadLong(v) != 0; n++) {
    s = s * 10 + v;
  }
  WriteLong(s);
  WriteLong(v);
  WriteLong(n);
  WriteLine();
  return 0;
}
