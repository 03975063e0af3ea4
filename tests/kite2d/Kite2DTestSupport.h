// Helpers of the Kite2D tests: packs written on the spot, pictures and pixels.
#pragma once

#include "kite2d/Kite2DDevice.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace k2dtest {

using Bytes = std::vector<unsigned char>;
// A PNG of one flat colour (0xAARRGGBB).
Bytes FlatPng(int width, int height, uint32_t argb);
// A PNG strip of frames, frame i in colours[i].
Bytes StripPng(int frameWidth, int height, const std::vector<uint32_t>& colours);
// A ZIP pack with the given entries.
bool WritePack(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& entries);
bool WriteFile(const std::string& path, const Bytes& bytes);

// Pixel of the device's back buffer as 0xAARRGGBB (premultiplied as stored).
uint32_t PixelAt(Kite2DDevice& device, int x, int y);
// Bounding box of pixels differing from the background colour; empty rect when none.
Kite2DRect InkBox(Kite2DDevice& device, uint32_t background);
// The same inside an area of the back buffer.
Kite2DRect InkIn(Kite2DDevice& device, uint32_t background, const Kite2DRect& area);
// Fills the back buffer with one colour.
void Clear(Kite2DDevice& device, uint32_t argb);

}  // namespace k2dtest
