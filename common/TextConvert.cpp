/*
 * Converts text between wide characters, the ANSI code page and UTF-8 with the Win32 conversion
 * calls. Each conversion asks for the size first and then fills a string of that size. Empty,
 * oversized or unconvertible input gives an empty result, with no other sign of failure.
 */
#include "common/Utilities.h"

#include "platform/Win32.h"

#include <climits>

namespace {

void WideToBytes(UINT codePage, const std::wstring& in, std::string* out) {
    if (out == nullptr) {
        return;
    }
    out->clear();
    // UTF-8 needs up to 4 bytes per character, so this bound keeps the output size within an int.
    if (in.empty() || in.size() > INT_MAX / 4) {
        return;
    }
    const int inLength = static_cast<int>(in.size());
    // The length is passed explicitly, so no terminator is counted in the size or left in the
    // result.
    const int size = WideCharToMultiByte(codePage, 0, in.data(), inLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        return;
    }
    out->resize(static_cast<size_t>(size));
    const int written = WideCharToMultiByte(codePage, 0, in.data(), inLength, out->data(), size, nullptr, nullptr);
    out->resize(written > 0 ? static_cast<size_t>(written) : 0);
}

void BytesToWide(UINT codePage, const std::string& in, std::wstring* out) {
    if (out == nullptr) {
        return;
    }
    out->clear();
    if (in.empty() || in.size() > INT_MAX) {
        return;
    }
    const int inLength = static_cast<int>(in.size());
    const int size = MultiByteToWideChar(codePage, 0, in.data(), inLength, nullptr, 0);
    if (size <= 0) {
        return;
    }
    out->resize(static_cast<size_t>(size));
    const int written = MultiByteToWideChar(codePage, 0, in.data(), inLength, out->data(), size);
    out->resize(written > 0 ? static_cast<size_t>(written) : 0);
}

// Goes through wide text because the calls convert only to or from it. The input is fully read
// before out is cleared, so both may be the same string.
void BytesToBytes(UINT from, UINT to, const std::string& in, std::string* out) {
    std::wstring wide;
    BytesToWide(from, in, &wide);
    WideToBytes(to, wide, out);
}

}  // namespace

void WideToAnsi(const std::wstring& in, std::string* out) { WideToBytes(CP_ACP, in, out); }
void WideToUtf8(const std::wstring& in, std::string* out) { WideToBytes(CP_UTF8, in, out); }
void Utf8ToWide(const std::string& in, std::wstring* out) { BytesToWide(CP_UTF8, in, out); }
void AnsiToWide(const std::string& in, std::wstring* out) { BytesToWide(CP_ACP, in, out); }
void AnsiToUtf8(const std::string& in, std::string* out) { BytesToBytes(CP_ACP, CP_UTF8, in, out); }
void Utf8ToAnsi(const std::string& in, std::string* out) { BytesToBytes(CP_UTF8, CP_ACP, in, out); }
