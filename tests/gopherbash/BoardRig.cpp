/*
 * Puts a board on an offscreen Kite2D device and answers questions about the pixels it painted.
 * The constructor opens the packs, lets the board take its sprites from the device and places it
 * at the room's rectangle. Paint then fills the back buffer, and the probes compare that buffer
 * with pictures loaded afresh by name. They see what the last Paint left, so a change to the board
 * shows only after another Paint.
 */
#include "BoardRig.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// Runs with this file's statics, ahead of the rigs the tests build, because fontconfig reads the
// variable when it loads its configuration. The 1 replaces a value already in the environment.
const bool g_fontsPinned = [] {
    setenv("FONTCONFIG_FILE", KQ_TEST_BIN "/fonts.conf", 1);
    return true;
}();

}  // namespace

std::wstring MolePicture(const std::wstring& name) { return L"Molekins\\Pic\\" + name; }

BoardRig::BoardRig(bool withPacks) {
    (void)g_fontsPinned;
    device.System_Initialize(nullptr, kWidth, kHeight);
    if (withPacks) {
        for (const char* pack : {"Molekins", "GameCQ"}) {
            const std::string path = std::string(KQ_TEST_BIN) + "/Resources/" + pack + ".pk";
            // Each byte becomes one wchar_t, which gives the right path only as long as it is
            // plain ASCII.
            device.Resource_LoadZIP(std::wstring(path.begin(), path.end()).c_str());
        }
    }
    // The packs have to be open by now, as the board's pictures come from the device.
    board.LoadSprites(&device);
    board.MoveWindow(kRoomBoard);
}

void BoardRig::Paint() {
    device.System_BeginScene();
    board.Paint();
    // Cairo may hold back drawing; the flush completes it before Pixel reads the memory directly.
    cairo_surface_flush(device.System_GetBackBuffer());
}

uint32_t BoardRig::Pixel(int x, int y) const {
    cairo_surface_t* surface = device.System_GetBackBuffer();
    // Probes may reach over the edge: a point outside reads as 0, which has no alpha and so never
    // equals an opaque colour.
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
        return 0;
    }
    // The stride counts bytes, so the row is found with a byte pointer before the cast to 32-bit
    // pixels.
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

// A name that does not load gives a 0 x 0 picture without pixels; SizeOf then yields zeros, and
// PictureAt and TiledUnder yield false.
BoardRig::Picture BoardRig::PictureOf(const std::wstring& name) {
    Picture picture;
    HTEXTURE texture = device.Texture_Load(name.c_str());
    if (texture == nullptr) {
        return picture;
    }
    picture.width = device.Texture_Width(texture);
    picture.height = device.Texture_Height(texture);
    const uint32_t* p = reinterpret_cast<const uint32_t*>(device.Texture_Lock(texture));
    // Copied while the texture is locked, so the result outlives the release. Rows are taken as
    // packed, width pixels each.
    picture.pixels.assign(p, p + static_cast<size_t>(picture.width) * picture.height);
    device.Texture_Unlock(texture);
    device.Texture_Release(texture);
    return picture;
}

SIZE BoardRig::SizeOf(const std::wstring& name) {
    const Picture picture = PictureOf(name);
    return SIZE{picture.width, picture.height};
}

uint32_t BoardRig::ColourOf(const std::wstring& name) {
    // The picture's most frequent opaque colour: it survives rotation and scaling inside flat areas.
    std::map<uint32_t, int> counts;
    for (uint32_t p : PictureOf(name).pixels) {
        if ((p >> 24) == 0xFF) {
            ++counts[p];
        }
    }
    auto best = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    // With equal counts the lowest colour value wins, since the map is ordered and max_element
    // keeps the first. No opaque pixel gives 0.
    return best == counts.end() ? 0 : best->first;
}

bool BoardRig::PictureAt(const std::wstring& name, int x, int y) {
    // Half or more of the picture's opaque pixels show unchanged at the place: later drawing may cover a
    // part of it (the band in front of a mole, a text), another picture matches hardly any.
    const Picture picture = PictureOf(name);
    int opaque = 0;
    int same = 0;
    // Every second pixel both ways is enough: an 80 x 80 picture takes 1600 comparisons instead of
    // 6400.
    for (int py = 0; py < picture.height; py += 2) {
        for (int px = 0; px < picture.width; px += 2) {
            const uint32_t p = picture.pixels[static_cast<size_t>(py) * picture.width + px];
            if ((p >> 24) != 0xFF) {
                continue;
            }
            ++opaque;
            same += Pixel(x + px, y + py) == p;
        }
    }
    // With 5 opaque samples, 3 equal ones pass (6 >= 5) and 2 do not (4 < 5). A picture without
    // opaque samples must not pass as 0 of 0.
    return opaque > 0 && same * 2 >= opaque;
}

bool BoardRig::TiledUnder(const std::wstring& name, int originX, int originY, RECT area) {
    const Picture tile = PictureOf(name);
    if (tile.width == 0) {
        return false;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // The remainder takes the sign of the dividend, so left of the origin it needs
            // lifting: with width 64 and x - originX = -1, it is -1 + 64 = 63, the tile's last
            // column.
            const int tx = ((x - originX) % tile.width + tile.width) % tile.width;
            const int ty = ((y - originY) % tile.height + tile.height) % tile.height;
            const uint32_t p = tile.pixels[static_cast<size_t>(ty) * tile.width + tx];
            // Where the tile is not fully opaque the ground behind it mixes in, so those pixels
            // are not compared.
            if ((p >> 24) == 0xFF && Pixel(x, y) != p) {
                return false;
            }
        }
    }
    return true;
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
