/* Included (gcc -include) ahead of every end-to-end program when the
 * reference build is made with the PowerPC cross gcc.  It gives the
 * programs radur's built-in procedures; prelude.c implements them with
 * the same output and input behaviour as the runtime radur emits. */
#ifndef RADUR_PRELUDE_H
#define RADUR_PRELUDE_H

/* A blank, then the decimal value; no newline. */
void WriteLong(long value);
/* One linefeed. */
void WriteLine(void);
/* One number from standard input; see prelude.c for the rules. */
long radur_read_long(void);

/* In radur, ReadLong takes a designator and stores into it, so a char
 * target gets the value reduced to 0..255 like any other char store. */
#define ReadLong(v) ((v) = radur_read_long())

#endif
