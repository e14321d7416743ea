// Reads past the end of input: the last number has no linefeed, and
// every read after the end yields 0.
int main() {
  long a;
  long b;
  long c;
  ReadLong(a);
  ReadLong(b);
  ReadLong(c);
  WriteLong(a);
  WriteLong(b);
  WriteLong(c);
  WriteLine();
  return 0;
}
