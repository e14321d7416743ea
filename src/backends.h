// Target description and the back ends' entry points.
#pragma once

#include <cstdio>

struct NodeDesc;
struct BlockDesc;

struct cpu_info_type {
    int architecture;
    int char_size;
    int int_size;
    int long_size;
};

extern cpu_info_type cpu_info;

// Writes the whole PowerPC assembly file for the allocated program.
void zukDumpPPC(FILE *fff);

// The same file written a procedure at a time, each as soon as it is
// allocated, and kept in memory until the end.  Begin starts an empty
// file; Symbols reads the symbols declared since it last ran (the globals'
// offsets, the procedures' parameters and frame variables), which the
// procedure written next may use; Procedure writes the procedure that
// starts at `entry`; Finish writes the file to fff as zukDumpPPC would.
// After an error in Symbols or Procedure, Leave writes to fff instead
// what zukDumpPPC would have written by the time of that error.
void zukBeginPPCProcedures();
void zukWritePPCSymbols();
void zukWritePPCProcedure(BlockDesc *entry);
// The symbol list was cut behind the symbols read so far: `last` is now
// the last one read.
void zukPPCSymbolsWalkedTo(NodeDesc *last);
void zukFinishPPCProcedures(FILE *fff);
void zukLeavePPCProcedures(FILE *fff);

// When set, zukDumpPPC reports the file offset where the text of each
// block (instr null) and of each instruction (block null) begins; with
// both null, where text of neither begins, the last time where the
// procedures end.  Null otherwise: nothing is recorded.
extern void (*zukAsmPlaceHook)(BlockDesc *block, NodeDesc *instr, long offset);

// The machine register that holds colour c, or -1 for a spill slot, in
// the assembly zukDumpPPC wrote last.
int zukPPCColourRegister(int colour);

// The code library routines, each written into the assembly file only
// when an instruction needs it.
void zukPPCWriteLong(FILE *fff);
void zukPPCReadLong(FILE *fff);
void zukPPCWriteLine(FILE *fff);
void zukPPCMod(FILE *fff);
