/* The built-in procedures for a host build of a generated program, used only
 * to check the program itself under the sanitizers (harness.sh with
 * FUZZ_VALIDATE=1).  The build passes -Dlong=int so that arithmetic is 32-bit
 * as on the target; so this file never writes the word itself and includes
 * no header. */
typedef __typeof__(sizeof(0)) fuzz_size_t;
extern fuzz_size_t write(int fd, const void *buf, fuzz_size_t n);
extern fuzz_size_t read(int fd, void *buf, fuzz_size_t n);

static void WriteLong(int value) {
  char buf[16];
  int pos = sizeof buf;
  unsigned mag = value < 0 ? 0u - (unsigned)value : (unsigned)value;
  do {
    buf[--pos] = (char)('0' + mag % 10);
    mag /= 10;
  } while (mag != 0);
  if (value < 0) buf[--pos] = '-';
  buf[--pos] = ' ';
  write(1, buf + pos, sizeof buf - pos);
}

static void WriteLine(void) { write(1, "\n", 1); }

/* As the target prelude: a linefeed or the end of input ends the number, a
 * '-' makes it negative, other bytes are ignored. */
static int radur_read_long(void) {
  unsigned value = 0;
  int negative = 0;
  for (;;) {
    char c;
    if (read(0, &c, 1) != 1) break;
    if (c == '\n') break;
    if (c == '-')
      negative = 1;
    else if (c >= '0' && c <= '9')
      value = value * 10 + (unsigned)(c - '0');
  }
  if (negative) value = 0u - value;
  return (int)value;
}

#define ReadLong(v) ((v) = radur_read_long())
