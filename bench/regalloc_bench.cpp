// Times register allocation alone on one source file: parses it, runs the
// stages before allocation the way the pass pipeline does at -O0, then
// zukRegisterAllocateAll, and prints the figures and a checksum of every
// colour, so that runs in different forms can be compared:
//
//   regalloc_bench [--dense-rows N] file.c
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backends.h"
#include "cse.h"
#include "debug.h"
#include "globals.h"
#include "ir_generator.h"
#include "parser.h"
#include "phi_functions.h"
#include "phi_removal.h"
#include "register_allocate.h"

static long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

int main(int argc, char **argv) {
    int a = 1;
    for (; a < argc - 1; a++) {
        if (!strcmp(argv[a], "--dense-rows") && a + 2 < argc)
            liveset_dense_rows = atoi(argv[++a]);
        else
            break;
    }
    if (a != argc - 1) {
        fprintf(stderr, "usage: %s [--dense-rows N] file.c\n",
                argv[0]);
        return 2;
    }
    cpu_info = {zukPPC, 1, 4, 4};
    IRInit();
    zukParse(argv[a]);
    zukMakeStupidDominatorTree(root_block);
    zukConnectBlocks();
    zukRemoveFakeStores();
    zukAddStupidLineNumbers();
    zukRemoveFreakingPhiFunctions(root_block);
    long before = PeakKiB();
    auto t0 = std::chrono::steady_clock::now();
    zukRegisterAllocateAll(root_block);
    auto t1 = std::chrono::steady_clock::now();
    long after = PeakKiB();
    int most = 0;
    unsigned long long sum = 1469598103934665603ull;
    for (Block b = root_block; b; b = b->link) {
        if (b->kind == blockProc && b->regs_used > most) most = b->regs_used;
        for (Node n = b->first; n; n = n->next)
            sum = (sum ^ static_cast<unsigned>(n->reg + 1)) * 1099511628211ull;
    }
    for (Node s = globscope; s; s = s->next) {
        sum = (sum ^ static_cast<unsigned>(s->reg + 1)) * 1099511628211ull;
        if (!s->symbol) continue;  // jump nodes and constants have none
        for (Node v = s->symbol->var_list; v; v = v->next)
            sum = (sum ^ static_cast<unsigned>(v->reg + 1)) * 1099511628211ull;
    }
    fprintf(stderr,
            "allocation: %.3f s, peak memory %ld KiB before, %ld KiB after "
            "(+%ld KiB), most colours in one procedure %i, colour sum %016llx\n",
            std::chrono::duration<double>(t1 - t0).count(), before, after,
            after - before, most, sum);
    return 0;
}
