/*
 * Reads a whole picture file or stream into memory in chunks of 64 KiB and refuses an empty one or
 * one above 256 MiB. The output is cleared first but may hold data after a refusal, so the result
 * must be checked.
 */
#include "PictureBytes.h"

#include <fstream>
#include <string>

#include "platform/Win32Path.h"

namespace platform::gdi {

namespace {

constexpr size_t kMaxPictureBytes = 256u << 20;

}  // namespace

bool ReadPictureFile(LPCWSTR path, std::vector<unsigned char>* bytes) {
    bytes->clear();
    if (!path || !*path) return false;
    std::ifstream in(platform::ResolvePath(std::wstring_view(path)), std::ios::binary);
    char chunk[65536];
    // The last, short chunk makes read fail, so gcount decides: 70000 bytes arrive as 65536 and
    // then 4464.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes->insert(bytes->end(), chunk, chunk + in.gcount());
        if (bytes->size() > kMaxPictureBytes) break;
    }
    return !bytes->empty() && bytes->size() <= kMaxPictureBytes;
}

bool ReadPictureStream(IStream* stream, std::vector<unsigned char>* bytes) {
    bytes->clear();
    if (!stream) return false;
    unsigned char chunk[65536];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0) {
        bytes->insert(bytes->end(), chunk, chunk + read);
        if (bytes->size() > kMaxPictureBytes) break;
    }
    return !bytes->empty() && bytes->size() <= kMaxPictureBytes;
}

}  // namespace platform::gdi
