// Postfix ++ and -- inside expressions yield the value before the
// change, prefix forms the value after it; on locals, globals, array
// elements and fields.
long g;
long arr[3];

struct box {
  long n;
  long m;
} b;

int main() {
  long x;
  long y;
  long i;
  x = 5;
  y = x++;
  WriteLong(x);
  WriteLong(y);
  y = x--;
  WriteLong(x);
  WriteLong(y);
  y = ++x;
  WriteLong(x);
  WriteLong(y);
  y = --x;
  WriteLong(x);
  WriteLong(y);
  y = x++ * 10;
  WriteLong(x);
  WriteLong(y);
  y = 100 - x--;
  WriteLong(x);
  WriteLong(y);
  WriteLine();
  g = 20;
  y = g++;
  WriteLong(g);
  WriteLong(y);
  y = g--;
  WriteLong(g);
  WriteLong(y);
  g++;
  g++;
  WriteLong(g);
  WriteLine();
  arr[0] = 1;
  arr[1] = 10;
  arr[2] = 100;
  i = 1;
  y = arr[i]++;
  WriteLong(arr[1]);
  WriteLong(y);
  y = arr[2]--;
  WriteLong(arr[2]);
  WriteLong(y);
  WriteLong(arr[0]);
  b.n = 7;
  b.m = 70;
  y = b.m++;
  WriteLong(b.m);
  WriteLong(y);
  WriteLong(b.n);
  WriteLine();
  i = 0;
  x = 0;
  while (i < 5) {
    x = x + i++;
  }
  WriteLong(i);
  WriteLong(x);
  WriteLine();
  return 0;
}
