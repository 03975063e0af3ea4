/*
 * Builds the oversized pictures in memory, byte by byte, and provides the two gauges the loader
 * tests judge them with. The GIF and BMP are a header with a token of pixel data, while the PNG
 * holds all its rows, deflated by zlib. Memory is read from the process's own status under /proc,
 * so the meter depends on Linux. Refusals are caught by a GLib log handler that stays installed as
 * long as its object lives.
 */
#include "PictureBombs.h"

#include "platform/PictureHeader.h"

#include <glib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace picturetest {

namespace {

// Appends the value byte by byte, highest first for PNG and lowest first for BMP: 70 becomes 00 00
// 00 46 or 46 00 00 00.
void Put32(std::vector<unsigned char>* out, uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

// The length counts the data alone, but the checksum covers type and data. That is why the start
// is noted after the length has been written.
void PngChunk(std::vector<unsigned char>* png, const char* type, const std::vector<unsigned char>& data) {
    Put32(png, static_cast<uint32_t>(data.size()), true);
    const size_t start = png->size();
    png->insert(png->end(), type, type + 4);
    png->insert(png->end(), data.begin(), data.end());
    Put32(png, static_cast<uint32_t>(crc32(0, png->data() + start, static_cast<uInt>(png->size() - start))), true);
}

// Finds the line that begins with the field, colon included, and reads the number after it; stoll
// skips the blanks before it and stops at the unit. Gives -1 if no line matches.
long long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
    return -1;
}

}  // namespace

std::vector<unsigned char> GifBomb() {
    // Sizes are stored low byte first: 0x30, 0x75 is 0x7530, or 30000.
    std::vector<unsigned char> gif = {'G',  'I',  'F',  '8',  '9',  'a',  0x30, 0x75, 0x30, 0x75, 0x80, 0, 0,  // screen
                                      0,    0,    0,    0xFF, 0xFF, 0xFF,                       // colours
                                      0x21, 0xF9, 4,    0,    0,    0,    0,    0,              // control
                                      0x2C, 0,    0,    0,    0,    1,    0,    1,    0,    0,  // 1 x 1 image
                                      2,    2,    0x44, 0x01, 0};
    // A comment of 19 bytes brings it to the 66 bytes of the report.
    gif.insert(gif.end(), {0x21, 0xFE, 19});
    gif.insert(gif.end(), 19, 'x');
    // The zero ends the comment's blocks and 0x3B ends the file: 42 + 3 + 19 + 2 = 66 bytes.
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}

std::vector<unsigned char> PngBomb() {
    const uint32_t side = 16384;
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    Put32(&header, side, true);
    Put32(&header, side, true);
    header.insert(header.end(), {1, 0, 0, 0, 0});  // one-bit grey
    PngChunk(&png, "IHDR", header);
    // Each PNG row starts with a filter byte, here 0 for none, and packs eight pixels in a byte: 1
    // + 16384 / 8 = 2049 bytes.
    const std::vector<unsigned char> row(1 + side / 8, 0);
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<unsigned char> compressed;
    unsigned char out[65536];
    // Runs once more than there are rows; the last pass brings no input and uses Z_FINISH to write
    // out what deflate still holds.
    for (uint32_t y = 0; y <= side; ++y) {
        z.next_in = const_cast<unsigned char*>(row.data());
        z.avail_in = y < side ? static_cast<uInt>(row.size()) : 0;
        int flush = y < side ? Z_NO_FLUSH : Z_FINISH;
        // A completely filled buffer means more output may be pending, so deflate is called again
        // until it leaves room.
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            deflate(&z, flush);
            compressed.insert(compressed.end(), out, out + (sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    PngChunk(&png, "IDAT", compressed);
    PngChunk(&png, "IEND", {});
    return png;
}

std::vector<unsigned char> BmpBomb() {
    std::vector<unsigned char> bmp = {'B', 'M'};
    Put32(&bmp, 54 + 16, false);  // file size
    Put32(&bmp, 0, false);
    Put32(&bmp, 54, false);  // pixel offset
    Put32(&bmp, 40, false);  // info header size
    Put32(&bmp, 30000, false);
    Put32(&bmp, 30000, false);
    bmp.insert(bmp.end(), {1, 0, 24, 0});
    Put32(&bmp, 0, false);                // no compression
    // 30000 pixels of 3 bytes make rows of 90000, a multiple of four that needs no padding. The
    // product, 2,700,000,000, fits 32 bits only unsigned, hence the suffixes.
    Put32(&bmp, 30000u * 90000u, false);  // image bytes
    for (int i = 0; i < 4; ++i) Put32(&bmp, 0, false);
    bmp.resize(bmp.size() + 16, 0x7F);
    return bmp;
}

std::vector<Bomb> AllBombs() { return {{"bomb.gif", GifBomb()}, {"bomb.png", PngBomb()}, {"bomb.bmp", BmpBomb()}}; }

// The order matters: the peak is reset, then the starting size read, then the work run. If the
// reset file cannot be opened, an earlier peak remains and the growth may read too high. The
// status counts in kilobytes, so the difference is multiplied by 1024.
long long PeakGrowth(const std::function<void()>& work) {
    // Writing 5 resets the peak to the present resident size.
    std::FILE* reset = std::fopen("/proc/self/clear_refs", "w");
    if (reset) {
        std::fputs("5", reset);
        std::fclose(reset);
    }
    const long long before = StatusKilobytes("VmRSS:");
    work();
    return (StatusKilobytes("VmHWM:") - before) * 1024;
}

// The handler is given the address of m_lines, so the object must stay where it was built until
// the destructor removes the handler.
RefusalLines::RefusalLines() {
    m_handler = g_log_set_handler(
        platform::kPictureLogDomain, G_LOG_LEVEL_MASK,
        [](const gchar*, GLogLevelFlags, const gchar* line, gpointer lines) {
            static_cast<std::vector<std::string>*>(lines)->push_back(line);
        },
        &m_lines);
}

RefusalLines::~RefusalLines() { g_log_remove_handler(platform::kPictureLogDomain, m_handler); }

}  // namespace picturetest
