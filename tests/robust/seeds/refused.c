/* Applies += to a local; by C's rules main returns 3. */
int main() { long x; x = 1; x += 2; return x; }
