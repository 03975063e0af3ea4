/*
 * Gathers misfits in what windows draw through the GDI and fails the running test on them. The
 * drawing code reports texts and pictures to OnText and OnPicture, which turn a misfit into a line
 * of text; CheckBar adds bars it reads from a window's surface itself. The lines go into sets
 * under one mutex, so a misfit repeated at each repaint is listed once. WriteAndExpectEmpty comes
 * last and writes the sets out. The free functions at the end work on a window directly, without
 * the lists.
 */
#include "GdiFitCheck.h"

#include "TourCheckRules.h"
#include "TourIndex.h"

#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace kqtour {

// Registers in the body, when all members are built: a draw on another thread may call back as
// soon as the listener is set.
GdiFitCheck::GdiFitCheck(std::vector<std::string> pictureRoots)
    : m_stretched(StretchedOnPurpose()), m_roots(std::move(pictureRoots)) {
    platform::gdi::SetDrawListener(this);
}

GdiFitCheck::~GdiFitCheck() { platform::gdi::SetDrawListener(nullptr); }

void GdiFitCheck::SetScene(const std::string& scene) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_scene = scene;
}

// Root and file both go through PictureKey before they are compared, so they are matched in the
// same form. The roots are tried in order and the first match wins; a file below none of them
// keeps its whole key.
std::string GdiFitCheck::TableKey(const std::string& file) const {
    const std::string key = PictureKey(file);
    for (const std::string& root : m_roots) {
        const std::string folder = PictureKey(root);
        if (key.compare(0, folder.size(), folder) == 0) return key.substr(folder.size());
    }
    return key;
}

namespace {

// The qualified name is needed: inside this unnamed namespace a plain Luminance would find this
// one-argument function and hide the three-channel one.
double Luminance(COLORREF c) { return kqtour::Luminance(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Where the laid-out text lies in its box, as DrawTextW places it.
RECT TextPlace(const platform::gdi::DrawnText& t) {
    const int boxWidth = t.box.right - t.box.left, boxHeight = t.box.bottom - t.box.top;
    int left = t.box.left, top = t.box.top;
    // DT_LEFT is 0 and cannot be tested for, so it is what remains when neither flag is set.
    // Centred text 120 wide in a box of 100 starts 10 left of the box; ContrastAround pulls such
    // places back inside.
    if (t.format & DT_CENTER) {
        left += (boxWidth - t.width) / 2;
    } else if (t.format & DT_RIGHT) {
        left += boxWidth - t.width;
    }
    // DrawTextW heeds DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE; text of several
    // lines stays at the top.
    if (t.format & DT_SINGLELINE) {
        if (t.format & DT_VCENTER) {
            top += (boxHeight - t.height) / 2;
        } else if (t.format & DT_BOTTOM) {
            top += boxHeight - t.height;
        }
    }
    return RECT{left, top, left + t.width, top + t.height};
}

// The contrast of `colour` with the pixels two pixels around `place`, pulled inside `box` where
// the text fills it (21 when there are none): the words are drawn already, what surrounds them is
// what they sit on. A tenth of the ring, its lowest, is left out: a glyph or an underline may
// touch it.
double ContrastAround(HDC dc, RECT place, const RECT& box, COLORREF colour) {
    // `place.right` and `place.bottom` lie one past the text, so adding 1 reaches the second pixel
    // beyond it: text from 10 up to 30 gives a ring from 8 to 31. The box's last own pixel is
    // `right - 1`.
    const RECT ring{std::max(place.left - 2, box.left), std::max(place.top - 2, box.top),
                    std::min(place.right + 1, box.right - 1), std::min(place.bottom + 1, box.bottom - 1)};
    std::vector<double> ratios;
    auto take = [&](int x, int y) {
        const COLORREF pixel = GetPixel(dc, x, y);
        // GetPixel returns CLR_INVALID for a point outside the clipping region; such points have
        // no colour to compare.
        if (pixel != CLR_INVALID) ratios.push_back(ContrastRatio(pixel, colour));
    };
    for (int x = ring.left; x <= ring.right; ++x) {
        take(x, ring.top);
        take(x, ring.bottom);
    }
    for (int y = ring.top; y <= ring.bottom; ++y) {
        take(ring.left, y);
        take(ring.right, y);
    }
    if (ratios.empty()) return 21.0;
    // With 200 samples this is index 20, so the 20 lowest are passed over; with fewer than 10 it
    // is index 0, the lowest itself.
    const auto tenth = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 10);
    std::nth_element(ratios.begin(), tenth, ratios.end());
    return *tenth;
}

}  // namespace

double ContrastRatio(COLORREF a, COLORREF b) { return LuminanceContrast(Luminance(a), Luminance(b)); }

void GdiFitCheck::OnText(HDC dc, const platform::gdi::DrawnText& t) {
    const int boxWidth = t.box.right - t.box.left, boxHeight = t.box.bottom - t.box.top;
    if (boxWidth <= 0 || boxHeight <= 0 || t.utf8.empty()) return;  // a point to write at, not a box
    // Contrast is judged before the size, because a text that fits returns early below. The pixels
    // are read without the lock, which is taken only to add a line and is released before the
    // second lock further down: std::mutex must not be locked twice by one thread.
    if (m_contrast && m_measuring) {
        const COLORREF colour = GetTextColor(dc);
        const double contrast = ContrastAround(dc, TextPlace(t), t.box, colour);
        if (contrast < 4.5) {
            std::lock_guard<std::mutex> hold(m_lock);
            std::ostringstream line;
            line.precision(2);
            // A COLORREF holds red in its low byte, so the hex number reads blue, green, red: pure
            // blue prints as ff0000, pure red as ff.
            line << m_scene << '\t' << t.utf8 << "\tcolour " << std::hex << colour << std::dec << " at " << std::fixed
                 << contrast << ":1 in box at " << t.box.left << ',' << t.box.top;
            m_lowContrast.insert(line.str());
        }
    }
    // A text exactly as large as its box fits. The ellipsis is asked for separately, since a text
    // that was cut may measure within the box.
    if (t.width <= boxWidth && t.height <= boxHeight && !t.ellipsized) return;
    std::lock_guard<std::mutex> hold(m_lock);
    std::ostringstream line;
    // These lines leave out the scene, so one text in one box size is listed once however many
    // scenes show it. They are reported but do not fail the test.
    if (LayoutCannotFit(t.utf8)) {
        line << t.utf8 << '\t' << boxWidth << 'x' << boxHeight;
        m_known.insert(line.str());
        return;
    }
    line << m_scene << '\t' << t.utf8 << '\t' << t.fontPixels << "px text " << t.width << 'x' << t.height << " in box "
         << boxWidth << 'x' << boxHeight << " at " << t.box.left << ',' << t.box.top << (t.ellipsized ? " cut" : "");
    m_texts.insert(line.str());
}

void GdiFitCheck::OnPicture(HDC, const platform::gdi::DrawnPicture& p) {
    const RECT& s = p.source;
    if (s.left != 0 || s.top != 0 || s.right != p.width || s.bottom != p.height) return;  // a piece
    const int width = p.target.right - p.target.left, height = p.target.bottom - p.target.top;
    if (width == p.width && height == p.height) return;
    // The skin frame draws its caption buttons into (w - 1) x (h - 2) whatever their pictures' size.
    if (width == p.width - 1 && height == p.height - 2) return;
    // The list of pictures stretched on purpose is matched against the key below the root, not the
    // full path. The list is const, so it is read before the lock is taken.
    const std::string key = TableKey(p.name);
    if (IsStretchedOnPurpose(m_stretched, key)) return;
    std::lock_guard<std::mutex> hold(m_lock);
    std::ostringstream line;
    line << m_scene << '\t' << key << '\t' << p.width << 'x' << p.height << " drawn " << width << 'x' << height
         << " at " << p.target.left << ',' << p.target.top;
    m_pictures.insert(line.str());
}

namespace {

// Writes one list into the tour's "checks/" and expects it empty.
void WriteAndExpectEmptyList(const fs::path& file, const std::set<std::string>& lines, const char* what) {
    // Written before the expectation, so the file named in a failure is already there.
    WriteList(file, lines);
    EXPECT_TRUE(lines.empty()) << lines.size() << " " << what << ", listed in " << file;
}

}  // namespace

// Holds the lock throughout, so a late draw cannot change a list between its writing and its
// check. The sets are not cleared: a second call writes everything heard so far again.
void GdiFitCheck::WriteAndExpectEmpty(const std::string& prefix) {
    std::lock_guard<std::mutex> hold(m_lock);
    const fs::path checks = fs::path(TourDir()) / "checks";
    fs::create_directories(checks);
    WriteAndExpectEmptyList(checks / (prefix + "texts-out-of-box.txt"), m_texts, "texts out of their boxes");
    WriteAndExpectEmptyList(checks / (prefix + "pictures-off-size.txt"), m_pictures, "pictures off their size");
    WriteList(checks / (prefix + "texts-the-layout-cannot-fit.txt"), m_known);
    if (!m_contrast) return;
    WriteAndExpectEmptyList(checks / (prefix + "texts-low-contrast.txt"), m_lowContrast, "texts under 4.5:1");
    WriteAndExpectEmptyList(checks / (prefix + "bars-unseen.txt"), m_unseenBars, "bars whose fill cannot be seen");
}

void GdiFitCheck::CheckBar(HWND child, double filledTo) {
    const HWND top = GetAncestor(child, GA_ROOT);
    RECT place{};
    GetWindowRect(child, &place);
    // A null source window means screen coordinates. The RECT is passed as its two corner points
    // and comes back relative to the top window's client area, which is how the surface is indexed
    // below.
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&place), 2);
    cairo_surface_t* surface = platform::window::WindowSurface(top);
    std::ostringstream line;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        line << m_scene << "\tbar at " << place.left << ',' << place.top;
    }
    if (!surface) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_unseenBars.insert(line.str() + ": not painted");
        return;
    }
    // Cairo requires a flush before the pixels of a surface are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto pixel = [&](int x, int y) {
        uint32_t value = 0;  // cairo's native-endian ARGB32
        // Rows are `stride` bytes apart, which may be more than four times the width. Red sits in
        // bits 16 to 23 here, and RGB moves it to the low byte of a COLORREF.
        std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&value));
        return RGB(value >> 16 & 0xff, value >> 8 & 0xff, value & 0xff);
    };
    // The middle row, a quarter into the filled part and a quarter into the empty part.
    const int width = place.right - place.left;
    const int y = (place.top + place.bottom) / 2;
    // Both samples are midpoints: a bar 200 wide with `filledTo` 0.6 is read at 60, halfway
    // through 0 to 120, and at 160, halfway through 120 to 200.
    const int filledX = place.left + static_cast<int>(width * filledTo / 2);
    const int emptyX = place.left + static_cast<int>(width * (1 + filledTo) / 2);
    const bool inside = y >= 0 && y < cairo_image_surface_get_height(surface) && place.left >= 0 &&
                        place.right <= cairo_image_surface_get_width(surface);
    // A bar that lies partly outside the surface is not read; it counts as 1:1 and so is listed.
    const double contrast = inside ? ContrastRatio(pixel(filledX, y), pixel(emptyX, y)) : 1.0;
    cairo_surface_destroy(surface);
    if (contrast < 3.0) {
        std::lock_guard<std::mutex> hold(m_lock);
        line.precision(2);
        line << ": filled and empty " << std::fixed << contrast << ":1 apart";
        m_unseenBars.insert(line.str());
    }
}

void PaintAndShoot(HWND hwnd, const std::string& folder, const std::string& scene) {
    ASSERT_NE(nullptr, hwnd) << scene;
    const fs::path shots = fs::path(TourDir()) / folder;
    fs::create_directories(shots);
    // RDW_UPDATENOW makes the paint happen before the call returns, so the surface taken next
    // holds the finished window.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    cairo_surface_t* surface = platform::window::WindowSurface(hwnd);
    ASSERT_NE(nullptr, surface) << scene;
    cairo_surface_flush(surface);
    // EXPECT rather than ASSERT: a failed write must still reach the destroy below.
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(surface, (shots / (scene + ".png")).c_str()));
    cairo_surface_destroy(surface);
}

double LowestContrastBehind(HWND child, COLORREF text) {
    const HWND top = GetAncestor(child, GA_ROOT);
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&place), 2);
    // The order matters: hide, repaint, take the surface, then show again. The child is shown
    // before the null check, so that it is back on either way out.
    ShowWindow(child, SW_HIDE);
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    cairo_surface_t* surface = platform::window::WindowSurface(top);
    ShowWindow(child, SW_SHOW);
    if (!surface) return 1.0;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int left = std::max<int>(0, place.left),
              right = std::min<int>(cairo_image_surface_get_width(surface), place.right);
    const int topRow = std::max<int>(0, place.top),
              bottom = std::min<int>(cairo_image_surface_get_height(surface), place.bottom);
    const double ink = Luminance(text);
    double lowest = right > left && bottom > topRow ? 21.0 : 1.0;  // nothing behind the child reads nothing
    for (int y = topRow; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            uint32_t pixel = 0;  // cairo's native-endian ARGB32
            std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&pixel));
            // Each pixel counts here, with none left out as in ContrastAround: one poor pixel sets
            // the result.
            lowest = std::min(lowest, LuminanceContrast(LuminanceOfArgb(pixel), ink));
        }
    }
    cairo_surface_destroy(surface);
    return lowest;
}

}  // namespace kqtour
