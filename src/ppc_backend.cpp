// PowerPC back end (placeholder).
#include "backends.h"
#include "globals.h"

void zukDumpPPC(FILE *) {}
