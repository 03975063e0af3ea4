/*
 * Turns a printf format and its arguments into a string, following the Windows rules for sizes and
 * for wide and narrow text. FormatWindows builds an Engine for the output's character type, and
 * Run copies plain text and handles one '%' item at a time. ParseSpec collects the flags, width,
 * precision and size in a Spec, then Convert picks the routine that takes the value and appends to
 * m_out. The argument list is shared state read strictly in order, so a conversion that takes the
 * wrong type or skips its argument spoils those after it.
 */
#include "Formatter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Utf8.h"

namespace platform {
namespace {

// Widths and precisions beyond this are capped rather than allowed to exhaust memory.
constexpr int kMaxField = 100000;

// For integer conversions Default, Long32 and LongDouble all read a plain 32-bit int; the
// difference matters elsewhere, as LongDouble does in Floating.
enum class Size { Default, Char, Short, Long32, Long64, Pointer, LongDouble };
enum class TextWidth { Natural, Narrow, Wide };

// One parsed '%' item. A precision of -1 means none was given, which differs from 0: zero printed
// with "%.0d" has no digits at all.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    Size size = Size::Default;
    TextWidth text = TextWidth::Natural;
};

template <typename Char>
class Engine {
public:
    // Works on a copy of the list, so the caller's own `args` is not advanced and the caller still
    // ends it. The destructor ends the copy.
    Engine(const Char* format, va_list args) : m_format(format) { va_copy(m_args, args); }
    ~Engine() { va_end(m_args); }

    std::basic_string<Char> Run() {
        const Char* p = m_format;
        while (*p) {
            if (*p != '%') {
                m_out += *p++;
                continue;
            }
            // Kept so that an unknown conversion can be copied out whole, from its '%' to its
            // letter.
            const Char* start = p++;
            if (*p == '%') {
                m_out += *p++;
                continue;
            }
            Spec spec;
            p = ParseSpec(p, &spec);
            // ParseSpec can also stop at the terminator after flags or digits, as with "%-5" at
            // the end. Leaving the loop here keeps `++p` from stepping past the end of the format.
            if (*p == 0) break;                                  // a lone '%' at the end prints nothing
            if (!Convert(*p, spec)) m_out.append(start, p + 1);  // unknown conversion: shown as written
            ++p;
        }
        return m_out;
    }

private:
    // Each `*` takes an int from the argument list as it is met, so the width comes first, then
    // the precision, then the value itself.
    const Char* ParseSpec(const Char* p, Spec* spec) {
        for (;; ++p) {
            if (*p == '-')
                spec->left = true;
            else if (*p == '+')
                spec->plus = true;
            else if (*p == ' ')
                spec->space = true;
            else if (*p == '#')
                spec->alternate = true;
            else if (*p == '0')
                spec->zero = true;
            else
                break;
        }
        if (*p == '*') {
            int width = va_arg(m_args, int);
            // A negative `*` width means left alignment: -8 acts like "%-8". INT_MIN has no
            // positive counterpart in an int, so it goes straight to the cap.
            if (width < 0) {
                spec->left = true;
                width = width == INT_MIN ? kMaxField : -width;
            }
            spec->width = std::min(width, kMaxField);
            ++p;
        } else {
            p = ReadNumber(p, &spec->width);
        }
        if (*p == '.') {
            ++p;
            // A '.' without digits means precision 0, while a negative `*` value counts as no
            // precision.
            spec->precision = 0;
            if (*p == '*') {
                int precision = va_arg(m_args, int);
                spec->precision = precision < 0 ? -1 : std::min(precision, kMaxField);
                ++p;
            } else {
                p = ReadNumber(p, &spec->precision);
            }
        }
        return ParseSize(p, spec);
    }

    // Gives 0 when there are no digits. Capping after each digit keeps the next step at or below
    // 100000 * 10 + 9, so a long run of digits cannot overflow the int, and the whole run is still
    // consumed.
    static const Char* ReadNumber(const Char* p, int* value) {
        *value = 0;
        while (*p >= '0' && *p <= '9') {
            *value = std::min(*value * 10 + (*p - '0'), kMaxField);
            ++p;
        }
        return p;
    }

    // Windows sizes: "l" is 32 bits as a Windows long, "I64"/"ll" 64 bits, "I" pointer-sized.
    static const Char* ParseSize(const Char* p, Spec* spec) {
        // These three-unit sizes must be tested before the switch, where a bare 'I' would match
        // and leave the '6' to be read as the conversion.
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            spec->size = Size::Long64;
            return p + 3;
        }
        if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            spec->size = Size::Long32;
            return p + 3;
        }
        switch (*p) {
        case 'I':
        case 'z':
        case 'j':
        case 't': spec->size = Size::Pointer; return p + 1;
        // The conversion letter is not known yet, so 'h' and 'l' set both fields: integers look at
        // the size, characters and strings at the text width.
        case 'h':
            spec->text = TextWidth::Narrow;
            if (p[1] == 'h') {
                spec->size = Size::Char;
                return p + 2;
            }
            spec->size = Size::Short;
            return p + 1;
        case 'l':
            if (p[1] == 'l') {
                spec->size = Size::Long64;
                return p + 2;
            }
            spec->text = TextWidth::Wide;
            spec->size = Size::Long32;
            return p + 1;
        case 'w': spec->text = TextWidth::Wide; return p + 1;
        case 'L': spec->size = Size::LongDouble; return p + 1;
        default: return p;
        }
    }

    // Returns false for an unknown letter without taking a value. Unsigned values pass through
    // int64_t with their bits unchanged, and Integer turns them back.
    bool Convert(Char conversion, const Spec& spec) {
        switch (conversion) {
        case 'd':
        case 'i': Integer(spec, SignedArgument(spec.size), true, 10, false); return true;
        case 'u': Integer(spec, static_cast<int64_t>(UnsignedArgument(spec.size)), false, 10, false); return true;
        case 'o': Integer(spec, static_cast<int64_t>(UnsignedArgument(spec.size)), false, 8, false); return true;
        case 'x':
        case 'X':
            Integer(spec, static_cast<int64_t>(UnsignedArgument(spec.size)), false, 16, conversion == 'X');
            return true;
        case 'p': Pointer(spec); return true;
        case 'c':
        case 'C': Character(spec, IsWideText(conversion, spec)); return true;
        case 's':
        case 'S': Text(spec, IsWideText(conversion, spec)); return true;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': Floating(spec, static_cast<char>(conversion)); return true;
        case 'n':
            (void)va_arg(m_args, void*);  // writing through %n is refused, as the Windows runtime does
            return true;
        default: return false;
        }
    }

    // Lower case takes the output's own width, upper case the other one, unless h/l/w says.
    static bool IsWideText(Char conversion, const Spec& spec) {
        // In wide output %s compares true with true and is wide; in narrow output %S compares
        // false with false and is wide too.
        if (spec.text != TextWidth::Natural) return spec.text == TextWidth::Wide;
        bool lower = conversion == 's' || conversion == 'c';
        bool wideOutput = sizeof(Char) == sizeof(wchar_t);
        return lower == wideOutput;
    }

    // Variable arguments promote char and short to int, so they are read as int and then cut back:
    // "%hhd" of 300 prints 44. "%ld" reaches the default case and reads 32 bits.
    int64_t SignedArgument(Size size) {
        switch (size) {
        case Size::Char: return static_cast<signed char>(va_arg(m_args, int));
        case Size::Short: return static_cast<short>(va_arg(m_args, int));
        case Size::Long64: return va_arg(m_args, long long);
        case Size::Pointer: return va_arg(m_args, intptr_t);
        default: return va_arg(m_args, int);
        }
    }

    // The cut also drops sign extension, so "%hx" of -1 prints ffff.
    uint64_t UnsignedArgument(Size size) {
        switch (size) {
        case Size::Char: return static_cast<unsigned char>(va_arg(m_args, unsigned));
        case Size::Short: return static_cast<unsigned short>(va_arg(m_args, unsigned));
        case Size::Long64: return va_arg(m_args, unsigned long long);
        case Size::Pointer: return va_arg(m_args, uintptr_t);
        default: return va_arg(m_args, unsigned);
        }
    }

    void Integer(const Spec& spec, int64_t value, bool isSigned, unsigned base, bool upper) {
        bool negative = isSigned && value < 0;
        // Negating in unsigned arithmetic also gives the right magnitude for the lowest int64_t,
        // whose positive counterpart does not fit the signed type.
        uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        std::string digits;
        const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        for (uint64_t rest = magnitude; rest != 0; rest /= base) digits.insert(digits.begin(), set[rest % base]);
        // The digit loop leaves nothing for zero, so the default of one digit is what makes 0
        // print as "0".
        int precision = spec.precision < 0 ? 1 : spec.precision;
        if (digits.size() < static_cast<size_t>(precision)) digits.insert(0, precision - digits.size(), '0');
        // Runs after the precision padding, which may have supplied the leading zero already: both
        // "%#o" and "%#.3o" of 8 give "010".
        if (base == 8 && spec.alternate && (digits.empty() || digits[0] != '0')) digits.insert(digits.begin(), '0');
        std::string prefix;
        if (negative)
            prefix = "-";
        else if (isSigned && spec.plus)
            prefix = "+";
        else if (isSigned && spec.space)
            prefix = " ";
        if (base == 16 && spec.alternate && magnitude != 0) prefix += upper ? "0X" : "0x";
        // Left alignment or an explicit precision cancels the 0 flag. For -42, "%05d" gives
        // "-0042", while "%05.3d" gives " -042".
        bool zeroPad = spec.zero && !spec.left && spec.precision < 0;
        Emit(spec, prefix, digits, zeroPad);
    }

    // Prints the full width of a pointer from the highest four bits down, 16 digits for 8 bytes,
    // with leading zeros. The precision and the 0 and # flags have no effect.
    void Pointer(const Spec& spec) {
        auto value = reinterpret_cast<uintptr_t>(va_arg(m_args, void*));
        std::string digits;
        for (int shift = static_cast<int>(sizeof(uintptr_t) * 8) - 4; shift >= 0; shift -= 4)
            digits += "0123456789ABCDEF"[(value >> shift) & 15];
        Emit(spec, "", digits, false);
    }

    // prefix + zero padding + body, padded to the width with blanks on the chosen side.
    void Emit(const Spec& spec, const std::string& prefix, const std::string& body, bool zeroPad) {
        size_t length = prefix.size() + body.size();
        // Compared before subtracting, because the unsigned difference would wrap when the text is
        // longer than the width.
        size_t pad = static_cast<size_t>(spec.width) > length ? spec.width - length : 0;
        // Blanks go before the prefix but zeros after it: "%#06x" of 255 has four units, "0x" and
        // "ff", and becomes "0x00ff".
        if (!spec.left && !zeroPad) m_out.append(pad, ' ');
        Append(prefix);
        if (zeroPad) m_out.append(pad, '0');
        Append(body);
        if (spec.left) m_out.append(pad, ' ');
    }

    void Append(const std::string& ascii) {
        for (char c : ascii) m_out += static_cast<Char>(c);
    }

    // Called on both sides of the text with the same length, and acts on just the side that `left`
    // selects. The 0 flag applies to text as well: "%05s" of "ab" gives "000ab".
    void Pad(const Spec& spec, size_t length, bool before) {
        if (static_cast<size_t>(spec.width) > length && before != spec.left)
            m_out.append(spec.width - length, spec.zero && !spec.left ? '0' : ' ');
    }

    // The one-character strings are built with an explicit length, so a zero character is not
    // mistaken for the end. The precision is ignored.
    void Character(const Spec& spec, bool wide) {
        int value = va_arg(m_args, int);
        std::basic_string<Char> text;
        if (wide)
            text = FromWide(std::wstring(1, static_cast<wchar_t>(value)), -1);
        else
            text = FromNarrow(std::string(1, static_cast<char>(value)), -1);
        Pad(spec, text.size(), true);
        m_out += text;
        Pad(spec, text.size(), false);
    }

    // The width is measured on the converted text, in output units. A null pointer prints
    // "(null)", which a precision can shorten: "%.3s" gives "(nu".
    void Text(const Spec& spec, bool wide) {
        std::basic_string<Char> text;
        if (wide) {
            const wchar_t* value = va_arg(m_args, const wchar_t*);
            text = FromWide(value ? value : L"(null)", spec.precision);
        } else {
            const char* value = va_arg(m_args, const char*);
            text = FromNarrow(value ? value : "(null)", spec.precision);
        }
        Pad(spec, text.size(), true);
        m_out += text;
        Pad(spec, text.size(), false);
    }

    // Converts to the output's width; `limit` (>= 0) caps the units, never splitting a character.
    static std::basic_string<Char> FromWide(std::wstring_view text, int limit) {
        if constexpr (sizeof(Char) == sizeof(wchar_t)) {
            std::wstring copy(text);
            if (limit >= 0 && copy.size() > static_cast<size_t>(limit)) copy.resize(limit);
            return copy;
        } else {
            std::string out;
            bool invalid = false;
            // Encoding one character at a time lets the loop stop before one whose bytes would
            // pass the limit. With limit 4, a one-byte character and a three-byte one fit, and a
            // further three-byte one is left out.
            for (wchar_t c : text) {
                std::string one = EncodeUtf8(std::wstring_view(&c, 1), &invalid);
                if (limit >= 0 && out.size() + one.size() > static_cast<size_t>(limit)) break;
                out += one;
            }
            return out;
        }
    }

    static std::basic_string<Char> FromNarrow(std::string_view text, int limit) {
        if constexpr (sizeof(Char) == sizeof(wchar_t)) {
            bool invalid = false;
            std::wstring wide = DecodeUtf8(text, &invalid);
            // The limit applies after decoding and so counts wide units, not input bytes: a limit
            // of 2 keeps two characters even if each took two bytes.
            if (limit >= 0 && wide.size() > static_cast<size_t>(limit)) wide.resize(limit);
            return wide;
        } else {
            std::string copy(text);
            if (limit >= 0 && copy.size() > static_cast<size_t>(limit)) copy.resize(limit);
            return copy;
        }
    }

    // Floating conversions go through the C library, whose output for them matches.
    void Floating(const Spec& spec, char conversion) {
        // A long double is read at its full size to keep the list in step, then narrowed, so the
        // rebuilt format needs no 'L'.
        double value =
            spec.size == Size::LongDouble ? static_cast<double>(va_arg(m_args, long double)) : va_arg(m_args, double);
        std::string format = "%";
        if (spec.left) format += '-';
        if (spec.plus) format += '+';
        if (spec.space) format += ' ';
        if (spec.alternate) format += '#';
        if (spec.zero) format += '0';
        // The width is always passed as an argument; 0 simply sets no minimum.
        format += spec.precision < 0 ? "*" : "*.*";
        format += conversion;
        // Without a precision the C library's own default applies (6, or exact for %a).
        auto print = [&](char* buffer, size_t size) {
            return spec.precision < 0 ? std::snprintf(buffer, size, format.c_str(), spec.width, value)
                                      : std::snprintf(buffer, size, format.c_str(), spec.width, spec.precision, value);
        };
        // The first call only measures. The second needs one more unit for snprintf's terminator,
        // which the resize then drops. A failed measurement prints nothing.
        int length = print(nullptr, 0);
        if (length <= 0) return;
        std::string text(static_cast<size_t>(length) + 1, '\0');
        print(text.data(), text.size());
        text.resize(static_cast<size_t>(length));
        Append(text);
    }

    const Char* m_format;
    va_list m_args;
    std::basic_string<Char> m_out;
};

}  // namespace

// A null format yields an empty string without touching the arguments.
std::wstring FormatWindows(const wchar_t* format, va_list args) {
    if (format == nullptr) return {};
    return Engine<wchar_t>(format, args).Run();
}

std::string FormatWindows(const char* format, va_list args) {
    if (format == nullptr) return {};
    return Engine<char>(format, args).Run();
}

}  // namespace platform
