// The exit status is main's returned value, here computed at run time.
long compute(long a) {
  return a * 6 + 1;
}

int main() {
  long v;
  v = compute(7);
  WriteLong(v);
  WriteLine();
  return v;
}
