// Characters to tokens, and the one error reporter.
#pragma once

// Opens the source file and reads the first character.
void zukScannerInit(const char *filename);
// Returns the next token (a value of the token enumeration).
int zukGetToken();
// Returns the look-ahead character raw and reads the next one.
int zukGetChar();
// Prints the report (with the source line while the file is being read)
// and ends the process with status 1.
[[noreturn]] void zukError(const char *message);
