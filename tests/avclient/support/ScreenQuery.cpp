/*
 * Finds controls by walking the window tree and comparing the text or picture each one reports,
 * and clicks them by delivering mouse messages to the root of their tree. What panels paint
 * themselves has no window to find, so ScreenReader listens to the device during one forced
 * repaint and keeps the clipped rectangle of each picture and text. Both halves compare picture
 * names through SamePicture, while texts must match exactly.
 */
#include "ScreenQuery.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DProgressCtrl.h"
#include "kite2d/Kite2DStatic.h"

#include <cairo.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>

namespace screen {

namespace {

// Adds the window before descending, which gives the parent-first order that every "first match"
// lookup here relies on.
void Walk(Kite2DWindows* window, std::vector<Kite2DWindows*>* out) {
    out->push_back(window);
    for (Kite2DWindows* child : window->GetChildren()) Walk(child, out);
}

std::wstring Wide(const std::string& utf8) {
    std::wstring out;
    Utf8ToWide(utf8, &out);
    return out;
}

// Where a rectangle of user space lands in device pixels, rounded outwards.
Kite2DRect DeviceRect(const cairo_matrix_t& m, double x, double y, double width, double height) {
    double xs[2] = {x, x + width}, ys[2] = {y, y + height};
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    // All four corners are transformed, since under a rotation or a mirroring scale any of them
    // can become the leftmost or the lowest.
    for (double px : xs)
        for (double py : ys) {
            double dx = px, dy = py;
            cairo_matrix_transform_point(&m, &dx, &dy);
            left = std::min(left, dx), right = std::max(right, dx);
            top = std::min(top, dy), bottom = std::max(bottom, dy);
        }
    // The cast cuts off the fraction, so a left edge of 10.4 becomes 10, while adding 0.999 first
    // takes a right edge of 30.4 to 31 and leaves 30.0 at 30.
    return Kite2DRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right + 0.999),
                      static_cast<int>(bottom + 0.999));
}

std::vector<std::wstring> Within(const std::vector<ScreenReader::Drawn>& drawn, const Kite2DRect& area) {
    std::vector<std::wstring> out;
    // Overlap is enough: an item partly inside the area is listed with its whole name or text.
    for (const ScreenReader::Drawn& d : drawn)
        if (!d.at.Intersect(area).IsEmpty()) out.push_back(d.what);
    return out;
}

}  // namespace

std::vector<Kite2DWindows*> Tree(const Kite2DWindows& root) {
    std::vector<Kite2DWindows*> out;
    // The const_cast lets callers holding a const root get windows they can click; the walk itself
    // changes nothing.
    Walk(const_cast<Kite2DWindows*>(&root), &out);
    return out;
}

std::wstring TextOf(const Kite2DWindows& window) {
    // The first cast that fits decides. An empty result can mean a control without text or a
    // window of some other kind.
    if (auto* w = dynamic_cast<const Kite2DStatic*>(&window)) return w->GetText();
    if (auto* w = dynamic_cast<const Kite2DButton*>(&window)) return w->GetText();
    if (auto* w = dynamic_cast<const Kite2DLineEdit*>(&window)) return w->GetText();
    if (auto* w = dynamic_cast<const Kite2DProgressCtrl*>(&window)) return w->GetText();
    return {};
}

std::wstring PictureOf(const Kite2DWindows& window) {
    if (auto* w = dynamic_cast<const Kite2DButton*>(&window))
        return w->GetBtnPicName().empty() ? w->GetBgPicName() : w->GetBtnPicName();
    if (auto* w = dynamic_cast<const Kite2DStatic*>(&window)) return w->GetBgPicName();
    return {};
}

bool SamePicture(std::wstring_view name, std::wstring_view picture) {
    // An empty name matches nothing, not even another empty one, so windows without a picture are
    // never found by picture.
    if (name.empty() || picture.empty()) return false;
    auto norm = [](std::wstring_view s) {
        std::wstring out(s);
        // Brings both spellings to one form: "Pic/A.png" and "pic\a.png" both become "pic\a.png".
        for (wchar_t& c : out) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
        return out;
    };
    const std::wstring a = norm(name), b = norm(picture);
    if (a == b) return true;
    // A bare file name matches the picture of that file name in any folder.
    auto endsWith = [](const std::wstring& whole, const std::wstring& tail) {
        // The tail must be strictly shorter, so that a character precedes it, and that character
        // must be a backslash: "a.png" matches "pic\a.png" but not "pic\ba.png".
        return whole.size() > tail.size() && whole.compare(whole.size() - tail.size(), tail.size(), tail) == 0 &&
               whole[whole.size() - tail.size() - 1] == L'\\';
    };
    // Only a name without any folder gets the loose match, whichever side it is on; "x\a.png" and
    // "y\a.png" stay different.
    return (b.find(L'\\') == std::wstring::npos && endsWith(a, b)) ||
           (a.find(L'\\') == std::wstring::npos && endsWith(b, a));
}

Kite2DWindows* WithText(const Kite2DWindows& root, std::wstring_view text) {
    // Hidden windows count too, unlike in VisibleTexts. An empty `text` finds the first window for
    // which TextOf is empty, which may be the root itself.
    for (Kite2DWindows* w : Tree(root))
        if (TextOf(*w) == text) return w;
    return nullptr;
}

std::vector<Kite2DWindows*> AllWithPicture(const Kite2DWindows& root, std::wstring_view picture) {
    std::vector<Kite2DWindows*> found;
    for (Kite2DWindows* w : Tree(root))
        if (SamePicture(PictureOf(*w), picture)) found.push_back(w);
    return found;
}

Kite2DWindows* WithPicture(const Kite2DWindows& root, std::wstring_view picture) {
    std::vector<Kite2DWindows*> found = AllWithPicture(root, picture);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::wstring> VisibleTexts(const Kite2DWindows& root) {
    std::vector<std::wstring> out;
    for (Kite2DWindows* w : Tree(root)) {
        std::wstring text = TextOf(*w);
        if (!text.empty() && w->IsVisible()) out.push_back(std::move(text));
    }
    return out;
}

void ClickAt(Kite2DWindows& root, Kite2DPoint point) {
    // Held across all three messages, so that no other holder of the render lock gets in between
    // the press and the release.
    Kite2DRenderLock lock(&root);
    root.Delivery_MouseMove(point);
    root.Delivery_LButtonDown(point);
    root.Delivery_LButtonUp(point);
}

Kite2DPoint CentreOf(const Kite2DWindows& window) {
    const Kite2DRect& r = window.GetWindowRect();
    // Whole-number halves: edges 10 and 21 give 15. Click passes this point to the root
    // untranslated, so it relies on window rectangles being in the root's coordinates.
    return Kite2DPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void Click(const Kite2DWindows& target) {
    ClickAt(*const_cast<Kite2DWindows&>(target).GetAncestor(), CentreOf(target));
}

void NoneDrawnWith(std::wstring_view picture) {
    std::string name;
    WideToUtf8(std::wstring(picture), &name);
    // Throwing keeps the [[noreturn]] promise; Pictured has no return statement after its call to
    // this.
    throw std::runtime_error("no control of the expected kind is drawn with " + name);
}

ScreenReader::ScreenReader(Kite2DWindows& root) {
    Kite2DDevice* device = root.GetKite2DEV();
    Kite2DRenderLock lock(&root);
    // Without this the paint could skip parts that have not changed, and they would be missing
    // from the lists.
    device->Render_InvalidateAll();
    device->Render_SetDrawListener(this);
    root.Delivery_Paint();
    // The device holds a bare pointer to this reader, so it must be cleared before the reader can
    // go away; later paints then add nothing.
    device->Render_SetDrawListener(nullptr);
}

void ScreenReader::OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) {
    const Kite2DRect at =
        DeviceRect(picture.matrix, picture.x, picture.y, picture.width, picture.height).Intersect(clip);
    // A fully transparent picture is left out, as the user would not see it.
    if (!at.IsEmpty() && picture.alpha > 0) m_pictures.push_back({Wide(picture.name), at});
}

void ScreenReader::OnText(const Kite2DRect& clip, const Kite2DDrawnText& text) {
    // Unlike a picture's, a text's position is used without a matrix; x 12.7 with width 30 covers
    // 12 to 42.
    const Kite2DRect box(static_cast<int>(text.x), static_cast<int>(text.y), static_cast<int>(text.x) + text.width,
                         static_cast<int>(text.y) + text.height);
    const Kite2DRect at = box.Intersect(clip);
    if (!at.IsEmpty() && !text.utf8.empty()) m_texts.push_back({Wide(text.utf8), at, text.color});
}

std::vector<std::wstring> ScreenReader::PicturesIn(const Kite2DRect& area) const { return Within(m_pictures, area); }

std::vector<std::wstring> ScreenReader::TextsIn(const Kite2DRect& area) const { return Within(m_texts, area); }

bool ScreenReader::ShowsPicture(std::wstring_view picture) const {
    return std::any_of(m_pictures.begin(), m_pictures.end(),
                       [&](const Drawn& d) { return SamePicture(d.what, picture); });
}

std::vector<Kite2DRect> ScreenReader::PlacesOf(std::wstring_view picture) const {
    std::vector<Kite2DRect> places;
    for (const Drawn& d : m_pictures)
        if (SamePicture(d.what, picture)) places.push_back(d.at);
    return places;
}

bool ScreenReader::ShowsText(std::wstring_view text) const {
    // Compares with each drawn text as a whole, so a part of a longer one does not count.
    return std::any_of(m_texts.begin(), m_texts.end(), [&](const Drawn& d) { return d.what == text; });
}

}  // namespace screen
