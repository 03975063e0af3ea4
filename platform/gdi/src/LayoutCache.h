#pragma once

// Shaped text layouts kept per thread, so that a control repainting the same caption many times a
// second (a marquee, a ticker) shapes it once. Layouts come from one context per thread with the
// default font options of the image surfaces every DC draws on; a DC whose matrix is more than a
// translation gets no cached layout.

#include <pango/pangocairo.h>

#include <string>

namespace platform::gdi {

// The lines a font draws with its text (they are no part of its description).
enum : int { kUnderlineLine = 1, kStrikeOutLine = 2 };

struct LayoutKey {
    std::string font;  // the font description as text
    int lines = 0;     // kUnderlineLine | kStrikeOutLine
    std::string text;  // UTF-8, mnemonics already resolved
    int underline = -1;
    unsigned format = 0;
    int width = 0;
    int height = 0;

    bool operator==(const LayoutKey&) const = default;
};

// True when a layout for `cr` may come from the cache.
bool CacheableFor(cairo_t* cr);

// The cached layout for the key or nullptr; the cache keeps its reference.
PangoLayout* FindLayout(const LayoutKey& key);

// A new empty layout from the thread's context, to be filled and then given to KeepLayout.
PangoLayout* NewCachedLayout();

// Keeps `layout` (taking the caller's reference) under the key, dropping the least recently used.
void KeepLayout(LayoutKey key, PangoLayout* layout);

}  // namespace platform::gdi
