// Values stored into char variables, elements and fields are reduced to
// 0..255, whatever was computed: locals (in registers), globals, array
// elements, fields, ReadLong targets, and four-byte values loaded from a
// global, a field or an element into a char kept in a register.
char gc;
char garr[4];
long after = 1;

struct s {
  char c;
  long n;
} gs;
long gl;
long gwide[2];

int main() {
  char c;
  char d;
  char larr[3];
  long x;
  c = 300;
  WriteLong(c);
  c = 255;
  c = c + 1;
  WriteLong(c);
  c = 0;
  c = c - 1;
  WriteLong(c);
  d = 200;
  d = d + d;
  WriteLong(d);
  x = d * 1000;
  WriteLong(x);
  c = 'A';
  c = c + 256;
  WriteLong(c);
  WriteLine();
  gc = 1000;
  WriteLong(gc);
  gc = gc + 250;
  WriteLong(gc);
  WriteLong(after);
  garr[0] = 511;
  garr[1] = 256;
  garr[2] = 0 - 2;
  garr[3] = 65;
  WriteLong(garr[0]);
  WriteLong(garr[1]);
  WriteLong(garr[2]);
  WriteLong(garr[3]);
  WriteLong(after);
  larr[0] = 257;
  larr[1] = larr[0] + 255;
  larr[2] = 77;
  WriteLong(larr[0]);
  WriteLong(larr[1]);
  WriteLong(larr[2]);
  WriteLine();
  gs.c = 1023;
  gs.n = 99;
  WriteLong(gs.c);
  WriteLong(gs.n);
  gs.c = gs.c + 200;
  WriteLong(gs.c);
  WriteLine();
  gl = 1000;
  gs.n = 300;
  gwide[1] = 0 - 2;
  c = gl;
  WriteLong(c);
  d = gs.n;
  WriteLong(d * 2);
  c = gwide[1];
  WriteLong(c + 1);
  WriteLine();
  ReadLong(c);
  WriteLong(c);
  ReadLong(gc);
  WriteLong(gc);
  WriteLong(after);
  ReadLong(garr[1]);
  WriteLong(garr[1]);
  WriteLong(garr[2]);
  WriteLine();
  return 0;
}
