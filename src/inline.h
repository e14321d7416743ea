// Inlining of small straight-line leaf procedures (-O3).
#pragma once

#include "globals.h"

void zukInlineSmallLeaves(Block root);
