/* Counts i up from 0 until i < 3 fails, printing 3. */
int main() {
    long i;
    i = 0;
    while (i < 3) {
        i = i + 1;
    }
    WriteLong(i);
}
