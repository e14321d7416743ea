// char arrays initialised from strings: sized by the text or declared
// larger (the rest is zero), global and local, read and modified.
char hello[] = "hello";
char padded[10] = "hi";
long after = 123;
char word[] = "radur compiler";

long length(long which) {
  long n;
  n = 0;
  if (which == 0) {
    while (word[n] != 0) {
      n++;
    }
  } else {
    while (padded[n] != 0) {
      n++;
    }
  }
  return n;
}

int main() {
  char local[] = "abc";
  long i;
  WriteLong(sizeof(padded));
  WriteLine();
  for (i = 0; i < 5; i++) {
    WriteLong(hello[i]);
  }
  WriteLine();
  for (i = 0; i < 10; i++) {
    WriteLong(padded[i]);
  }
  WriteLong(after);
  WriteLine();
  WriteLong(length(0));
  WriteLong(length(1));
  padded[2] = '!';
  padded[3] = '?';
  WriteLong(length(1));
  WriteLong(after);
  WriteLine();
  for (i = 0; i < 3; i++) {
    WriteLong(local[i]);
  }
  local[1] = 'X';
  WriteLong(local[1]);
  hello[0] = 'j';
  WriteLong(hello[0]);
  WriteLong(hello[1]);
  WriteLine();
  return 0;
}
