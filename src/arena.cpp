// The record arenas: a bump pointer into large zeroed chunks replaces a
// calloc per record (no per-record header, no free-list work).
#include "arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scanner.h"

Arena record_arena;
Arena instruction_arena;

namespace {

// The records of a large program fill a hundred megabytes or more, and
// taking their pages one fault at a time cost about a tenth of the run:
// each chunk comes from mmap (so it is zero), and its pages are made
// present by one call for each kPresentStep bytes as the records reach
// them, so that the unused end of each arena's last chunk takes no memory.
const size_t kChunk = Arena::kChunkBytes;
const size_t kPresentStep = 256 << 10;
const size_t kAlign = kArenaAlign;
const size_t kLine = 64;

// kChunk bytes of zeroed memory, or null.  No huge pages: on a virtual
// machine whose host takes free memory back, the free 2 MB blocks a huge
// page comes from are the ones given back, and a run that followed a long
// one spent more refilling them than huge pages saved in faults.
char *NewChunk() {
    void *p = mmap(nullptr, kChunk, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    return static_cast<char *>(p);
}

}  // namespace

void Arena::MakePresent() {
    char *chunk_end = next_free + room;
    size_t wanted = static_cast<size_t>(next_free - present_end);
    size_t steps = (wanted + kPresentStep - 1) / kPresentStep;
    char *to = present_end + steps * kPresentStep;
    if (to > chunk_end) to = chunk_end;
#ifdef MADV_POPULATE_WRITE
    madvise(present_end, static_cast<size_t>(to - present_end),
            MADV_POPULATE_WRITE);  // a kernel without it faults as before
#endif
    present_end = to;
}

void *Arena::AllocSlow(size_t size, const char *message) {
    // A record (or array of records) a whole number of cache lines long
    // starts on a line, so that a walk reading its first fields reads one
    // line, not two.  Chunks are page aligned: in the instruction arena,
    // which holds only nodes, nothing is skipped.
    bool lines = size % kLine == 0;
    if (lines) {
        size_t skip = -reinterpret_cast<uintptr_t>(next_free) & (kLine - 1);
        if (skip <= room) {
            next_free += skip;
            room -= skip;
        }
    }
    if (size > room) {
        // A record larger than a chunk's quarter gets a block of its own;
        // the rest of the current chunk stays in use for small ones.
        if (size > kChunk / 4) {
            void *p = lines ? aligned_alloc(kLine, size) : malloc(size);
            if (!p) zukError(message);
            own_blocks_.push_back(p);
            return memset(p, 0, size);
        }
        if (!chunks_.empty()) NoteUse();
        if (!chunks_.empty() && chunk_ + 1 < chunks_.size()) {
            // A chunk handed out before Reuse: its dead records are
            // cleared as their memory is handed out again.
            Chunk &next = chunks_[++chunk_];
            next_free = next.start;
            present_end = next.present_end;
            dirty_end_ = next.start + next.used;
        } else {
            next_free = NewChunk();
            if (!next_free) zukError(message);
            present_end = next_free;
            dirty_end_ = nullptr;
            chunks_.push_back({next_free, 0, next_free});
            chunk_ = chunks_.size() - 1;
        }
        room = kChunk;
    }
    void *p = next_free;
    next_free += size;
    room -= size;
    if (next_free > present_end) MakePresent();
    // Cleared here rather than all at once by Reuse: the record's lines
    // come into the caches once, for its maker to write.
    if (p < dirty_end_) memset(p, 0, size);
    return p;
}

void Arena::NoteUse() {
    Chunk &c = chunks_[chunk_];
    c.used = std::max(c.used, static_cast<size_t>(next_free - c.start));
    c.present_end = std::max(c.present_end, present_end);
}

void Arena::Reuse(bool trap_dead) {
    for (void *p : own_blocks_) free(p);
    own_blocks_.clear();
    if (chunks_.empty()) return;
    NoteUse();
    if (trap_dead) {
        for (const Chunk &c : chunks_) {
            madvise(c.start, kChunk, MADV_DONTNEED);
            mprotect(c.start, kChunk, PROT_NONE);
        }
        chunks_.clear();
        chunk_ = 0;
        next_free = present_end = nullptr;
        room = 0;
        return;
    }
    // Only the bytes handed out need clearing, which Alloc does as it hands
    // them out again; the rest is still zero.
    chunk_ = 0;
    next_free = chunks_[0].start;
    present_end = chunks_[0].present_end;
    dirty_end_ = chunks_[0].start + chunks_[0].used;
    room = kChunk;
}
