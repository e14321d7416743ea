// Every enumeration shared by the compiler's stages.  The numeric values
// matter: listings, the back end and tests rely on them.
#pragma once

// Tokens produced by the scanner.
enum {
    zukTtimes, zukTdiv, zukTmod, zukTplus, zukTminus, zukTeql, zukTneq,
    zukTlss, zukTleq, zukTgtr, zukTgeq, zukTperiod, zukTcomma, zukTrparen,
    zukTrbrak, zukTrbrace, zukTlparen, zukTlbrak, zukTlbrace, zukTbecomes,
    zukTnumber, zukTident, zukTsemicolon, zukTelse, zukTif, zukTwhile,
    zukTstruct, zukTconst, zukTvoid, zukTeof, zukTplusplus, zukTplusequal,
    zukTminusminus, zukTminusequal, zukTtimesequal, zukTmodequal,
    zukTdivequal, zukTbitand, zukTbooland, zukTbitandequal, zukTbitor,
    zukTboolor, zukTbitorequal, zukTbitxor, zukTbitxorequal, zukTbitnot,
    zukTbitnotequal, zukTboolnot, zukTquestion, zukTsinglequote, zukTstring,
    zukTcase, zukTchar, zukTdefault, zukTdouble, zukTdo, zukTfloat, zukTfor,
    zukTgoto, zukTint, zukTlong, zukTregister, zukTreturn, zukTswitch,
    zukTunsigned, zukTlshift, zukTlshiftequal, zukTrshift, zukTrshiftequal,
    zukTenum, zukTshort, zukTarrow, zukTsizeof
};

// Target architectures.
enum { zukPPC, zukAlpha, zukIa32, zukUnknown };

// Node modes (NodeDesc::mode).
enum {
    CSGVar, CSGConst, CSGFld, CSGTyp, CSGProc, CSGSProc, CSGReg, CSGJmp,
    CSGInstr, CSGPtr, CSGPhi, CSGString
};

// Where add_instruction links a new instruction into its block.
enum { Before, After, End, BeforeLastBranch };

// Type forms (TypeDesc::form).
enum {
    CSGInt, CSGLong, CSGBoolean, CSGArray, CSGStruct, CSGChar, CSGShort,
    CSGVoid
};

// Block kinds (BlockDesc::kind).
enum {
    blockDefault, blockIf, blockThen, blockElse, blockIfJoin, blockWhileHead,
    blockWhileBody, blockWhileJoin, blockProc, blockReturnProc
};

// Opcodes (NodeDesc::op of instructions).
enum {
    zukNop, zukNeg, zukAdd, zukSub, zukMul, zukDiv, zukMod, zukAdda,
    zukLshift, zukRshift, zukAnd, zukOr, zukXor, zukNot, zukBoolnot, zukLoad,
    zukStore, zukMove, zukParam, zukBeq, zukBneq, zukBlt, zukBle, zukBgt,
    zukBge, zukBsr, zukBr, zukRet, zukEarlyRet, zukRead, zukWrite, zukWrl,
    zukCount, zukBdnz, zukPhi, zukHCF
};
