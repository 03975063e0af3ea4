/*
 * Computes MD5 digests through OpenSSL and writes them as hexadecimal text. The upper-case forms
 * build on the lower-case one, and the functions return 1 on success and 0 on failure.
 */
#include "common/Utilities.h"

#include <openssl/evp.h>

#include <climits>
#include <cstdio>

namespace {

constexpr int kDigestBytes = 16;

bool Md5Digest(const void* data, int length, unsigned char* digest) {
    // A null pointer is accepted with length 0 and counts as empty input.
    if (length < 0 || (data == nullptr && length > 0)) {
        return false;
    }
    unsigned int size = 0;
    return EVP_Digest(data, static_cast<size_t>(length), digest, &size, EVP_md5(), nullptr) == 1 &&
           size == kDigestBytes;
}

}  // namespace

// The caller's buffer needs 33 characters: 32 digits and the terminator.
int Md5HexLower(const void* data, int length, char* out) {
    unsigned char digest[kDigestBytes];
    if (out == nullptr || !Md5Digest(data, length, digest)) {
        return 0;
    }
    for (int i = 0; i < kDigestBytes; ++i) {
        // Size 3 covers two digits and a zero; the next pair overwrites that zero, and the last
        // one ends the text.
        std::snprintf(out + i * 2, 3, "%02x", digest[i]);
    }
    return 1;
}

int Md5HexUpper(const char* data, int length, wchar_t* out) {
    char lower[kDigestBytes * 2 + 1];
    if (out == nullptr || Md5HexLower(data, length, lower) == 0) {
        return 0;
    }
    for (int i = 0; i < kDigestBytes * 2; ++i) {
        const char c = lower[i];
        out[i] = static_cast<wchar_t>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    }
    out[kDigestBytes * 2] = 0;
    return 1;
}

int Md5HexUpperNarrow(const std::string& input, std::string* out) {
    wchar_t upper[kDigestBytes * 2 + 1];
    // Cleared before the input is read, so out must not be the input string itself.
    out->clear();
    if (input.size() > static_cast<size_t>(INT_MAX) ||
        Md5HexUpper(input.data(), static_cast<int>(input.size()), upper) == 0) {
        return 0;
    }
    out->assign(upper, upper + kDigestBytes * 2);
    return 1;
}
