// Counted loops: loops whose trip count is known on entry run on ctr (-O3).
#pragma once

void zukMakeCountedLoops();
