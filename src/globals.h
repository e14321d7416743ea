// Global state shared between the stages.
#pragma once

#include "block.h"
#include "enums.h"
#include "node.h"
#include "type.h"

extern int optimize_level;      // -O level
extern int output_options;      // bit set of requested outputs (starts at 7)
extern int debug_level;         // 1 with -W

extern Node globscope;          // head of the single symbol list
extern Block root_block;        // first block in layout order
extern Block current_block;     // block receiving new instructions
extern Block current_phi_block; // block collecting phi records
extern int current_path;        // phi operand index of the arm being parsed
extern int current_level;       // scope level being parsed
extern int current_depth;       // nesting depth of if/while/for
extern int block_num;           // number of the next block made
extern int entrypc;             // -1 after start-up, 1 once main is seen

extern Node GP;                 // base-register node for globals
extern Node FP;                 // base-register node for locals
extern Node first_instruction;  // placeholder defining initial versions
extern Node current_instruction;// instruction made last

extern Type CSGintType, CSGlongType, CSGcharType, CSGshortType, CSGvoidType,
    CSGboolType;

// The scanner's last token values.
extern unsigned int zukVal;
extern char zukId[32];  // the last name read, zeros behind it up to its end
extern char zukString[1024];
