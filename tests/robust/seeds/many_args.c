// More arguments than registers, nested calls as arguments.
long h(long a, long b, long c, long d, long e, long f, long g, long h1, long i, long j, long k) {
  return a - b + c - d + e - f + g - h1 + i - j + k;
}
int main() {
  long x;
  x = h(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, h(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1));
  WriteLong(x);
  return 0;
}
