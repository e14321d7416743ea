// Local arrays with initialisers start from their initial bytes on every
// call, whatever the call before did to them: short texts (word copies),
// a text longer than four words (a copy loop), texts whose length is not
// a multiple of four, and a declared size larger than the text (the rest
// is zero).  A string literal passed as an argument keeps its own storage.
long bump() {
  char s[] = "abc";
  s[0] = s[0] + 1;
  s[2] = 'z';
  return s[0] * 1000 + s[2];
}

long fill() {
  char buf[12] = "hi";
  long i;
  long sum;
  sum = 0;
  for (i = 0; i < 12; i++) {
    sum = sum * 3 + buf[i];
    buf[i] = 'x';
  }
  return sum;
}

long scan(long k) {
  char text[] = "the quick brown fox jumps over the lazy dog";
  char seven[7] = "seven!";
  long n;
  long hits;
  n = 0;
  hits = 0;
  while (text[n] != 0) {
    if (text[n] == 'o') {
      hits++;
    }
    n++;
  }
  text[k] = 'o';
  text[k + 1] = 'o';
  seven[k % 7] = '#';
  return n * 1000 + hits * 10 + seven[0] - seven[6];
}

long length(char *p) {
  return 0;
}

int main() {
  long i;
  for (i = 0; i < 3; i++) {
    WriteLong(bump());
    WriteLong(fill());
    WriteLong(scan(i * 5));
    WriteLine();
  }
  WriteLong(length("literal"));
  WriteLine();
  return 0;
}
