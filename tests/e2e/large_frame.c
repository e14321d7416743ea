// A local array larger than 32 KB, so frame offsets do not fit a 16-bit
// displacement, next to scalars that also live in the frame; and a large
// global array, so global offsets do not either.
long gbig[20000];
long gafter;

long work(long n) {
  long big[10000];
  long small[4];
  long i;
  long s;
  for (i = 0; i < 10000; i++) {
    big[i] = i * n;
  }
  small[0] = 1;
  small[3] = 4;
  s = 0;
  for (i = 0; i < 10000; i = i + 999) {
    s = s + big[i];
  }
  return s + big[9999] + small[0] + small[3];
}

int main() {
  long i;
  for (i = 0; i < 20000; i++) {
    gbig[i] = i;
  }
  gafter = 5;
  WriteLong(work(3));
  WriteLong(gbig[19999]);
  WriteLong(gbig[12345]);
  WriteLong(gafter);
  WriteLine();
  return 0;
}
