#include "XmlEncoding.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <string_view>

namespace {

struct Detected {
    std::string encoding;  // empty: UTF-8
    size_t skip = 0;       // bytes of the byte-order mark
};

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The value of the declaration's encoding pseudo-attribute; empty when there is none.
std::string DeclaredEncoding(const std::string& text) {
    if (text.compare(0, 5, "<?xml") != 0) return {};
    const size_t end = text.find("?>");
    const size_t name = text.find("encoding");
    if (end == std::string::npos || name == std::string::npos || name > end) return {};
    size_t at = name + 8;
    while (at < end && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= end || text[at] != '=') return {};
    ++at;
    while (at < end && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= end || (text[at] != '"' && text[at] != '\'')) return {};
    const size_t close = text.find(text[at], at + 1);
    return close == std::string::npos || close > end ? std::string() : text.substr(at + 1, close - at - 1);
}

Detected Detect(const std::string& text) {
    using namespace std::string_view_literals;
    if (StartsWith(text, "\xEF\xBB\xBF"sv)) return {"", 3};
    if (StartsWith(text, "\xFF\xFE\0\0"sv)) return {"UTF-32LE", 4};
    if (StartsWith(text, "\0\0\xFE\xFF"sv)) return {"UTF-32BE", 4};
    if (StartsWith(text, "\xFF\xFE"sv)) return {"UTF-16LE", 2};
    if (StartsWith(text, "\xFE\xFF"sv)) return {"UTF-16BE", 2};
    // Without a mark, a UTF-16 declaration shows in its first two characters.
    if (StartsWith(text, "<\0?\0"sv)) return {"UTF-16LE", 0};
    if (StartsWith(text, "\0<\0?"sv)) return {"UTF-16BE", 0};
    std::string declared = DeclaredEncoding(text);
    for (char& c : declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (declared == "UTF-8" || declared == "UTF8") declared.clear();
    // Files declared "gb2312" are written with its Windows code page, the larger GBK.
    if (declared == "GB2312") declared = "GBK";
    return {declared, 0};
}

// Every byte from `from` on through the converter; false at the first byte it cannot take.
bool Convert(iconv_t converter, const std::string& in, size_t from, std::string* out) {
    char* source = const_cast<char*>(in.data()) + from;
    size_t left = in.size() - from;
    char buffer[4096];
    bool input = true;  // then once more without input, for what the converter still holds
    for (;;) {
        char* target = buffer;
        size_t room = sizeof buffer;
        const size_t result = input ? iconv(converter, &source, &left, &target, &room)
                                    : iconv(converter, nullptr, nullptr, &target, &room);
        out->append(buffer, static_cast<size_t>(target - buffer));
        if (result == static_cast<size_t>(-1)) {
            if (errno != E2BIG) return false;
            continue;
        }
        if (!input) return true;
        input = false;
    }
}

}  // namespace

bool XmlTextToUtf8(std::string* text, std::string* why) {
    const Detected detected = Detect(*text);
    if (detected.encoding.empty()) {
        text->erase(0, detected.skip);
        return true;
    }
    const iconv_t converter = iconv_open("UTF-8", detected.encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        *why = "encoding " + detected.encoding + " unknown";
        return false;
    }
    std::string converted;
    const bool done = Convert(converter, *text, detected.skip, &converted);
    const int error = errno;
    iconv_close(converter);
    if (!done) {
        *why = "not valid " + detected.encoding + (error == EINVAL ? " (cut short)" : "");
        return false;
    }
    text->swap(converted);
    return true;
}
