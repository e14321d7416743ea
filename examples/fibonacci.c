/* Fibonacci numbers twice: by plain recursion and by a loop, which must
   agree; then factorials, whose running product fits 32 bits up to 12!. */

int fib(int n) {
  if (n < 2) {
    return n;
  }
  return fib(n - 1) + fib(n - 2);
}

int fib_loop(int n) {
  int a, b, t;
  a = 0;
  b = 1;
  while (n > 0) {
    t = a + b;
    a = b;
    b = t;
    n--;
  }
  return a;
}

long factorial(long n) {
  if (n <= 1) {
    return 1;
  }
  return n * factorial(n - 1);
}

int main() {
  int i;
  for (i = 0; i < 20; i++) {
    WriteLong(fib(i));
  }
  WriteLine();
  for (i = 0; i < 20; i++) {
    WriteLong(fib_loop(i));
  }
  WriteLine();
  for (i = 1; i <= 12; i++) {
    WriteLong(factorial(i));
  }
  WriteLine();
  return 0;
}
