// The record arenas: zeroed memory that no later record overlaps, nodes
// (whole cache lines) starting on a line, everything else packed at eight
// bytes, across chunk ends and for records too large for a chunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "arena.h"
#include "node.h"

namespace {

struct Piece {
    unsigned char *p;
    size_t size;
};

bool AllBytesAre(const unsigned char *p, size_t size, unsigned char v) {
    for (size_t k = 0; k < size; k++)
        if (p[k] != v) return false;
    return true;
}

}  // namespace

TEST(Arena, LinesAlignedOthersPackedNothingShared) {
    Arena arena;
    // A mix as the parser makes it (a symbol's node and its record, a
    // version, a small record), with an odd-sized one between, a run of
    // nodes long enough to cross several chunk ends, and records larger
    // than a chunk's quarter, one of them whole lines.
    const size_t kMix[] = {sizeof(NodeDesc), sizeof(SymbolDesc), 8, 24, 12, 128, 192, 40};
    std::vector<size_t> sizes;
    for (int round = 0; round < 3000; round++)
        for (size_t s : kMix) sizes.push_back(s);
    sizes.push_back(640 << 10);
    sizes.push_back((640 << 10) + 8);
    for (int k = 0; k < 40000; k++) sizes.push_back(sizeof(NodeDesc));

    std::vector<Piece> pieces;
    char *chunk_end = nullptr;
    for (size_t size : sizes) {
        auto *p = static_cast<unsigned char *>(arena.Alloc(size, "out of memory"));
        size_t rounded = (size + 7) & ~size_t{7};
        uintptr_t at = reinterpret_cast<uintptr_t>(p);
        ASSERT_EQ(at % (rounded % 64 == 0 ? 64 : 8), 0u) << size;
        ASSERT_TRUE(AllBytesAre(p, size, 0)) << size;
        // Where the arena's room ends is the end of its chunk (2 MB): it
        // moves only when a record opens a chunk, at the chunk's start.
        if (size < (512 << 10)) {
            char *end = arena.next_free + arena.room;
            if (end != chunk_end) {
                ASSERT_EQ(reinterpret_cast<char *>(p), end - (2 << 20)) << pieces.size();
                chunk_end = end;
            }
        }
        // Marked with its number, so a later record written over it shows.
        memset(p, static_cast<int>(pieces.size() % 251) + 1, size);
        pieces.push_back({p, size});
    }
    for (size_t k = 0; k < pieces.size(); k++)
        ASSERT_TRUE(AllBytesAre(pieces[k].p, pieces[k].size,
                                static_cast<unsigned char>(k % 251 + 1)))
            << k;

    // Only whole-line records skip bytes: a small record follows its
    // neighbour directly (in the same chunk).
    auto *a = static_cast<unsigned char *>(arena.Alloc(sizeof(NodeDesc), "out of memory"));
    auto *b = static_cast<unsigned char *>(arena.Alloc(24, "out of memory"));
    auto *c = static_cast<unsigned char *>(arena.Alloc(8, "out of memory"));
    EXPECT_EQ(b, a + sizeof(NodeDesc));
    EXPECT_EQ(c, b + 24);
}

TEST(Arena, NodeRecordIsTwoLinesWithTheWalkedFieldsInTheFirst) {
    EXPECT_EQ(sizeof(NodeDesc), 128u);
    // The fields every instruction walk reads.
    const size_t kHot[] = {offsetof(NodeDesc, mode),    offsetof(NodeDesc, op),
                           offsetof(NodeDesc, deleted), offsetof(NodeDesc, next),
                           offsetof(NodeDesc, prev),    offsetof(NodeDesc, x),
                           offsetof(NodeDesc, y),       offsetof(NodeDesc, block),
                           offsetof(NodeDesc, reg),     offsetof(NodeDesc, ind),
                           offsetof(NodeDesc, mark),    offsetof(NodeDesc, line_number)};
    for (size_t off : kHot) EXPECT_LT(off, 64u);
}

// A reused arena hands out the same memory again, all zero, across the
// chunks the dead records filled; a trapping one makes the dead records
// unreadable and hands out other memory.
TEST(Arena, ReuseZeroesTheDeadRecordsOrTrapsTheirReads) {
    Arena arena;
    std::vector<unsigned char *> first;
    for (int k = 0; k < 40000; k++) {  // a few chunks' worth
        auto *p = static_cast<unsigned char *>(arena.Alloc(sizeof(NodeDesc), "oom"));
        memset(p, 0xAB, sizeof(NodeDesc));
        first.push_back(p);
    }
    memset(arena.Alloc(640 << 10, "oom"), 0xAB, 640 << 10);  // its own block
    arena.Reuse(false);
    for (int k = 0; k < 40000; k++) {
        auto *p = static_cast<unsigned char *>(arena.Alloc(sizeof(NodeDesc), "oom"));
        ASSERT_EQ(p, first[k]) << k;
        ASSERT_TRUE(AllBytesAre(p, sizeof(NodeDesc), 0)) << k;
    }
    // Past what was used before, fresh memory.
    EXPECT_TRUE(AllBytesAre(static_cast<unsigned char *>(arena.Alloc(4096, "oom")), 4096, 0));
    // A round that uses less than the one before, dirtying what it uses,
    // leaves the rest of the earlier records to be cleared by the next.
    for (int round = 0; round < 2; round++) {
        arena.Reuse(false);
        int used = round == 0 ? 10000 : 40000;
        for (int k = 0; k < used; k++) {
            auto *p = static_cast<unsigned char *>(arena.Alloc(sizeof(NodeDesc), "oom"));
            ASSERT_TRUE(AllBytesAre(p, sizeof(NodeDesc), 0)) << round << " " << k;
            memset(p, 0xCD, sizeof(NodeDesc));
        }
    }

    arena.Reuse(true);
    auto *fresh = static_cast<unsigned char *>(arena.Alloc(sizeof(NodeDesc), "oom"));
    EXPECT_TRUE(AllBytesAre(fresh, sizeof(NodeDesc), 0));
    for (unsigned char *old : first) ASSERT_NE(fresh, old);
    EXPECT_DEATH({ volatile unsigned char c = *first[123]; (void)c; }, "");
}
