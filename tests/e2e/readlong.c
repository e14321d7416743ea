// ReadLong: one number per line; '-' anywhere makes it negative; bytes
// other than digits and '-' (blanks, carriage returns, '+') are ignored;
// the end of input ends the number, so reads after it give 0.  Targets
// of every kind: local, global, array element, field.
long g;
long arr[3];

struct pair {
  long a;
  long b;
} pr;

int main() {
  long n;
  long i;
  long v;
  long sum;
  ReadLong(n);
  sum = 0;
  for (i = 0; i < n; i++) {
    ReadLong(v);
    WriteLong(v);
    sum = sum + v;
  }
  WriteLong(sum);
  WriteLine();
  ReadLong(g);
  WriteLong(g);
  ReadLong(arr[1]);
  ReadLong(arr[2]);
  WriteLong(arr[1] + arr[2]);
  ReadLong(pr.b);
  WriteLong(pr.b);
  WriteLong(pr.a);
  WriteLine();
  ReadLong(v);
  WriteLong(v);
  ReadLong(v);
  WriteLong(v);
  ReadLong(v);
  WriteLong(v);
  ReadLong(v);
  WriteLong(v);
  WriteLine();
  // An unused result still reads its line.
  ReadLong(v);
  ReadLong(v);
  WriteLong(v);
  WriteLine();
  return 0;
}
