/* Uses a call result in branch-free arithmetic: 3 doubled plus 1 prints 7. */
long twice(long v) {
    return v + v;
}

int main() {
    long a;
    a = 3;
    a = twice(a) + 1;
    WriteLong(a);
    WriteLine();
}
