/*
 * Steps through a GIF block by block without decompressing pixels, reporting each image descriptor
 * to a callback. A small cursor does the bounds checks, and the walk dispatches on each block's
 * first byte. The delay from a control extension is held until the next image takes it. The result
 * tells how the walk ended, and images already reported stay reported even when it ends in damage.
 */
#include "platform/GifWalk.h"

#include <cstring>

namespace platform {

namespace {

class GifReader {
public:
    GifReader(const unsigned char* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    // m_at never exceeds m_size, since skip is the only thing that moves it, so the subtraction
    // cannot wrap. byte and word do no check of their own and rely on a has call first.
    bool has(size_t n) const { return m_size - m_at >= n; }
    unsigned char byte(size_t offset) const { return m_bytes[m_at + offset]; }
    int word(size_t offset) const { return byte(offset) | byte(offset + 1) << 8; }
    bool skip(size_t n) {
        if (!has(n)) return false;
        m_at += n;
        return true;
    }
    // A colour table follows when bit 7 of `flags` is set.
    bool skipColourTable(unsigned char flags) { return !(flags & 0x80) || skip(3u << ((flags & 7) + 1)); }
    // Data sub-blocks up to and including the zero-length terminator.
    bool skipSubBlocks() {
        while (has(1)) {
            size_t length = byte(0);
            if (!skip(1 + length)) return false;
            if (length == 0) return true;
        }
        return false;
    }
    bool atEnd() const { return m_at == m_size; }

private:
    const unsigned char* m_bytes;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

GifEnd WalkGif(const unsigned char* bytes, size_t size, int* screenWidth, int* screenHeight,
               const std::function<bool(const GifImage&)>& image) {
    GifReader gif(bytes, size);
    if (!gif.has(13) || (memcmp(bytes, "GIF87a", 6) != 0 && memcmp(bytes, "GIF89a", 6) != 0)) return GifEnd::Damaged;
    *screenWidth = gif.word(6);
    *screenHeight = gif.word(8);
    unsigned char screenFlags = gif.byte(10);
    if (!gif.skip(13) || !gif.skipColourTable(screenFlags)) return GifEnd::Damaged;
    unsigned pending = 0;
    while (gif.has(1)) {
        switch (gif.byte(0)) {
        case 0x3B:  // trailer
            return GifEnd::Trailer;
        case 0x21: {  // extension: label, then sub-blocks
            if (!gif.has(2)) return GifEnd::Damaged;
            bool control = gif.byte(1) == 0xF9;
            gif.skip(2);
            // Offset 0 is the sub-block's length and offset 1 its flags, so the delay starts at 2.
            // Nothing is consumed here, which lets skipSubBlocks start at the length byte.
            if (control && gif.has(4) && gif.byte(0) == 4) pending = gif.word(2);
            if (!gif.skipSubBlocks()) return GifEnd::Damaged;
            break;
        }
        case 0x2C: {  // image: descriptor, local colour table, code size, data
            if (!gif.has(10)) return GifEnd::Damaged;
            GifImage found{pending, gif.word(1), gif.word(3), gif.word(5), gif.word(7)};
            unsigned char imageFlags = gif.byte(9);
            // Cleared so that a later image without its own control extension reports a delay of
            // 0.
            pending = 0;
            if (!image(found)) return GifEnd::Stopped;
            if (!gif.skip(10) || !gif.skipColourTable(imageFlags) || !gif.skip(1) || !gif.skipSubBlocks())
                return GifEnd::Damaged;
            break;
        }
        default: return GifEnd::Stray;
        }
    }
    return GifEnd::Cut;
}

}  // namespace platform
