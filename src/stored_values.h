// Loads of a value the block has just stored (-O3).
#pragma once

// Replaces each load of a word that an earlier store of the same block
// wrote, with nothing in between that may write it, by the stored value.
void zukForwardStoredValues();
