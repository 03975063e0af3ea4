#include "platform/PictureHeader.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/GifWalk.h"

namespace platform {

namespace {

uint32_t BigEndian32(const unsigned char* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
int BigEndian16(const unsigned char* p) { return p[0] << 8 | p[1]; }
int32_t LittleEndian32(const unsigned char* p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
int LittleEndian16(const unsigned char* p) { return p[0] | p[1] << 8; }

// Sizes past what an int holds are kept as the largest int, which no bound lets through.
int Clamp(long long value) { return static_cast<int>(std::min<long long>(value, INT32_MAX)); }

bool ReadPng(const unsigned char* bytes, size_t size, PictureHeader* header) {
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 24 || memcmp(bytes, signature, sizeof signature) != 0 || memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    header->width = Clamp(BigEndian32(bytes + 16));
    header->height = Clamp(BigEndian32(bytes + 20));
    return true;
}

// The first start-of-frame segment (SOF0 to SOF15 but DHT, JPG and DAC) gives the size.
bool ReadJpeg(const unsigned char* bytes, size_t size, PictureHeader* header) {
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    size_t at = 2;
    while (at + 1 < size) {
        if (bytes[at] != 0xFF) return false;
        unsigned char marker = bytes[at + 1];
        at += 2;
        if (marker == 0xFF) {  // fill byte
            --at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (marker == 0xD9 || at + 2 > size) return false;
        size_t length = static_cast<size_t>(BigEndian16(bytes + at));
        bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (length < 7 || at + 7 > size) return false;
            header->height = BigEndian16(bytes + at + 3);
            header->width = BigEndian16(bytes + at + 5);
            return true;
        }
        if (length < 2) return false;
        at += length;
    }
    return false;
}

// BITMAPCOREHEADER (16-bit sides) or any of the longer info headers (32-bit sides; a negative
// height is a top-down picture).
bool ReadBmp(const unsigned char* bytes, size_t size, PictureHeader* header) {
    if (size < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    int32_t infoSize = LittleEndian32(bytes + 14);
    if (infoSize == 12) {
        header->width = LittleEndian16(bytes + 18);
        header->height = LittleEndian16(bytes + 20);
        return true;
    }
    if (infoSize < 16) return false;
    int32_t width = LittleEndian32(bytes + 18);
    int32_t height = LittleEndian32(bytes + 22);
    header->width = width;
    header->height = Clamp(std::llabs(static_cast<long long>(height)));
    return true;
}

bool ReadGif(const unsigned char* bytes, size_t size, PictureHeader* header) {
    if (size < 13 || (memcmp(bytes, "GIF87a", 6) != 0 && memcmp(bytes, "GIF89a", 6) != 0)) return false;
    // A block cut by the end of the bytes ends the walk and the decoder alike, so the images before
    // it are what is checked. A stray byte ends the walk but not the decoder, which skips it and
    // reads images never checked here: such a file is not read.
    GifEnd end = WalkGif(bytes, size, &header->width, &header->height, [header](const GifImage& image) {
        ++header->frames;
        header->framePixels += static_cast<long long>(image.width) * image.height;
        header->largestFrameSide =
            std::max({header->largestFrameSide, image.left + image.width, image.top + image.height});
        // Past the bounds there is nothing more to learn.
        return header->frames <= kMaxPictureFrames && header->framePixels <= kMaxPictureFramePixels;
    });
    return end != GifEnd::Stray;
}

}  // namespace

bool ReadPictureHeader(const unsigned char* bytes, size_t size, PictureHeader* header) {
    *header = PictureHeader{};
    if (!bytes) return false;
    struct Reader {
        PictureFormat format;
        bool (*read)(const unsigned char*, size_t, PictureHeader*);
    };
    static const Reader readers[] = {{PictureFormat::Png, ReadPng},
                                     {PictureFormat::Jpeg, ReadJpeg},
                                     {PictureFormat::Bmp, ReadBmp},
                                     {PictureFormat::Gif, ReadGif}};
    for (const Reader& reader : readers) {
        PictureHeader read;
        read.frames = reader.format == PictureFormat::Gif ? 0 : 1;
        if (reader.read(bytes, size, &read)) {
            read.format = reader.format;
            *header = read;
            return true;
        }
    }
    return false;
}

bool PictureFits(const PictureHeader& header) {
    auto sideFits = [](int side) { return side > 0 && side <= kMaxPictureSide; };
    return header.format != PictureFormat::Unknown && sideFits(header.width) && sideFits(header.height) &&
           static_cast<long long>(header.width) * header.height <= kMaxPicturePixels &&
           header.frames <= kMaxPictureFrames && header.framePixels <= kMaxPictureFramePixels &&
           header.largestFrameSide <= kMaxPictureSide;
}

bool CheckPicture(const unsigned char* bytes, size_t size, const char* source, PictureHeader* header) {
    if (!ReadPictureHeader(bytes, size, header)) {
        g_log(kPictureLogDomain, G_LOG_LEVEL_MESSAGE,
              "picture refused (%s): not a PNG, JPEG, BMP or GIF of a readable size", source);
        return false;
    }
    if (!PictureFits(*header)) {
        g_log(kPictureLogDomain, G_LOG_LEVEL_MESSAGE, "picture refused (%s): %s of %dx%d, %d images, larger than %dx%d",
              source, PictureFormatName(header->format), header->width, header->height, header->frames, kMaxPictureSide,
              kMaxPictureSide);
        return false;
    }
    return true;
}

const char* PictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png: return "png";
    case PictureFormat::Jpeg: return "jpeg";
    case PictureFormat::Bmp: return "bmp";
    case PictureFormat::Gif: return "gif";
    case PictureFormat::Unknown: break;
    }
    return "";
}

}  // namespace platform
