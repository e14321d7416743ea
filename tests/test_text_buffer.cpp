// The text buffer's formatter against snprintf: numbers at every digit
// count and both ends of their range, texts of every length the short copy
// treats apart, and lines that make the array grow at every offset.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "text_buffer.h"

namespace {

std::string Printf(const char *format, auto... args) {
    char line[256];
    int n = snprintf(line, sizeof line, format, args...);
    return std::string(line, n);
}

TEST(TextBuffer, NumbersAsPrintfWritesThem) {
    const int ints[] = {0,      1,       9,        10,        11,       42,        99,
                        100,    101,     999,      1000,      9999,     10000,     65535,
                        99999,  100000,  999999,   1000000,   9999999,  10000000,  99999999,
                        100000000, 999999999, 1000000000, INT_MAX, -1, -9, -10,
                        -99,    -100,    -32768,   -1000000000, INT_MIN + 1, INT_MIN};
    Text t;
    std::string want;
    for (int v : ints) {
        t.Put<"%i|%d,">(v, v);
        t.AddInt(v);
        t.Put<"|%u;">(static_cast<unsigned>(v));
        t.AddUnsigned(static_cast<unsigned>(v));
        want += Printf("%i|%d,%i|%u;%u", v, v, v, static_cast<unsigned>(v),
                       static_cast<unsigned>(v));
    }
    EXPECT_EQ(t.View(), want);
}

TEST(TextBuffer, TextsOfEveryShortLength) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLM";
    Text t;
    std::string want;
    for (size_t n = 0; n <= 40; n++) {
        std::string s = letters.substr(0, n);
        t.Put<"\t%s\t%i,%s(%c)\n">(s.c_str(), static_cast<int>(n), s, 'a' + static_cast<int>(n % 26));
        want += Printf("\t%s\t%i,%s(%c)\n", s.c_str(), static_cast<int>(n), s.c_str(),
                       'a' + static_cast<int>(n % 26));
    }
    EXPECT_EQ(t.View(), want);
}

// Lines of varied lengths across several doublings of the array, so that
// a line meets the end of the array at every offset; a cleared buffer is
// written again from its start.
TEST(TextBuffer, GrowsAtAnyOffset) {
    Text t;
    for (int round = 0; round < 2; round++) {
        t.clear();
        std::string want;
        unsigned r = 12345;
        for (int k = 0; k < 60000; k++) {
            r = r * 1103515245u + 12345u;
            int v = static_cast<int>(r) >> (r % 31);
            const char *names[] = {"", "mr", "addi", "lwz", "stwu", "_u_write_long", "__BB1234_end"};
            const char *name = names[r % 7];
            t.Put<"\t%s\t%i,%u\t\t# %s\n">(name, v, r, name);
            want += Printf("\t%s\t%i,%u\t\t# %s\n", name, v, r, name);
            if (k % 1000 == 0) {
                t.Add("x");
                t.Add('y');
                want += "xy";
            }
        }
        ASSERT_EQ(t.size(), want.size());
        EXPECT_EQ(t.View(), want);
    }
}

}  // namespace
