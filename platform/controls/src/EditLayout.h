#pragma once
// The visual lines of an edit's text: broken at "\r\n" in a multi-line edit and, when it wraps, at
// the last space that fits the width (inside a word when none does). Positions are indexes into
// the text; a caret at a wrap belongs to the line that starts there.

#include <string>
#include <vector>

#include "platform/Win32Gdi.h"

namespace platform::controls {

struct EditLine {
    size_t start = 0;
    size_t length = 0;  // without the line break
};

// Pixel widths of parts of one text in one font.
class TextMeasure {
public:
    TextMeasure(const std::wstring& text, HFONT font);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;
    int width(size_t from, size_t count) const;

private:
    const std::wstring& m_text;
    HDC m_dc;
    HGDIOBJ m_old;
};

class EditLayout {
public:
    // `wrapWidth` <= 0 keeps every line whole.
    void build(const std::wstring& text, bool breakLines, int wrapWidth, const TextMeasure& measure);

    size_t count() const { return m_lines.size(); }
    const EditLine& line(size_t index) const { return m_lines[index]; }
    size_t lineOf(size_t pos) const;
    // The position in `line` nearest to `x` pixels from the line's left edge.
    size_t positionAt(size_t line, int x, const TextMeasure& measure) const;
    // Pixels from the line's left edge to `pos`.
    int xOf(size_t pos, const TextMeasure& measure) const;

private:
    void wrap(const std::wstring& text, size_t from, size_t to, int width, const TextMeasure& measure);

    std::vector<EditLine> m_lines{EditLine{}};
};

}  // namespace platform::controls
