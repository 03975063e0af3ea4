#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

// An RGB24 picture (red, green, blue, rows back to back) scaled by cairo with one of its filters,
// edges padded, as 0xAARRGGBB texels: the reference a video scaler's look is measured against.
std::vector<uint32_t> CairoScaled(const std::vector<unsigned char>& rgb, int width, int height, int outWidth,
                                  int outHeight, cairo_filter_t filter);
