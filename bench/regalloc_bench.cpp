// Times register allocation alone on one source file: parses it, runs the
// stages before allocation the way the pass pipeline does at -O0, then
// zukRegisterAllocateAll, and prints the figures.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "backends.h"
#include "cse.h"
#include "debug.h"
#include "globals.h"
#include "ir_generator.h"
#include "parser.h"
#include "phi_functions.h"
#include "register_allocate.h"

static long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s file.c\n", argv[0]);
        return 2;
    }
    cpu_info = {zukPPC, 1, 4, 4};
    IRInit();
    zukParse(argv[1]);
    zukMakeStupidDominatorTree(root_block);
    zukConnectBlocks();
    zukRemoveFakeStores();
    zukRecalculateUse();
    zukAddStupidLineNumbers();
    zukRemoveFreakingPhiFunctions(root_block);
    long before = PeakKiB();
    auto t0 = std::chrono::steady_clock::now();
    zukRegisterAllocateAll(root_block);
    auto t1 = std::chrono::steady_clock::now();
    long after = PeakKiB();
    int most = 0;
    for (Block b = root_block; b; b = b->link)
        if (b->kind == blockProc && b->regs_used > most) most = b->regs_used;
    fprintf(stderr,
            "allocation: %.3f s, peak memory %ld KiB before, %ld KiB after "
            "(+%ld KiB), most colours in one procedure %i\n",
            std::chrono::duration<double>(t1 - t0).count(), before, after,
            after - before, most);
    return 0;
}
