// The tour's two checking lists over the room window, heard through the device's draw listener:
// every text laid out wider or taller than the box it was given, and every picture drawn at a
// size other than its own where the drawing does not scale it on purpose. The room is painted as
// a viewer meets it, with each of its hidden windows shown in turn (pop-ups, pickers, dialogs,
// game panels), plus the texts known to be long (seat tip, fly-screen sender, nine-points wait).
// Both lists go to "checks/" of the tour; either one non-empty fails.
//
// Two more lists, read from the pixels: every text whose colour reaches less than 4.5:1 against
// what lies behind it, and every text cut to its box with "…". What lies behind a text is the back
// buffer as it was just before the text was drawn (the listener keeps a copy that follows every
// heard draw), over the box its glyphs inked; a text reads when at most a tenth of that box falls
// under the ratio (the rims of pictures and glyph gaps over a border do not make it unreadable),
// and its strokes as drawn reach the ratio too: the tenth strongest of the pixels it inked, each
// against the pixel it covered (thin strokes blend into what lies below and read fainter than
// their colour).
// The contrast list counts the room's states (the named scenes); what a hidden window shown alone
// lies over is written beside it ("...-shown-alone.txt") without failing.
//
// Which pictures are scaled on purpose, from the drawing itself:
// - repeated pictures (tiled fills) and pictures turned or zoomed by an animation (any rotation,
//   or the same scale on both axes from an effect) are not checked;
// - the video, and textures made in code, carry no name and are not checked;
// - a picture a control stretches over its rectangle is checked, unless its size note in
//   pictures.tsv says it is stretched or tiled ("stretched", "tiled", "nine-grid"): such pictures
//   are made to be stretched.
#include "RoomScreen.h"
#include "RoomStates.h"
#include "RoomSweep.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"
#include "TourCheckRules.h"
#include "TourIndex.h"

#include "chat/AnchorOverlays.h"
#include "chat/FlyScreenSenders.h"
#include "chat/PanelChatMsg.h"
#include "gifts/PaySeats.h"
#include "games/PanelGameCQ.h"
#include "games/PanelGameDS.h"
#include "games/PanelGameFull.h"
#include "games/PanelGameGopherbash.h"
#include "games/PanelGameYJD.h"
#include "games/ToolPresent.h"
#include "gifts/CardBag.h"
#include "gifts/HandselPanels.h"
#include "gifts/MotoringDlg.h"
#include "gifts/PlayerLists.h"
#include "ui/NetConnectRetry.h"
#include "ui/NetDisconnect.h"
#include "ui/ToolbarPopups.h"
#include "common/Utilities.h"
#include "kite2d/Kite2DDrawListener.h"

#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the back buffer as it was before each text: a copy kept level with every heard draw.
class BehindText {
public:
    ~BehindText() {
        if (m_copy) cairo_surface_destroy(m_copy);
    }
    // A paint of `buffer` starts: the copy takes all of it.
    KQ_PIXEL_LOOP void Start(cairo_surface_t* buffer) {
        m_buffer = buffer;
        cairo_surface_flush(buffer);
        const int w = cairo_image_surface_get_width(buffer), h = cairo_image_surface_get_height(buffer);
        if (!m_copy || cairo_image_surface_get_width(m_copy) != w || cairo_image_surface_get_height(m_copy) != h) {
            if (m_copy) cairo_surface_destroy(m_copy);
            m_copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        }
        Follow(Kite2DRect(0, 0, w, h));
    }
    // The buffer changed within `rect`: the copy follows.
    KQ_PIXEL_LOOP void Follow(Kite2DRect rect) {
        if (!m_buffer || !Bound(&rect)) return;
        cairo_surface_flush(m_buffer);
        for (int y = rect.top; y < rect.bottom; ++y)
            roomsweep::CopyPixels(Row(m_buffer, y) + rect.left, rect.Width(), Row(m_copy, y) + rect.left);
        cairo_surface_mark_dirty(m_copy);
    }
    // The share (0 to 1) of the pixels behind the text drawn last in `area` that its colour
    // contrasts with at under `ratio`: over the box of the pixels it changed, or over the whole
    // area when it changed none (ink of the very colour behind it). -1 when the area shows nothing.
    KQ_PIXEL_LOOP double ShareUnder(Kite2DRect area, K2DCOLOR ink, double ratio) {
        if (!m_buffer || !Bound(&area)) return -1;
        cairo_surface_flush(m_buffer);
        Kite2DRect inked(area.right, area.bottom, area.left, area.top);
        for (int y = area.top; y < area.bottom; ++y) {
            const uint32_t *now = Row(m_buffer, y), *before = Row(m_copy, y);
            for (int x = area.left; x < area.right; ++x) {
                if (now[x] == before[x]) continue;
                inked.left = std::min(inked.left, x);
                inked.top = std::min(inked.top, y);
                inked.right = std::max(inked.right, x + 1);
                inked.bottom = std::max(inked.bottom, y + 1);
            }
        }
        const Kite2DRect box = inked.IsEmpty() ? area : inked;
        int under = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            const uint32_t* before = Row(m_copy, y);
            for (int x = box.left; x < box.right; ++x) under += readable::InkContrast(ink, before[x]) < ratio ? 1 : 0;
        }
        return static_cast<double>(under) / (box.Width() * box.Height());
    }

    // The contrast the drawn strokes of the text drawn last in `area` reach against what lay
    // there: the ratio that the strongest `share` of the pixels it inked reach, each against the
    // pixel it covered (thin strokes blended into what lies below read as faintly as they are
    // drawn, whatever colour they were asked for). 21 when it inked too few pixels to tell.
    KQ_PIXEL_LOOP double InkedContrast(Kite2DRect area, double share) {
        if (!m_buffer || !Bound(&area)) return 21;
        cairo_surface_flush(m_buffer);
        std::vector<double> inked;
        for (int y = area.top; y < area.bottom; ++y) {
            const uint32_t *nowRow = Row(m_buffer, y), *beforeRow = Row(m_copy, y);
            for (int x = area.left; x < area.right; ++x) {
                const uint32_t now = nowRow[x], before = beforeRow[x];
                if (now != before)
                    inked.push_back(
                        kqtour::LuminanceContrast(kqtour::LuminanceOfArgb(now), kqtour::LuminanceOfArgb(before)));
            }
        }
        if (inked.size() < 8) return 21;
        const size_t at = static_cast<size_t>(share * static_cast<double>(inked.size()));
        std::nth_element(inked.begin(), inked.begin() + at, inked.end(), std::greater<double>());
        return inked[at];
    }

private:
    static uint32_t* Row(cairo_surface_t* s, int y) {
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                           static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
    }
    bool Bound(Kite2DRect* rect) const {
        *rect = rect->Intersect(
            Kite2DRect(0, 0, cairo_image_surface_get_width(m_copy), cairo_image_surface_get_height(m_copy)));
        return !rect->IsEmpty();
    }

    cairo_surface_t* m_buffer = nullptr;
    cairo_surface_t* m_copy = nullptr;
};

// Whether pango cut the text with "…" to the width it was given, laid out as it was drawn.
class CutText {
public:
    CutText()
        : m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())),
          m_layout(pango_layout_new(m_context)) {}
    ~CutText() {
        g_object_unref(m_layout);
        g_object_unref(m_context);
    }
    bool Cut(const Kite2DDrawnText& t) {
        if (!t.ellipsizeEnd || t.layoutWidth <= 0) return false;
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, t.antialias);
        cairo_font_options_set_hint_metrics(options, t.hintMetrics);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, t.family.c_str());
        pango_font_description_set_absolute_size(font, t.size * PANGO_SCALE);
        pango_font_description_set_weight(font, t.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(m_layout, font);
        pango_font_description_free(font);
        pango_layout_context_changed(m_layout);
        pango_layout_set_single_paragraph_mode(m_layout, t.singleParagraph);
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(m_layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_width(m_layout, t.layoutWidth * PANGO_SCALE);
        pango_layout_set_text(m_layout, t.utf8.data(), static_cast<int>(t.utf8.size()));
        return pango_layout_is_ellipsized(m_layout);
    }

private:
    PangoContext* m_context;
    PangoLayout* m_layout;
};

class FitCheck : public Kite2DDrawListener {
public:
    explicit FitCheck(std::vector<std::regex> stretched) : m_stretched(std::move(stretched)) {}
    void SetScene(const std::string& scene) { m_scene = scene; }
    // A paint into `buffer` starts.
    void Start(cairo_surface_t* buffer) {
        m_behind.Start(buffer);
        m_drawn.clear();
    }

    void OnClear(const Kite2DRect& clip) override { m_behind.Follow(clip); }
    void OnFill(const Kite2DRect& clip, const Kite2DRect& rect, K2DCOLOR) override {
        m_behind.Follow(clip.Intersect(rect));
    }

    void OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& p) override {
        m_behind.Follow(clip.Intersect(roomsweep::Extents(p)));
        m_drawn.emplace_back(clip.Intersect(roomsweep::Extents(p)), p.name.empty() ? "a picture made in code" : p.name);
        if (p.name.empty() || p.extend == CAIRO_EXTEND_REPEAT || clip.IsEmpty()) return;
        const cairo_matrix_t& m = p.matrix;
        if (std::abs(m.xy) > 1e-6 || std::abs(m.yx) > 1e-6) return;  // turned by an animation
        const double w = p.width * m.xx, h = p.height * m.yy;
        if (std::abs(w - p.width) < 0.5 && std::abs(h - p.height) < 0.5) return;
        if (kqtour::IsStretchedOnPurpose(m_stretched, kqtour::PictureKey(p.name))) return;
        if (std::abs(m.xx - m.yy) < 1e-6 && p.alpha < 1) return;  // an effect zooming and fading
        std::ostringstream line;
        line << m_scene << '\t' << p.name << '\t' << p.width << 'x' << p.height << " drawn " << std::lround(w) << 'x'
             << std::lround(h) << " at " << std::lround(m.x0 + p.x * m.xx) << ',' << std::lround(m.y0 + p.y * m.yy);
        m_pictures.insert(line.str());
    }

    void OnText(const Kite2DRect& clip, const Kite2DDrawnText& t) override {
        // Where the text's lines lie: across the layout's width when pango placed them in it.
        const int left = static_cast<int>(t.x);
        const int width = t.layoutWidth > 0 ? t.layoutWidth : t.width;
        const Kite2DRect lines = clip.Intersect(
            Kite2DRect(left - 2, static_cast<int>(t.y) - 2, left + width + 4, static_cast<int>(t.y) + t.height + 2));
        const bool blank = t.utf8.find_first_not_of(" \t\r\n") == std::string::npos;
        if (!blank && !lines.IsEmpty()) {
            const double under = m_behind.ShareUnder(lines, t.color, kReadableContrast);
            const double strokes = m_behind.InkedContrast(lines, kStrokeShare);
            if (under > kUnreadableShare || strokes < kReadableContrast) {
                // A hidden window shown alone may lie over siblings it never meets in use: its
                // lines are kept apart, to be read, not counted.
                std::set<std::string>& list = m_scene.rfind("shown/", 0) == 0 ? m_dimShownAlone : m_dim;
                std::ostringstream line;
                line << m_scene << '\t' << t.utf8 << '\t' << std::hex << "colour 0x" << t.color << std::dec << ", "
                     << std::lround(under * 100) << "% of what lies behind under 4.5:1, its strokes drawn at "
                     << std::lround(strokes * 10) / 10.0 << ":1, at " << lines.left << ',' << lines.top << " on "
                     << PictureUnder(lines);
                list.insert(line.str());
            }
            if (m_cut.Cut(t)) {
                std::ostringstream line;
                line << m_scene << '\t' << t.utf8 << "\tcut to " << t.layoutWidth << "px at " << t.box.left << ','
                     << t.box.top;
                m_cutTexts.insert(line.str());
            }
        }
        m_behind.Follow(lines);
        // A box of no size is a point to write at, not a box.
        if (t.box.Width() <= 0 || t.box.Height() <= 0 || t.utf8.empty() || clip.IsEmpty()) return;
        if (t.width <= t.box.Width() && t.height <= t.box.Height()) return;
        std::ostringstream line;
        if (kqtour::LayoutCannotFit(t.utf8)) {
            line << t.utf8 << '\t' << t.box.Width() << 'x' << t.box.Height();
            m_known.insert(line.str());
            return;
        }
        line << m_scene << '\t' << t.utf8 << '\t' << t.size << "px text " << t.width << 'x' << t.height << " in box "
             << t.box.Width() << 'x' << t.box.Height() << " at " << t.box.left << ',' << t.box.top;
        m_texts.insert(line.str());
    }

    const std::set<std::string>& Texts() const { return m_texts; }
    const std::set<std::string>& Pictures() const { return m_pictures; }
    const std::set<std::string>& Known() const { return m_known; }
    const std::set<std::string>& Dim() const { return m_dim; }
    const std::set<std::string>& DimShownAlone() const { return m_dimShownAlone; }
    const std::set<std::string>& Cut() const { return m_cutTexts; }

private:
    static constexpr double kReadableContrast = 4.5;
    static constexpr double kUnreadableShare = 0.1;
    static constexpr double kStrokeShare = 0.1;

    // The name of the picture drawn last under the middle of `area`.
    std::string PictureUnder(const Kite2DRect& area) const {
        const int x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
        for (auto it = m_drawn.rbegin(); it != m_drawn.rend(); ++it) {
            const Kite2DRect& r = it->first;
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return it->second;
        }
        return "no picture";
    }

    std::vector<std::regex> m_stretched;
    std::string m_scene;
    BehindText m_behind;
    CutText m_cut;
    std::vector<std::pair<Kite2DRect, std::string>> m_drawn;  // this paint's pictures, in order
    std::set<std::string> m_texts, m_pictures, m_known, m_dim, m_dimShownAlone, m_cutTexts;
};

// Hands each heard draw to both checks.
class BothChecks : public Kite2DDrawListener {
public:
    BothChecks(Kite2DDrawListener& one, Kite2DDrawListener& other) : m_one(one), m_other(other) {}
    void OnWindow(const Kite2DWindows& window) override {
        m_one.OnWindow(window);
        m_other.OnWindow(window);
    }
    void OnClear(const Kite2DRect& clip) override {
        m_one.OnClear(clip);
        m_other.OnClear(clip);
    }
    void OnFill(const Kite2DRect& clip, const Kite2DRect& rect, K2DCOLOR color) override {
        m_one.OnFill(clip, rect, color);
        m_other.OnFill(clip, rect, color);
    }
    void OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) override {
        m_one.OnPicture(clip, picture);
        m_other.OnPicture(clip, picture);
    }
    void OnText(const Kite2DRect& clip, const Kite2DDrawnText& text) override {
        m_one.OnText(clip, text);
        m_other.OnText(clip, text);
    }

private:
    Kite2DDrawListener& m_one;
    Kite2DDrawListener& m_other;
};

// The placements the room's design gives one window over another's text or controls, or over the
// middle of the video.
std::vector<roomsweep::Allowed> AllowedPlacements() {
    std::vector<roomsweep::Allowed> allowed;
    // The modal shades dim the whole room under their question.
    for (const char* shade : {"LeaveClientDetention", "RegisterGuestHelp", "NetConnectRetry", "RequestWaiting"}) {
        allowed.push_back({shade, "*", "a shade dims the whole room under its question"});
        allowed.push_back({shade, "video", "a shade dims the whole room under its question"});
    }
    // The pop-ups a user opens or the service pushes lie over the room where the room places them.
    const struct {
        const char* kind;
        const char* where;
    } popups[] = {
        {"CurrentAnchorDlg", "drops from the title bar over the video"},
        {"SelectAnchorInfo", "the anchor card opens over the video beside the list"},
        {"SelectFavorites", "drops from the video's toolbar"},
        {"EnterVIPTableDlg", "the VIP ticket card opens over the anchor list"},
        {"HelpCurrentAnchor", "the new user's help card points at the anchor list over the video"},
        {"TAGHandselHelp", "centred on the room"},
        {"TAGHandselMyAward", "centred on the room"},
        {"TAGHandselResult", "centred on the room"},
        {"TAGHandselNotice", "the winner banner is centred over the video's top"},
        {"UserCardBagDlg", "centred on the room"},
        {"UserCardNewNtfDlg", "the new-card notice is centred on the room"},
        {"MotoringDlg", "the garage is centred on the room"},
        {"RedPacketSetting", "the make dialog is centred on the room"},
        {"RedPacketHelp", "centred on the room"},
        {"RedPacket", "grab buttons are scattered over the whole room window"},
        {"RedDiamondNtfDlg", "the red-diamond notice is centred on the room"},
        {"PaymentExchange", "the payment prompt opens over the dialog that asked for it"},
        {"PopDialog_VirtualPropOpt", "the gift dialog opens above its gift cell"},
        {"SelectPresentNum", "the count picker drops from the gift dialog"},
        {"PropStorePack", "the prop store opens over the gift panel"},
        {"SelectUserInfo", "the user card opens beside the name clicked"},
        {"RichTip", "the seat tip lies beside the seat under the pointer"},
        {"ToolPresent", "the coin tool is centred on the room"},
        {"VideoLiveStartDlg", "the live-start dialog lies over the video"},
        {"SelectSkin", "drops from the title bar"},
        {"SelectFaceSmall", "drops from the chat's emoticon button"},
        {"SelectFaceBig", "drops from the chat's emoticon button"},
        {"SelectFontColor", "drops from the chat's font button"},
        {"SelectFontHeight", "drops from the chat's font button"},
        {"PopDialog_FlyScreen", "opens over the chat from its button"},
        {"PopDialog_Servant", "opens over the chat from its button"},
        {"TransportPark", "the car park opens from the car-list button over the room's lower left"},
        {"TransportTaxiTableKick", "the car-seat bid opens beside its seat"},
        {"PayTableKick", "the seat bid opens beside its seat"},
        {"PaySeatRemind", "the seat reminder opens beside its seat"},
    };
    for (const auto& popup : popups) {
        allowed.push_back({popup.kind, "*", popup.where});
        allowed.push_back({popup.kind, "video", popup.where});
    }
    // The jackpot's detail button drops from the bar over the anchor bar's middle, the room name
    // included, while the pointer rests on the bar.
    allowed.push_back({"button \"CJ\\progress_detail_btn.png\"", "*",
                       "the detail button drops from the jackpot bar while the pointer rests on it"});
    // A game's layout puts the video's rectangle 2 px over the gift panel's top.
    allowed.push_back({"PanelVideo", "PanelPropPresent", "the game layout overlaps the two by 2 px"});
    // The animations play over the room, taking no clicks.
    allowed.push_back({"AniSonDice", "*", "the dice roll plays over the room"});
    allowed.push_back({"AniSonDice", "video", "the dice roll plays over the room"});
    // Over the video only: what the room shows across the picture itself.
    allowed.push_back({"SysNoticeDlg", "video", "the hall's bulletin scrolls across the video's upper part"});
    allowed.push_back({"FlyScreenDisp", "video", "fly-screen lines cross the video"});
    allowed.push_back({"AniRendering", "video", "gift animations play over the room"});
    allowed.push_back({"PKAnchorDlg", "video", "the PK strip lies along the video's top"});
    return allowed;
}

// A button as the lists name it: its text, else its picture.
std::string Describe(const Kite2DWindows& button) {
    std::wstring shown = screen::TextOf(button);
    if (shown.empty()) shown = screen::PictureOf(button);
    std::string utf8;
    WideToUtf8(shown, &utf8);
    return "button \"" + utf8 + "\"";
}

class TourDrawCheck : public ::testing::Test {
protected:
    TourDrawCheck()
        : m_check(kqtour::StretchedOnPurpose()),
          m_sweep(AllowedPlacements(), {"VideoDisplayDlg"}, Describe, kqtour::PicturesWithWords()),
          m_both(m_check, m_sweep) {
        m_rig.root->SetSelfNickName(L"观众甲");
        m_rig.root->SetSelfCoins(1234567);
        m_rig.root->ShowRoom(0, 0, 0, 0);
    }

    void Paint(const std::string& scene) {
        m_check.SetScene(scene);
        m_rig.device.Render_InvalidateAll();
        m_check.Start(m_rig.device.System_GetBackBuffer());
        m_rig.device.Render_SetDrawListener(&m_check);
        m_rig.PaintAndSample(0, 0);
        m_rig.device.Render_SetDrawListener(nullptr);
    }

    // A state of the room swept: painted as the room's paint tick paints it (only what changed),
    // then in full with both checks listening.
    void Sweep(const std::string& scene) {
        m_rig.PaintAndSample(0, 0);
        ReadBuffer(&m_shown);
        m_check.SetScene(scene);
        m_rig.device.Render_InvalidateAll();
        cairo_surface_t* buffer = m_rig.device.System_GetBackBuffer();
        m_check.Start(buffer);
        m_sweep.Start(scene, *m_rig.root, buffer);
        m_rig.device.Render_SetDrawListener(&m_both);
        m_rig.PaintAndSample(0, 0);
        m_rig.device.Render_SetDrawListener(nullptr);
        m_sweep.Finish();
        m_sweep.CompareStale(m_shown);
    }

    // The back buffer's pixels row by row, into a vector kept from state to state: a buffer's worth
    // of fresh memory for every state costs the thread sanitizer more than the state's checks.
    void ReadBuffer(std::vector<uint32_t>* pixels) {
        cairo_surface_t* buffer = m_rig.device.System_GetBackBuffer();
        cairo_surface_flush(buffer);
        const int w = cairo_image_surface_get_width(buffer), h = cairo_image_surface_get_height(buffer);
        const int stride = cairo_image_surface_get_stride(buffer);
        const unsigned char* data = cairo_image_surface_get_data(buffer);
        pixels->resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            roomsweep::CopyPixels(row, w, pixels->data() + static_cast<size_t>(y) * w);
        }
    }

    // A paint kept as a shot of the tour ("room-states/<scene>.png").
    void Shoot(const std::string& scene) {
        Paint(scene);
        Keep(scene);
    }
    // The last paint, kept as that shot.
    void Keep(const std::string& scene) {
        const fs::path file = fs::path(kqtour::TourDir()) / "room-states" / (scene + ".png");
        fs::create_directories(file.parent_path());
        cairo_surface_t* surface = m_rig.device.System_GetBackBuffer();
        cairo_surface_flush(surface);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(surface, file.c_str()));
    }

    // Every hidden window below `parent` whose parents all show, shown alone for one paint.
    void PaintEachHidden(Kite2DWindows* parent, const std::string& path, int depth) {
        if (depth > 6) return;
        const std::vector<Kite2DWindows*> children = parent->GetChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            Kite2DWindows* child = children[i];
            const std::string name = path + "/" + std::to_string(i);
            if (!child->IsShowWindow()) {
                child->ShowWindow(1);
                {
                    // Not a state of the room: the lines are kept apart below, not failed.
                    const readable::Unjudged alone;
                    Paint("shown" + name);
                }
                PaintEachHidden(child, name, depth + 1);
                child->ShowWindow(0);
            } else {
                PaintEachHidden(child, name, depth + 1);
            }
        }
    }

    RoomUiRig m_rig;
    std::vector<uint32_t> m_shown;  // the last state's incremental paint
    FitCheck m_check;
    roomsweep::SweepCheck m_sweep;
    BothChecks m_both;
};

TEST_F(TourDrawCheck, EveryTextFitsItsBoxAndEveryPictureItsSize) {
    Shoot("room");
    screen::Find<HelpCurrentAnchor>(*m_rig.root)->ShowWindow(0);
    giftui::ShowSeatTip(roomscreen::SeatPopups(*m_rig.root), Kite2DRect(200, 300, 390, 320), 1000000);
    Shoot("seat-tip");
    giftui::HideSeatTip(roomscreen::SeatPopups(*m_rig.root));
    screen::Find<PopDialog_FlyScreen>(*m_rig.root)->ShowWindow(1);
    Shoot("fly-screen-sender");
    screen::Find<PopDialog_FlyScreen>(*m_rig.root)->ShowWindow(0);
    AVClientMainDlg& r = *m_rig.root;
    // The room laid out for a game: a round of odd/even dice with its stakes, then a round of nine
    // points with the jackpot's gauge, top three and winner banner and a bank of red packets up.
    r.ShowRoom(0, 0, 1, 3);
    r.ShowGameDS(0);
    r.SetGameDSStart(15, 100000, 1, 1000, 0);
    r.SetGameDSStatus(1, 3, 12000, 2, 6000, 15);
    Shoot("dice-stakes");
    r.ShowRoom(0, 0, 1, 4);
    r.ShowGameYJD(0);
    r.SetGameYJDStart(15, 100000, {{1, 1000}}, 0);
    r.SetGameYJDStatus(1, {{0, 3, 7000}, {1, 2, 3000}, {2, 1, 500}}, 15);
    r.SetHandselProgress(50, 50);
    r.ShowHandselResult(L"观众乙", 1, 1000, 0);
    r.ShowHandselResult(L"观众丙", 2, 500, 0);
    r.ShowHandselResult(L"观众丁", 3, 100, 0);
    auto* banner = screen::Find<TAGHandselNotice>(r);
    banner->AddNotice(L"观众乙", 1, 10000000);
    banner->ShowWindow(1);
    m_rig.Timer(100);  // the banner's first tick writes its text
    r.ShowRedPacket(L"观众丙", 5, 5000, 60, 0);
    Shoot("game-with-jackpot");
    r.SetHandselProgress(0, 0);
    r.ShowRoom(0, 0, 0, 0);
    screen::Find<HelpCurrentAnchor>(r)->ShowWindow(0);
    // The room's dialogs, pop-ups and mini-games, each shown, shot and put away.
    const struct {
        const char* scene;
        std::function<void()> show, hide;
    } scenes[] = {
        {"game-dice", [&] { r.ShowGameDS(0); }, [&] { screen::Find<PanelGameDS>(r)->ShowWindow(0); }},
        {"game-nine-points", [&] { r.ShowGameYJD(0); }, [&] { screen::Find<PanelGameYJD>(r)->ShowWindow(0); }},
        {"game-finger-guessing", [&] { r.ShowGameCQ(0); }, [&] { screen::Find<PanelGameCQ>(r)->ShowWindow(0); }},
        {"game-full-house", [&] { r.ShowGameFull(0); }, [&] { screen::Find<PanelGameFull>(r)->ShowWindow(0); }},
        {"game-whack-a-mole", [&] { r.ShowGameGopherbash(0); },
         [&] { screen::Find<PanelGameGopherbash>(r)->ShowWindow(0); }},
        {"coin-tool", [&] { screen::Find<ToolPresent>(r)->ShowWindow(1); },
         [&] { screen::Find<ToolPresent>(r)->ShowWindow(0); }},
        {"garage", [&] { screen::Find<MotoringDlg>(r)->ShowWindow(1); },
         [&] { screen::Find<MotoringDlg>(r)->ShowWindow(0); }},
        {"seats", [&] { screen::Find<PayTableBig>(r)->ShowWindow(1); },
         [&] { screen::Find<PayTableBig>(r)->ShowWindow(0); }},
        {"players", [&] { screen::Find<PlayerListDlg>(r)->ShowWindow(1); },
         [&] { screen::Find<PlayerListDlg>(r)->ShowWindow(0); }},
        {"card-bag", [&] { screen::Find<UserCardBagDlg>(r)->ShowWindow(1); },
         [&] { screen::Find<UserCardBagDlg>(r)->ShowWindow(0); }},
        {"skin-picker", [&] { screen::Find<SelectSkin>(r)->ShowWindow(1); },
         [&] { screen::Find<SelectSkin>(r)->ShowWindow(0); }},
        {"system-notice", [&] { r.ShowSystemNotice(30, L"系统通知：今晚八点有新主播开播"); }, [] {}},
        {"live-start", [&] { r.ShowLiveStartDlg(1); }, [&] { r.ShowLiveStartDlg(0); }},
        {"guest-help", [&] { r.ShowRegisterGuestHelp(1); }, [&] { r.ShowRegisterGuestHelp(0); }},
        {"waiting", [&] { r.ShowRequestWaiting(1); }, [&] { r.ShowRequestWaiting(0); }},
        {"reconnecting", [&] { r.ShowNetConnectRetry(2); }, [&] { screen::Find<NetConnectRetry>(r)->ShowWindow(0); }},
        {"disconnected", [&] { r.ShowNetDisconnect(0); }, [&] { screen::Find<NetDisconnect>(r)->ShowWindow(0); }},
        {"red-packet", [&] { r.ShowRedPacket(L"观众乙", 5, 5000, 60, 0); }, [] {}},
        {"red-diamond", [&] { r.ShowRedDiamondNotice("观众乙", "主播", 3); }, [] {}},
        {"jackpot-own-win", [&] { r.ShowHandselWinning(L"观众甲", 1, 1010, 0); },
         [&] { screen::Find<TAGHandselMyAward>(r)->ShowWindow(0); }},
        {"game-finger-guessing-result",
         [&] {
             r.ShowGameCQ(0);
             FingerGuessResult result;
             result.winner = "观众乙";
             result.player1 = {"观众乙", 1, 2};
             result.player2 = {"观众丙", 2, 1};
             result.over = 1;
             r.SetGameCQResult(result, 0);
         },
         [&] { screen::Find<PanelGameCQ>(r)->ShowWindow(0); }},
    };
    for (const auto& scene : scenes) {
        scene.show();
        Shoot(scene.scene);
        scene.hide();
    }
    PaintEachHidden(m_rig.root.get(), "", 0);

    const fs::path checks = fs::path(kqtour::TourDir()) / "checks";
    fs::create_directories(checks);
    kqtour::WriteList(checks / "texts-out-of-box.txt", m_check.Texts());
    kqtour::WriteList(checks / "pictures-off-size.txt", m_check.Pictures());
    kqtour::WriteList(checks / "texts-the-layout-cannot-fit.txt", m_check.Known());
    kqtour::WriteList(checks / "texts-under-4.5-contrast.txt", m_check.Dim());
    kqtour::WriteList(checks / "texts-under-4.5-contrast-shown-alone.txt", m_check.DimShownAlone());
    kqtour::WriteList(checks / "texts-cut-with-ellipsis.txt", m_check.Cut());
    kqtour::WriteIndex();
    EXPECT_TRUE(m_check.Texts().empty()) << m_check.Texts().size() << " texts out of their boxes, listed in "
                                         << (checks / "texts-out-of-box.txt");
    EXPECT_TRUE(m_check.Pictures().empty())
        << m_check.Pictures().size() << " pictures off their size, listed in " << (checks / "pictures-off-size.txt");
    EXPECT_TRUE(m_check.Dim().empty()) << m_check.Dim().size()
                                       << " texts under 4.5:1 against what lies behind, listed in "
                                       << (checks / "texts-under-4.5-contrast.txt");
    EXPECT_TRUE(m_check.Cut().empty()) << m_check.Cut().size() << " texts cut with an ellipsis, listed in "
                                       << (checks / "texts-cut-with-ellipsis.txt");
}

}  // namespace

namespace {

// Every state of the room, reached through its root panel, swept with three rules: every text
// reads at 4.5:1 against what lies behind it, every shown enabled button takes the pointer on 90 %
// of it, and no window is drawn over another's text or controls unless the room's design places
// it there (nor leaves a stale paint behind). The states reached and the lists go to "checks/".
// The states kept as shots ("room-states/<role>/<state>.png"), to show a change to them.
const std::set<std::string> kShot = {"viewer/jackpot-award",
                                     "viewer/system-notice",
                                     "viewer/coin-tool",
                                     "viewer/jackpot-detail",
                                     "game/dice-with-jackpot-and-red-packets",
                                     "game/nine-points-with-jackpot-and-red-packets",
                                     "game/dice-result-with-red-packet-make",
                                     "game/whack-a-mole-result",
                                     "viewer/red-packet-grabbed"};

TEST_F(TourDrawCheck, EveryRoomStateReadsTakesItsClicksAndCoversNothing) {
    std::set<std::string> reached, missed;
    for (const roomstates::RoomState& state : roomstates::All(m_rig)) {
        state.show();
        (state.reached() ? reached : missed).insert(state.name);
        Sweep(state.name);
        if (kShot.count(state.name)) Keep(state.name);
    }
    const fs::path checks = fs::path(kqtour::TourDir()) / "checks";
    fs::create_directories(checks);
    kqtour::WriteList(checks / "room-states-reached.txt", reached);
    kqtour::WriteList(checks / "room-states-not-reached.txt", missed);
    kqtour::WriteList(checks / "room-sweep-contrast.txt", m_check.Dim());
    kqtour::WriteList(checks / "room-sweep-contrast-in-pictures.txt", m_sweep.FaintPictures());
    kqtour::WriteList(checks / "room-sweep-click-coverage.txt", m_sweep.Coverage());
    kqtour::WriteList(checks / "room-sweep-drawn-over.txt", m_sweep.Over());
    kqtour::WriteList(checks / "room-sweep-stale-paint.txt", m_sweep.Stale());
    kqtour::WriteList(checks / "room-sweep-placements-allowed.txt", m_sweep.AllowedSeen());
    EXPECT_TRUE(missed.empty()) << missed.size() << " room states not reached, listed in "
                                << (checks / "room-states-not-reached.txt");
    EXPECT_TRUE(m_check.Dim().empty()) << m_check.Dim().size() << " texts under 4.5:1, listed in "
                                       << (checks / "room-sweep-contrast.txt");
    EXPECT_TRUE(m_sweep.FaintPictures().empty())
        << m_sweep.FaintPictures().size() << " buttons whose pictures draw under 4.5:1, listed in "
        << (checks / "room-sweep-contrast-in-pictures.txt");
    EXPECT_TRUE(m_sweep.Coverage().empty())
        << m_sweep.Coverage().size() << " buttons taking under 90 % of their clicks, listed in "
        << (checks / "room-sweep-click-coverage.txt");
    EXPECT_TRUE(m_sweep.Over().empty()) << m_sweep.Over().size()
                                        << " windows drawn over what is not their own, listed in "
                                        << (checks / "room-sweep-drawn-over.txt");
    EXPECT_TRUE(m_sweep.Stale().empty()) << m_sweep.Stale().size() << " stale paints, listed in "
                                         << (checks / "room-sweep-stale-paint.txt");
}

}  // namespace
