// Loads of words a block has just stored, which -O3 takes from the
// register instead: fields updated in place, a store through another
// element that may be the same one, a byte store over part of a record,
// a call and an input between the store and the load, and stores of
// constants and of loaded values.
struct rec {
  long a;
  long b;
  char c;
  int d;
} spare;

struct rec rs[8];
long g;
long arr[8];

long bump() {
  g = g + 1;
  rs[2].a = rs[2].a + 100;
  return g;
}

long update(long i) {
  rs[i].a = rs[i].a + rs[i].b;
  rs[i].b = rs[i].a * 2;
  rs[i].d = rs[i].b - rs[i].a;
  return rs[i].a + rs[i].b + rs[i].d;
}

long aliasing(long i, long j) {
  arr[i] = 5;
  arr[j] = 7;
  g = arr[i];
  arr[i] = g + 1;
  arr[j] = arr[i] * 3;
  return arr[i] * 100 + arr[j];
}

long called(long i) {
  rs[i].a = 11;
  g = bump();
  return rs[i].a + g;
}

long input(long i) {
  long v;
  g = 40;
  ReadLong(g);
  v = g;
  rs[i].c = 300;
  rs[i].d = rs[i].c + v;
  return rs[i].d;
}

int main() {
  long i;
  for (i = 0; i < 8; i++) {
    rs[i].a = i;
    rs[i].b = 10 - i;
    rs[i].c = i * 3;
    rs[i].d = 0;
  }
  WriteLong(update(3));
  WriteLong(update(3));
  WriteLine();
  WriteLong(aliasing(1, 2));
  WriteLong(aliasing(4, 4));
  WriteLine();
  WriteLong(called(2));
  WriteLong(called(5));
  WriteLong(input(6));
  WriteLong(input(7));
  WriteLine();
  return 0;
}
