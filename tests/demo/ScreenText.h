#pragma once
// Reads a known text off a shot of a product window: each character is drawn alone in the
// product's font, and the shot must show a cell alike to it in shape (by correlation, whatever
// lies behind the text) where the one before it ends (one pixel either way, as lines and rich
// texts round their advances differently), on one baseline.
#include "Screenshot.h"

#include <cstdint>
#include <string>

namespace demo {

struct TextLook {
    int size;         // pixel height the control draws it at
    uint32_t colour;  // 0xRRGGBB
};

// Whether `text` shows with that look somewhere in the rectangle [left, right) x [top, bottom).
bool ShowsText(const kqtest::Screenshot& shot, const std::wstring& text, TextLook look, int left, int top, int right,
               int bottom);

}  // namespace demo
