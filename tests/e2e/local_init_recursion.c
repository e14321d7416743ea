// Every activation of a recursive procedure has its own initialised local
// arrays: a deeper call starts from the initial bytes and does not see
// the changes of the calls above it, nor they its changes.
long depth(long n) {
  char mark[] = "....";
  long counts[3];
  long below;
  long i;
  long dots;
  mark[n % 4] = 'A' + n;
  counts[0] = n;
  below = 0;
  if (n > 0) {
    below = depth(n - 1);
  }
  dots = 0;
  for (i = 0; i < 4; i++) {
    if (mark[i] == '.') {
      dots++;
    }
    WriteLong(mark[i]);
  }
  WriteLine();
  return below * 10 + dots + counts[0] * 0;
}

// A recursive procedure whose array is larger than its text, so its
// zeroed tail is copied on every entry too.
long tags(long n) {
  char tag[9] = "even";
  long r;
  tag[5] = n;
  tag[8] = tag[8] + 1;
  if (n == 0) {
    return tag[8];
  }
  r = tags(n - 1);
  return r * 100 + tag[5] + tag[6] + tag[8] + tag[3];
}

int main() {
  WriteLong(depth(6));
  WriteLine();
  WriteLong(tags(3));
  WriteLong(tags(0));
  WriteLine();
  return 0;
}
