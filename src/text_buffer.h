// Text written through a cursor into one growable array, with a formatter
// whose formats are taken apart when the compiler is built: the writers
// of the assembly file and of the listings produce megabytes of short
// lines, and both std::string's checks on every append and fprintf's
// parsing of its format on every line cost more than deciding what the
// lines say.
#pragma once

#include <cstddef>
#include <cstdint>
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
    // The bytes the format writes besides its conversions.
    consteval size_t LiteralBytes() const {
        size_t n = 0;
        for (size_t pos = 0; text[pos]; pos++) {
            if (text[pos] == '%') pos++;
            else n++;
        }
        return n;
    }
};

class Text {
public:
    size_t size() const { return size_; }
    const char *data() const { return data_; }
    char *data() { return data_; }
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
    void AddUnsigned(unsigned v) { size_ = WriteUnsigned(Room(kNumberBytes), v) - data_; }
    void AddInt(int v) { size_ = WriteInt(Room(kNumberBytes), v) - data_; }
    // n more bytes at the end, their contents unset: the caller writes them.
    void Extend(size_t n) {
        if (n == 0) return;  // an empty text may have no array yet
        Room(n);
        size_ += n;
    }
    // Puts s in front of the byte at `at`.
    void Insert(size_t at, std::string_view s) {
        if (s.empty()) return;
        Room(s.size());
        memmove(data_ + at + s.size(), data_ + at, size_ - at);
        memcpy(data_ + at, s.data(), s.size());
        size_ += s.size();
    }
    // Drops bytes [at, at + n).
    void Erase(size_t at, size_t n) {
        if (n == 0) return;  // an empty text may have no array yet
        memmove(data_ + at, data_ + at + n, size_ - at - n);
        size_ -= n;
    }

    // Put<"format">(args...) appends the formatted text.  Each call copies
    // its literal pieces and converts its arguments by their types; nothing
    // reads the format at run time.  Conversions: %i and %d (int), %u
    // (unsigned), %s (text), %c (char).  The room for the whole line is
    // made once, from the format's literal bytes, the longest number and
    // the lengths of the texts, and then the pieces are written through a
    // plain pointer: a line costs one check of the array, not one per piece.
    template <Format F, typename... Args>
    void Put(const Args &...args) {
        PutParts<F>(Part(args)...);
    }

private:
    // The most bytes a converted int or unsigned takes: "-2147483648".
    static constexpr size_t kNumberBytes = 11;

    // A text argument as the view its length is taken from once; numbers
    // and characters stay as they are.
    template <typename T>
    static auto Part(const T &v) {
        if constexpr (std::is_integral_v<T>) return v;
        else return std::string_view(v);
    }
    template <typename T>
    static size_t Bound(const T &v) {
        if constexpr (std::is_integral_v<T>) return kNumberBytes;
        else return v.size();
    }

    template <Format F, typename... Parts>
    void PutParts(const Parts &...parts) {
        size_t most = F.LiteralBytes() + (size_t{0} + ... + Bound(parts));
        if (most == 0) return;  // an empty text may have no array yet
        size_ = Write<F, 0>(Room(most), parts...) - data_;
    }

    template <Format F, size_t Pos>
    static char *Write(char *p) {
        static_assert(F.text[F.Next(Pos)] == '\0', "more conversions than arguments");
        return Literal<F, Pos>(p);
    }
    template <Format F, size_t Pos, typename First, typename... Rest>
    static char *Write(char *p, const First &first, const Rest &...rest) {
        constexpr size_t at = F.Next(Pos);
        static_assert(F.text[at] == '%', "more arguments than conversions");
        p = Literal<F, Pos>(p);
        p = Convert<F.text[at + 1]>(p, first);
        return Write<F, at + 2>(p, rest...);
    }
    // The literal piece from Pos to the next conversion: a copy of a
    // constant length, which the compiler turns into a few moves.
    template <Format F, size_t Pos>
    static char *Literal(char *p) {
        constexpr size_t at = F.Next(Pos);
        if constexpr (at > Pos) memcpy(p, F.text + Pos, at - Pos);
        return p + (at - Pos);
    }
    template <char C, typename T>
    static char *Convert(char *p, const T &v) {
        if constexpr (C == 'i' || C == 'd') {
            static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(int), "%i takes an int");
            return WriteInt(p, static_cast<int>(v));
        } else if constexpr (C == 'u') {
            static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(int), "%u takes an unsigned");
            return WriteUnsigned(p, static_cast<unsigned>(v));
        } else if constexpr (C == 'c') {
            static_assert(std::is_integral_v<T>, "%c takes a char");
            *p = static_cast<char>(v);
            return p + 1;
        } else {
            static_assert(C == 's', "only %i, %d, %u, %c and %s are known");
            static_assert(!std::is_integral_v<T>, "%s takes a text");
            return CopyShort(p, v.data(), v.size());
        }
    }

    // Most texts in a line are mnemonics and names of a few bytes: two
    // overlapping moves copy them, where memcpy would be a call.
    static char *CopyShort(char *p, const char *s, size_t n) {
        if (n > 16) {
            memcpy(p, s, n);
        } else if (n >= 8) {
            CopyEnds<uint64_t>(p, s, n);
        } else if (n >= 4) {
            CopyEnds<uint32_t>(p, s, n);
        } else if (n > 0) {
            p[0] = s[0];
            p[n / 2] = s[n / 2];
            p[n - 1] = s[n - 1];
        }
        return p + n;
    }

    // The first and the last sizeof(Word) of n bytes, which cover all n
    // when sizeof(Word) <= n <= 2 * sizeof(Word).
    template <typename Word>
    static void CopyEnds(char *p, const char *s, size_t n) {
        Word head, tail;
        memcpy(&head, s, sizeof head);
        memcpy(&tail, s + n - sizeof tail, sizeof tail);
        memcpy(p, &head, sizeof head);
        memcpy(p + n - sizeof tail, &tail, sizeof tail);
    }

    // Numbers are written where p points, and the end is returned.  Most
    // are registers and small offsets, of one or two digits: inlined, since
    // a call cost more than writing them.
    [[gnu::always_inline]] static char *WriteUnsigned(char *p, unsigned v) {
        if (v < 10) {
            *p = static_cast<char>('0' + v);
            return p + 1;
        }
        if (v < 100) {
            memcpy(p, kDigitPairs + 2 * v, 2);
            return p + 2;
        }
        return WriteLongUnsigned(p, v);
    }
    [[gnu::always_inline]] static char *WriteInt(char *p, int v) {
        unsigned magnitude = static_cast<unsigned>(v);
        if (v < 0) {
            *p++ = '-';
            magnitude = 0u - magnitude;
        }
        return WriteUnsigned(p, magnitude);
    }
    // Three digits or more: the length first, then two digits at a time
    // from the end.
    [[gnu::noinline]] static char *WriteLongUnsigned(char *p, unsigned v) {
        int digits = 3;
        for (unsigned limit = 1000; digits < 10 && v >= limit; limit *= 10) digits++;
        char *end = p + digits, *q = end;
        while (v >= 100) {
            q -= 2;
            memcpy(q, kDigitPairs + 2 * (v % 100), 2);
            v /= 100;
        }
        if (v >= 10) {
            q -= 2;
            memcpy(q, kDigitPairs + 2 * v, 2);
        } else {
            *--q = static_cast<char>('0' + v);
        }
        return end;
    }
    static constexpr char kDigitPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";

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
