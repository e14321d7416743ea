// Bytes in char arrays: a generated text scanned for words, a Caesar
// shift and its inverse, palindromic runs, and a byte histogram.
const long N = 20000;
char text[20000];
char coded[20000];
long hist[256];

void make() {
  long i;
  long seed;
  long r;
  seed = 12345;
  for (i = 0; i < N; i++) {
    seed = seed * 1103515245 + 12345;
    r = (seed >> 16) % 32;
    if (r < 0) {
      r = -r;
    }
    if (r < 5) {
      text[i] = ' ';
    } else {
      text[i] = 'a' + r % 26;
    }
  }
}

long words() {
  long i;
  long n;
  long inword;
  n = 0;
  inword = 0;
  for (i = 0; i < N; i++) {
    if (text[i] == ' ') {
      inword = 0;
    } else {
      if (inword == 0) {
        n++;
      }
      inword = 1;
    }
  }
  return n;
}

void shift(long k) {
  long i;
  long c;
  for (i = 0; i < N; i++) {
    c = text[i];
    if (c != ' ') {
      c = (c - 'a' + k) % 26 + 'a';
    }
    coded[i] = c;
  }
}

// the length of the longest odd palindrome centred at each position, summed
long palindromes() {
  long i;
  long r;
  long s;
  long going;
  s = 0;
  for (i = 0; i < N; i++) {
    r = 1;
    going = 1;
    while (going == 1) {
      if (i - r < 0) {
        going = 0;
      } else {
        if (i + r >= N) {
          going = 0;
        } else {
          if (text[i - r] == text[i + r]) {
            r++;
          } else {
            going = 0;
          }
        }
      }
    }
    s = s + r;
  }
  return s;
}

int main() {
  long i;
  long same;
  long s;
  make();
  WriteLong(words());
  shift(3);
  for (i = 0; i < N; i++) {
    text[i] = coded[i];
  }
  shift(23);
  same = 0;
  for (i = 0; i < N; i++) {
    hist[coded[i]] = hist[coded[i]] + 1;
    if (coded[i] == text[i]) {
      same++;
    }
  }
  WriteLong(same);
  s = 0;
  for (i = 0; i < 256; i++) {
    s = s * 3 + hist[i];
  }
  WriteLong(s);
  WriteLong(palindromes());
  WriteLine();
  return 0;
}
