// Strings with bytes that the assembler would read as syntax: a tab,
// a hash, a semicolon, comment openers, a quote mark; and a string that
// is only blanks.
char s1[] = "a	b";
char s2[] = "# not a comment; /* nor this */ // nor this";
char s3[] = "it's";
char s4[] = "   ";
long after = 5;

void dump(long which) {
  long i;
  i = 0;
  if (which == 1) {
    while (s1[i] != 0) {
      WriteLong(s1[i]);
      i++;
    }
  }
  if (which == 2) {
    while (s2[i] != 0) {
      WriteLong(s2[i]);
      i++;
    }
  }
  if (which == 3) {
    while (s3[i] != 0) {
      WriteLong(s3[i]);
      i++;
    }
  }
  if (which == 4) {
    while (s4[i] != 0) {
      WriteLong(s4[i]);
      i++;
    }
  }
  WriteLong(i);
  WriteLine();
}

int main() {
  dump(1);
  dump(2);
  dump(3);
  dump(4);
  WriteLong(after);
  WriteLine();
  return 0;
}
