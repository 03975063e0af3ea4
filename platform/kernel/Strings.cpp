// The Windows C runtime's string helpers.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "CaseFold.h"
#include "platform/Win32Strings.h"

namespace {

// Provides bounded copying and appending, caseless comparison and number parsing for narrow and
// wide strings. The copy and append functions all end in CopySecure, which either fits the text
// with its terminator, cuts it when asked to, or empties dest and returns an error. Append first
// finds the end of the text already in dest and passes it on as an offset. Narrow comparison folds
// A to Z alone, so bytes above 127 must match exactly, while wide comparison folds through
// platform::LowerCase.
int AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

template <typename Char>
size_t Length(const Char* text) {
    // The unit size picks the branch at compile time, so the call that doesn't fit Char is never
    // compiled.
    if constexpr (sizeof(Char) == sizeof(wchar_t))
        return std::wcslen(text);
    else
        return std::strlen(text);
}

// Copies `count` units of `source` (all of it for _TRUNCATE or more) after `offset` units of dest.
template <typename Char>
int CopySecure(Char* dest, size_t size, size_t offset, const Char* source, size_t count) {
    if (dest == nullptr || size == 0) return EINVAL;
    // A null source empties the whole of dest, including text that an append would have kept.
    if (source == nullptr) {
        dest[0] = 0;
        return EINVAL;
    }
    // The source is measured up to its terminator even when count is smaller, so it must be
    // terminated.
    size_t length = Length(source);
    bool truncate = count == _TRUNCATE;
    size_t wanted = truncate || count > length ? length : count;
    // The extra unit is the terminator: "hello" needs a size of 6 at offset 0, and a size of 5
    // gives ERANGE.
    if (offset + wanted + 1 > size) {
        if (!truncate) {
            dest[0] = 0;
            return ERANGE;
        }
        // With size 4 and offset 0, room is 3 and "hello" becomes "hel" plus the terminator.
        size_t room = size - 1 - offset;
        std::memcpy(dest + offset, source, room * sizeof(Char));
        dest[size - 1] = 0;
        return STRUNCATE;
    }
    std::memcpy(dest + offset, source, wanted * sizeof(Char));
    dest[offset + wanted] = 0;
    return 0;
}

// The search for the end stops at size, so a dest without a terminator is reported and not read
// past its end.
template <typename Char>
int Append(Char* dest, size_t size, const Char* source) {
    if (dest == nullptr || size == 0) return EINVAL;
    size_t used = 0;
    while (used < size && dest[used] != 0) ++used;
    if (used == size) {
        dest[0] = 0;
        return EINVAL;  // not terminated within its size
    }
    // A null source can't be measured, so dest stands in for the length; CopySecure then sees the
    // null, empties dest and returns EINVAL.
    return CopySecure(dest, size, used, source, Length(source ? source : dest));
}

}  // namespace

// The largest size_t serves as no limit; the comparison stops at a terminator.
int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, static_cast<size_t>(-1)); }

int _strnicmp(const char* a, const char* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Going through unsigned char keeps bytes above 127 positive, so they sort after ASCII.
        int x = AsciiLower(static_cast<unsigned char>(a[i]));
        int y = AsciiLower(static_cast<unsigned char>(b[i]));
        // When x equals y and both are 0 the strings have ended together and the result is 0. "a"
        // against "B" gives 97 - 98 = -1.
        if (x != y || x == 0) return x - y;
    }
    return 0;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b) { return _wcsnicmp(a, b, static_cast<size_t>(-1)); }

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        wchar_t x = platform::LowerCase(a[i]);
        wchar_t y = platform::LowerCase(b[i]);
        // Returns just the sign, unlike the narrow version, which returns the difference of the
        // characters.
        if (x != y || x == 0) return x < y ? -1 : (x > y ? 1 : 0);
    }
    return 0;
}

int _wtoi(const wchar_t* text) { return static_cast<int>(_wtol(text)); }

// Null reads as 0, as does text without leading digits, so 0 doesn't tell a failure from a parsed
// zero.
long _wtol(const wchar_t* text) { return text ? static_cast<long>(std::wcstol(text, nullptr, 10)) : 0; }

int64_t _wtoi64(const wchar_t* text) { return text ? static_cast<int64_t>(std::wcstoll(text, nullptr, 10)) : 0; }

int64_t _atoi64(const char* text) { return text ? static_cast<int64_t>(std::strtoll(text, nullptr, 10)) : 0; }

// Passing size as the count never cuts the text: a source of size units or more can't fit with its
// terminator and gives ERANGE.
int wcscpy_s(wchar_t* dest, size_t size, const wchar_t* source) { return CopySecure(dest, size, 0, source, size); }

int wcsncpy_s(wchar_t* dest, size_t size, const wchar_t* source, size_t count) {
    return CopySecure(dest, size, 0, source, count);
}

int wcscat_s(wchar_t* dest, size_t size, const wchar_t* source) { return Append(dest, size, source); }

int strcpy_s(char* dest, size_t size, const char* source) { return CopySecure(dest, size, 0, source, size); }

int strncpy_s(char* dest, size_t size, const char* source, size_t count) {
    return CopySecure(dest, size, 0, source, count);
}

int strcat_s(char* dest, size_t size, const char* source) { return Append(dest, size, source); }
