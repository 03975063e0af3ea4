#pragma once
// Whether what a Kite2D device draws reads, judged as it draws it: every text against what lay
// behind it just before, the words drawn in a button's picture against the surface the picture
// shows, and the mark of a window button, its only sign, against its plate. A watch hears one device
// (see Kite2DDrawListener.h); the tests of the room set one on every device of their process, and on
// the devices of the room client they start through a library preloaded into it, so every state any
// test reaches is judged.

#include "kite2d/Kite2DDrawListener.h"
#include "kite2d/Kite2DTypes.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Kite2DDevice;
class Kite2DWindows;

namespace readable {

// The contrast a text or the words of a picture must reach against what lies behind them.
constexpr double kReadable = 4.5;
// The contrast the mark of a button without words must reach against its plate: as for any sign
// of a control that is not text.
constexpr double kMarkReadable = 3.0;

// The relative luminance (0 to 1) of an sRGB colour, as contrast ratios are reckoned from it.
double Luminance(int r, int g, int b);
// The same of a pixel as cairo and Kite2D hold it, 0xAARRGGBB (its alpha not looked at).
double LuminanceOfArgb(uint32_t argb);
// The contrast ratio (1 to 21) of two colours given by their relative luminances.
double LuminanceContrast(double one, double other);
// The contrast ratio of `ink` (ARGB, laid over the pixel as it is drawn) with the opaque pixel `back`.
double InkContrast(K2DCOLOR ink, uint32_t back);

// A picture name as a key: lower case, '/' between folders.
std::string PictureKey(std::string name);
// The pictures the generator writes words on, as keys: "redpacket/hongbao_setting_cancel_btn.png",
// each state of a control by its own name.
std::set<std::string> PicturesWithWords();
// Whether `name` is a state's picture of a window button (close, minimise, maximise, restore,
// skin), whose mark is all the button shows of what it does.
bool MarkOnly(const std::string& name);
// `key` matches one of the patterns.
bool MatchesAny(const std::vector<std::regex>& patterns, const std::string& key);

// The rectangle of the back buffer a picture's fill can touch.
Kite2DRect PictureExtents(const Kite2DDrawnPicture& picture);

// The words drawn in a picture, read from `area` of `buffer` where it was just drawn (the pixels
// `repainted` marks, row by row): the contrast
// the strongest of them reach against the surface they lie on, the faintest such of its surfaces
// (21 when it shows no words).
double WordsContrast(cairo_surface_t* buffer, const Kite2DRect& area, const std::vector<char>& repainted);

// The mark drawn in a window button's picture, read from `area` of `buffer` as `WordsContrast`
// reads words: the contrast its strongest pixel reaches against the plate, the colour that covers
// most of the picture; 1 when the plate shows no mark.
double MarkContrast(cairo_surface_t* buffer, const Kite2DRect& area, const std::vector<char>& repainted);

// The class name of a window, as the lists print it ("TAGHandselHelp").
std::string KindOf(const Kite2DWindows& window);

// A text whose two colours the room's design fixes, the text's and the one it lies on, drawn by a
// window of kind `window` (or by a window inside one) in colour `colour`.
struct FixedColours {
    const char* window;
    K2DCOLOR colour;
    const char* reason;
};

// Hears one device and reports each text and each button picture's words under 4.5:1, and each
// window button's mark under 3:1, as it is drawn. `report` receives a key (the same for the same
// text of the same window, wherever it scrolls) and a line that says what was drawn where and how
// faintly.
class ReadableDraw : public Kite2DDrawListener {
public:
    using Report = std::function<void(const std::string& key, const std::string& line)>;
    ReadableDraw(Kite2DDevice& device, Report report);

    void OnWindow(const Kite2DWindows& window) override { m_window = &window; }
    void OnClear(const Kite2DRect&) override {}
    void OnFill(const Kite2DRect&, const Kite2DRect&, K2DCOLOR) override {}
    void OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) override;
    void OnTextStart(const Kite2DRect& clip, const Kite2DDrawnText& text) override;
    void OnText(const Kite2DRect& clip, const Kite2DDrawnText& text) override;

private:
    enum class Sign { None, Words, Mark };
    // What a picture shows that must read.
    Sign SignOf(const std::string& name);
    // Whether a text or picture drawn as it was drawn before is judged again: always, but one in
    // a few under a sanitizer.
    bool SampledRepeat();
    // The window drawing now and the panels around it, "PanelChatMsg > Kite2DStatic".
    std::string Drawer() const;
    const char* FixedBy(K2DCOLOR colour) const;
    static bool FixedPicture(const std::string& name);
    // Which pixels of `area` the frame being drawn repaints (the rest show an earlier frame's).
    void MarkRepainted(const Kite2DRect& area, std::vector<char>* repainted) const;

    Kite2DDevice& m_device;
    Report m_report;
    const Kite2DWindows* m_window = nullptr;
    // What lay behind the text about to be drawn, over its lines' place.
    Kite2DRect m_area;
    std::vector<uint32_t> m_behind;
    std::vector<char> m_repainted;
    std::unordered_map<std::string, Sign> m_signs;  // picture name -> what it shows
    // The drawer, words and colour of each text heard -> the most opaque it was drawn.
    std::unordered_map<std::string, unsigned> m_fullest;
    // The drawer and name of each worded or marked picture heard.
    std::unordered_set<std::string> m_pictures;
    unsigned m_repeats = 0;
};

// While one lives, nothing any watch of the process hears is judged: for paints of what no user
// meets (the tour's hidden windows shown alone over siblings they never lie over in use).
class Unjudged {
public:
    Unjudged();
    ~Unjudged();
    Unjudged(const Unjudged&) = delete;
    Unjudged& operator=(const Unjudged&) = delete;
};

// From now on every Kite2D device made in this process is watched, reporting to `report`.
void WatchEveryDevice(ReadableDraw::Report report);

}  // namespace readable
