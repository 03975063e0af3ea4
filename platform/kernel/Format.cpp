// The Windows printf family over the one formatter, each with its own rule for a short buffer.
#include <cstring>

#include "Formatter.h"
#include "platform/Win32Format.h"

namespace {

constexpr size_t kWsprintfLimit = 1024;  // wsprintf writes at most 1,023 units and a terminator

// _vsnprintf rule: at most `count` units, terminated only when shorter; -1 when it did not fit.
template <typename Char>
int CopyCounted(const std::basic_string<Char>& text, Char* buffer, size_t count) {
    // A null buffer with a zero count is the measuring call and returns the full length. With a
    // larger count there is nowhere to write, so the result is -1.
    if (buffer == nullptr) return count == 0 ? static_cast<int>(text.size()) : -1;
    size_t n = text.size() < count ? text.size() : count;
    std::memcpy(buffer, text.data(), n * sizeof(Char));
    // A text of exactly `count` units fills the buffer without a terminator and still counts as
    // success. With count 4, "abc" is terminated and returns 3, "abcd" returns 4 unterminated, and
    // "abcde" stores "abcd" and returns -1.
    if (text.size() < count) buffer[text.size()] = 0;
    return text.size() <= count ? static_cast<int>(text.size()) : -1;
}

// The _s rule: text and terminator fit `size`, else an empty buffer and -1; with a count,
// at most `count` units, and _TRUNCATE cuts to the buffer instead of failing.
template <typename Char>
int CopySecure(const std::basic_string<Char>& text, Char* buffer, size_t size, size_t count) {
    // This test has to come before `size - 1` below, which would wrap around for a size of 0.
    if (buffer == nullptr || size == 0) return -1;
    bool truncate = count == _TRUNCATE;
    // Truncation keeps one unit back for the terminator, so the overflow test below cannot fail in
    // that mode. With size 4 and "hello", _TRUNCATE stores "hel", a count of 2 stores "he", and a
    // count of 5 empties the buffer; all three return -1.
    size_t limit = truncate ? size - 1 : count;
    size_t n = text.size() < limit ? text.size() : limit;
    if (n + 1 > size) {
        buffer[0] = 0;
        return -1;
    }
    std::memcpy(buffer, text.data(), n * sizeof(Char));
    buffer[n] = 0;
    // A cut text returns -1 although the buffer holds a terminated prefix, so -1 alone does not
    // mean an empty buffer.
    return n == text.size() ? static_cast<int>(n) : -1;
}

// No size is passed in, so the caller's buffer must have room for whatever the limit allows. A
// longer text is cut without an error: the result is the number of units stored, 1,023, and not
// -1.
template <typename Char>
int CopyWsprintf(const std::basic_string<Char>& text, Char* buffer) {
    if (buffer == nullptr) return 0;
    size_t n = text.size() < kWsprintfLimit - 1 ? text.size() : kWsprintfLimit - 1;
    std::memcpy(buffer, text.data(), n * sizeof(Char));
    buffer[n] = 0;
    return static_cast<int>(n);
}

}  // namespace

int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
    return CopyCounted(platform::FormatWindows(format, args), buffer, count);
}

int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = _vsnwprintf(buffer, count, format, args);
    va_end(args);
    return result;
}

// A null format becomes an empty text in FormatWindows, so with a non-zero count this stores just
// the terminator and returns 0.
int _vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
    return CopyCounted(platform::FormatWindows(format, args), buffer, count);
}

int _snprintf(char* buffer, size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = _vsnprintf(buffer, count, format, args);
    va_end(args);
    return result;
}

// Builds the whole text just to measure it. The result leaves out the terminator, so a buffer for
// it needs one unit more.
int _vscwprintf(const wchar_t* format, va_list args) {
    return static_cast<int>(platform::FormatWindows(format, args).size());
}

int _vscprintf(const char* format, va_list args) {
    return static_cast<int>(platform::FormatWindows(format, args).size());
}

// Passing the text's own length as the count takes the count limit out of play: the text is stored
// whole or the buffer is emptied. The local keeps the text alive while its size is passed beside
// it.
int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
    std::wstring text = platform::FormatWindows(format, args);
    return CopySecure(text, buffer, size, text.size());
}

int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = vswprintf_s(buffer, size, format, args);
    va_end(args);
    return result;
}

// Here the caller's count, or _TRUNCATE, can shorten the text, unlike in vswprintf_s.
int _vsnwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, va_list args) {
    return CopySecure(platform::FormatWindows(format, args), buffer, size, count);
}

int _snwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = _vsnwprintf_s(buffer, size, count, format, args);
    va_end(args);
    return result;
}

int vsprintf_s(char* buffer, size_t size, const char* format, va_list args) {
    std::string text = platform::FormatWindows(format, args);
    return CopySecure(text, buffer, size, text.size());
}

int sprintf_s(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = vsprintf_s(buffer, size, format, args);
    va_end(args);
    return result;
}

int _snprintf_s(char* buffer, size_t size, size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = CopySecure(platform::FormatWindows(format, args), buffer, size, count);
    va_end(args);
    return result;
}

int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) {
    return CopyWsprintf(platform::FormatWindows(format, args), buffer);
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    int result = wvsprintfW(buffer, format, args);
    va_end(args);
    return result;
}

int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
    return CopyWsprintf(platform::FormatWindows(format, args), buffer);
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int result = wvsprintfA(buffer, format, args);
    va_end(args);
    return result;
}

// The string-returning forms have no buffer to overrun, so they have no cut and no error value.
std::wstring VFormatW(const wchar_t* format, va_list args) { return platform::FormatWindows(format, args); }

std::wstring FormatW(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring result = platform::FormatWindows(format, args);
    va_end(args);
    return result;
}

std::string VFormatA(const char* format, va_list args) { return platform::FormatWindows(format, args); }

std::string FormatA(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = platform::FormatWindows(format, args);
    va_end(args);
    return result;
}
