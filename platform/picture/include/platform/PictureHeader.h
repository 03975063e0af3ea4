#pragma once
// The size a picture declares in its header, read before anything is decoded: a picture that
// would take gigabytes once decoded is refused for the price of its first bytes. Every picture
// loader checks here first and hands the decoder only the format it checked.

#include <cstddef>

namespace platform {

// Bounds for every picture: each side, the pixels of one image, the images of a GIF and the
// pixels of all its images together.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr long long kMaxPicturePixels = 16ll << 20;
inline constexpr int kMaxPictureFrames = 256;
inline constexpr long long kMaxPictureFramePixels = 64ll << 20;

inline constexpr char kPictureLogDomain[] = "KQPicture";

enum class PictureFormat { Unknown, Png, Jpeg, Bmp, Gif };

struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;
    int width = 0;  // a GIF's logical screen
    int height = 0;
    int frames = 0;             // images; 1 but for a GIF
    long long framePixels = 0;  // pixels of all images together
    int largestFrameSide = 0;   // a GIF image's farthest edge from the screen's corner
};

// The header of a PNG, JPEG, BMP or GIF (for a GIF every image descriptor too). False for any
// other format, and for bytes that end before the size is declared.
bool ReadPictureHeader(const unsigned char* bytes, size_t size, PictureHeader* header);

// Within every bound.
bool PictureFits(const PictureHeader& header);

// Reads and checks; a picture that is no known format or is too large is refused with one log
// line naming `source` (the loader or the file), a glib message of the domain kPictureLogDomain.
bool CheckPicture(const unsigned char* bytes, size_t size, const char* source, PictureHeader* header);

// gdk-pixbuf's name of the format's loader: "png", "jpeg", "bmp" or "gif".
const char* PictureFormatName(PictureFormat format);

}  // namespace platform
