// Structs: global and local, fields of every type (a char field followed
// by wider ones), nested structs, arrays of structs, structs holding
// arrays, and subscripts after a field (a[i].f[j]).
struct point {
  long x;
  long y;
} origin;

struct mixed {
  char tag;
  long value;
  char flag;
  int count;
} mx;

struct rect {
  struct point lo;
  struct point hi;
} box;

struct row {
  long id;
  long cells[4];
  char name[3];
} rows[3];

struct point pts[5];
struct mixed mxs[3];
// Nothing assigns this after its initialiser, so it must still print as 4242 once the arrays
// declared before it have been filled.
long guard = 4242;

long area() {
  return (box.hi.x - box.lo.x) * (box.hi.y - box.lo.y);
}

int main() {
  struct point p;
  struct row r;
  struct mixed lm;
  long i;
  long j;
  long s;
  origin.x = 3;
  origin.y = -4;
  WriteLong(origin.x);
  WriteLong(origin.y);
  p.x = origin.x * 2;
  p.y = origin.y * 2;
  WriteLong(p.x + p.y);
  WriteLine();
  for (i = 0; i < 5; i++) {
    pts[i].x = i;
    pts[i].y = i * i;
  }
  s = 0;
  for (i = 0; i < 5; i++) {
    // The x values add up to 10 and the squares to 30, so the sum is 10 * 100 + 30 = 1030.
    s = s + pts[i].x * 100 + pts[i].y;
  }
  WriteLong(s);
  WriteLong(pts[4].y);
  WriteLong(pts[2].x);
  WriteLine();
  mx.tag = 7;
  mx.value = 123456789;
  // Reads back as 255, not -1, because char is unsigned here.
  mx.flag = 255;
  mx.count = -5;
  WriteLong(mx.tag);
  WriteLong(mx.value);
  WriteLong(mx.flag);
  WriteLong(mx.count);
  // Only the low byte is kept: 300 - 256 = 44. Printing value again shows that the store left the
  // other field alone.
  mx.tag = 300;
  WriteLong(mx.tag);
  WriteLong(mx.value);
  WriteLine();
  for (i = 0; i < 3; i++) {
    mxs[i].tag = i + 1;
    mxs[i].value = (i + 1) * 1000;
    mxs[i].flag = 200 + i;
    mxs[i].count = i - 10;
  }
  for (i = 0; i < 3; i++) {
    WriteLong(mxs[i].tag);
    WriteLong(mxs[i].value);
    WriteLong(mxs[i].flag);
    WriteLong(mxs[i].count);
  }
  WriteLine();
  lm.tag = 1;
  lm.value = 2;
  lm.flag = 3;
  lm.count = 4;
  WriteLong(lm.tag * 1000 + lm.value * 100 + lm.flag * 10 + lm.count);
  box.lo.x = 1;
  box.lo.y = 2;
  box.hi.x = 11;
  box.hi.y = 7;
  // (11 - 1) * (7 - 2) = 50.
  WriteLong(area());
  WriteLine();
  for (i = 0; i < 3; i++) {
    rows[i].id = i + 50;
    for (j = 0; j < 4; j++) {
      rows[i].cells[j] = i * 4 + j;
    }
    for (j = 0; j < 3; j++) {
      // The three bytes are plain characters with no terminating zero; the last, rows[2].name[2],
      // is 'a' + 4, or 101.
      rows[i].name[j] = 'a' + i + j;
    }
  }
  s = 0;
  for (i = 0; i < 3; i++) {
    for (j = 0; j < 4; j++) {
      // Multiplying by 3 at each step makes the result depend on the order of the cells as well as
      // their values; cells 0 to 11 give 132854.
      s = s * 3 + rows[i].cells[j];
    }
  }
  WriteLong(s);
  WriteLong(rows[2].cells[3]);
  WriteLong(rows[1].cells[0]);
  WriteLong(rows[2].id);
  WriteLong(rows[2].name[2]);
  WriteLong(rows[0].name[0]);
  WriteLong(guard);
  WriteLine();
  r.id = 9;
  for (j = 0; j < 4; j++) {
    r.cells[j] = j * 11;
  }
  // The only element of r.name that gets a value, so the only one that may be read below.
  r.name[0] = 'z';
  WriteLong(r.id);
  WriteLong(r.cells[3]);
  WriteLong(r.cells[1] + r.cells[2]);
  WriteLong(r.name[0]);
  WriteLine();
  return 0;
}
