// The record arenas: a bump pointer into large zeroed chunks replaces a
// calloc per record (no per-record header, no free-list work).
#include "arena.h"

#include <cstdlib>

#include "scanner.h"

Arena record_arena;
Arena instruction_arena;

namespace {

const size_t kChunk = 1 << 20;  // fresh pages from calloc are already zero
const size_t kAlign = kArenaAlign;

}  // namespace

void *Arena::Alloc(size_t size, const char *message) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > room) {
        // A record larger than a chunk's quarter gets a block of its own;
        // the rest of the current chunk stays in use for small ones.
        if (size > kChunk / 4) {
            void *p = calloc(1, size);
            if (!p) zukError(message);
            return p;
        }
        next_free = static_cast<char *>(calloc(1, kChunk));
        if (!next_free) zukError(message);
        room = kChunk;
    }
    void *p = next_free;
    next_free += size;
    room -= size;
    return p;
}
