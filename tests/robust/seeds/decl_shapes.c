// Declaration forms: prototypes, auto-sized strings, several "=", struct
// reuse, zero and large dimensions, constants from sizeof.
struct pair { char c; int n; } pr;
struct pair prs[3];
const long N = sizeof(pr) * 2 + sizeof(long);
char s[] = "hello";
char t[2][] = "ab";
int z[0];
int a = 1 = 2, b, c = 3;
long f(long x, int y, char z) { return x + y + z; }
void g() { }
int main() {
  long i = 4;
  char q = 7;
  ReadLong(prs[1].n);
  WriteLong(f(i, prs[1].n, q) + N + s[1] + t[1][0] + 'x');
  WriteLine();
  g();
  return i;
}
