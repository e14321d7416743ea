// The step of a for runs after the body, with the values the body left;
// a variable assigned in both the body and the step; counting down;
// postfix and prefix forms as steps.
int main() {
  long i;
  long k;
  long n;
  long s;
  k = 1;
  n = 0;
  for (i = 0; i < 30; i = i + k) {
    k = k + 1;
    n++;
  }
  WriteLong(i);
  WriteLong(k);
  WriteLong(n);
  WriteLine();
  s = 0;
  for (i = 0; i < 20; i = i + 1) {
    i = i + 2;
    s = s + i;
  }
  WriteLong(i);
  WriteLong(s);
  s = 0;
  for (i = 10; i > 0; i--) {
    s = s * 2 + i;
  }
  WriteLong(i);
  WriteLong(s);
  WriteLine();
  s = 0;
  for (i = 1; i < 1000; i = i * 3) {
    WriteLong(i);
  }
  n = 5;
  for (i = 0; i < n; i++) {
    if (i == 2) {
      n = n + 2;
    }
    s = s + n;
  }
  WriteLong(i);
  WriteLong(n);
  WriteLong(s);
  WriteLine();
  return 0;
}
