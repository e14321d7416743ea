// Text written through a cursor into one growable array, with a formatter
// whose formats are taken apart when the compiler is built: the writers
// of the assembly file and of the listings produce megabytes of short
// lines, and both std::string's checks on every append and fprintf's
// parsing of its format on every line cost more than deciding what the
// lines say.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "scanner.h"

// A format string as a template argument: Put<"\taddi\t%i,%i,%i\n">(...).
template <size_t N>
struct Format {
    char text[N];
    consteval Format(const char (&s)[N]) {
        for (size_t i = 0; i < N; i++) text[i] = s[i];
    }
    // Where the next conversion at or after pos starts, or the end.
    consteval size_t Next(size_t pos) const {
        while (text[pos] && text[pos] != '%') pos++;
        return pos;
    }
};

class Text {
public:
    size_t size() const { return size_; }
    const char *data() const { return data_; }
    std::string_view View() const { return {data_, size_}; }
    void clear() { size_ = 0; }

    void Add(char c) {
        Room(1)[0] = c;
        size_++;
    }
    // Inlined everywhere: Put's pieces have constant lengths, which turn
    // the copy into a few moves.
    [[gnu::always_inline]] void Add(const char *s, size_t n) {
        if (n == 0) return;  // an empty text may have no array yet
        memcpy(Room(n), s, n);
        size_ += n;
    }
    void Add(std::string_view s) { Add(s.data(), s.size()); }
    void AddUnsigned(unsigned v) {
        char *p = Room(10);
        if (v < 10) {  // most numbers are registers and small offsets
            p[0] = static_cast<char>('0' + v);
            size_ += 1;
            return;
        }
        if (v < 100) {
            p[0] = static_cast<char>('0' + v / 10);
            p[1] = static_cast<char>('0' + v % 10);
            size_ += 2;
            return;
        }
        char digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n) *p++ = digits[--n];
        size_ = p - data_;
    }
    void AddInt(int v) {
        unsigned magnitude = static_cast<unsigned>(v);
        if (v < 0) {
            Add('-');
            magnitude = 0u - magnitude;
        }
        AddUnsigned(magnitude);
    }
    // Drops bytes [at, at + n).
    void Erase(size_t at, size_t n) {
        memmove(data_ + at, data_ + at + n, size_ - at - n);
        size_ -= n;
    }

    // Put<"format">(args...) appends the formatted text.  Each call copies
    // its literal pieces and converts its arguments by their types; nothing
    // reads the format at run time.  Conversions: %i and %d (int), %u
    // (unsigned), %s (text), %c (char).
    template <Format F, size_t Pos = 0>
    void Put() {
        static_assert(F.text[F.Next(Pos)] == '\0', "more conversions than arguments");
        Literal<F, Pos>();
    }
    template <Format F, size_t Pos = 0, typename First, typename... Rest>
    void Put(const First &first, const Rest &...rest) {
        constexpr size_t at = F.Next(Pos);
        static_assert(F.text[at] == '%', "more arguments than conversions");
        Literal<F, Pos>();
        Convert<F.text[at + 1]>(first);
        Put<F, at + 2>(rest...);
    }

private:
    // The literal piece from Pos to the next conversion.
    template <Format F, size_t Pos>
    void Literal() {
        constexpr size_t at = F.Next(Pos);
        if constexpr (at > Pos) Add(F.text + Pos, at - Pos);
    }
    template <char C, typename T>
    void Convert(const T &v) {
        if constexpr (C == 'i' || C == 'd') {
            static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(int), "%i takes an int");
            AddInt(static_cast<int>(v));
        } else if constexpr (C == 'u') {
            static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(int), "%u takes an unsigned");
            AddUnsigned(static_cast<unsigned>(v));
        } else if constexpr (C == 'c') {
            static_assert(std::is_integral_v<T>, "%c takes a char");
            Add(static_cast<char>(v));
        } else {
            static_assert(C == 's', "only %i, %d, %u, %c and %s are known");
            Add(std::string_view(v));
        }
    }

    // Where n more bytes go.
    char *Room(size_t n) {
        if (cap_ - size_ < n) [[unlikely]] Grow(n);
        return data_ + size_;
    }
    // The array doubles until n more bytes fit.
    [[gnu::noinline]] void Grow(size_t n) {
        size_t cap = cap_ ? cap_ : 1 << 16;
        while (cap - size_ < n) cap *= 2;
        data_ = static_cast<char *>(realloc(data_, cap));
        if (!data_) zukError("Out of memory writing a text file");
        cap_ = cap;
    }
    char *data_ = nullptr;
    size_t size_ = 0, cap_ = 0;
};
