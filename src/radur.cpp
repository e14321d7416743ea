// The compiler driver (placeholder).
#include <cstdio>

#include "backends.h"
#include "globals.h"
#include "ir_generator.h"
#include "parser.h"

int main(int argc, char **argv) {
    IRInit();
    if (argc < 2) {
        printf("Missing filename!\n");
        return -1;
    }
    zukParse(argv[1]);
    IRGenerate(globscope, "a");
    return 0;
}
