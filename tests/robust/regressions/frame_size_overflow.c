// Two locals of 2 GiB each: the frame offsets must not overflow.
int main() { char a[2147483647]; char b[2147483647]; a[1] = 2; b[1] = 3; return a[1] + b[1]; }
