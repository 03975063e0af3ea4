/*
 * Converts text between wide strings and UTF-8 and builds look-up keys from names. Malformed input
 * never fails a conversion: U+FFFD takes its place. Both NameKey forms meet in the wide one, so a
 * name gives the same key from either encoding.
 */
#include "Kite2DText.h"

#include <cwctype>

namespace kite2d {

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+4E2D becomes E4 B8 AD: the top 4 bits, then two groups of 6.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromUtf8(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is refused here, so the loop below cannot read
        // past it.
        if (extra < 0 || i + extra >= text.size()) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: for E4, extra is 2 and the mask 0x0F, leaving 4.
        uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += L'\xFFFD';
            // Skips only the lead byte, so the byte that broke the sequence is read afresh: E4 41
            // 42 gives U+FFFD, then "AB".
            ++i;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

std::string NameKey(const std::wstring& name) {
    std::wstring folded;
    folded.reserve(name.size());
    // towlower follows the current C locale, so keys are comparable only when made under the same
    // one.
    for (wchar_t c : name) folded += c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
    return ToUtf8(folded);
}

std::string NameKey(const std::string& utf8Name) { return NameKey(FromUtf8(utf8Name)); }

}  // namespace kite2d
