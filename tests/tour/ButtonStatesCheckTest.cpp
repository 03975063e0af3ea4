// Every button of the room that shows words reads in every state it can take, on the surface the
// room draws it on, whatever the pointer does, and so does each window button's mark, all that
// button shows. In each state of the room the tour reaches, each shown button whose picture carries
// words or is a window button's, or that writes a text of its own, is painted once
// disabled as it stands and once with each picture of its set as the packs hold it (normal, hover,
// pressed, disabled; a chosen tab shows its pressed one) through its own picture setter; the
// readable-draw judge hears each of those paints. A button no state shows is then judged with the
// hidden panels around it shown, where it lies when they open.
#include "GiftsTestSupport.h"
#include "ReadableDraw.h"
#include "RoomStates.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/ChatContent.h"
#include "chat/ChatRows.h"
#include "chat/PanelChatMsg.h"
#include "chat/SelectAnchorInfo.h"
#include "chat/SelectFavorites.h"
#include "ui/PanelVideo.h"
#include "gifts/CardBag.h"
#include "gifts/GiftDialog.h"
#include "gifts/PaySeats.h"
#include "gifts/PropCells.h"
#include "gifts/TransportPark.h"
#include "gifts/TransportTaxiTableKick.h"
#include "common/Utilities.h"
#include "kite2d/Kite2DButton.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string Narrow(const std::wstring& wide) {
    std::string utf8;
    WideToUtf8(wide, &utf8);
    return utf8;
}

std::wstring Wide(const std::string& utf8) {
    std::wstring wide;
    Utf8ToWide(utf8, &wide);
    return wide;
}

// The pictures of one control in its states, as keys, by the control's name: "btn/giving_button"
// -> "btn/giving_button.png", "btn/giving_button_hover.png", "btn/giving_button_active.png".
class PictureSets {
public:
    PictureSets() {
        std::ifstream manifest(KQ_PICTURES_MANIFEST);
        for (std::string line; std::getline(manifest, line);) {
            std::vector<std::string> cells;
            std::stringstream row(line);
            for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
            if (cells.size() < 2) continue;
            const std::string key = readable::PictureKey(cells[1]);
            m_sets[Control(key)].insert(key);
            if (Control(key) + ".png" != key) m_states[Control(key)].insert(key);
        }
    }
    bool Empty() const { return m_sets.empty(); }

    // The pictures of the control that `key` shows a state of, `key` among them. A control may
    // name its normal picture "x_button.png" and its other states "x_hover.png", "x_active.png"
    // (while "x.png" is another control's).
    std::set<std::string> Of(const std::string& key) const {
        const std::string control = Control(key);
        std::set<std::string> pictures{key};
        if (const auto found = m_sets.find(control); found != m_sets.end())
            pictures.insert(found->second.begin(), found->second.end());
        for (const std::string ending : {"_button", "_btn"}) {
            if (control.size() <= ending.size() ||
                control.compare(control.size() - ending.size(), ending.size(), ending) != 0)
                continue;
            const auto found = m_states.find(control.substr(0, control.size() - ending.size()));
            if (found != m_states.end()) pictures.insert(found->second.begin(), found->second.end());
        }
        return pictures;
    }

private:
    // A picture's key without its extension and its state's ending.
    static std::string Control(const std::string& name) {
        static const std::array<const char*, 12> kStates = {"_hover",  "_highlight", "_hightlight", "_active",
                                                            "_acvive", "_actibve",   "_down",       "_press",
                                                            "_forbid", "_forbiden",  "_normal",     "_norml"};
        std::string key = readable::PictureKey(name);
        key = key.substr(0, key.rfind('.'));
        for (const char* state : kStates) {
            const std::string ending(state);
            if (key.size() > ending.size() && key.compare(key.size() - ending.size(), ending.size(), ending) == 0)
                return key.substr(0, key.size() - ending.size());
        }
        return key;
    }

    std::map<std::string, std::set<std::string>> m_sets;
    std::map<std::string, std::set<std::string>> m_states;  // the names with a state's ending
};

// Hands what one window draws in a paint to the judge, and keeps what it drew.
class JudgedPaint : public Kite2DDrawListener {
public:
    JudgedPaint(readable::ReadableDraw& judge, const Kite2DWindows& watched) : m_judge(judge), m_watched(watched) {}
    // The pictures the window drew, as keys, and whether it drew anything where it shows.
    const std::set<std::string>& Pictures() const { return m_pictures; }
    bool DrewAny() const { return m_drewAny; }

    void OnWindow(const Kite2DWindows& window) override {
        m_window = &window;
        m_judge.OnWindow(window);
    }
    void OnClear(const Kite2DRect&) override {}
    void OnFill(const Kite2DRect& clip, const Kite2DRect& rect, K2DCOLOR) override { Heard(clip.Intersect(rect)); }
    void OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) override {
        if (!Heard(clip.Intersect(readable::PictureExtents(picture)))) return;
        m_pictures.insert(readable::PictureKey(picture.name));
        m_judge.OnPicture(clip, picture);
    }
    void OnTextStart(const Kite2DRect& clip, const Kite2DDrawnText& text) override {
        if (m_window == &m_watched) m_judge.OnTextStart(clip, text);
    }
    void OnText(const Kite2DRect& clip, const Kite2DDrawnText& text) override {
        if (Heard(clip)) m_judge.OnText(clip, text);
    }

private:
    // The watched window drew within `area`, a part of the screen it shows in.
    bool Heard(const Kite2DRect& area) {
        if (m_window != &m_watched || area.IsEmpty()) return false;
        m_drewAny = true;
        return true;
    }

    readable::ReadableDraw& m_judge;
    const Kite2DWindows& m_watched;
    const Kite2DWindows* m_window = nullptr;
    std::set<std::string> m_pictures;
    bool m_drewAny = false;
};

template <class T>
std::function<bool()> Shows(AVClientMainDlg& r) {
    return [&r] {
        for (T* found : screen::All<T>(r))
            if (found->IsVisible()) return true;
        return false;
    };
}

// A gift of the panel's first grid, its dialog opened as the user opens it: a click on its cell.
PopDialog_VirtualPropOpt& OpenGiftDialog(AVClientMainDlg& r, int goodsId) {
    r.SetPropDict(goodsId, 0, 0x10f, 10, L"礼物", L"个");
    r.RefreshPropPanel();
    for (Kite2DListItem* item : giftstest::GiftPanelGrid(*r.Gifts(), 0).Items())
        if (static_cast<PropVirtualItem*>(item)->PropId() == goodsId) giftstest::Click(r, *item);
    return *screen::Find<PopDialog_VirtualPropOpt>(r);
}

// A chat line from another viewer, opened by the anchor with a click: its row shows its buttons.
void OpenChatRow(AVClientMainDlg& r, bool privately) {
    r.ShowRoom(1, 0, 0, 0);
    const std::string line = chat::BuildText("u2", privately ? "self" : "", 0xFFFFFFFF, 20, {{0, L"主播好"}});
    if (privately) {
        screen::Click(screen::Pictured<Kite2DButton>(r, L"privatechat_normal.png"));
        r.AddChatPrivate("u2", L"观众乙", "self", L"主播", 0, line);
        screen::Click(*screen::All<ChatMsgPrivate>(r).back());
    } else {
        r.AddChatPublic("u2", L"观众乙", 0, line);
        screen::Click(*screen::All<ChatMsgPublic>(r).back());
    }
}

// The room's anchor in a family (`stat` 1), or one who left it: its medal beside the anchor's name
// and on the anchor's card, which the user opens from the name.
void OpenFamilyAnchorsCard(AVClientMainDlg& r, int stat) {
    r.ShowRoom(0, 0, 0, 0);
    r.UpdateAnchor("anchor001", L"主播一号", 5, 100, 1000);
    r.SetAnchorHasFamily("anchor001", 1);
    r.SetAnchorFamily("anchor001", 7, L"家族", 12, 3, stat);
    r.SetAnchorFamilyTitle("anchor001", 2, 1, 100);
    r.SetCurrentTable("anchor001");
    screen::Click(screen::Pictured<Kite2DButton>(*r.Video(), L"anchorinfo_btn_normal.png"));
}

// The states of the room the tour's list leaves out where the rest of its worded buttons show,
// each reached as its user reaches it.
std::vector<roomstates::RoomState> MoreStates(RoomUiRig& rig) {
    AVClientMainDlg& r = *rig.root;
    const auto viewer = [&r] { r.ShowRoom(0, 0, 0, 0); };
    return {
        {"viewer/card-bag-with-cards",
         [&r, viewer] {
             viewer();
             r.ClearCardConfig();
             for (int card = 1; card <= 10; ++card) {
                 r.SetCardConfig(1 + (card - 1) / 5, card);
                 r.SetUserCards(card, 1, 0);
             }
             r.ShowPopup(RoomPopup::CardBag);
         },
         Shows<UserCardBagDlg>(r)},
        {"viewer/card-of-an-anchor-in-a-family", [&r] { OpenFamilyAnchorsCard(r, 1); }, Shows<SelectAnchorInfo>(r)},
        {"viewer/card-of-an-anchor-who-left-a-family", [&r] { OpenFamilyAnchorsCard(r, 0); },
         Shows<SelectAnchorInfo>(r)},
        {"anchor/public-chat-row-open", [&r] { OpenChatRow(r, false); }, Shows<ChatMsgPublic>(r)},
        {"anchor/private-chat-row-open", [&r] { OpenChatRow(r, true); }, Shows<ChatMsgPrivate>(r)},
        {"viewer/favourites-of-a-favourite",
         [&r, viewer] {
             viewer();
             g_RoomState.currentTable = "anchor001";
             r.UpdateAnchor("anchor001", L"主播一号", 5, 100, 1000);
             r.SetFavoriteAnchors("anchor001", 1);
             screen::Click(screen::Pictured<Kite2DButton>(r, L"favorites_btn.png"));
         },
         Shows<SelectFavorites>(r)},
        {"viewer/seat-bid-opened",
         [&rig, &r, viewer] {
             viewer();
             r.SetAnchorLive(1);
             rig.Timer(1000);  // the seats take clicks while the anchor is live
             r.SetPaySeat(2, 1, 0, 100, L"观众乙");
             screen::Click(screen::Find<PayTableBig>(r)->Seat(2));
         },
         Shows<PayTableKick>(r)},
        {"viewer/car-seat-bid-opened",
         [&r, viewer] {
             viewer();
             screen::Click(screen::Pictured<Kite2DButton>(r, L"auto_list_spread_btn.png"));
             r.SetTransportTaxi(6, 1, 301, 4, "u2", L"观众乙", 12, 1);
             r.SetTransportTaxiSeat(6, 2, L"观众丙", L"", 100);
             auto& park = *screen::Find<TransportPark>(r);
             screen::Click(giftstest::SelectButton(*park.Cell(6)));
             screen::Click(screen::Pictured(giftstest::SeatPanel(park, 2), L"auto_seat_cover.png"));
         },
         Shows<TransportTaxiTableKick>(r)},
        {"viewer/gift-dialog-opened",
         [&r, viewer] {
             viewer();
             OpenGiftDialog(r, 3001);
         },
         Shows<PopDialog_VirtualPropOpt>(r)},
        {"viewer/gift-dialog-asking-to-confirm",
         [&r, viewer] {
             viewer();
             OpenGiftDialog(r, 3001).ShowConfirmState();
         },
         Shows<PopDialog_VirtualPropOpt>(r)},
        {"viewer/gift-dialog-short-of-coins",
         [&r, viewer] {
             viewer();
             OpenGiftDialog(r, 3001).ShowShortageState();
         },
         Shows<PopDialog_VirtualPropOpt>(r)},
        {"viewer/count-picker-of-the-timed-gift",
         [&r, viewer] {
             viewer();
             screen::Click(screen::Pictured<Kite2DButton>(OpenGiftDialog(r, 3333), L"arrowdown_normal.png"));
         },
         Shows<SelectPresentNum>(r)},
    };
}

class ButtonStatesCheck : public testing::Test {
protected:
    ButtonStatesCheck()
        : m_judge(m_rig.device, [this](const std::string& key, const std::string& line) {
              m_faint.emplace(key, m_scene + ": " + line);
          }) {
        m_rig.root->SetSelfNickName(L"观众甲");
        m_rig.root->SetSelfCoins(1234567);
        m_rig.root->ShowRoom(0, 0, 0, 0);
    }

    // Repaints `button` as it now stands, with what lies around it, the judge listening.
    JudgedPaint Judge(Kite2DButton& button) {
        const Kite2DRect& r = button.GetWindowRect();
        m_rig.device.Render_Invalidate(
            Kite2DRect(r.left - kAround, r.top - kAround, r.right + kAround, r.bottom + kAround));
        button.Invalidate();
        JudgedPaint paint(m_judge, button);
        Kite2DRenderLock lock(m_rig.root.get());
        m_rig.device.Render_SetDrawListener(&paint);
        m_rig.root->Delivery_Paint();
        m_rig.device.Render_SetDrawListener(nullptr);
        return paint;
    }

    // Each state of `button` where it shows now: disabled as it stands (its pressed picture), then
    // each picture of its set in every one of its slots, enabled. False when it shows nothing here.
    // It is left as it stood, but for its hover slot, which takes the set's hover picture: no
    // button lies under the pointer while the room is judged.
    bool JudgeEveryState(Kite2DButton& button) {
        const std::wstring normal = button.GetBtnPicName();
        const bool enabled = button.IsEnableWindow();
        button.SetEnable(0);
        const JudgedPaint disabled = Judge(button);
        if (!disabled.DrewAny()) {
            button.SetEnable(enabled ? 1 : 0);
            return false;
        }
        if (normal.empty()) {  // a button drawn by its ground alone, and its text
            button.SetEnable(1);
            Judge(button);
            button.SetEnable(enabled ? 1 : 0);
            return true;
        }
        // The set of the normal picture, and what the pressed slot holds, which may be named for
        // no state of it; the background drawn under them is not one of them.
        std::set<std::string> pictures = m_sets.Of(readable::PictureKey(Narrow(normal)));
        const std::string background = readable::PictureKey(Narrow(button.GetBgPicName()));
        std::string pressed, hover;
        for (const std::string& key : disabled.Pictures())
            if (key != background) pressed = key;
        // A window button's other states may be named apart from its normal picture
        // ("header_minimum.png", "header_minimun_hover.png"): they are the pressed picture's set.
        if (!pressed.empty() && readable::MarkOnly(pressed)) {
            const std::set<std::string> others = m_sets.Of(pressed);
            pictures.insert(others.begin(), others.end());
        }
        if (!pressed.empty()) pictures.insert(pressed);
        for (const std::string& key : pictures)
            if (key.find("_hover.") != std::string::npos || key.find("_highlight.") != std::string::npos) hover = key;
        const std::string described = Describe(button);
        button.SetEnable(1);
        for (const std::string& picture : pictures) {
            button.SetBtnPic(Wide(picture).c_str(), Wide(picture).c_str(), Wide(picture).c_str());
            if (!Judge(button).Pictures().count(picture))
                m_undrawn.insert(m_scene + ": " + described + " does not draw " + picture + " when given it");
        }
        button.SetBtnPic(normal.c_str(), Wide(hover).c_str(), Wide(pressed).c_str());
        button.SetEnable(enabled ? 1 : 0);
        Judge(button);
        return true;
    }

    // Whether a button shows what must read: words in its pictures or a text it writes over them,
    // or the mark of a window button.
    bool Readable(const Kite2DButton& button) const {
        return !screen::TextOf(button).empty() ||
               m_worded.count(readable::PictureKey(Narrow(button.GetBtnPicName()))) ||
               m_worded.count(readable::PictureKey(Narrow(button.GetBgPicName()))) ||
               readable::MarkOnly(Narrow(button.GetBtnPicName()));
    }

    static std::string Describe(const Kite2DButton& button) {
        std::string path = readable::KindOf(button);
        for (const Kite2DWindows* w = button.GetParent(); w && w->GetParent(); w = w->GetParent())
            path = readable::KindOf(*w) + " > " + path;
        std::wstring shown = screen::TextOf(button);
        if (shown.empty()) shown = button.GetBtnPicName();
        if (shown.empty()) shown = button.GetBgPicName();
        return path + " \"" + Narrow(shown) + "\"";
    }

    // Every shown button of the room that must read, as it stands, once with each look at each
    // place it takes: what lies under it there stays the same.
    void JudgeShownButtons() {
        for (Kite2DButton* button : screen::All<Kite2DButton>(*m_rig.root)) {
            const Kite2DRect& r = button->GetWindowRect();
            if (!button->IsVisible() || r.IsEmpty() || !Readable(*button)) continue;
            const std::tuple<const Kite2DButton*, std::string, int, int, int, int> place = {
                button, Describe(*button), r.left, r.top, r.right, r.bottom};
            if (m_judged.count(place)) continue;
            if (JudgeEveryState(*button)) {
                m_judged.insert(place);
                m_judgedKinds.insert(Describe(*button));
            }
        }
    }

    // `button` with each hidden window around it shown, judged; the windows hidden again.
    void JudgeWithItsPanels(Kite2DButton& button) {
        std::vector<Kite2DWindows*> shown;
        for (Kite2DWindows* w = &button; w && w != m_rig.root.get(); w = w->GetParent()) {
            if (w->IsShowWindow()) continue;
            w->ShowWindow(1);
            shown.push_back(w);
        }
        m_rig.PaintAndSample(0, 0);
        if (!button.GetWindowRect().IsEmpty() && JudgeEveryState(button))
            m_judgedKinds.insert(Describe(button));
        else
            m_unreached.insert(Describe(button));
        for (Kite2DWindows* w : shown) w->ShowWindow(0);
    }

    // How far around a button a judged paint repaints: as a paint of the panel it lies on would.
    static constexpr int kAround = 4;

    RoomUiRig m_rig;
    PictureSets m_sets;
    const std::set<std::string> m_worded = readable::PicturesWithWords();
    readable::ReadableDraw m_judge;
    std::string m_scene;
    std::set<std::tuple<const Kite2DButton*, std::string, int, int, int, int>> m_judged;
    // The buttons judged, as the lists name them: the rows of a list share their buttons' look.
    std::set<std::string> m_judgedKinds;
    std::map<std::string, std::string> m_faint;  // key -> the first line that told it
    std::set<std::string> m_undrawn, m_unreached;
};

TEST_F(ButtonStatesCheck, EveryWordedButtonReadsInEveryStateOnItsSurface) {
    ASSERT_FALSE(m_sets.Empty()) << "no picture manifest at " << KQ_PICTURES_MANIFEST;
    std::vector<roomstates::RoomState> states = roomstates::All(m_rig);
    for (roomstates::RoomState& state : MoreStates(m_rig)) states.push_back(std::move(state));
    std::set<std::string> missed;
    for (const roomstates::RoomState& state : states) {
        m_scene = state.name;
        state.show();
        m_rig.root->Delivery_MouseLeave();
        m_rig.PaintAndSample(0, 0);
        if (!state.reached()) missed.insert(state.name);
        JudgeShownButtons();
    }
    m_scene = "shown with its panels";
    for (Kite2DButton* button : screen::All<Kite2DButton>(*m_rig.root))
        if (Readable(*button) && !m_judgedKinds.count(Describe(*button))) JudgeWithItsPanels(*button);
    EXPECT_TRUE(missed.empty()) << testing::PrintToString(missed) << " not reached";
    for (const auto& [key, line] : m_faint) ADD_FAILURE() << line;
    for (const std::string& line : m_undrawn) ADD_FAILURE() << line;
    for (const std::string& button : m_unreached) ADD_FAILURE() << button << " shows in no state the test reaches";
}

}  // namespace
