/*
 * Turns a bitmap file into a list of target points. The headers are checked before any size from
 * them is used, then the pixel rows are read whole and sampled on a 16-pixel grid. The result is
 * built in a local and moved out at the end, so a failed load leaves the caller's pattern as it
 * was.
 */
#include "ui/CountPattern.h"

#include "platform/PictureHeader.h"
#include "platform/Win32File.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

int32_t ReadInt32(const unsigned char* p) {
    // The top byte is widened to unsigned first, because shifting a set high bit into an int's
    // sign would overflow.
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

int LoadCountPattern(const std::wstring& path, CountPattern* pattern) {
    std::unique_ptr<FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
    if (!file) return 0;
    unsigned char headers[54];
    if (fread(headers, 1, sizeof headers, file.get()) != sizeof headers) return -1;
    platform::PictureHeader header;
    if (!platform::CheckPicture(headers, sizeof headers, "count pattern", &header) ||
        header.format != platform::PictureFormat::Bmp)
        return -1;
    const unsigned char* info = headers + 14;
    const int32_t width = ReadInt32(info + 4);
    const int32_t height = ReadInt32(info + 8);
    const int bits = info[14] | info[15] << 8;
    // The side limit also keeps each target within int16_t and the row sizes well inside an int.
    if (width <= 0 || height <= 0 || width > kMaxPatternSide || height > kMaxPatternSide || bits <= 0 || bits > 32)
        return -1;
    // Bitmap rows are padded to four bytes: 101 pixels of 24 bits take 303 bytes, stored as 304.
    const int stride = (width * bits / 8 + 3) & ~3;
    // The rows are read only when the file holds them all, so a header cannot make us allocate
    // what the file does not have.
    const size_t rowBytes = static_cast<size_t>(stride) * height;
    struct stat st;
    if (fstat(fileno(file.get()), &st) != 0 || static_cast<size_t>(st.st_size) < sizeof headers + rowBytes) return -1;
    std::vector<unsigned char> rows(rowBytes);
    if (fread(rows.data(), 1, rows.size(), file.get()) != rows.size()) return -1;

    CountPattern result;
    result.width = width;
    result.height = height;
    result.stride = stride;
    // Other depths still succeed, with the size filled in but no points.
    if (bits == 24) {
        for (int r = 0; r < height; r += 16)
            for (int c = 0; c < width; c += 16) {
                const unsigned char* px = rows.data() + static_cast<size_t>(r) * stride + 3 * c;
                if (px[0] == 255 || px[1] == 255 || px[2] == 255) continue;
                PatternPoint point;
                point.targetX = static_cast<int16_t>(c);
                // Rows are stored bottom first, so they are turned over here: with a height of
                // 160, row 0 gets 160 and row 144 gets 16.
                point.targetY = static_cast<int16_t>(height - r);
                result.points.push_back(point);
            }
        // Stable, so points of one row stay in left-to-right order.
        std::stable_sort(result.points.begin(), result.points.end(),
                         [](const PatternPoint& a, const PatternPoint& b) { return a.targetY < b.targetY; });
    }
    *pattern = std::move(result);
    return 1;
}
