/*
 * Converts between UTF-8 bytes and wide strings holding one code point per element. Decoding
 * classifies the lead byte, then takes continuation bytes one at a time, with the second checked
 * against a range that depends on the lead. Encoding joins surrogate pairs first, then writes one
 * to four bytes per code point. Both directions carry on after bad input and only ever set
 * *invalid to true, so the caller initialises it.
 */
#include "Utf8.h"

namespace platform {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Length of a sequence by its lead byte, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only spell values below 0x80 in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The allowed range of the second byte, which excludes overlong forms, surrogates and > U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second) {
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    return second >= low && second <= high;
}

void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::wstring DecodeUtf8(std::string_view text, bool* invalid) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = SequenceLength(lead);
        if (length == 1) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        // Take continuation bytes while they fit; a broken sequence is replaced as far as it went.
        char32_t value = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        int taken = 1;
        // A length of 0 skips this loop with taken still 1, so a byte that cannot lead is replaced
        // alone and the outer loop always advances.
        while (length > 0 && taken < length && i + taken < text.size()) {
            auto next = static_cast<unsigned char>(text[i + taken]);
            bool fits = taken == 1 ? SecondByteFits(lead, next) : (next >= 0x80 && next <= 0xBF);
            if (!fits) break;
            value = (value << 6) | (next & 0x3F);
            ++taken;
        }
        // E2 82 41 stops with taken at 2: one replacement stands for E2 82, and 41 is then decoded
        // as "A".
        if (length == 0 || taken < length) {
            out += kReplacement;
            *invalid = true;
        } else {
            out += static_cast<wchar_t>(value);
        }
        i += taken;
    }
    return out;
}

std::string EncodeUtf8(std::wstring_view text, bool* invalid) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<char32_t>(text[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            auto low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(&out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate without its low half also lands here; the element after it is not
        // consumed and gets its own turn.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            c = kReplacement;
            *invalid = true;
        }
        AppendUtf8(&out, c);
    }
    return out;
}

}  // namespace platform
