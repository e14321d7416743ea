// A whole array and a partly indexed one both pass their address, so the
// difference of two passed values is the distance between the two rows in
// bytes.  Rows of global and local arrays, of an array inside a struct
// and of a char array with three dimensions; a computed row in a loop.
long m[3][4];
char c3[2][3][5];
struct rec {
  long k;
  long t[2][3];
} r;

long at(long address) {
  return address;
}

int main() {
  long loc[4][5];
  long i;
  long base;
  m[1][0] = 11;
  loc[2][0] = 22;
  WriteLong(at(m[0]) - at(m));
  WriteLong(at(m[2]) - at(m));
  WriteLong(at(loc[3]) - at(loc));
  WriteLong(at(r.t[1]) - at(r.t));
  WriteLong(at(c3[1][2]) - at(c3));
  WriteLong(at(c3[1]) - at(c3[0]));
  WriteLine();
  base = at(m);
  for (i = 0; i < 3; i++) {
    WriteLong(at(m[i]) - base);
  }
  WriteLine();
  // The rows themselves were not read: the elements are still there.
  WriteLong(m[1][0]);
  WriteLong(loc[2][0]);
  WriteLine();
  return 0;
}
