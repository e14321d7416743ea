// Field addresses made again at their accesses (-O3).
#pragma once

#include <cstddef>
#include <vector>

#include "globals.h"

// Gives each load and store of an address P + K that is not right behind
// it a copy of that address of its own, right before it.
void zukRemakeFieldAddresses();

// What the stored-values pass that follows reads of a block: its loads,
// stores and other writes of memory, from the first store on, in blocks
// where a load follows that store (in no other block can a load take a
// stored value).  The walk of zukRemakeFieldAddresses lists them as it
// goes, so that the next pass reads a tenth of the instructions; the test
// build lists them again there and compares.
class MemoryAccessList {
  public:
    void BeginBlock() {
        block_start_ = list_.size();
        stored_ = loaded_ = false;
    }
    // i: a live instruction of the block, in order.
    void Note(Node i);
    void EndBlock() {
        if (!loaded_) list_.resize(block_start_);
    }
    std::vector<Node> &List() { return list_; }

  private:
    std::vector<Node> list_;
    std::size_t block_start_ = 0;
    bool stored_ = false, loaded_ = false;
};

// The list made by the last zukRemakeFieldAddresses, handed over once:
// null when there is none (no such pass ran since the last hand-over).
std::vector<Node> *zukTakeMemoryAccesses();
