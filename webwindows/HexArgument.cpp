/*
 * Turns hex arguments back into bytes and reads the digest from a descriptor when the argument is
 * the marker for standard input, decoding both the same way.
 */
#include "HexArgument.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Lower-cases `text` in place, since DigitValue knows no capitals, and checks it all before
// appending to `out`. Blanks are skipped and an unpaired last digit is dropped: "4A 4b 5" gives
// "JK".
int HexDecodeArgument(std::string& text, std::string& out) {
    if (text.empty()) return 0;
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (char c : text) {
        if (c != ' ' && DigitValue(c) < 0) return 0;
    }
    bool high = true;
    int pending = 0;
    for (char c : text) {
        if (c == ' ') continue;
        if (high) {
            pending = DigitValue(c) * 16;
        } else {
            out += static_cast<char>(pending + DigitValue(c));
        }
        high = !high;
    }
    return 1;
}

std::string DecodedArgument(std::string text) {
    std::string bytes;
    HexDecodeArgument(text, bytes);
    return bytes;
}

std::string ReadDigestLine(int fd) {
    std::string line;
    char c = 0;
    while (line.size() < kMaxDigestLine) {
        // Single-byte reads take nothing beyond the newline.
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Pointing `fd` at /dev/null makes later reads find end of file and keeps its number from
    // being reused by another open.
    const int empty = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (empty >= 0) {
        dup2(empty, fd);
        close(empty);
    } else {
        close(fd);
    }
    return line;
}

std::string DecodedDigest(const std::string& argument, const DigestLineSource& source) {
    return DecodedArgument(argument == kDigestOnStandardInput ? source() : argument);
}
