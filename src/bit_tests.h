// Low bits by masks (-O3).
#pragma once

// Rewrites the language's ways of reaching the low bits of a value
// (x - ((x >> k) << k), a remainder by 2^k compared with a constant) as
// one `and` with a mask.
void zukMaskLowBits();
