// Recursive-descent parser (placeholder).
#include "parser.h"

#include "globals.h"
#include "ir_generator.h"
#include "scanner.h"

void zukParse(const char *filename) { zukScannerInit(filename); }
