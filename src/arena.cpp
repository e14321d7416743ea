// The record arena.  Records live until exit and are never freed one by
// one, so a bump pointer into large zeroed chunks replaces a calloc per
// record: no per-record header, no free-list work, and records made one
// after another sit next to each other for the walks over the program.
#include "arena.h"

#include <cstdlib>

#include "scanner.h"

namespace {

const size_t kChunk = 1 << 20;  // fresh pages from calloc are already zero
const size_t kAlign = 16;

char *next_free;
size_t room;

}  // namespace

void *ArenaAlloc(size_t size, const char *message) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (size > room) {
        // A record larger than a chunk gets a block of its own; the rest
        // of the current chunk stays in use for the next small ones.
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
