// Scanner and error reporter (placeholder until the scanner lands).
#include "scanner.h"

#include <cstdio>
#include <cstdlib>

#include "globals.h"

unsigned int zukVal;
char zukId[32];
char zukString[1024];

void zukScannerInit(const char *) {}
int zukGetToken() { return zukTeof; }
int zukGetChar() { return -1; }

void zukError(const char *message) {
    printf("ERROR! %s\n", message);
    fflush(stdout);
    exit(1);
}
