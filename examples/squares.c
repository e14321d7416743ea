/* The numbers 1 to 10 with their squares and cubes, one row each.
   WriteLong prints a blank and the number; WriteLine ends the line. */

int main() {
  int i;
  for (i = 1; i <= 10; i++) {
    WriteLong(i);
    WriteLong(i * i);
    WriteLong(i * i * i);
    WriteLine();
  }
  return 0;
}
