#include "ReadableDraw.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DWindows.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <typeinfo>
#include <utility>

namespace readable {

namespace {

// A text still reads when at most this share of what lies behind the box its glyphs ink falls
// under the ratio (the rims of pictures and the gaps between glyphs over a border).
constexpr double kUnreadableShare = 0.1;
// The strokes as drawn: the ratio the strongest tenth of the pixels a text inks reach, each
// against the pixel it covered (thin strokes blend into what lies below and read fainter than
// their colour).
constexpr double kStrokeShare = 0.1;
constexpr size_t kLeastInked = 8;
// A pixel of a button's picture this far from the surface belongs to its words or marks; a
// picture with fewer such pixels is plain.
constexpr double kMark = 1.25;
constexpr int kLeastMarks = 30;
// A window button's mark is a short stroke or two: ten of its pixels make it.
constexpr int kLeastMarkPixels = 10;

// Texts whose two colours the room's design gives, and why they stand as they are.
const std::vector<FixedColours> kFixed = {
    {"VideoDisplayDlg", 0xFFFF0000,
     "the video display's status words are red on the black of the display; the design gives both"},
    {"PropVirtualItem", 0xFFFFFFFF, "a gift cell's count badge is white on the badge's red; the design gives both"},
    {"TransportTaxiTable", 0xFF5D6664,
     "a car seat's holder name is grey on the car park's pale blue fill; the design gives both"},
    {"TAGHandselHelp", 0xFF8A6A54,
     "the jackpot help's top three are brown on the white under them, which is as far as any ground takes "
     "that brown (4.9:1 by colour); its thin strokes fall just short"},
    {"PanelGameDS", 0x9B000000,
     "the odd and even sides' counts are see-through black on the side card's white plate, which takes that "
     "black to 6:1 by colour; the thin strokes of its small figures fall just short"},
    {"SelectPKAnchor", 0x8F1F3846,
     "the PK chooser's names are a see-through dark blue the design gives; on the lightest ground, white, "
     "that colour reaches 3.3:1, so no ground lets it read at 4.5:1"},
    {"PKAnchorDlg", 0xFFCA6D54, "the PK strip's countdown is warm red on the strip's white; the design gives both"},
    {"PKAnchorDlg", 0xFF84564D,
     "the PK strip's names and scores are brown on the strip's see-through white; the design gives both"},
};

// Button pictures whose faint marks are a part of a picture, not words, and why they stand.
const std::map<std::string, const char*> kFixedPictures = {
    {"btn/hongbao_app_btn",
     "the red packet's gold sign is the emoji's own gold on its red, a mark of the picture; the app's name "
     "under it reads at 5.6:1 in every state"},
};

// The window buttons of the room's title bar, each by its pictures' common start: their marks are
// all they show.
const std::vector<std::string> kMarkOnly = {
    "btn/header_close", "btn/header_minimum", "btn/header_minimun", "btn/header_zoom", "btn/header_zoomout", "btn/skin",
};

// `key` is "<control>.png" or "<control>_<state>.png".
bool OfControl(const std::string& key, const std::string& control) {
    return key.rfind(control, 0) == 0 && (key.size() == control.size() + 4 || key[control.size()] == '_');
}

// A pixel's colour to 3 bits a channel: the colours of a surface, a gentle gradient as one or two.
int BucketOf(uint32_t p) { return static_cast<int>((p >> 21 & 7) << 6 | (p >> 13 & 7) << 3 | (p >> 5 & 7)); }

std::atomic<int> g_unjudged{0};

// Under a sanitizer each pixel the judge reads costs many times its plain price, and it reads
// inside the paint, under the tree's lock, where another thread may wait: there a text or picture
// is judged when a window first draws it (or draws it fuller), and one repeat in kSampled after.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
constexpr unsigned kSampled = 16;

uint32_t* RowOf(cairo_surface_t* s, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
}

// The pixels of a picture as drawn, by colour (BucketOf): each pixel's bucket, kUnpainted for one
// the frame does not repaint, and each bucket's count and mean colour over those it repaints.
struct Buckets {
    static constexpr int kUnpainted = 512;
    int w = 0, h = 0;
    std::vector<int> of;
    std::array<int, 512> count{};
    std::array<std::array<double, 3>, 512> sum{};

    int At(int x, int y) const { return of[static_cast<size_t>(y) * w + x]; }
    // The relative luminance of the bucket's mean colour; the bucket holds a pixel.
    double MeanLuminance(int b) const {
        return Luminance(static_cast<int>(sum[b][0] / count[b]), static_cast<int>(sum[b][1] / count[b]),
                         static_cast<int>(sum[b][2] / count[b]));
    }
};

Buckets BucketsOf(cairo_surface_t* buffer, const Kite2DRect& area, const std::vector<char>& repainted) {
    Buckets buckets;
    buckets.w = area.Width(), buckets.h = area.Height();
    buckets.of.assign(static_cast<size_t>(buckets.w) * buckets.h, Buckets::kUnpainted);
    for (int y = 0; y < buckets.h; ++y) {
        const uint32_t* row = RowOf(buffer, area.top + y) + area.left;
        for (int x = 0; x < buckets.w; ++x) {
            const size_t i = static_cast<size_t>(y) * buckets.w + x;
            if (!repainted[i]) continue;
            const uint32_t p = row[x];
            const int b = BucketOf(p);
            buckets.of[i] = b;
            ++buckets.count[b];
            buckets.sum[b][0] += p >> 16 & 0xFF, buckets.sum[b][1] += p >> 8 & 0xFF, buckets.sum[b][2] += p & 0xFF;
        }
    }
    return buckets;
}

}  // namespace

Kite2DRect PictureExtents(const Kite2DDrawnPicture& p) {
    const double xs[4] = {p.x, p.x + p.width, p.x, p.x + p.width};
    const double ys[4] = {p.y, p.y, p.y + p.height, p.y + p.height};
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (int i = 0; i < 4; ++i) {
        double x = xs[i], y = ys[i];
        cairo_matrix_transform_point(&p.matrix, &x, &y);
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
    return Kite2DRect(static_cast<int>(std::floor(left)) - 1, static_cast<int>(std::floor(top)) - 1,
                      static_cast<int>(std::ceil(right)) + 1, static_cast<int>(std::ceil(bottom)) + 1);
}

double Luminance(int r, int g, int b) {
    // Each channel's linear value, reckoned once: the checks ask for millions of pixels.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int channel = 0; channel < 256; ++channel) {
            const double c = channel / 255.0;
            values[channel] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    const auto linear = [](int channel) { return table[static_cast<size_t>(channel & 0xFF)]; };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double LuminanceOfArgb(uint32_t argb) { return Luminance(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF); }

double LuminanceContrast(double one, double other) {
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

double InkContrast(K2DCOLOR ink, uint32_t back) {
    const int alpha = static_cast<int>(ink >> 24 & 0xFF);
    const auto over = [&](int shift) {
        return ((static_cast<int>(ink >> shift & 0xFF) * alpha) +
                static_cast<int>(back >> shift & 0xFF) * (255 - alpha)) /
               255;
    };
    return LuminanceContrast(Luminance(over(16), over(8), over(0)), LuminanceOfArgb(back));
}

std::string PictureKey(std::string name) {
    for (char& c : name) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::set<std::string> PicturesWithWords() {
    std::set<std::string> keys;
    std::ifstream list(KQ_PICTURES_WORDED);
    for (std::string name; std::getline(list, name);)
        if (!name.empty()) keys.insert(PictureKey(name));
    return keys;
}

bool MarkOnly(const std::string& name) {
    const std::string key = PictureKey(name);
    return std::any_of(kMarkOnly.begin(), kMarkOnly.end(),
                       [&](const std::string& control) { return OfControl(key, control); });
}

bool MatchesAny(const std::vector<std::regex>& patterns, const std::string& key) {
    for (const std::regex& pattern : patterns)
        if (std::regex_match(key, pattern)) return true;
    return false;
}

std::string KindOf(const Kite2DWindows& window) {
    const char* mangled = typeid(window).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

ReadableDraw::ReadableDraw(Kite2DDevice& device, Report report) : m_device(device), m_report(std::move(report)) {}

std::string ReadableDraw::Drawer() const {
    if (!m_window) return "the device";
    std::string path = KindOf(*m_window);
    // Up to the panel the window belongs to (the root's child), the root left out.
    for (const Kite2DWindows* w = m_window->GetParent(); w && w->GetParent(); w = w->GetParent())
        path = KindOf(*w) + " > " + path;
    return path;
}

const char* ReadableDraw::FixedBy(K2DCOLOR colour) const {
    for (const Kite2DWindows* w = m_window; w; w = w->GetParent()) {
        for (const FixedColours& fixed : kFixed)
            if (fixed.colour == colour && KindOf(*w) == fixed.window) return fixed.reason;
    }
    return nullptr;
}

void ReadableDraw::MarkRepainted(const Kite2DRect& area, std::vector<char>* repainted) const {
    const cairo_region_t* frame = m_device.System_GetFrameRegion();
    repainted->assign(static_cast<size_t>(area.Width()) * area.Height(), frame ? 0 : 1);
    if (!frame) return;
    for (int i = 0, n = cairo_region_num_rectangles(frame); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(frame, i, &r);
        const Kite2DRect part = area.Intersect(Kite2DRect(r.x, r.y, r.x + r.width, r.y + r.height));
        for (int y = part.top; y < part.bottom; ++y)
            std::fill_n(
                repainted->begin() + static_cast<ptrdiff_t>(y - area.top) * area.Width() + (part.left - area.left),
                part.Width(), 1);
    }
}

bool ReadableDraw::FixedPicture(const std::string& name) {
    // Every state of the picture: "x.png", "x_hover.png", "x_active.png".
    const std::string key = PictureKey(name);
    for (const auto& [fixed, reason] : kFixedPictures)
        if (OfControl(key, fixed)) return true;
    return false;
}

bool ReadableDraw::SampledRepeat() { return !kSanitized || ++m_repeats % kSampled == 0; }

ReadableDraw::Sign ReadableDraw::SignOf(const std::string& name) {
    static const std::set<std::string> worded = PicturesWithWords();
    auto found = m_signs.find(name);
    if (found == m_signs.end())
        found = m_signs
                    .emplace(name, worded.count(PictureKey(name)) ? Sign::Words
                                   : MarkOnly(name)               ? Sign::Mark
                                                                  : Sign::None)
                    .first;
    return found->second;
}

void ReadableDraw::OnTextStart(const Kite2DRect& clip, const Kite2DDrawnText& t) {
    m_area = Kite2DRect();
    if (g_unjudged > 0 || t.utf8.find_first_not_of(" \t\r\n") == std::string::npos) return;
    cairo_surface_t* buffer = m_device.System_GetBackBuffer();
    if (!buffer) return;
    // A text drawn again more see-through than it was is fading out: it was judged at its fullest.
    std::ostringstream fading;
    fading << Drawer() << '\t' << t.utf8 << '\t' << (t.color & 0xFFFFFF);
    const unsigned alpha = t.color >> 24;
    const auto [fullest, first] = m_fullest.try_emplace(fading.str(), alpha);
    if (alpha < fullest->second) return;
    const bool fuller = first || alpha > fullest->second;
    fullest->second = alpha;
    if (!fuller && !SampledRepeat()) return;
    // Where the text's lines lie: across the layout's width when pango placed them in it.
    const int left = static_cast<int>(t.x), top = static_cast<int>(t.y);
    const int width = t.layoutWidth > 0 ? t.layoutWidth : t.width;
    m_area =
        clip.Intersect(Kite2DRect(left - 2, top - 2, left + width + 4, top + t.height + 2))
            .Intersect(Kite2DRect(0, 0, cairo_image_surface_get_width(buffer), cairo_image_surface_get_height(buffer)));
    // A text the clipping cuts to a sliver (a list's row scrolled nearly out, a line flying in at
    // an edge, a repaint of a few rows) shows too little to judge; it is judged where it shows whole.
    if (m_area.IsEmpty() || 2 * m_area.Height() < t.height || m_area.Width() < t.size) {
        m_area = Kite2DRect();
        return;
    }
    cairo_surface_flush(buffer);
    MarkRepainted(m_area, &m_repainted);
    // The same for the part of it the frame repaints: a clip's box can hold a text of which the
    // frame's region takes a row or two.
    int rowsRepainted = 0;
    for (int y = 0; y < m_area.Height(); ++y) {
        const auto row = m_repainted.begin() + static_cast<ptrdiff_t>(y) * m_area.Width();
        rowsRepainted += std::find(row, row + m_area.Width(), 1) != row + m_area.Width() ? 1 : 0;
    }
    if (2 * rowsRepainted < t.height) {
        m_area = Kite2DRect();
        return;
    }
    m_behind.resize(static_cast<size_t>(m_area.Width()) * m_area.Height());
    for (int y = m_area.top; y < m_area.bottom; ++y)
        std::copy(RowOf(buffer, y) + m_area.left, RowOf(buffer, y) + m_area.right,
                  m_behind.begin() + static_cast<ptrdiff_t>(y - m_area.top) * m_area.Width());
}

void ReadableDraw::OnText(const Kite2DRect&, const Kite2DDrawnText& t) {
    if (m_area.IsEmpty()) return;
    const Kite2DRect area = m_area;
    m_area = Kite2DRect();
    cairo_surface_t* buffer = m_device.System_GetBackBuffer();
    cairo_surface_flush(buffer);
    const auto at = [&](int x, int y) {
        return static_cast<size_t>(y - area.top) * area.Width() + static_cast<size_t>(x - area.left);
    };
    const auto before = [&](int x, int y) { return m_behind[at(x, y)]; };
    Kite2DRect inked(area.right, area.bottom, area.left, area.top);
    std::vector<double> strokes;
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* row = RowOf(buffer, y);
        for (int x = area.left; x < area.right; ++x) {
            if (!m_repainted[at(x, y)] || row[x] == before(x, y)) continue;
            inked = Kite2DRect(std::min(inked.left, x), std::min(inked.top, y), std::max(inked.right, x + 1),
                               std::max(inked.bottom, y + 1));
            strokes.push_back(LuminanceContrast(LuminanceOfArgb(row[x]), LuminanceOfArgb(before(x, y))));
        }
    }
    // Ink of the very colour behind it changes nothing: then all of its place is behind it.
    const Kite2DRect box = inked.IsEmpty() ? area : inked;
    int under = 0, behind = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            if (!m_repainted[at(x, y)]) continue;
            ++behind;
            under += InkContrast(t.color, before(x, y)) < kReadable ? 1 : 0;
        }
    if (behind == 0) return;  // the frame repaints none of it
    const double share = static_cast<double>(under) / behind;
    double drawn = 21;
    if (strokes.size() >= kLeastInked) {
        const size_t at = static_cast<size_t>(kStrokeShare * static_cast<double>(strokes.size()));
        std::nth_element(strokes.begin(), strokes.begin() + static_cast<ptrdiff_t>(at), strokes.end(),
                         std::greater<double>());
        drawn = strokes[at];
    }
    if ((share <= kUnreadableShare && drawn >= kReadable) || FixedBy(t.color)) return;
    std::ostringstream key, line;
    key << Drawer() << "\ttext \"" << t.utf8 << "\" colour 0x" << std::hex << t.color;
    line << key.str() << std::dec << ": " << std::lround(share * 100)
         << "% of what lies behind it under 4.5:1, its strokes at " << std::lround(drawn * 10) / 10.0 << ":1, at "
         << box.left << ',' << box.top << ' ' << box.Width() << 'x' << box.Height();
    m_report(key.str(), line.str());
}

void ReadableDraw::OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) {
    // A disabled button's words read too: they say what it will do once it takes clicks.
    if (g_unjudged > 0 || !m_window || !dynamic_cast<const Kite2DButton*>(m_window) || picture.name.empty()) return;
    const Sign sign = SignOf(picture.name);
    if (sign == Sign::None) return;
    cairo_surface_t* buffer = m_device.System_GetBackBuffer();
    if (!buffer) return;
    // The picture's own rectangle where the windows around its button let it show, judged in a
    // frame that repaints all of that: the same words then read the same whatever else the frame
    // repaints. A part of it, or the card around it, gives surfaces of its own (a wide white label
    // and a white card beside it count as one surface, not as words on the picture's fill).
    const Kite2DRect extents = PictureExtents(picture);
    Kite2DRect area(extents.left + 1, extents.top + 1, extents.right - 1, extents.bottom - 1);
    for (const Kite2DWindows* w = m_window; w; w = w->GetParent()) area = area.Intersect(w->GetWindowRect());
    area =
        area.Intersect(Kite2DRect(0, 0, cairo_image_surface_get_width(buffer), cairo_image_surface_get_height(buffer)));
    if (area.IsEmpty() || !(clip.Intersect(area) == area)) return;
    std::vector<char> repainted;
    MarkRepainted(area, &repainted);
    if (std::find(repainted.begin(), repainted.end(), 0) != repainted.end()) return;
    // Judged once whole; under a sanitizer its repeats are sampled.
    if (!m_pictures.insert(Drawer() + '\t' + picture.name).second && !SampledRepeat()) return;
    cairo_surface_flush(buffer);
    std::ostringstream key, line;
    if (sign == Sign::Mark) {
        const double strongest = MarkContrast(buffer, area, repainted);
        if (strongest >= kMarkReadable) return;
        key << Drawer() << "\tthe mark of " << picture.name;
        line << key.str();
        if (strongest > 1)
            line << " reaches " << std::lround(strongest * 10) / 10.0 << ":1 at most against its plate, under 3:1";
        else
            line << " is missing from its plate";
        line << ", at " << area.left << ',' << area.top;
        m_report(key.str(), line.str());
        return;
    }
    const double strongest = WordsContrast(buffer, area, repainted);
    if (strongest >= kReadable || FixedPicture(picture.name)) return;
    key << Drawer() << "\tthe words of " << picture.name;
    line << key.str() << " reach " << std::lround(strongest * 10) / 10.0 << ":1 at most on the surface they lie on, at "
         << area.left << ',' << area.top;
    m_report(key.str(), line.str());
}

double WordsContrast(cairo_surface_t* buffer, const Kite2DRect& area, const std::vector<char>& repainted) {
    // The surfaces: colours (to 3 bits a channel, so that a gentle gradient stays one or two) that
    // cover a good part of the picture as drawn, the card where it is clear included. The words are the
    // strokes on a surface that stand out from it: pixels with the surface close on both sides and
    // no other surface near (the rim of a shape has it on one side only, or a second surface
    // beside). Each surface's words read when the strongest of them reaches the ratio against it.
    constexpr double kSurfaceShare = 0.1;
    constexpr int kNear = 3;
    const Buckets buckets = BucketsOf(buffer, area, repainted);
    const int w = buckets.w, h = buckets.h;
    std::array<double, 513> surfaceLuminance{};
    std::array<bool, 513> surface{};  // kUnpainted stays false
    for (int b = 0; b < 512; ++b) {
        surface[b] = buckets.count[b] >= kSurfaceShare * w * h;
        if (surface[b]) surfaceLuminance[b] = buckets.MeanLuminance(b);
    }
    std::array<int, 512> marks{};
    std::array<double, 512> strongest{};
    const auto at = [&](int x, int y) { return buckets.At(x, y); };
    // The surfaces met within kNear going one way from (x, y); a stroke has its surface on both sides.
    const auto met = [&](int x, int y, int dx, int dy, std::vector<int>* found) {
        found->clear();
        for (int i = 1; i <= kNear; ++i) {
            const int nx = x + dx * i, ny = y + dy * i;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) break;
            if (surface[at(nx, ny)]) found->push_back(at(nx, ny));
        }
    };
    std::vector<int> one, other, sides;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = RowOf(buffer, area.top + y) + area.left;
        for (int x = 0; x < w; ++x) {
            if (surface[at(x, y)] || at(x, y) == Buckets::kUnpainted) continue;
            sides.clear();
            int around = -1;  // the one surface met around, -2 when two differ
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                met(x, y, -dx, -dy, &one);
                met(x, y, dx, dy, &other);
                for (const std::vector<int>* way : {&one, &other})
                    for (int b : *way) around = around == -1 || around == b ? b : -2;
                for (int b : one)
                    if (std::find(other.begin(), other.end(), b) != other.end() &&
                        std::find(sides.begin(), sides.end(), b) == sides.end())
                        sides.push_back(b);
            }
            // Between two surfaces lies the rim of a shape, not a word.
            if (sides.empty() || around == -2) continue;
            const double own = LuminanceOfArgb(row[x]);
            for (int b : sides) {
                const double c = LuminanceContrast(own, surfaceLuminance[b]);
                if (c < kMark) continue;
                ++marks[b];
                strongest[b] = std::max(strongest[b], c);
            }
        }
    }
    double faintest = 21;
    for (int b = 0; b < 512; ++b)
        if (marks[b] >= kLeastMarks) faintest = std::min(faintest, strongest[b]);
    return faintest;
}

double MarkContrast(cairo_surface_t* buffer, const Kite2DRect& area, const std::vector<char>& repainted) {
    // The mark lies inside the plate: the plate is met going both ways along its row or its column.
    // Round corners show what lies behind the picture, and the plate lies on one side of them only.
    const Buckets buckets = BucketsOf(buffer, area, repainted);
    const int w = buckets.w, h = buckets.h;
    const int plate =
        static_cast<int>(std::max_element(buckets.count.begin(), buckets.count.end()) - buckets.count.begin());
    if (buckets.count[plate] == 0) return 1;
    const double plateLuminance = buckets.MeanLuminance(plate);
    // The first and last plate pixel of each row and column.
    std::vector<int> rowFirst(h, w), rowLast(h, -1), columnFirst(w, h), columnLast(w, -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (buckets.At(x, y) != plate) continue;
            rowFirst[y] = std::min(rowFirst[y], x), rowLast[y] = std::max(rowLast[y], x);
            columnFirst[x] = std::min(columnFirst[x], y), columnLast[x] = std::max(columnLast[x], y);
        }
    int marks = 0;
    double strongest = 1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = RowOf(buffer, area.top + y) + area.left;
        for (int x = 0; x < w; ++x) {
            const int b = buckets.At(x, y);
            if (b == Buckets::kUnpainted || b == plate) continue;
            if (!(rowFirst[y] < x && x < rowLast[y]) && !(columnFirst[x] < y && y < columnLast[x])) continue;
            const double c = LuminanceContrast(LuminanceOfArgb(row[x]), plateLuminance);
            if (c < kMark) continue;
            ++marks;
            strongest = std::max(strongest, c);
        }
    }
    return marks >= kLeastMarkPixels ? strongest : 1;
}

Unjudged::Unjudged() { ++g_unjudged; }
Unjudged::~Unjudged() { --g_unjudged; }

void WatchEveryDevice(ReadableDraw::Report report) {
    Kite2DDevice::Render_WatchEveryDevice(
        [report](Kite2DDevice& device) { return std::make_unique<ReadableDraw>(device, report); });
}

}  // namespace readable
