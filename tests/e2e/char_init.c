// A char global with a numeric initialiser keeps its own value, and the
// variables around it are not disturbed.
long before = 11;
char c = 65;
char d = 200;
long after = 22;

int main() {
  WriteLong(before);
  WriteLong(c);
  WriteLong(d);
  WriteLong(after);
  c = c + 1;
  WriteLong(c);
  WriteLong(before);
  WriteLong(after);
  WriteLine();
  return 0;
}
