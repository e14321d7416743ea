/* Sums i from 0 to 3 in a for loop and prints 6. */
int main() {
    long i;
    long s;
    s = 0;
    for (i = 0; i < 4; i = i + 1) {
        s = s + i;
    }
    WriteLong(s);
}
