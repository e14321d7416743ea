// The pass pipeline: the stages between the parsed program and the
// assembly file, in order, each with what it requires of the IR, what it
// keeps and what it breaks.
//
// Requires: the parser's finished block chain from root_block, with its
// rdom, fail and branch links, instruction lists and closed phi functions.
#include "pipeline.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arena.h"
#include "backends.h"
#include "bit_tests.h"
#include "block.h"
#include "counted_loops.h"
#include "cse.h"
#include "debug.h"
#include "ir_check.h"
#include "inline.h"
#include "ir_generator.h"
#include "field_addresses.h"
#include "induction.h"
#include "jump_thread.h"
#include "licm.h"
#include "parser.h"
#include "phi_removal.h"
#include "regalloc_o3.h"
#include "register_allocate.h"
#include "scanner.h"
#include "stored_values.h"

void (*pipeline_hook)(const char *stage);
#ifdef RADUR_CHECK_IR
bool pipeline_check_ir = true;
#else
bool pipeline_check_ir = false;
#endif

namespace {

// ---------------------------------------------------------------------
// Compiling each procedure as soon as it is read
// ---------------------------------------------------------------------
//
// When nothing looks at the whole program between the stages (no listing,
// no graph, no page, no hook) and no stage reads one procedure while
// working on another (below -O3: the inliner reads other procedures, and
// the -O3 passes make constants the parser would then find), every stage
// runs on each procedure as soon as the parser has read it, the procedure
// standing alone in the block chain.  Its records are then still in the
// caches, where a stage walking the whole program after parsing finds
// none of them.  What the stages print is kept, each stage's apart, and
// printed once the file is read, in the order the stages would have
// printed it; an error is kept the same way, and reported where that
// order puts it: a later procedure's error in an earlier stage, or a
// syntax error, comes first.
bool procedure_mode;

// The stage running, as an index into `stages`, for what it keeps.
size_t running;
// Per stage: what it printed.
std::vector<std::string> kept;
// The first error in stage order (then in the order of a stage's parts:
// the assembly's symbols before its procedures), or stage -1 for none.
struct KeptError {
    long stage = -1;
    int part = 0;
    std::string message;
};
KeptError failure;
int running_part;  // of the running stage
LineCounts line_counts;

// How zukError ends a stage that works on one procedure.
struct StageFailed {};
[[noreturn]] void KeepError(const char *message) {
    long stage = static_cast<long>(running);
    if (failure.stage < 0 || stage < failure.stage ||
        (stage == failure.stage && running_part < failure.part))
        failure = KeptError{stage, running_part, message};
    throw StageFailed{};
}

// In procedure mode, stands in for the work of the running stage, which
// is done: prints what the stage printed, and when the stage failed, the
// error.  Returns whether the work is done.
bool Replayed() {
    if (!procedure_mode) return false;
    fputs(kept[running].c_str(), stdout);
    if (failure.stage == static_cast<long>(running)) zukError(failure.message.c_str());
    return true;
}

// Writes one SSA listing when its bit is set, noting the file on the
// progress line.
void DumpListing(const char *name, const char *ext, int bit) {
    if (!(output_options & bit)) return;
    char fname[1024];
    snprintf(fname, sizeof fname, "%s%s", name, ext);
    FILE *f = fopen(fname, "w");
    if (!f) return;
    zukPrint(zukProgress, "  Wrote to file %s", fname);
    zukDumpInstructions(f);
    fclose(f);
}

// Requires rdom on every block but the first.  Adds the child lists
// (dsc/next); changes nothing else.  The graph shows the parser's block
// numbers: numbering comes later.
void DominatorTree(const char *name) {
    if (Replayed()) return;
    zukMakeStupidDominatorTree(root_block);
    if (!(output_options & 0x20)) return;
    char fname[1024];
    snprintf(fname, sizeof fname, "%s.dot", name);
    zukPrint(zukProgress, "DEBUG: Printing dominator tree to \"%s\"\n", fname);
    FILE *f = fopen(fname, "w");
    if (!f) return;
    fprintf(f, "digraph dom_tree {\n");
    zukPrintDominatorForest(f, root_block);
    fprintf(f, "}\n");
    fclose(f);
}

// Requires fail/branch as the parser set them.  Adds a zukBr wherever the
// only successor is not the next block, so from here on the instructions
// say where control goes.
void BlockEnds(const char *) {
    if (!Replayed()) zukConnectBlocks();
}

// Set when CSE dropped the fake stores.
bool fake_stores_dropped;

// Requires the dominator tree and the fake stores (the kill markers).
// Keeps SSA form and every list's shape but for the fake stores it may
// drop; marks recomputations deleted and redirects their users.
void CommonSubexpressions(const char *) {
    if (optimize_level == 0) {
        zukPrint(zukProgress, "OPTIMIZING: Optimizations are disabled.\n");
    } else if (optimize_level >= 2) {
        if (procedure_mode) {
            zukPrint(zukProgress, "OPTIMIZING: Removing Common Subexpressions...\n");
            Replayed();
            return;
        }
        anchor_type anchor{};
        zukForgetUses();  // operands were renamed by hand while parsing
        // Unless a hook looks at the program after this stage, the walk
        // drops the fake stores too, as the next stage would.
        fake_stores_dropped = !pipeline_hook;
        zukEliminateCommonSubexpressions(anchor, root_block, fake_stores_dropped);
    }
}

// Whether nothing looks at the program between this stage and phi
// removal (no listing, no hook): stages may then leave work to the walk
// of the numbering, which reads every instruction anyway.
bool NumberingMayDoMore() { return !(output_options & (0x10 | 0x08)) && !pipeline_hook; }

// Set when the numbering's walk is to drop the fake stores.
bool fake_stores_left;

// Unlinks the value-less stores: nothing after this stage reads them.
// Below -O3 no stage runs between this one and the numbering, whose walk
// then drops them as it reads each block.
void FakeStores(const char *) {
    if (fake_stores_dropped)
        fake_stores_dropped = false;
    else if (optimize_level < 3 && NumberingMayDoMore())
        fake_stores_left = true;
    else
        zukRemoveFakeStores();
}

// Calls to small straight-line leaves become copies of their bodies.
void Inlining(const char *) {
    zukPrint(zukProgress, "OPTIMIZING: Inlining small leaf procedures...\n");
    zukInlineSmallLeaves(root_block);
}

// Requires SSA form after CSE.  The low bits of a value, reached by shifts
// or by a remainder that a test compares, become one mask.
void LowBitMasks(const char *) { zukMaskLowBits(); }

// Requires no fake stores and the parser's loop shapes.  Moves each
// loop's invariant arithmetic and safe loads to the block before its head.
void LoopInvariants(const char *) { zukMoveLoopInvariants(); }

// Requires the invariants moved out.  Adds a phi at a loop head for each
// address or product stepped in place of its computation.
void InductionVariables(const char *) { zukReduceInductionVariables(); }

// Requires SSA form.  A load or store away from its field address gets a
// copy of the address right before it.
void FieldAddresses(const char *) { zukRemakeFieldAddresses(); }

// Requires the field addresses made at their accesses.  A load of a word
// that its block has just stored takes the stored value.
void StoredValues(const char *) { zukForwardStoredValues(); }

// Requires the induction variables made (they take the counter's other
// uses).  Adds a count instruction ending the preheader of each loop that
// runs on ctr, with a branch to the loop's exit, and turns its test into
// bdnz, which the back end must write below the body.
void CountedLoops(const char *) { zukMakeCountedLoops(); }

// Set when the numbering's walk also left SSA form.
bool phis_removed;

// Requires the final instruction lists before phi removal.  Makes the
// only numbering of blocks and instructions (what is added later keeps
// line number 0) and, when an SSA listing is written, the use fields of
// every instruction, which only the listings show: both need a walk over
// every instruction, so they share one.  When nothing looks at the
// program before phi removal, that walk removes the phis too, as if the
// stage after next had (and the fake stores left to it).
void UseFields(const char *) {
    if (Replayed()) return;
    if (output_options & (0x10 | 0x08)) {
        zukNumberAndRecalculateUse();
    } else if (NumberingMayDoMore()) {
        zukNumberAndRemovePhis(root_block, fake_stores_left);
        fake_stores_left = false;
        phis_removed = true;
    } else {
        zukAddStupidLineNumbers();
    }
}

// Requires the numbering.  The listing before phi removal.
void Numbering(const char *name) {
    zukPrint(zukProgress, "COMPILING: Initial SSA completed.");
    DumpListing(name, ".ssa", 0x10);
    zukPrint(zukProgress, "\n");
}

// Requires the dominator tree and the block ends.  Breaks SSA form: each
// phi becomes a move into its version at the end of both predecessors,
// and is marked deleted.
void LeavingSSA(const char *name) {
    zukPrint(zukProgress, "COMPILING: Removing phi functions...\n");
    if (!Replayed() && !phis_removed) zukRemoveFreakingPhiFunctions(root_block);
    phis_removed = false;
    zukPrint(zukProgress, "COMPILING: Final SSA completed.");
    DumpListing(name, ".ssa2", 0x08);
    zukPrint(zukProgress, "\n");
}

// Requires no live phi and the numbering.  Sets reg on every value and
// regs_used on every procedure's entry block; the lists stay as they are.
// At -O3 the colours are registers, from the allocator with coalescing,
// and values nothing needs get none.
void RegisterAllocation(const char *) {
    zukPrint(zukProgress, "COMPILING: Allocating Registers...\n");
    if (Replayed()) return;
    if (optimize_level >= 3) zukAllocateRegistersO3(root_block);
    else zukRegisterAllocateAll(root_block);
}

// Requires the registers.  A block that reaches a test of a register it
// knows the value of jumps straight to the test's outcome.
void JumpThreading(const char *) { zukThreadJumps(); }

// Where the assembly goes: "<name>.s" unless IRGenerate was given a name.
const char *assembly_file;

// Requires the registers.  Writes the assembly file; at -O3 the back end
// also picks the cheaper instruction forms and puts loop tests last.
void Assembly(const char *name) {
    zukPrint(zukProgress, "COMPILING: Generating Assembly...\n");
    if (optimize_level >= 3) {
        // Choices the back end makes as it writes each instruction.
        zukPrint(zukProgress, "OPTIMIZING: Selecting immediate, indexed and displacement forms...\n");
        zukPrint(zukProgress, "OPTIMIZING: Placing loop tests at the bottom...\n");
    }
    char fname[1024];
    if (assembly_file)
        snprintf(fname, sizeof fname, "%s", assembly_file);
    else
        snprintf(fname, sizeof fname, "%s.s", name);
    FILE *f = fopen(fname, "w");
    if (!f) {
        printf("Could not open %s for writing\n", fname);
        exit(1);
    }
    if (procedure_mode) {
        if (failure.stage == static_cast<long>(running)) {
            zukLeavePPCProcedures(f);
            fclose(f);
        } else {
            zukFinishPPCProcedures(f);
        }
        Replayed();
    } else {
        zukDumpPPC(f);
    }
    fclose(f);
}

// The stages' work on one procedure, when procedures are compiled as they
// are read.  Below -O3 the fake stores are dropped by CSE (-O2) or by the
// numbering's walk, which also leaves SSA form.
void DominatorTreeOf() { zukMakeStupidDominatorTree(root_block); }
void BlockEndsOf() { zukConnectBlocks(); }
void CommonSubexpressionsOf() {
    if (optimize_level < 2) return;
    anchor_type anchor{};
    zukForgetUses();
    zukRemoveCommonSubexpressions(anchor, root_block, true);
}
void NumberingOf() { zukNumberAndRemovePhis(root_block, optimize_level < 2, line_counts); }
void RegistersOf() { zukRegisterAllocateProcedures(root_block); }
// Whether the back end read the procedure's symbols.
bool symbols_written;

void AssemblyOf() {
    running_part = 0;
    zukWritePPCSymbols();
    symbols_written = true;
    // After a procedure failed here, the later ones are only read for the
    // symbols, whose error would come first.
    if (failure.stage == static_cast<long>(running)) return;
    running_part = 1;
    zukWritePPCProcedure(root_block);
}

const PipelineStage stages[] = {
    {"dominator tree", 0, DominatorTree, DominatorTreeOf},
    {"block ends", 0, BlockEnds, BlockEndsOf},
    {"common subexpressions", 0, CommonSubexpressions, CommonSubexpressionsOf},
    {"fake stores", 0, FakeStores},
    {"inlining", 3, Inlining},
    {"low-bit masks", 3, LowBitMasks},
    {"loop-invariant code motion", 3, LoopInvariants},
    {"induction variables", 3, InductionVariables},
    {"field addresses", 3, FieldAddresses},
    {"stored values", 3, StoredValues},
    {"counted loops", 3, CountedLoops},
    {"use fields", 0, UseFields, NumberingOf},
    {"numbering", 0, Numbering},
    {"leaving SSA", 0, LeavingSSA},
    {"register allocation", 0, RegisterAllocation, RegistersOf},
    {"jump threading", 3, JumpThreading},
    {"assembly", 0, Assembly, AssemblyOf},
};
constexpr size_t kStages = std::size(stages);

// Runs every stage's work on the procedure just read, which stands alone
// in the block chain, then starts a chain for the next.
void CompileProcedure() {
    if (!root_block) return;
    Node proc = root_block->vars;
    symbols_written = false;
    zuk_error_trap = KeepError;
    for (size_t i = 0; i < kStages; i++) {
        const PipelineStage &stage = stages[i];
        if (optimize_level < stage.min_level || !stage.each) continue;
        // A stage after the first one that failed never runs; the failed
        // one runs on for an error in an earlier part.
        if (failure.stage >= 0 && static_cast<long>(i) > failure.stage) break;
        if (static_cast<long>(i) == failure.stage && failure.part == 0) break;
        running = i;
        running_part = 0;
        zuk_print_capture = &kept[i];
        try {
            if (pipeline_check_ir && i == 0) zukCheckIR("parsing");
            stage.each();
            if (pipeline_check_ir) zukCheckIR(stage.name);
        } catch (const StageFailed &) {
            // Kept by KeepError; the later stages do not run on it.
            break;
        }
    }
    zuk_print_capture = nullptr;
    zuk_error_trap = nullptr;
    // Nothing reads the procedure's instructions again: the next one's
    // are made in their memory, which is still in the caches and whose
    // pages are present, instead of in fresh pages.  The test build makes
    // the dead memory unreadable instead, so that a read of it stops.
    zukForgetUses();
    if (proc) {
        Node last = zukForgetProcedureNodes(proc);
        if (symbols_written) zukPPCSymbolsWalkedTo(last);
    }
    instruction_arena.Reuse(pipeline_check_ir);
    root_block = nullptr;
    current_block = nullptr;
}

}  // namespace

std::span<const PipelineStage> PipelineStages() { return stages; }

void RunStages(std::span<const PipelineStage> list, const char *name) {
    // No work left by one stage to another carries over from an earlier
    // run whose list lacked the stage that would have done it.
    fake_stores_dropped = fake_stores_left = phis_removed = false;
    if (pipeline_check_ir) zukCheckIR("parsing");
    for (const PipelineStage &stage : list) {
        if (optimize_level < stage.min_level) continue;
        stage.run(name);
        if (pipeline_check_ir) zukCheckIR(stage.name);
        if (pipeline_hook) pipeline_hook(stage.name);
    }
}

void CompileProceduresAsRead() {
    procedure_mode = optimize_level < 3 && !(output_options & (0x08 | 0x10 | 0x20)) &&
                     !pipeline_hook && !source_lines_kept && !zukAsmPlaceHook &&
                     !liveness_hook;
    if (!procedure_mode) return;
    kept.assign(kStages, std::string());
    failure = KeptError{};
    line_counts = LineCounts{};
    zukBeginPPCProcedures();
    procedure_nodes_die = true;
    zuk_procedure_parsed = CompileProcedure;
}

void IRGenerate(Node, const char *name, const char *asm_file) {
    assembly_file = asm_file;
    if (!procedure_mode) {
        RunStages(stages, name);
        return;
    }
    // The procedures are compiled: each stage prints what it printed and
    // the file is finished.
    zuk_procedure_parsed = nullptr;
    for (size_t i = 0; i < kStages; i++) {
        if (optimize_level < stages[i].min_level) continue;
        running = i;
        stages[i].run(name);
    }
    zukReleaseAllocatorMemory();
    procedure_mode = false;
    procedure_nodes_die = false;
}
