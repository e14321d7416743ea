// Zero-filled memory for the compiler's records (nodes, blocks, types),
// kept until the program exits.
#pragma once

#include <cstddef>

// `size` zeroed bytes, aligned for any record; never freed.  A failure
// ends the run through zukError with `message`.
void *ArenaAlloc(size_t size, const char *message);

template <class T>
T *ArenaNew(const char *message) {
    return static_cast<T *>(ArenaAlloc(sizeof(T), message));
}
