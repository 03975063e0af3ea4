// Code-page conversions; every narrow code page is UTF-8 here.
#include <cstring>

#include "Utf8.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Text.h"

namespace {

// The argument checks both directions share; false with ERROR_INVALID_PARAMETER.
bool ValidArguments(UINT codePage, const void* source, int sourceLength, const void* dest, int destSize) {
    bool known = codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
    // A length of -1 means terminated text, and 0 or anything lower than -1 is refused. A null
    // dest is accepted just with destSize 0, the request for the needed size.
    if (known && source != nullptr && sourceLength != 0 && sourceLength >= -1 && destSize >= 0 &&
        (destSize == 0 || dest != nullptr))
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// Copies the converted text with the Windows rules for the destination size.
template <typename Char>
int CopyResult(const std::basic_string<Char>& converted, Char* dest, int destSize) {
    // A size query writes nothing and returns the units needed.
    if (destSize == 0) return static_cast<int>(converted.size());
    // Text that doesn't fit is not cut: 5 units for a buffer of 4 copy nothing and return 0.
    if (converted.size() > static_cast<size_t>(destSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // No terminator is added. The output ends in one if the source length counted it, as -1 does.
    std::memcpy(dest, converted.data(), converted.size() * sizeof(Char));
    return static_cast<int>(converted.size());
}

}  // namespace

namespace platform {

std::wstring ToWide(std::string_view utf8) {
    // The decoder wants the flag, but this function has no way to report it, so bad input goes
    // unannounced.
    bool invalid = false;
    return DecodeUtf8(utf8, &invalid);
}

std::string ToUtf8(std::wstring_view wide) {
    bool invalid = false;
    return EncodeUtf8(wide, &invalid);
}

std::u16string ToUtf16(std::wstring_view wide) {
    std::u16string out;
    // Each input character gives at least one unit; those above 0xFFFF give two, so the string may
    // still grow.
    out.reserve(wide.size());
    for (wchar_t w : wide) {
        auto c = static_cast<char32_t>(w);
        // The unsigned cast turns a negative wchar_t into a large value, so this test catches it
        // too and puts the replacement character in its place.
        if (c > 0x10FFFF) c = 0xFFFD;
        if (c >= 0x10000) {
            // The 20 bits left are split into two halves of 10. For 0x1F600 the rest is 0xF600,
            // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace platform

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR dest, int destSize) {
    if (!ValidArguments(codePage, source, sourceLength, dest, destSize)) return 0;
    // With -1 the terminator is converted and counted as well, so "abc" has a length of 4.
    size_t length = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceLength);
    bool invalid = false;
    std::wstring converted = platform::DecodeUtf8(std::string_view(source, length), &invalid);
    // Without the flag, invalid input isn't an error and the decoder's output is used as it is.
    if (invalid && (flags & MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return CopyResult(converted, dest, destSize);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR dest, int destSize, LPCSTR,
                        LPBOOL usedDefaultChar) {
    if (!ValidArguments(codePage, source, sourceLength, dest, destSize)) return 0;
    // Lengths are counted in wchar_t units here, while the returned size is in bytes of UTF-8.
    size_t length = sourceLength == -1 ? std::wcslen(source) + 1 : static_cast<size_t>(sourceLength);
    bool invalid = false;
    std::string converted = platform::EncodeUtf8(std::wstring_view(source, length), &invalid);
    if (invalid && (flags & WC_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // Set before the size is checked, so the caller gets the answer for a size query or a buffer
    // that is too small too. The replacement character passed by the caller is ignored.
    if (usedDefaultChar != nullptr) *usedDefaultChar = invalid ? TRUE : FALSE;
    return CopyResult(converted, dest, destSize);
}
