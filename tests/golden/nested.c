/* Puts an if inside a while; five passes add 2, printing 10. */
int main() {
    long i;
    long n;
    i = 0;
    n = 0;
    while (i < 10) {
        if (i < 5) {
            n = n + 2;
        }
        i = i + 1;
    }
    WriteLong(n);
}
