/* Merges x and y after branches: input 1 prints 3, input 7 prints 14. */
int main() {
    long x;
    long y;
    ReadLong(x);
    y = 0;
    if (x < 5) {
        y = 1;
    }
    if (x == y) {
        x = 2;
    } else {
        y = x;
    }
    WriteLong(x + y);
}
