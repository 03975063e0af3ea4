// Picture bytes through every loader a downloaded or packed picture can reach: the first byte picks
// the loader (the GDI image, the GDI+ bitmap from a file, the 2D library's decoder), the rest is
// the picture. A picture whose header declares more than the loaders' bounds must be refused
// before it is decoded.
#include "platform/Win32GdiPlus.h"
#include "platform/Win32Image.h"

#include "Kite2DTexture.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path& Scratch() {
    static const std::filesystem::path file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "picture-fuzz-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data())) / "picture";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const uint8_t* bytes = data + 1;
    size_t length = size - 1;
    switch (data[0] % 3) {
    case 0: {
        CImage image;
        if (SUCCEEDED(image.Load(bytes, length))) {
            volatile int w = image.GetWidth();
            (void)w;
        }
        break;
    }
    case 1: {
        std::ofstream(Scratch(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes), length);
        Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromFile(Scratch().wstring().c_str());
        if (bitmap) {
            bitmap->GetWidth();
            delete bitmap;
        }
        break;
    }
    default: {
        cairo_surface_t* surface =
            kite2d::DecodePicture(std::vector<unsigned char>(bytes, bytes + length), true, "fuzz");
        if (surface) cairo_surface_destroy(surface);
        break;
    }
    }
    return 0;
}
