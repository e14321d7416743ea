// An early return from main, out of a loop, sets the exit status and
// skips the rest of main.
int main() {
  long i;
  for (i = 0; i < 10; i++) {
    WriteLong(i);
    if (i == 4) {
      WriteLine();
      return 17;
    }
  }
  WriteLong(99);
  WriteLine();
  return 1;
}
