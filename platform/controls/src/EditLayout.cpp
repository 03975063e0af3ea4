/*
 * Turns an edit's text into a table of visual lines and converts between text positions and pixels
 * along a line. build refills the table, calling wrap for each stretch between breaks; lineOf,
 * positionAt and xOf then only read it. The table holds indexes, not text, so a change of text,
 * font or width needs another build, and the measure passed to a query must cover the text the
 * table was built from.
 */
#include "EditLayout.h"

#include <algorithm>
#include <cstdlib>

namespace platform::controls {

// The text is kept by reference and has to outlive this object.
TextMeasure::TextMeasure(const std::wstring& text, HFONT font)
    : m_text(text), m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, font)) {}

TextMeasure::~TextMeasure() {
    // The caller's font leaves the DC before the DC goes, and stays the caller's to delete.
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
}

int TextMeasure::width(size_t from, size_t count) const {
    if (count == 0 || from >= m_text.size()) return 0;
    SIZE size{};
    GetTextExtentPoint32W(m_dc, m_text.c_str() + from, static_cast<int>(std::min(count, m_text.size() - from)), &size);
    return size.cx;
}

void EditLayout::build(const std::wstring& text, bool breakLines, int wrapWidth, const TextMeasure& measure) {
    m_lines.clear();
    size_t from = 0;
    // Runs at least once, so even empty text gives one line. "a\r\nb" gives {0,1} and {3,1}, and a
    // break at the very end leaves an empty last line for the caret.
    for (;;) {
        size_t end = breakLines ? text.find(L"\r\n", from) : std::wstring::npos;
        size_t to = end == std::wstring::npos ? text.size() : end;
        wrap(text, from, to, wrapWidth, measure);
        if (end == std::wstring::npos) break;
        from = end + 2;
    }
}

void EditLayout::wrap(const std::wstring& text, size_t from, size_t to, int width, const TextMeasure& measure) {
    while (width > 0 && measure.width(from, to - from) > width) {
        // The longest piece that fits (one character at least), then back to just after a space in it.
        size_t low = from + 1, high = to;
        while (low < high) {
            // Rounding up makes low = mid an advance; rounding down would loop forever once high
            // is low + 1.
            size_t mid = (low + high + 1) / 2;
            if (measure.width(from, mid - from) <= width) {
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        size_t cut = low;
        // In "ab cdef" with five characters fitting, i falls from 5 to 3, where text[2] is the
        // space, so the line is "ab " and the next starts at "cdef".
        for (size_t i = low; i > from + 1; --i) {
            if (text[i - 1] == L' ') {
                cut = i;
                break;
            }
        }
        // Spaces right after the cut stay on this line rather than starting the next one.
        while (cut < to && text[cut] == L' ') ++cut;
        m_lines.push_back(EditLine{from, cut - from});
        from = cut;
        // Spaces swallowed up to the end finish the stretch without adding an empty line.
        if (from == to) return;
    }
    m_lines.push_back(EditLine{from, to - from});
}

size_t EditLayout::lineOf(size_t pos) const {
    auto it =
        std::upper_bound(m_lines.begin(), m_lines.end(), pos, [](size_t p, const EditLine& l) { return p < l.start; });
    return it == m_lines.begin() ? 0 : static_cast<size_t>(it - m_lines.begin()) - 1;
}

size_t EditLayout::positionAt(size_t index, int x, const TextMeasure& measure) const {
    const EditLine& l = m_lines[std::min(index, m_lines.size() - 1)];
    size_t best = l.start;
    int bestDistance = std::abs(x);
    for (size_t i = 1; i <= l.length; ++i) {
        int distance = std::abs(measure.width(l.start, i) - x);
        // A tie keeps the earlier position: with edges at 8 and 16, x = 12 stays at the first.
        if (distance < bestDistance) {
            best = l.start + i;
            bestDistance = distance;
        }
    }
    return best;
}

int EditLayout::xOf(size_t pos, const TextMeasure& measure) const {
    const EditLine& l = m_lines[lineOf(pos)];
    // A position within the line break measures as the line's end.
    return measure.width(l.start, std::min(pos, l.start + l.length) - l.start);
}

}  // namespace platform::controls
