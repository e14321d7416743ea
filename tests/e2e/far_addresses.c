// Data placed so that addresses cross the reach of a 16-bit displacement:
// elements on both sides of 32 KB from the start of the globals, arrays
// of structs and bytes far beyond it, used with constant and variable
// subscripts, fields, negative steps and at their last element; the same
// in a frame larger than 32 KB.
char pad[32756];
long edge[8];
struct rec {
  char tag;
  long value;
  long more[3];
} recs[3000];
char bytes[70000];

long frame(long n) {
  long big[9000];
  struct rec r[4];
  long i;
  long s;
  for (i = 0; i < 9000; i++) {
    big[i] = i - n;
  }
  r[3].value = big[8999];
  r[3].more[2] = big[8191] + big[8192];
  r[0].tag = 200;
  s = 0;
  for (i = 8990; i < 9000; i++) {
    s = s + big[i] - big[i - 1];
  }
  return s + r[3].value + r[3].more[2] + r[0].tag + big[0];
}

int main() {
  long i;
  long s;
  edge[0] = 1;
  edge[1] = 2;
  edge[2] = 3;
  edge[7] = 8;
  for (i = 3; i < 7; i++) {
    edge[i] = edge[i - 1] + edge[i - 3];
  }
  for (i = 0; i < 8; i++) {
    WriteLong(edge[i]);
  }
  WriteLine();
  for (i = 0; i < 3000; i++) {
    recs[i].tag = i;
    recs[i].value = i * 3;
    recs[i].more[2] = -i;
  }
  s = 0;
  for (i = 2999; i >= 0; i = i - 7) {
    s = s + recs[i].value + recs[i].more[2] + recs[i].tag;
  }
  WriteLong(s);
  WriteLong(recs[2999].value);
  WriteLong(recs[2999].tag);
  WriteLong(recs[0].more[2]);
  WriteLine();
  for (i = 0; i < 70000; i++) {
    bytes[i] = i;
  }
  bytes[69999] = 7;
  s = 0;
  for (i = 69990; i < 70000; i++) {
    s = s + bytes[i];
  }
  WriteLong(s);
  WriteLong(bytes[32768]);
  WriteLong(bytes[65535] + bytes[65536]);
  WriteLine();
  WriteLong(frame(5));
  WriteLong(frame(-3));
  WriteLine();
  return 0;
}
