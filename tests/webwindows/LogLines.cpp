/*
 * Reads a whole log file as bytes, joins them into UTF-16 units and wide characters, then cuts the
 * text into lines and strips each line's prefix.
 */
#include "LogLines.h"

#include <fstream>
#include <iterator>

std::vector<std::wstring> ReadLogTexts(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text;
    // After the byte-order mark; surrogate pairs joined.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (unit >= 0xDC00 && unit <= 0xDFFF && !text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which needs a wchar_t wider than
            // 16 bits.
            text.back() = static_cast<wchar_t>(0x10000 + ((text.back() - 0xD800) << 10) + (unit - 0xDC00));
        } else {
            text += static_cast<wchar_t>(unit);
        }
    }
    std::vector<std::wstring> lines;
    size_t start = 0;
    // Text after the last line end is not returned.
    for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
        const std::wstring line = text.substr(start, end - start);
        // "yyyy/mm/dd hh:mm:ss:mmmm TTTTTTTT text": the text after the third blank.
        size_t at = line.find(L' ');
        for (int blank = 1; blank < 3 && at != std::wstring::npos; ++blank) at = line.find(L' ', at + 1);
        // A line with fewer than three blanks is kept whole.
        lines.push_back(at == std::wstring::npos ? line : line.substr(at + 1));
    }
    return lines;
}
