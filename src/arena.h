// Zero-filled memory for the compiler's records (nodes, blocks, types),
// kept until the program exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// Every record is a struct of pointers and ints: eight-byte alignment
// suffices, and packs the records without holes.  Records a whole number
// of cache lines long (nodes) also start on a line.
constexpr size_t kArenaAlign = 8;

// Records are bumped off large zeroed chunks and never freed one by one.
// Instructions have an arena of their own: the passes walk them in order,
// and records that follow each other in memory are read far faster than
// records spread among symbols and phi cells.
struct Arena {
    // `size` zeroed bytes, aligned to kArenaAlign, and to 64 when size is
    // a multiple of 64.  A failure ends the run through zukError with
    // `message`.  Inline for the common case, a record that fits where the
    // pages are present and needs no skip to start on a line: the parser
    // asks for one for every instruction.
    void *Alloc(size_t size, const char *message) {
        size = (size + kArenaAlign - 1) & ~(kArenaAlign - 1);
        bool on_line = size % 64 != 0 || (reinterpret_cast<uintptr_t>(next_free) & 63) == 0;
        if (!on_line || size > room || size > static_cast<size_t>(present_end - next_free))
            return AllocSlow(size, message);
        void *p = next_free;
        next_free += size;
        room -= size;
        if (p < dirty_end_) memset(p, 0, size);
        return p;
    }

    template <class T>
    T *New(const char *message) {
        static_assert(alignof(T) <= kArenaAlign);
        // Value-initialised, so that default member values hold too.
        return new (Alloc(sizeof(T), message)) T();
    }

    // Every record handed out so far is dead: their memory is handed out
    // again, zeroed, so that the next records take pages already present
    // instead of fresh ones.  With `trap_dead` the dead records' pages are
    // given back and made unreadable instead, and never handed out again:
    // a record read after its death then stops the run at once.
    void Reuse(bool trap_dead);
    // Whether p lies in one of the chunks (records too large for a chunk
    // are not counted).
    bool Holds(const void *p) const {
        for (const Chunk &c : chunks_)
            if (p >= c.start && p < c.start + kChunkBytes) return true;
        return false;
    }
    static constexpr size_t kChunkBytes = 2 << 20;

    char *next_free = nullptr;
    size_t room = 0;             // bytes left in the chunk at next_free
    char *present_end = nullptr; // end of the chunk's pages made present

private:
    void *AllocSlow(size_t size, const char *message);
    // Makes the pages up to next_free (and a little beyond) present.
    void MakePresent();
    // The chunks in the order they were taken, with how far each was ever
    // used (records dead since Reuse lie below that), and the one in use.
    struct Chunk {
        char *start;
        size_t used;
        char *present_end;
    };
    std::vector<Chunk> chunks_;
    size_t chunk_ = 0;
    char *dirty_end_ = nullptr;  // the dead records of the chunk in use end here
    // Notes how far the chunk in use is used now.
    void NoteUse();
    std::vector<void *> own_blocks_;  // records too large for a chunk
};

extern Arena record_arena;       // symbols, versions, phi cells, blocks, types
extern Arena instruction_arena;  // instructions

template <class T>
T *ArenaNew(const char *message) {
    return record_arena.New<T>(message);
}
