#pragma once
// Two of the room sweep's rules, heard through the device's draw listener over one full paint of a
// window tree, with the drawing window named by the listener before it draws:
//
// - Nothing over what is not its own. Each pixel keeps the window that drew it last and, where a
//   text inked it or a control (button, edit), a pop-up or the video drew it, that item. A later
//   window of another widget (a widget: the nearest dialog around a window, or a root control)
//   that changes an item's pixels is a fault when it writes text over the text's ink, draws
//   through it half-transparent, draws over it while the pointer still reaches it below, or hides
//   part of it; one that hides the whole of it and takes the pointer there covers it, as a dialog
//   over the room does. Over the middle of the video (the ellipse inscribed in its inner half)
//   nothing is drawn but what the room's design puts there. Placements the design gives are allowed by (covering kind,
//   covered kind, "video" or "*") with a reason.
// - Click coverage. Every shown, enabled button takes the pointer, through the tree's own hit
//   testing, on at least 90 % of a grid of points over the part of it that shows (a point hidden
//   under a window drawn after it is judged by the first rule). A button drawn with a picture the
//   art gives words reaches 4.5:1 with them against its surface.
//
// A third, the stale paint: what an incremental paint left on screen differs from a full repaint.
#include "ReadableDraw.h"
#include "kite2d/Kite2DDrawListener.h"
#include "kite2d/Kite2DWindows.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The checks' loops over every pixel of a paint read and write only buffers that the test's own
// thread touches, inside and between the paints it runs (the back buffer is written by cairo, which
// the thread sanitizer does not watch). Under that sanitizer they run unwatched: its bookkeeping
// for each pixel costs many times the check's own work and has no other thread to catch.
#define KQ_PIXEL_LOOP __attribute__((no_sanitize("thread")))

namespace roomsweep {

// `count` pixels from `from` to `to`, unwatched as above (a copy through the C library's would be
// watched still).
KQ_PIXEL_LOOP void CopyPixels(const uint32_t* from, int count, uint32_t* to);

// The device rectangle a picture's fill can touch; the class name of a window, as the lists print
// it ("TAGHandselHelp").
inline Kite2DRect Extents(const Kite2DDrawnPicture& picture) { return readable::PictureExtents(picture); }
using readable::KindOf;
// The same after the panel or pop-up it belongs to ("PanelGameYJD > Kite2DButton").
std::string PathOf(const Kite2DWindows& window);

// A placement the room's design gives: `over` (a kind, or a button as the lists name it) drawn over
// `under` (a kind, "video", or "*" for whatever is not the video).
struct Allowed {
    const char* over;
    const char* under;
    const char* reason;
};

class SweepCheck : public Kite2DDrawListener {
public:
    // `video`: the kinds whose drawing is the video; `describe` names a button in the lists.
    // `worded`: the pictures that carry words, as picture keys.
    SweepCheck(std::vector<Allowed> allowed, std::set<std::string> video,
               std::function<std::string(const Kite2DWindows&)> describe, std::set<std::string> worded);
    ~SweepCheck() override;
    SweepCheck(const SweepCheck&) = delete;
    SweepCheck& operator=(const SweepCheck&) = delete;

    // A full paint of `root` into `buffer` starts for `scene`.
    KQ_PIXEL_LOOP void Start(const std::string& scene, Kite2DWindows& root, cairo_surface_t* buffer);
    // The paint ended: the rules are judged over it.
    void Finish();
    // What an incremental paint showed (`before`, the buffer's pixels row by row) against the full
    // repaint just finished.
    KQ_PIXEL_LOOP void CompareStale(const std::vector<uint32_t>& before);

    void OnWindow(const Kite2DWindows& window) override { m_window = &window; }
    void OnClear(const Kite2DRect& clip) override;
    void OnFill(const Kite2DRect& clip, const Kite2DRect& rect, K2DCOLOR color) override;
    void OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) override;
    void OnText(const Kite2DRect& clip, const Kite2DDrawnText& text) override;

    const std::set<std::string>& Over() const { return m_over; }
    const std::set<std::string>& Coverage() const { return m_coverage; }
    const std::set<std::string>& Stale() const { return m_stale; }
    // Buttons whose picture carries words that reach under 4.5:1 against its surface.
    const std::set<std::string>& FaintPictures() const { return m_faint; }
    const std::set<std::string>& AllowedSeen() const { return m_allowedSeen; }

private:
    // What a pixel shows: the window that drew it last (with the draw's number) and the protected
    // item it belongs to (-1: none).
    struct Pixel {
        const Kite2DWindows* window = nullptr;
        int draw = -1;
        int item = -1;
    };
    // A text's ink, or the pixels a control or the video drew.
    struct Item {
        const Kite2DWindows* owner;
        std::string what;  // the text, or "button", "edit", "video"
        bool text;
        int pixels = 0;
    };
    // What a window outside an item's owner did to it.
    struct Harm {
        int changed = 0, inked = 0, through = 0, middle = 0;
        std::vector<Kite2DPoint> points;  // a few of the pixels changed, for the pointer
    };
    enum class Draw { Fill, Picture, Text };

    // A draw of the current window changed the pixels of `area` that differ from the copy; each
    // is judged and taken over. `translucent` tells, per pixel, whether the draw let the old show.
    template <class Translucent>
    KQ_PIXEL_LOOP void Take(Kite2DRect area, Draw kind, const std::string& what, Translucent translucent);
    bool Bound(Kite2DRect* rect) const;
    // The current window's draw over `item` is its own: its owner's, or of the owner's widget.
    bool Own(int item, Draw kind) const;
    // The item the current window's draws protect, -1 for none; a text makes one of its own.
    int ItemFor(Draw kind, const std::string& what);
    const char* AllowedReason(const Kite2DWindows& over, const Kite2DWindows& under, bool video) const;
    // The pixels each item still shows once the paint ended.
    KQ_PIXEL_LOOP std::vector<int> Remaining() const;
    void JudgeCoverage();
    void JudgePictureWords(const Kite2DWindows& button);

    std::vector<Allowed> m_allowed;
    std::set<std::string> m_video;
    std::function<std::string(const Kite2DWindows&)> m_describe;
    std::set<std::string> m_worded;
    std::map<const Kite2DWindows*, std::string> m_wordedPicture;  // this paint's buttons drawn with one
    std::map<const Kite2DWindows*, int> m_controlItem;            // the item of each control or video window
    std::string m_scene;
    Kite2DWindows* m_root = nullptr;
    cairo_surface_t* m_buffer = nullptr;
    cairo_surface_t* m_copy = nullptr;
    int m_width = 0, m_height = 0;
    const Kite2DWindows* m_window = nullptr;
    int m_draw = 0;
    std::vector<Pixel> m_pixels;
    std::vector<Item> m_items;
    std::map<std::pair<int, const Kite2DWindows*>, Harm> m_harm;  // (item, window over it)
    std::map<const Kite2DWindows*, int> m_firstDraw;              // each window's first draw
    std::set<std::string> m_over, m_coverage, m_stale, m_allowedSeen, m_faint;
};

}  // namespace roomsweep
