// Global data past 2 GiB: the bss offsets must not overflow.
int x;
char big[2147483647];
int main() { return x; }
