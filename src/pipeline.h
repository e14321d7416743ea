// The pass pipeline: every stage after parsing, down to "<name>.s".
#pragma once

#include <span>

#include "globals.h"

// Called before parsing: when nothing asks to see the whole program
// between stages, has the parser hand each procedure to the stages as
// soon as it is read (IRGenerate then only finishes the file).
void CompileProceduresAsRead();

// Runs the stages in order on what the parser left; root (the symbol
// list) is not used, every stage starts from root_block.  name is the
// output's base name; the assembly goes to asm_file, or "<name>.s".
void IRGenerate(Node root, const char *name, const char *asm_file = nullptr);

// One stage: its function gets the output's base name (for the files it
// may write) and prints its own progress lines.
struct PipelineStage {
    const char *name;           // how IR-check messages and hooks name it
    int min_level;              // runs at this -O level and above
    void (*run)(const char *name);
    // The stage's work on the one procedure in the block chain, when
    // procedures are compiled as they are read; null: no work there.
    void (*each)() = nullptr;
};

// The stages in the order IRGenerate runs them.  A new pass goes into
// the list in pipeline.cpp, with the level it needs.
std::span<const PipelineStage> PipelineStages();

// Runs the stages of `list` that the -O level asks for, as IRGenerate
// runs its own (tests run lists with a stage of their own added).
void RunStages(std::span<const PipelineStage> list, const char *name);

// Whether zukCheckIR runs after parsing and after every stage: on in the
// sanitizer build the tests use, off in a release build.
extern bool pipeline_check_ir;

// When set, called after every stage that ran, with the stage's name:
// tests break the IR here, a dump may snapshot it.
extern void (*pipeline_hook)(const char *stage);
