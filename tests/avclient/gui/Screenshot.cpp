/*
 * Reads colours from a PNG grab and from the product's own pictures, so that the two can be
 * compared. Both sides give plain 0xRRGGBB values with the alpha dropped: a test takes a picture's
 * main colour from ProductPictures, then counts it in a rectangle of a Screenshot. The picture
 * side runs a small 2D device of its own, whose fonts must be pinned before it is built and whose
 * packs must be loaded before a picture is asked for by name. A grab or picture that can't be read
 * gives 0 instead of an error.
 */
#include "Screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// File stems under Resources; the constructor of ProductPictures adds ".pk" to each.
const char* const kPacks[] = {"Animation", "BossErrand", "Btn",       "CJ",       "Card",          "FaceSmall",
                              "GameCQ",    "GameGB",     "Gift",      "Molekins", "Motoring",      "PayTable",
                              "Pic",       "Poker",      "RedPacket", "Skin",     "TransportTaxi", "Vip"};

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

}  // namespace

// On a missing or damaged file cairo returns a surface in an error state, not null, so Valid() can
// ask for its status and the destructor can release it without a check.
Screenshot::Screenshot(const std::filesystem::path& png)
    : m_surface(cairo_image_surface_create_from_png(png.c_str())) {}

Screenshot::~Screenshot() { cairo_surface_destroy(m_surface); }

bool Screenshot::Valid() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }

int Screenshot::Width() const { return Valid() ? cairo_image_surface_get_width(m_surface) : 0; }

int Screenshot::Height() const { return Valid() ? cairo_image_surface_get_height(m_surface) : 0; }

uint32_t Screenshot::Pixel(int x, int y) const {
    // This also covers an unreadable grab: its width and height are 0, so no coordinate passes and
    // the data pointer is never touched.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return 0;
    }
    // The stride is in bytes and may be wider than the pixels of a row, so the row is found on the
    // byte pointer before the cast to 32-bit pixels. The mask drops the top byte, which holds
    // alpha or nothing.
    const unsigned char* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

int Screenshot::Count(uint32_t rgb, int left, int top, int right, int bottom) const {
    return CountNear(rgb, 0, left, top, right, bottom);
}

// Pixels outside the grab read as 0, so they count as black; keep the rectangle inside the grab
// when looking for a dark colour.
int Screenshot::CountNear(uint32_t rgb, int tolerance, int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            count += Near(Pixel(x, y), rgb, tolerance) ? 1 : 0;
        }
    }
    return count;
}

int Screenshot::SpanNear(uint32_t rgb, int tolerance, int left, int top, int right, int bottom) const {
    int first = -1, last = -1;
    for (int x = left; x < right; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (Near(Pixel(x, y), rgb, tolerance)) {
                if (first < 0) first = x;
                last = x;
                // One hit settles the column. Gaps between columns still count: hits in columns 10
                // and 14 alone give 14 - 10 + 1 = 5.
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

ProductPictures::PinnedFonts::PinnedFonts() {
    // The fonts the client itself is pinned to (it keeps a setting it inherits, as this does).
    setenv("FONTCONFIG_FILE", KQ_PRODUCT_BIN "/fonts.conf", 0);
}

ProductPictures::ProductPictures() {
    m_device.System_Initialize(nullptr, 16, 16);
    for (const char* pack : kPacks) {
        const std::string path = std::string(KQ_PRODUCT_BIN) + "/Resources/" + pack + ".pk";
        m_device.Resource_LoadZIP(std::wstring(path.begin(), path.end()).c_str());
    }
    // A first measure waits for fontconfig's thread to have read the environment, which the rig
    // changes next.
    m_device.Render_MeasureText(L"Ag", 12);
}

uint32_t ProductPictures::Pixel(const wchar_t* name, int x, int y) {
    HTEXTURE texture = m_device.Texture_Load(name);
    if (texture == nullptr) {
        return 0;
    }
    uint32_t rgb = 0;
    if (x >= 0 && y >= 0 && x < m_device.Texture_Width(texture) && y < m_device.Texture_Height(texture)) {
        // Rows are taken as packed, four bytes a pixel in the order blue, green, red, alpha. In a
        // picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
        const unsigned char* bgra =
            m_device.Texture_Lock(texture) + (static_cast<size_t>(y) * m_device.Texture_Width(texture) + x) * 4;
        rgb = static_cast<uint32_t>(bgra[2]) << 16 | static_cast<uint32_t>(bgra[1]) << 8 | bgra[0];
        m_device.Texture_Unlock(texture);
    }
    m_device.Texture_Release(texture);
    return rgb;
}

uint32_t ProductPictures::Colour(const wchar_t* name) {
    HTEXTURE texture = m_device.Texture_Load(name);
    if (texture == nullptr) {
        return 0;
    }
    std::map<uint32_t, int> counts;
    const size_t size = static_cast<size_t>(m_device.Texture_Width(texture)) * m_device.Texture_Height(texture);
    const unsigned char* bgra = m_device.Texture_Lock(texture);
    for (size_t i = 0; i < size; ++i, bgra += 4) {
        // Half-transparent pixels reach the screen mixed with what lies beneath, so their stored
        // colour would not be found in a grab.
        if (bgra[3] == 0xFF) {
            ++counts[static_cast<uint32_t>(bgra[2]) << 16 | static_cast<uint32_t>(bgra[1]) << 8 | bgra[0]];
        }
    }
    m_device.Texture_Unlock(texture);
    m_device.Texture_Release(texture);
    // The map is ordered by colour and max_element keeps the first maximum, so a tie goes to the
    // numerically smallest colour. A picture without one opaque pixel gives 0, like a missing one.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0 : most->first;
}

int ProductPictures::Width(const wchar_t* name) {
    HTEXTURE texture = m_device.Texture_Load(name);
    if (texture == nullptr) {
        return 0;
    }
    const int width = m_device.Texture_Width(texture);
    m_device.Texture_Release(texture);
    return width;
}

int ProductPictures::TextWidth(const std::wstring& text, int height) {
    return m_device.Render_MeasureText(text, height).x;
}

// The channels are compared one by one, not summed: with a tolerance of 8, 0x182030 is near
// 0x102030, but 0x192030 is not, as its red is 9 away.
bool Near(uint32_t rgb, uint32_t expected, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(Channel(rgb, shift) - Channel(expected, shift)) > tolerance) {
            return false;
        }
    }
    return true;
}
