// User names that the assembly file already uses for its own labels (the
// library's, blocks', _u_ and _l<digit> prefixes), and names that the
// assembler might read as registers or condition bits, as globals,
// initialised data and procedures.
long eq = 2;
long lt = 3;
long gt = 4;
long so = 5;
long un = 6;
long cr0 = 7;
long r3 = 8;
long sp = 9;
long toc = 10;
long rtoc = 11;
long f0 = 12;
long v1 = 13;
long lr = 14;
long ctr = 15;
long xer = 16;
char read_done[] = "rd";
long write_out;
long BB2;
long _u_x;
long _l1_s;
long b(long sc) { return sc + 1; }
long blr(long mr) { return mr * 2; }
long lis(long x) { return x - 1; }
long digit_ok() { return 3; }
long div_by_10(long x) { return x / 10; }
int main() {
  char s[] = "s";
  write_out = 1; BB2 = 8; _u_x = 100; _l1_s = 1000;
  WriteLong(eq + lt + gt + so + un + cr0 + r3 + sp + toc + rtoc + f0 + v1 + lr + ctr + xer);
  WriteLong(write_out + BB2 + _u_x + _l1_s + s[0] + read_done[1]);
  WriteLong(b(1) + blr(2) + lis(3) + digit_ok() + div_by_10(99));
  WriteLine();
  return 0;
}
