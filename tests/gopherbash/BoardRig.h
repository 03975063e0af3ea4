#pragma once
// The board on an offscreen Kite2D device with the product's packs, as the room window opens them,
// and probes of where the pack's pictures show in what it painted.

#include "Gopherbash.h"

#include "kite2d/Kite2DDevice.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A board that keeps what it posts instead of queueing it for a worker.
class RecordingBoard : public gopherbash::Gopherbash {
public:
    std::vector<std::pair<int32_t, std::string>> posted;

protected:
    void PostInner(int32_t command, const std::string& body) override { posted.emplace_back(command, body); }
};

class BoardRig {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 738;
    // The room client's board rectangle: the game panel at left 0, top 40, 403 short of the right.
    static constexpr RECT kRoomBoard{0, 40, kWidth - 403, kHeight};

    // withPacks false: a device that has no pictures at all.
    explicit BoardRig(bool withPacks = true);

    // A full paint of the board alone; the back buffer then holds it.
    void Paint();
    uint32_t Pixel(int x, int y) const;
    // The region's pixels after the last paint, to compare two paints.
    std::vector<uint32_t> Region(int left, int top, int right, int bottom) const;
    // A picture of the packs as the device loads it (premultiplied ARGB, row by row).
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    Picture PictureOf(const std::wstring& name);
    SIZE SizeOf(const std::wstring& name);
    // True when the picture's top-left corner lies at (x, y) in the last paint: half or more of its opaque
    // pixels show there unchanged.
    bool PictureAt(const std::wstring& name, int x, int y);
    // True when every pixel of the area shows the picture tiled from (originX, originY), where the
    // picture is opaque.
    bool TiledUnder(const std::wstring& name, int originX, int originY, RECT area);
    // True when some pixel of the rectangle has the picture's most frequent colour.
    bool PictureColourIn(const std::wstring& name, int left, int top, int right, int bottom);
    uint32_t ColourOf(const std::wstring& name);
    void SavePng(const std::string& file) const;

    Kite2DDevice device;
    RecordingBoard board;
};

// "Molekins\Pic\" + name.
std::wstring MolePicture(const std::wstring& name);
