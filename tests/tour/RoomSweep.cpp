/*
 * Follows one paint of the room's window tree draw by draw and reports where windows spoil each
 * other. Start copies the buffer; after it, each clear, fill, picture or text passes through Take,
 * which compares its area with that copy, so a pixel belongs to the last draw that changed it.
 * Draws that land on another window's text, control or video are tallied as harm. Finish judges
 * those tallies, then the buttons' clicks and the contrast of their picture words. CompareStale
 * needs the same pixel record, so it too must follow a Start and a paint. Findings gather in sets
 * across scenes.
 */
#include "RoomSweep.h"

#include "TourCheckRules.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DRichEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace roomsweep {

namespace {

// A draw lets what lies below show through where its opacity is under this.
constexpr int kOpaqueAlpha = 250;
// The share of a button's points that must take the pointer.
constexpr double kCoverage = 0.9;
// A button is sampled at 12 by 12 points, 144 in all.
constexpr int kGrid = 12;
constexpr size_t kPointsKept = 24;

// The stride counts bytes, so it is added before the cast. The result is only meaningful for
// formats of 32 bits a pixel.
uint32_t* RowOf(cairo_surface_t* s, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
}

}  // namespace

KQ_PIXEL_LOOP void CopyPixels(const uint32_t* from, int count, uint32_t* to) {
    for (int i = 0; i < count; ++i) to[i] = from[i];
}

namespace {

// Whether a picture lets what lies below show through at a device pixel: its own alpha there,
// faded by the draw, under the opaque level.
class PictureOpacity {
public:
    // Keeps a reference to the picture, so the picture must outlive this object.
    explicit PictureOpacity(const Kite2DDrawnPicture& p) : m_p(p), m_inverse(p.matrix) {
        // A matrix that cannot be inverted, or a surface that is missing or not an image, leaves
        // no pixel to look up; the draw's fade alone then decides.
        m_ok = cairo_matrix_invert(&m_inverse) == CAIRO_STATUS_SUCCESS && p.surface &&
               cairo_surface_get_type(p.surface) == CAIRO_SURFACE_TYPE_IMAGE;
        if (m_ok) {
            cairo_surface_flush(p.surface);
            // Only ARGB32 has an alpha byte to read; pictures in other formats are judged by the
            // fade alone.
            m_alpha = cairo_image_surface_get_format(p.surface) == CAIRO_FORMAT_ARGB32;
            m_w = cairo_image_surface_get_width(p.surface);
            m_h = cairo_image_surface_get_height(p.surface);
            m_ok = m_w > 0 && m_h > 0;
        }
    }
    bool operator()(int x, int y) const {
        // An alpha of 0.5 gives 128, under the opaque level; 0.98 gives 250, which just counts as
        // opaque.
        const int faded = static_cast<int>(std::lround(255 * m_p.alpha));
        if (!m_ok || !m_alpha) return faded < kOpaqueAlpha;
        // The pixel's centre is mapped back into the picture, so rounding does not tip the lookup
        // into a neighbour.
        double ux = x + 0.5, uy = y + 0.5;
        cairo_matrix_transform_point(&m_inverse, &ux, &uy);
        int sx = static_cast<int>(std::floor(ux - m_p.sourceX)), sy = static_cast<int>(std::floor(uy - m_p.sourceY));
        if (m_p.extend == CAIRO_EXTEND_REPEAT) {
            // The remainder of a negative number is negative in C++, hence the second step: with a
            // width of 10, -1 becomes 9.
            sx = ((sx % m_w) + m_w) % m_w;
            sy = ((sy % m_h) + m_h) % m_h;
        }
        // Without repeat, a point outside the picture takes the nearest edge pixel; this also
        // keeps the read within the surface.
        sx = std::clamp(sx, 0, m_w - 1), sy = std::clamp(sy, 0, m_h - 1);
        const int alpha = static_cast<int>(RowOf(m_p.surface, sy)[sx] >> 24);
        // Picture alpha and fade multiply: an opaque pixel drawn at fade 128 gives 128 and lets
        // the ground show through.
        return alpha * faded / 255 < kOpaqueAlpha;
    }

private:
    const Kite2DDrawnPicture& m_p;
    cairo_matrix_t m_inverse;
    bool m_ok = false, m_alpha = false;
    int m_w = 0, m_h = 0;
};

// `window` is `of` or lies within it.
bool Inside(const Kite2DWindows* window, const Kite2DWindows* of) {
    // A null window, as from a hit test that finds nothing, lies within nothing.
    for (const Kite2DWindows* w = window; w; w = w->GetParent())
        if (w == of) return true;
    return false;
}

// The panel or pop-up of the room `window` belongs to: its ancestor just below the root.
const Kite2DWindows* PanelOf(const Kite2DWindows* window) {
    while (window && window->GetParent() && window->GetParent()->GetParent()) window = window->GetParent();
    return window;
}

// The widget `window` is a part of: its nearest dialog below the root, or itself when it is one of
// the root's own controls. A widget's design places its parts over each other.
const Kite2DWindows* WidgetOf(const Kite2DWindows* window) {
    // The walk stops short of the root, which has no parent; otherwise a root that is itself a
    // dialog would make the whole room one widget.
    for (const Kite2DWindows* w = window; w && w->GetParent(); w = w->GetParent())
        if (dynamic_cast<const Kite2DDialog*>(w)) return w;
    return window;
}

// The video's middle (`r`, the video's rectangle), where what is drawn over it hides the picture's
// subject: the ellipse inscribed in its inner half. A window at a corner of a small video may reach
// into the inner half's corner without covering the middle.
bool InMiddle(const Kite2DRect& r, int x, int y) {
    if (r.Width() < 4 || r.Height() < 4) return false;
    // In a 400 by 300 video at the origin the half-axes are 100 and 75. Point (290,150) gives
    // about 0.82 and is in the middle; (290,210) gives about 1.47 and is not, though it lies
    // within the inner half.
    const double dx = (x + 0.5 - (r.left + r.right) / 2.0) / (r.Width() / 4.0);
    const double dy = (y + 0.5 - (r.top + r.bottom) / 2.0) / (r.Height() / 4.0);
    return dx * dx + dy * dy <= 1;
}

}  // namespace

// Reads from the outside in, panel, widget, window, and drops a step that is the same window as
// the next, so a control directly on the root is named by its kind alone.
std::string PathOf(const Kite2DWindows& window) {
    std::string path = KindOf(window);
    const Kite2DWindows* widget = WidgetOf(&window);
    const Kite2DWindows* panel = PanelOf(&window);
    if (widget != &window) path = KindOf(*widget) + " > " + path;
    if (panel != widget) path = KindOf(*panel) + " > " + path;
    return path;
}

// `video` holds the kinds of window treated as video, and `worded` the keys, as PictureKey forms
// them, of pictures whose words are checked for contrast on buttons.
SweepCheck::SweepCheck(std::vector<Allowed> allowed, std::set<std::string> video,
                       std::function<std::string(const Kite2DWindows&)> describe, std::set<std::string> worded)
    : m_allowed(std::move(allowed)),
      m_video(std::move(video)),
      m_describe(std::move(describe)),
      m_worded(std::move(worded)) {}

SweepCheck::~SweepCheck() {
    // Only the copy is owned here; the buffer handed to Start stays the caller's.
    if (m_copy) cairo_surface_destroy(m_copy);
}

// Must run before the draws of a scene. Root and buffer are kept as bare pointers, so both have to
// stay alive until Finish and CompareStale are done.
void SweepCheck::Start(const std::string& scene, Kite2DWindows& root, cairo_surface_t* buffer) {
    m_scene = scene;
    m_root = &root;
    m_buffer = buffer;
    cairo_surface_flush(buffer);
    const int w = cairo_image_surface_get_width(buffer), h = cairo_image_surface_get_height(buffer);
    if (!m_copy || w != m_width || h != m_height) {
        if (m_copy) cairo_surface_destroy(m_copy);
        m_copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        m_width = w, m_height = h;
    }
    // Goes row by row because the two surfaces may have different strides. The first draw is
    // compared with whatever the buffer held here.
    for (int y = 0; y < h; ++y) CopyPixels(RowOf(buffer, y), w, RowOf(m_copy, y));
    m_pixels.resize(static_cast<size_t>(w) * h);
    Pixel* const pixels = m_pixels.data();
    // A resize to the same size keeps the old values, so the previous scene's owners must be wiped
    // explicitly.
    for (size_t i = 0, n = m_pixels.size(); i < n; ++i) pixels[i] = Pixel();
    // These hold window pointers and item indices of the last scene and must go together. The sets
    // of findings are left alone so that they add up over the scenes.
    m_items.clear();
    m_harm.clear();
    m_firstDraw.clear();
    m_controlItem.clear();
    m_wordedPicture.clear();
    m_window = nullptr;
    m_draw = 0;
}

// Cuts the rectangle to the surface, which keeps later indexing into m_pixels in range. The
// rectangle is changed even when the answer is false.
bool SweepCheck::Bound(Kite2DRect* rect) const {
    *rect = rect->Intersect(Kite2DRect(0, 0, m_width, m_height));
    return m_buffer && !rect->IsEmpty();
}

// Each text draw becomes an item of its own, while a control has one item that all its non-text
// draws share. The answer -1 marks plain background, which may be drawn over without harm.
int SweepCheck::ItemFor(Draw kind, const std::string& what) {
    if (!m_window) return -1;
    if (kind == Draw::Text) {
        m_items.push_back({m_window, what, true});
        return static_cast<int>(m_items.size()) - 1;
    }
    std::string control;
    if (m_video.count(KindOf(*m_window)))
        control = "video";
    else if (dynamic_cast<const Kite2DButton*>(m_window))
        control = "button";
    else if (dynamic_cast<const Kite2DLineEdit*>(m_window) || dynamic_cast<const Kite2DRichEdit*>(m_window))
        control = "edit";
    else if (dynamic_cast<const Kite2DPopDialog*>(m_window))
        control = "pop-up";
    if (control.empty()) return -1;
    auto found = m_controlItem.find(m_window);
    if (found != m_controlItem.end()) return found->second;
    m_items.push_back({m_window, control, false});
    return m_controlItem[m_window] = static_cast<int>(m_items.size()) - 1;
}

template <class Translucent>
void SweepCheck::Take(Kite2DRect area, Draw kind, const std::string& what, Translucent translucent) {
    // The number is used up even if the draw falls outside the surface, so numbers always follow
    // the paint order.
    const int draw = m_draw++;
    if (!Bound(&area)) return;
    // emplace keeps the first number. JudgeCoverage uses it to tell windows drawn after a button
    // from the ground below it.
    if (m_window) m_firstDraw.emplace(m_window, draw);
    cairo_surface_flush(m_buffer);
    // The draw's harm to each item it reaches, looked up once per item and not per pixel: nullptr
    // where the item is the draw's own (pixels of one item lie together, so the last is kept apart).
    struct Reached {
        Harm* harm;
        bool text, video;
        Kite2DRect place;  // the video's
    };
    std::map<int, Reached> reached;
    int lastItem = -1;
    const Reached* last = nullptr;
    // Differs from ItemFor's -1, so that a draw without an item asks only once. A text that
    // changes no pixel never becomes an item.
    int item = -2;  // made at the first pixel the draw changes
    int taken = 0;
    Pixel* const pixels = m_pixels.data();
    const size_t width = static_cast<size_t>(m_width);
    const Kite2DWindows* const window = m_window;
    const bool drawsText = kind == Draw::Text;
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* now = RowOf(m_buffer, y);
        uint32_t* before = RowOf(m_copy, y);
        Pixel* row = pixels + static_cast<size_t>(y) * width;
        for (int x = area.left; x < area.right; ++x) {
            // A draw that leaves a pixel's value as it was does not take it over, so the rectangle
            // passed in may be generous.
            if (now[x] == before[x]) continue;
            // Brought up to date at once, so the next draw is compared with this one's result.
            before[x] = now[x];
            Pixel& px = row[x];
            if (px.item >= 0) {
                if (px.item != lastItem) {
                    auto found = reached.find(px.item);
                    if (found == reached.end()) {
                        // What the loop needs is copied into Reached, because ItemFor further down
                        // can grow m_items and move its elements.
                        const Item& it = m_items[px.item];
                        // The key pairs item and window, so several draws of one window over the
                        // same item add up to one finding.
                        Harm* harm = Own(px.item, kind) ? nullptr : &m_harm[{px.item, window}];
                        const bool video = it.what == "video";
                        found = reached
                                    .emplace(px.item, Reached{harm, it.text, video,
                                                              video ? it.owner->GetWindowRect() : Kite2DRect()})
                                    .first;
                    }
                    lastItem = px.item;
                    last = &found->second;
                }
                if (Harm* harm = last->harm) {
                    ++harm->changed;
                    harm->inked += drawsText && last->text ? 1 : 0;
                    harm->through += translucent(x, y) ? 1 : 0;
                    harm->middle += last->video && InMiddle(last->place, x, y) ? 1 : 0;
                    // The first 24 points are all kept; after that every seventh change overwrites
                    // one, the 28th going to slot 4 and the 35th to slot 11. As 7 and 24 share no
                    // factor, all slots get their turn and the points spread over the area instead
                    // of staying in its top rows.
                    if (harm->points.size() < kPointsKept || harm->changed % 7 == 0) {
                        if (harm->points.size() >= kPointsKept)
                            harm->points[harm->changed % kPointsKept] = {x, y};
                        else
                            harm->points.push_back({x, y});
                    }
                }
            }
            if (item == -2) item = ItemFor(kind, what);
            ++taken;
            // The pixel changes hands even when the new draw has no item, so a later draw is
            // judged against this one and not against what it already covered.
            px = {window, draw, item};
        }
    }
    // A control's draws are summed, so a pixel it changed twice counts twice.
    if (item >= 0) m_items[item].pixels += taken;
}

void SweepCheck::OnClear(const Kite2DRect& clip) {
    // Cleared pixels belong to no window and carry no item.
    m_window = nullptr;
    Take(clip, Draw::Fill, "", [](int, int) { return false; });
}

void SweepCheck::OnFill(const Kite2DRect& clip, const Kite2DRect& rect, K2DCOLOR color) {
    const bool faded = static_cast<int>(color >> 24) < kOpaqueAlpha;
    Take(clip.Intersect(rect), Draw::Fill, "", [faded](int, int) { return faded; });
}

void SweepCheck::OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) {
    // Noted per button, the latest such picture winning; JudgePictureWords looks it up after the
    // paint.
    if (m_window && dynamic_cast<const Kite2DButton*>(m_window) && m_worded.count(kqtour::PictureKey(picture.name)))
        m_wordedPicture[m_window] = picture.name;
    const PictureOpacity translucent(picture);
    Take(clip.Intersect(Extents(picture)), Draw::Picture, picture.name, translucent);
}

void SweepCheck::OnText(const Kite2DRect& clip, const Kite2DDrawnText& t) {
    const int left = static_cast<int>(t.x);
    // Uses the layout's width where one is set, else the text's own, with a small margin for ink
    // beyond the box: x 10 and width 50 give 8 to 64.
    const int width = t.layoutWidth > 0 ? t.layoutWidth : t.width;
    const Kite2DRect lines = clip.Intersect(
        Kite2DRect(left - 2, static_cast<int>(t.y) - 2, left + width + 4, static_cast<int>(t.y) + t.height + 2));
    Take(lines, Draw::Text, t.utf8, [](int, int) { return false; });
}

bool SweepCheck::Own(int item, Draw kind) const {
    // A text over another text is unreadable wherever the two come from.
    const Item& it = m_items[item];
    // A window and its descendants may draw over its items, text included. The exception for text
    // over text applies between other windows of one widget.
    return Inside(m_window, it.owner) || (WidgetOf(m_window) == WidgetOf(it.owner) && !(kind == Draw::Text && it.text));
}

// Gives the reason of the first entry that matches on both sides, or null. "*" does not cover a
// video; that needs "video" or the kind of a window around it.
const char* SweepCheck::AllowedReason(const Kite2DWindows& over, const Kite2DWindows& under, bool video) const {
    for (const Allowed& a : m_allowed) {
        bool overMatches = false, underMatches = std::string(a.under) == (video ? "video" : "*");
        // A root's plain button is told from the others by its name in the lists.
        overMatches = dynamic_cast<const Kite2DButton*>(&over) && m_describe(over) == a.over;
        // Ancestors count too, so an entry naming a panel covers everything inside it.
        for (const Kite2DWindows* w = &over; w && !overMatches; w = w->GetParent()) overMatches = KindOf(*w) == a.over;
        for (const Kite2DWindows* w = &under; w && !underMatches; w = w->GetParent())
            underMatches = KindOf(*w) == a.under;
        if (overMatches && underMatches) return a.reason;
    }
    return nullptr;
}

// Call it once the paint is complete and while the windows still stand, since it asks the live
// tree for hits.
void SweepCheck::Finish() {
    const std::vector<int> remaining = Remaining();
    for (const auto& [key, harm] : m_harm) {
        const Item& item = m_items[key.first];
        const Kite2DWindows& over = *key.second;
        // A tenth of the item, but at least 8 pixels: 30 for a text of 300 pixels, 8 for one of
        // 50.
        const int some = std::max(8, item.pixels / 10);
        // Whether the pointer still reaches the item below at most of the points kept.
        const auto reachedBelow = [&] {
            int below = 0;
            for (const Kite2DPoint& p : harm.points) below += Inside(m_root->HitTest(p), item.owner) ? 1 : 0;
            // Needs a strict majority: of 24 points, 13 are enough and 12 are not.
            return below * 2 > static_cast<int>(harm.points.size());
        };
        // The first rule that applies names the finding. A video is judged by its middle only. The
        // last rule wants enough of the item still visible, so one that is covered almost
        // completely is not reported as partly hidden.
        std::string how;
        if (item.what == "video")
            how = harm.middle >= 16 ? "is drawn over the middle of the video" : "";
        else if (harm.inked >= 4)
            how = "writes over its text";
        else if (harm.through >= some)
            how = "is drawn through it, half-transparent";
        else if (harm.changed >= some && reachedBelow())
            how = "is drawn over it while the pointer reaches it below";
        else if (harm.changed >= some && remaining[key.first] >= some)
            how = "hides part of it";
        if (how.empty()) continue;
        // An entry in m_harm is made only for a changed pixel, which also stores a point, so there
        // is one to take.
        const Kite2DPoint at = harm.points.front();
        std::ostringstream line;
        const Kite2DRect& place = over.GetWindowRect();
        line << m_scene << '\t' << PathOf(over) << " (" << place.left << ',' << place.top << ' ' << place.Width() << 'x'
             << place.Height() << ") " << how << ": " << (item.text ? "text \"" : "")
             << (item.text ? item.what + "\"" : item.what) << " of " << PathOf(*item.owner) << " (" << harm.changed
             << " of its " << item.pixels << " px changed, " << harm.through << " half-transparent) at " << at.x << ','
             << at.y;
        if (const char* reason = AllowedReason(over, *item.owner, item.what == "video"))
            m_allowedSeen.insert(line.str() + "\tallowed: " + reason);
        else
            m_over.insert(line.str());
    }
    JudgeCoverage();
}

// Counts the pixels each item still holds on top at the end of the paint.
std::vector<int> SweepCheck::Remaining() const {
    std::vector<int> remaining(m_items.size(), 0);
    int* const count = remaining.data();
    const Pixel* const pixels = m_pixels.data();
    for (size_t i = 0, n = m_pixels.size(); i < n; ++i)
        if (pixels[i].item >= 0) ++count[pixels[i].item];
    return remaining;
}

void SweepCheck::JudgeCoverage() {
    std::vector<const Kite2DWindows*> walk{m_root};
    while (!walk.empty()) {
        const Kite2DWindows* w = walk.back();
        walk.pop_back();
        // A hidden or disabled window also drops its whole subtree, since its children are not
        // pushed.
        if (!w->IsShowWindow() || !w->IsEnableWindow()) continue;
        for (const Kite2DWindows* child : w->GetChildren()) walk.push_back(child);
        const auto drawn = m_firstDraw.find(w);
        if (!dynamic_cast<const Kite2DButton*>(w) || drawn == m_firstDraw.end()) continue;
        JudgePictureWords(*w);
        Kite2DRect rect = w->GetWindowRect();
        if (!Bound(&rect)) continue;
        int counted = 0, taken = 0;
        std::map<std::string, int> takers;
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                // Takes the centres of the grid cells: over a width of 120 they lie at 5, 15 and
                // so on up to 115, always inside the rectangle.
                const Kite2DPoint p{rect.left + (2 * i + 1) * rect.Width() / (2 * kGrid),
                                    rect.top + (2 * j + 1) * rect.Height() / (2 * kGrid)};
                const Pixel& px = m_pixels[static_cast<size_t>(p.y) * m_width + p.x];
                if (px.draw > drawn->second && !Inside(px.window, w)) continue;  // hidden under a later window
                ++counted;
                Kite2DWindows* hit = m_root->HitTest(p);
                // A hit on a child of the button counts as the button's own.
                if (Inside(hit, w))
                    ++taken;
                else
                    ++takers[hit ? PathOf(*hit) : "nothing"];
            }
        }
        // A button all but hidden under later windows is theirs to answer for.
        if (4 * counted < kGrid * kGrid || taken >= kCoverage * counted) continue;
        // At least 36 points were counted by now, so the division below cannot be by zero.
        std::ostringstream line;
        line << m_scene << '\t' << m_describe(*w) << " (" << PathOf(*w) << " at " << rect.left << ',' << rect.top << ' '
             << rect.Width() << 'x' << rect.Height() << ") takes " << std::lround(100.0 * taken / counted)
             << "% of clicks; the rest go to";
        for (const auto& [kind, n] : takers) line << ' ' << kind << " (" << n << ')';
        m_coverage.insert(line.str());
    }
}

void SweepCheck::JudgePictureWords(const Kite2DWindows& button) {
    const auto worded = m_wordedPicture.find(&button);
    if (worded == m_wordedPicture.end()) return;
    Kite2DRect rect = button.GetWindowRect();
    if (!Bound(&rect)) return;
    cairo_surface_flush(m_buffer);
    // The readable-draw judge's rule, over the pixels the button drew last.
    std::vector<char> own(static_cast<size_t>(rect.Width()) * rect.Height());
    // Marks, row by row within the rectangle, the pixels this button drew last, so whatever other
    // windows drew there stays out of the contrast.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            own[static_cast<size_t>(y - rect.top) * rect.Width() + (x - rect.left)] =
                m_pixels[static_cast<size_t>(y) * m_width + x].window == &button;
    const double strongest = readable::WordsContrast(m_buffer, rect, own);
    if (strongest >= readable::kReadable) return;
    std::ostringstream line;
    line << m_scene << '\t' << m_describe(button) << " (" << PathOf(button) << " at " << rect.left << ',' << rect.top
         << "): the words of " << worded->second << " reach " << std::lround(strongest * 10) / 10.0
         << ":1 at most on its surface";
    m_faint.insert(line.str());
}

// `before` holds the pixels left by the partial repaint, packed at m_width per row without
// padding; the buffer must by now hold the full paint, whose windows m_pixels names.
void SweepCheck::CompareStale(const std::vector<uint32_t>& before) {
    cairo_surface_flush(m_buffer);
    // Starts inside out so that the first differing pixel sets all four sides: (5,7) gives 5, 7,
    // 6, 8.
    Kite2DRect box(m_width, m_height, 0, 0);
    int differ = 0;
    std::map<std::string, int> now;
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = RowOf(m_buffer, y);
        const uint32_t* was = before.data() + static_cast<size_t>(y) * m_width;
        for (int x = 0; x < m_width; ++x) {
            if (was[x] == row[x]) continue;
            ++differ;
            box = Kite2DRect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                             std::max(box.bottom, y + 1));
            const Pixel& px = m_pixels[static_cast<size_t>(y) * m_width + x];
            ++now[px.window ? PathOf(*px.window) : "the clear"];
        }
    }
    // A few pixels of a text's antialiasing may differ between a partial and a full paint.
    if (differ < 64) return;
    std::ostringstream line;
    line << m_scene << '\t' << differ << " px left stale by the last repaint, within " << box.left << ',' << box.top
         << ' ' << box.Width() << 'x' << box.Height() << "; a full paint draws there";
    for (const auto& [kind, n] : now) line << ' ' << kind << " (" << n << ')';
    m_stale.insert(line.str());
}

}  // namespace roomsweep
