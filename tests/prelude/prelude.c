/* Runtime for the reference builds of the end-to-end programs.
 *
 * Freestanding on purpose: no C library, its own _start, and the same
 * three system calls that a radur program uses (exit, read, write), so
 * the reference behaves like radur's output in every respect a test can
 * see: output is written unbuffered as it is produced (a crash keeps
 * what was printed), and the exit status is main's result.
 *
 * Build: powerpc-linux-gnu-gcc -O0 -ffreestanding -nostdlib -static ...
 * Everything here is named radur_* (or is a routine gcc itself may call,
 * such as memcpy) so that it cannot clash with a test program's names. */
#include "prelude.h"

int main(void);

/* System call with up to three arguments.  The kernel reports an error
 * by setting the summary-overflow bit of cr0 and a positive errno in r3;
 * turn that into a negative result. */
static long radur_syscall(long number, long a, long b, long c) {
  register long r0 __asm__("r0") = number;
  register long r3 __asm__("r3") = a;
  register long r4 __asm__("r4") = b;
  register long r5 __asm__("r5") = c;
  __asm__ volatile("sc\n\t"
                   "bns+ 1f\n\t"
                   "neg %1,%1\n"
                   "1:"
                   : "+r"(r0), "+r"(r3), "+r"(r4), "+r"(r5)
                   :
                   : "memory", "cr0", "r6", "r7", "r8", "r9", "r10", "r11",
                     "r12", "ctr", "xer");
  return r3;
}

static void radur_write(const char *buf, long len) {
  while (len > 0) {
    long n = radur_syscall(4, 1, (long)buf, len);
    if (n <= 0) return;
    buf += n;
    len -= n;
  }
}

void WriteLong(long value) {
  char buf[16];
  int pos = sizeof buf;
  /* Work on the magnitude as unsigned, so the smallest value prints too. */
  unsigned long mag = value < 0 ? 0ul - (unsigned long)value
                                : (unsigned long)value;
  do {
    buf[--pos] = (char)('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  if (value < 0) buf[--pos] = '-';
  buf[--pos] = ' ';
  radur_write(buf + pos, (long)sizeof buf - pos);
}

void WriteLine(void) { radur_write("\n", 1); }

/* One number per line: a linefeed ends it, a '-' anywhere makes it
 * negative, bytes other than digits and '-' are ignored, and the end of
 * input ends it as well (what was read so far; 0 if nothing).  The sum
 * wraps at 32 bits like the emitted routine's. */
long radur_read_long(void) {
  unsigned long value = 0;
  int negative = 0;
  for (;;) {
    char c;
    if (radur_syscall(3, 0, (long)&c, 1) != 1) break;
    if (c == '\n') break;
    if (c == '-')
      negative = 1;
    else if (c >= '0' && c <= '9')
      value = value * 10 + (unsigned long)(c - '0');
  }
  if (negative) value = 0ul - value;
  return (long)value;
}

/* gcc may call these for local array initialisers and copies. */
void *memcpy(void *dst, const void *src, unsigned long n) {
  char *d = dst;
  const char *s = src;
  while (n--) *d++ = *s++;
  return dst;
}

void *memmove(void *dst, const void *src, unsigned long n) {
  char *d = dst;
  const char *s = src;
  if (d < s) {
    while (n--) *d++ = *s++;
  } else {
    while (n--) d[n] = s[n];
  }
  return dst;
}

void *memset(void *dst, int c, unsigned long n) {
  char *d = dst;
  while (n--) *d++ = (char)c;
  return dst;
}

int memcmp(const void *a, const void *b, unsigned long n) {
  const unsigned char *x = a, *y = b;
  for (; n; n--, x++, y++)
    if (*x != *y) return *x < *y ? -1 : 1;
  return 0;
}

void radur_start(void) {
  long status = main();
  radur_syscall(1, status, 0, 0);
  for (;;) {
  }
}

/* The kernel enters with r1 at argc.  Give C an aligned frame with a
 * null back chain and go. */
__asm__(".text\n"
        ".globl _start\n"
        "_start:\n"
        "\tclrrwi 1,1,4\n"
        "\tli 0,0\n"
        "\tstwu 1,-16(1)\n"
        "\tbl radur_start\n");
