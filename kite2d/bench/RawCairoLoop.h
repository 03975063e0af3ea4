#pragma once
// The Kite2D benchmark's plain cairo loop: a room-sized frame (1024 x 738 back buffer, a background,
// 60 sprites of 40 x 40, 20 text lines and a 640 x 480 video texture refreshed every frame) drawn
// with cairo and pango alone. Other paint benchmarks print their cost beside it.

#include <benchmark/benchmark.h>

#include <string>

namespace kite2dbench {

constexpr int kWidth = 1024, kHeight = 738, kSprites = 60, kLines = 20, kVideoW = 640, kVideoH = 480;

std::wstring LineText(int i);
void FillTexture(unsigned char* bits, int w, int h, int seed);
void RawCairoPaint(benchmark::State& state);

}  // namespace kite2dbench
