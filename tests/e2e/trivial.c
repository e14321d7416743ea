// The smallest program that prints something.
int main() {
  WriteLong(1);
  WriteLine();
  return 0;
}
