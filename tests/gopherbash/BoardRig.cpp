#include "BoardRig.h"

#include <cairo.h>

#include <cstdlib>

namespace {

const bool g_fontsPinned = [] {
    setenv("FONTCONFIG_FILE", KQ_TEST_BIN "/fonts.conf", 1);
    return true;
}();

constexpr uint32_t kFrameBlack = 0xFF000000;

}  // namespace

std::wstring MolePicture(const std::wstring& name) { return L"Molekins\\Pic\\" + name; }

BoardRig::BoardRig(bool withPacks) {
    (void)g_fontsPinned;
    device.System_Initialize(nullptr, kWidth, kHeight);
    if (withPacks) {
        for (const char* pack : {"Molekins", "GameCQ"}) {
            const std::string path = std::string(KQ_TEST_BIN) + "/Resources/" + pack + ".pk";
            device.Resource_LoadZIP(std::wstring(path.begin(), path.end()).c_str());
        }
    }
    board.LoadSprites(&device);
    board.MoveWindow(kRoomBoard);
}

void BoardRig::Paint() {
    device.System_BeginScene();
    board.Paint();
    cairo_surface_flush(device.System_GetBackBuffer());
}

uint32_t BoardRig::Pixel(int x, int y) const {
    cairo_surface_t* surface = device.System_GetBackBuffer();
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
        return 0;
    }
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

std::vector<uint32_t> BoardRig::Region(int left, int top, int right, int bottom) const {
    std::vector<uint32_t> pixels;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            pixels.push_back(Pixel(x, y));
        }
    }
    return pixels;
}

uint32_t BoardRig::ColourOf(const std::wstring& name) {
    HTEXTURE texture = device.Texture_Load(name.c_str());
    if (texture == nullptr) {
        return 0;
    }
    // Just inside the frame, above the written name: the picture's flat colour.
    const unsigned char* p = device.Texture_Lock(texture) + (1 * device.Texture_Width(texture) + 1) * 4;
    const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    device.Texture_Unlock(texture);
    device.Texture_Release(texture);
    return colour;
}

bool BoardRig::PictureAt(const std::wstring& name, int x, int y) {
    // The top-right corner of the frame pins the place; the left may lie under later drawing.
    const uint32_t colour = ColourOf(name);
    return colour != 0 && Pixel(x + 62, y + 1) == colour && Pixel(x + 61, y + 1) == colour &&
           Pixel(x + 63, y + 1) == kFrameBlack && Pixel(x + 62, y) == kFrameBlack;
}

bool BoardRig::PictureColourIn(const std::wstring& name, int left, int top, int right, int bottom) {
    const uint32_t colour = ColourOf(name);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (Pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

void BoardRig::SavePng(const std::string& file) const {
    cairo_surface_write_to_png(device.System_GetBackBuffer(), file.c_str());
}
