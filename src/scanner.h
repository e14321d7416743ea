// Characters to tokens, and the one error reporter.
#pragma once

#include <string>

// Opens the source file and reads the first character.
void zukScannerInit(const char *filename);
// Returns the next token (a value of the token enumeration).
int zukGetToken();
// Returns the look-ahead character raw and reads the next one.
int zukGetChar();
// The line holding the look-ahead (0 until a file is opened), and whether
// the end of the file has been returned; kept for zukSourceLine, which
// every instruction asks.
extern int zuk_scanner_line;
extern bool zuk_scanner_done;
// The source line being read; 0 once the end of the file is reached.
inline int zukSourceLine() { return zuk_scanner_done ? 0 : zuk_scanner_line; }
// Prints the report (with the source line while the file is being read)
// and ends the process with status 1.
[[noreturn]] void zukError(const char *message);
// When set, zukError hands the message to this instead, which must not
// return: the pipeline sets it while it compiles a procedure ahead of the
// rest of the file, whose errors are reported where the file's order puts
// them.
extern void (*zuk_error_trap)(const char *message);

// Everything the compiler prints besides errors, by kind.  Progress lines
// (with the notes on them) and trace lines stop with -q.  While the parser
// reads a for step the second time, trace lines and warnings stop too:
// the first reading printed them already.  zukError always prints.
enum { zukProgress, zukTrace, zukWarning };
extern bool zuk_quiet;  // -q
void zukMuteRepeats(bool on);
__attribute__((format(printf, 2, 3))) void zukPrint(int kind, const char *format, ...);
// zukPrint(kind, "%s", text) and zukPrint(kind, "%s%i\n", text, number),
// with no format to read: for the trace lines printed for every load,
// store and increment.
void zukPrintText(int kind, const char *text);
// Writes number's digits as "%i" does, ending right before `end` (at most
// 11 characters); returns where they start.
char *zukDecimal(int number, char *end);
void zukPrintNumberLine(int kind, const char *text, int number);
// Printed whatever the kind and -q: the lines a few errors print before
// their report.
__attribute__((format(printf, 1, 2))) void zukPrintAlways(const char *format, ...);
// When set, everything printed through the routines above (not zukError)
// is appended here instead of going to standard output, to be printed
// later in the file's order.
extern std::string *zuk_print_capture;
