/* Nests one call as another's argument inside a loop: 2 + 4 + 6 prints 12. */
long one(long a) {
  return a + 1;
}

long two(long a) {
  if (a < 0) {
    a = -a;
  } else {
    a = a * 2;
  }
  return a;
}

int main() {
  long i;
  long s;
  s = 0;
  i = 0;
  while (i < 3) {
    s = s + two(one(i));
    i++;
  }
  WriteLong(s);
  WriteLine();
  return 0;
}
