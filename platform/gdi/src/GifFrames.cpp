#include "GifFrames.h"

#include <cstring>

namespace platform::gdi {

namespace {

// Walks the bytes, every step checked against the end.
class GifReader {
public:
    GifReader(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool has(size_t n) const { return size_ - at_ >= n; }
    unsigned char byte(size_t offset) const { return bytes_[at_ + offset]; }
    bool skip(size_t n)
    {
        if (!has(n)) return false;
        at_ += n;
        return true;
    }
    // A colour table follows when bit 7 of `flags` is set.
    bool skipColourTable(unsigned char flags) { return !(flags & 0x80) || skip(3u << ((flags & 7) + 1)); }
    // Data sub-blocks up to and including the zero-length terminator.
    bool skipSubBlocks()
    {
        while (has(1)) {
            size_t length = byte(0);
            if (!skip(1 + length)) return false;
            if (length == 0) return true;
        }
        return false;
    }
    bool atEnd() const { return at_ == size_; }

private:
    const unsigned char* bytes_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace

bool GifFrameDelays(const unsigned char* bytes, size_t size, std::vector<UINT>* delays)
{
    delays->clear();
    GifReader gif(bytes, size);
    if (!gif.has(13) || (memcmp(bytes, "GIF87a", 6) != 0 && memcmp(bytes, "GIF89a", 6) != 0)) return false;
    unsigned char screenFlags = gif.byte(10);
    if (!gif.skip(13) || !gif.skipColourTable(screenFlags)) return false;
    UINT pending = 0;
    while (gif.has(1)) {
        switch (gif.byte(0)) {
        case 0x3B:  // trailer
            return !delays->empty();
        case 0x21: {  // extension: label, then sub-blocks
            if (!gif.has(2)) return false;
            bool control = gif.byte(1) == 0xF9;
            gif.skip(2);
            if (control && gif.has(4) && gif.byte(0) == 4) pending = gif.byte(2) | (gif.byte(3) << 8);
            if (!gif.skipSubBlocks()) return false;
            break;
        }
        case 0x2C: {  // image: descriptor, local colour table, code size, data
            if (!gif.has(10)) return false;
            unsigned char imageFlags = gif.byte(9);
            if (!gif.skip(10) || !gif.skipColourTable(imageFlags) || !gif.skip(1) || !gif.skipSubBlocks()) return false;
            delays->push_back(pending);
            pending = 0;
            break;
        }
        default:
            return false;
        }
    }
    // A file cut after its last whole image still shows every image.
    return gif.atEnd() && !delays->empty();
}

}  // namespace platform::gdi
