// Global scalars of every type, initialised and not, declared in lists
// and one at a time, with named constants and sizeof.
const long N = 10;
// Built from another named constant: 10 * 3 + 2 = 32.
const long M = N * 3 + 2;
const long BIG = 100000;
// Globals without an initialiser start at zero, which the second output line checks before set_all
// runs.
long a;
int b;
long c, d;
long e = 5;
int f = 70000;
long big = 2147483647;
long zero = 0;
long hexv = 0x1234;
// The leading zero makes this octal, so it prints as 15.
long octv = 017;
long after;
char ch;
int last;

long get_e() {
  return e;
}

void set_all(long v) {
  a = v;
  b = v + 1;
  c = v + 2;
  d = v + 3;
  after = v + 4;
  last = v + 5;
}

int main() {
  WriteLong(N);
  WriteLong(M);
  WriteLong(BIG);
  WriteLong(M - N);
  WriteLong(sizeof(long));
  WriteLong(sizeof(int));
  WriteLong(sizeof(char));
  WriteLong(sizeof(a));
  WriteLong(sizeof(ch));
  WriteLine();
  WriteLong(a);
  WriteLong(b);
  WriteLong(c);
  WriteLong(d);
  WriteLong(e);
  WriteLong(f);
  WriteLong(big);
  WriteLong(zero);
  WriteLong(hexv);
  WriteLong(octv);
  WriteLong(after);
  WriteLong(ch);
  WriteLong(last);
  WriteLine();
  set_all(100);
  // 200 is beyond a signed 8-bit char, so printing it shows whether char is unsigned.
  ch = 200;
  // set_all leaves e alone, so both operands are still 5 and the sum is 10.
  e = e + get_e();
  WriteLong(a);
  WriteLong(b);
  WriteLong(c);
  WriteLong(d);
  WriteLong(e);
  WriteLong(after);
  WriteLong(ch);
  WriteLong(last);
  WriteLong(a + b + c + d);
  WriteLine();
  return 0;
}
