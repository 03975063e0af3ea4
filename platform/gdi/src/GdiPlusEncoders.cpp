// The picture encoders: the formats gdk-pixbuf writes that GDI+ names.

#include <cstring>
#include <cwchar>
#include <string>

#include "GdiPlusPicture.h"
#include "Pixbuf.h"
#include "platform/Win32Path.h"

namespace Gdiplus {

namespace {

// One row per writable format. The texts are what GetImageEncoders reports; pixbufType is the type
// name gdk_pixbuf_save expects, and keepsAlpha is passed on when the frame is turned into a
// pixbuf.
struct Encoder {
    CLSID clsid;
    const GUID* format;
    const WCHAR* codecName;
    const WCHAR* description;
    const WCHAR* extensions;
    const WCHAR* mimeType;
    const char* pixbufType;
    bool keepsAlpha;
};

// Row order is the order callers see in the encoder list. GIF has no row, so a GIF can be loaded
// but has to be saved as one of these formats.
const Encoder kEncoders[] = {
    {{0x7c2e5a01, 0x41d3, 0x4e8a, {0x9b, 0x33, 0x60, 0x1f, 0x2a, 0x44, 0x00, 0x01}},
     &ImageFormatBMP,
     L"Built-in BMP Codec",
     L"BMP",
     L"*.BMP;*.DIB;*.RLE",
     L"image/bmp",
     "bmp",
     false},
    {{0x7c2e5a01, 0x41d3, 0x4e8a, {0x9b, 0x33, 0x60, 0x1f, 0x2a, 0x44, 0x00, 0x02}},
     &ImageFormatJPEG,
     L"Built-in JPEG Codec",
     L"JPEG",
     L"*.JPG;*.JPEG;*.JPE;*.JFIF",
     L"image/jpeg",
     "jpeg",
     false},
    {{0x7c2e5a01, 0x41d3, 0x4e8a, {0x9b, 0x33, 0x60, 0x1f, 0x2a, 0x44, 0x00, 0x03}},
     &ImageFormatPNG,
     L"Built-in PNG Codec",
     L"PNG",
     L"*.PNG",
     L"image/png",
     "png",
     true},
};
constexpr UINT kEncoderCount = sizeof kEncoders / sizeof kEncoders[0];

// Includes the terminating zero: "PNG" takes four characters, or 16 bytes where WCHAR is four
// bytes wide.
UINT textBytes(const WCHAR* text) { return static_cast<UINT>((wcslen(text) + 1) * sizeof(WCHAR)); }

// Must add up exactly the texts that GetImageEncoders places; a text added there but not here
// would be written past the size the caller was told.
UINT encodersSize() {
    UINT size = kEncoderCount * sizeof(ImageCodecInfo);
    for (const Encoder& e : kEncoders) {
        size += textBytes(e.codecName) + textBytes(e.description) + textBytes(e.extensions) + textBytes(e.mimeType);
    }
    return size;
}

// Copies a text into the space after the array and moves the write position on.
const WCHAR* place(const WCHAR* text, unsigned char** at) {
    UINT n = textBytes(text);
    memcpy(*at, text, n);
    const WCHAR* placed = reinterpret_cast<const WCHAR*>(*at);
    *at += n;
    return placed;
}

}  // namespace

// The first of two calls: the caller allocates size bytes and passes both numbers to
// GetImageEncoders.
Status GetImageEncodersSize(UINT* count, UINT* size) {
    if (!count || !size) return InvalidParameter;
    *count = kEncoderCount;
    *size = encodersSize();
    return Ok;
}

Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
    // The count must match exactly, while the block may be larger than needed.
    if (!encoders || count != kEncoderCount || size < encodersSize()) return InvalidParameter;
    // The block holds the whole array first and then the texts, packed one after another. The
    // pointers in the entries lead into this same block, so they last as long as the caller keeps
    // it, and freeing it frees everything.
    auto* texts = reinterpret_cast<unsigned char*>(encoders + kEncoderCount);
    for (UINT i = 0; i < kEncoderCount; ++i) {
        const Encoder& e = kEncoders[i];
        ImageCodecInfo& info = encoders[i];
        info = ImageCodecInfo{};
        info.Clsid = e.clsid;
        info.FormatID = *e.format;
        info.CodecName = place(e.codecName, &texts);
        info.FormatDescription = place(e.description, &texts);
        info.FilenameExtension = place(e.extensions, &texts);
        info.MimeType = place(e.mimeType, &texts);
        info.Flags =
            ImageCodecFlagsEncoder | ImageCodecFlagsDecoder | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
        info.Version = 1;
    }
    return Ok;
}

// Writes the active frame only, so saving an animation gives a still picture of the frame last
// selected.
Status SaveFrame(const ImageData& picture, LPCWSTR path, const CLSID& encoder) {
    if (!path || !*path) return InvalidParameter;
    for (const Encoder& e : kEncoders) {
        if (e.clsid != encoder) continue;
        // The pixbuf is ours and is released whether or not the save succeeds.
        GdkPixbuf* pixbuf = platform::gdi::PixbufFromSurface(picture.frame, e.keepsAlpha);
        if (!pixbuf) return OutOfMemory;
        std::string file = platform::ResolvePath(std::wstring_view(path));
        // No options are passed, so the writer's defaults apply. No error object is requested
        // either, so every failed save is reported as Win32Error.
        bool saved = gdk_pixbuf_save(pixbuf, file.c_str(), e.pixbufType, nullptr, nullptr);
        g_object_unref(pixbuf);
        return saved ? Ok : Win32Error;
    }
    return InvalidParameter;  // no encoder of that id
}

}  // namespace Gdiplus
