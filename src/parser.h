// Recursive-descent parser: reads the whole source file into the IR.
#pragma once

void zukParse(const char *filename);

// When set, called after each procedure (or prototype) is read, with
// current_level back at 0: a later stage may compile the procedure before
// the rest of the file is read.
extern void (*zuk_procedure_parsed)();
