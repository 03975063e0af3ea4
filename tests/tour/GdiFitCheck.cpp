#include "GdiFitCheck.h"

#include "TourCheckRules.h"
#include "TourIndex.h"

#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace fs = std::filesystem;

namespace kqtour {

GdiFitCheck::GdiFitCheck(std::vector<std::string> pictureRoots)
    : m_stretched(StretchedOnPurpose()), m_roots(std::move(pictureRoots)) {
    platform::gdi::SetDrawListener(this);
}

GdiFitCheck::~GdiFitCheck() { platform::gdi::SetDrawListener(nullptr); }

void GdiFitCheck::SetScene(const std::string& scene) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_scene = scene;
}

std::string GdiFitCheck::TableKey(const std::string& file) const {
    const std::string key = PictureKey(file);
    for (const std::string& root : m_roots) {
        const std::string folder = PictureKey(root);
        if (key.compare(0, folder.size(), folder) == 0) return key.substr(folder.size());
    }
    return key;
}

void GdiFitCheck::OnText(HDC, const platform::gdi::DrawnText& t) {
    const int boxWidth = t.box.right - t.box.left, boxHeight = t.box.bottom - t.box.top;
    if (boxWidth <= 0 || boxHeight <= 0 || t.utf8.empty()) return;  // a point to write at, not a box
    if (t.width <= boxWidth && t.height <= boxHeight && !t.ellipsized) return;
    std::lock_guard<std::mutex> hold(m_lock);
    std::ostringstream line;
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
    const std::string key = TableKey(p.name);
    if (IsStretchedOnPurpose(m_stretched, key)) return;
    std::lock_guard<std::mutex> hold(m_lock);
    std::ostringstream line;
    line << m_scene << '\t' << key << '\t' << p.width << 'x' << p.height << " drawn " << width << 'x' << height
         << " at " << p.target.left << ',' << p.target.top;
    m_pictures.insert(line.str());
}

void GdiFitCheck::WriteAndExpectEmpty(const std::string& prefix) {
    std::lock_guard<std::mutex> hold(m_lock);
    const fs::path checks = fs::path(TourDir()) / "checks";
    fs::create_directories(checks);
    WriteList(checks / (prefix + "texts-out-of-box.txt"), m_texts);
    WriteList(checks / (prefix + "pictures-off-size.txt"), m_pictures);
    WriteList(checks / (prefix + "texts-the-layout-cannot-fit.txt"), m_known);
    EXPECT_TRUE(m_texts.empty()) << m_texts.size() << " texts out of their boxes, listed in "
                                 << (checks / (prefix + "texts-out-of-box.txt"));
    EXPECT_TRUE(m_pictures.empty()) << m_pictures.size() << " pictures off their size, listed in "
                                    << (checks / (prefix + "pictures-off-size.txt"));
}

void PaintAndShoot(HWND hwnd, const std::string& folder, const std::string& scene) {
    ASSERT_NE(nullptr, hwnd) << scene;
    const fs::path shots = fs::path(TourDir()) / folder;
    fs::create_directories(shots);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    cairo_surface_t* surface = platform::window::WindowSurface(hwnd);
    ASSERT_NE(nullptr, surface) << scene;
    cairo_surface_flush(surface);
    EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(surface, (shots / (scene + ".png")).c_str()));
    cairo_surface_destroy(surface);
}

double LowestContrastBehind(HWND child, COLORREF text) {
    const HWND top = GetAncestor(child, GA_ROOT);
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&place), 2);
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
    const double ink = Luminance(GetRValue(text), GetGValue(text), GetBValue(text));
    double lowest = right > left && bottom > topRow ? 21.0 : 1.0;  // nothing behind the child reads nothing
    for (int y = topRow; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            uint32_t pixel = 0;  // cairo's native-endian ARGB32
            std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&pixel));
            const double back = Luminance(pixel >> 16 & 0xff, pixel >> 8 & 0xff, pixel & 0xff);
            lowest = std::min(lowest, (std::max(back, ink) + 0.05) / (std::min(back, ink) + 0.05));
        }
    }
    cairo_surface_destroy(surface);
    return lowest;
}

}  // namespace kqtour
