// Recursive-descent parser: reads the whole source file into the IR.
#pragma once

void zukParse(const char *filename);
