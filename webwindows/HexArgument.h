#pragma once
// The web windows' command-line arguments: each is the hex text of a byte string, as the hall
// writes it ("4A4B 4C"), and the password digest may come on standard input in its place.

#include <functional>
#include <string>

// Lower-cases `text` in place and appends the bytes it spells to `out`. Blanks are skipped
// wherever they stand, a last digit without its partner is dropped. 0, with nothing appended,
// for an empty text or one holding anything but 0-9, a-f and blanks; otherwise 1.
int HexDecodeArgument(std::string& text, std::string& out);

// The bytes `text` spells, or empty when it does not decode.
std::string DecodedArgument(std::string text);

// The argument that stands for "the digest comes on standard input".
inline constexpr const char* kDigestOnStandardInput = "-";
inline constexpr size_t kMaxDigestLine = 256;

// Reads one line (without its end) of at most kMaxDigestLine characters from the descriptor,
// then puts /dev/null in its place, so nothing started later inherits the pipe.
std::string ReadDigestLine(int fd);

// Where a digest argument of "-" is read from: ReadDigestLine on standard input in the programs.
using DigestLineSource = std::function<std::string()>;

// The digest argument's bytes: the argument's own hex text, or for "-" the line `source` gives.
std::string DecodedDigest(const std::string& argument, const DigestLineSource& source);
