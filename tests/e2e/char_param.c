// A char parameter holds its argument reduced to 0..255, as in C, and
// assignments to it are reduced too.
long show(char c) {
  WriteLong(c);
  c = c + 100;
  WriteLong(c);
  return c;
}

int main() {
  long r;
  r = show(300);
  WriteLong(r);
  r = show(65);
  WriteLong(r);
  WriteLine();
  return 0;
}
