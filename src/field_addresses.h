// Field addresses made again at their accesses (-O3).
#pragma once

// Gives each load and store of an address P + K that is not right behind
// it a copy of that address of its own, right before it.
void zukRemakeFieldAddresses();
