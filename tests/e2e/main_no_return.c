// main that reaches its end without a return exits with status 0, even
// though the last thing it did (printing) left another value behind; an
// early return that is not taken does not change that.
long twice(long v) {
  return v * 2;
}

int main() {
  long x;
  x = twice(21);
  if (x > 100) {
    return 7;
  }
  WriteLong(x);
  WriteLine();
}
