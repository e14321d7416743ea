// Target description and the back ends' entry points.
#pragma once

#include <cstdio>

struct cpu_info_type {
    int architecture;
    int char_size;
    int int_size;
    int long_size;
};

extern cpu_info_type cpu_info;

// Writes the whole PowerPC assembly file for the allocated program.
void zukDumpPPC(FILE *fff);

// The code library routines, each written into the assembly file only
// when an instruction needs it.
void zukPPCWriteLong(FILE *fff);
void zukPPCReadLong(FILE *fff);
void zukPPCWriteLine(FILE *fff);
void zukPPCMod(FILE *fff);
