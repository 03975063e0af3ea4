#pragma once
// The chat, anchor and PK panels as their user meets them: controls found by the picture they are
// drawn with or by their place among look-alikes, so that the tests need no getters of the panels.

#include "ScreenQuery.h"

#include "chat/ChatPickers.h"
#include "chat/FlyScreenSenders.h"
#include "chat/PanelChatMsg.h"
#include "panel/RoomState.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DListBox.h"
#include "kite2d/Kite2DListCtrl.h"
#include "kite2d/Kite2DRichEdit.h"
#include "kite2d/Kite2DStatic.h"
#include "kite2d/Kite2DWindows.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace chatscreen {

// A favourite's notice box, ticked or not (both lie in one place), and the favourites' add and
// cancel buttons for the entered table's anchor (one of the two shows).
inline constexpr const wchar_t* kNoticeOn = L"Btn\\notice_checkbox_active.png";
inline constexpr const wchar_t* kNoticeOff = L"Btn\\notice_checkbox_norml.png";
inline constexpr const wchar_t* kAddFavourite = L"Btn\\add_collection_btn.png";
inline constexpr const wchar_t* kCancelFavourite = L"Btn\\cancel_collection_btn.png";

using screen::Pictured;

// Whether the control drawn with `picture` is shown.
inline bool Shown(const Kite2DWindows& root, std::wstring_view picture) {
    return Pictured(root, picture).IsShowWindow();
}

// Whether any control below `root` drawn with `picture` is shown.
inline bool Shows(const Kite2DWindows& root, std::wstring_view picture) {
    for (Kite2DWindows* w : screen::AllWithPicture(root, picture))
        if (w->IsShowWindow()) return true;
    return false;
}

// Whether a fly-screen lane carries a message: its text holds something until the message lands.
inline bool Flying(const Kite2DWindows& lane) {
    Kite2DRichEdit* text = screen::Find<Kite2DRichEdit>(lane);
    return text && text->GetContent(0, nullptr) != nullptr;
}

// The direct children of `parent` of kind T, in the order the panel made them: for look-alikes that
// share a place (a tab's list, input and send button), where the panel makes the public one first.
template <class T>
std::vector<T*> ChildrenOf(const Kite2DWindows& parent) {
    std::vector<T*> found;
    for (Kite2DWindows* child : parent.GetChildren())
        if (T* t = dynamic_cast<T*>(child)) found.push_back(t);
    return found;
}

template <class T>
T& ChildOf(const Kite2DWindows& parent, size_t n) {
    std::vector<T*> found = ChildrenOf<T>(parent);
    if (n >= found.size()) throw std::runtime_error("the panel has fewer children of the expected kind");
    return *found[n];
}

// The follower composer: its own-sentence editor lies above the message editor, and its two
// look-alike tick boxes choose stock sentences (the upper one) or that sentence. A ticked box is
// a disabled one.
inline Kite2DRichEdit& FollowerOwnEditor(const Kite2DWindows& servant) { return ChildOf<Kite2DRichEdit>(servant, 0); }
inline Kite2DWindows& FollowerBox(const Kite2DWindows& servant, bool own) {
    std::vector<Kite2DWindows*> boxes = screen::AllWithPicture(servant, L"Btn\\checkbox_hightlight.png");
    if (boxes.size() != 2) throw std::runtime_error("the follower composer shows two tick boxes");
    return *boxes[own ? 1 : 0];
}

// Whether a shown control below `root` shows exactly `text`.
inline bool ShowsText(const Kite2DWindows& root, std::wstring_view text) {
    for (Kite2DWindows* w : screen::Tree(root))
        if (w->IsShowWindow() && screen::TextOf(*w) == text) return true;
    return false;
}

// A chat row's ban button, shown when the table's anchor opens the row.
inline constexpr const wchar_t* kBanButton = L"Btn\\forbidpost_normal.png";

// The follower lines an errand row shows, in order: each line is made right after the robot level
// icon it stands beside; a line shown but never laid out (it has no place) is not seen.
inline std::vector<std::wstring> FollowerLines(const Kite2DWindows& row) {
    std::vector<std::wstring> lines;
    const std::vector<Kite2DWindows*>& children = row.GetChildren();
    for (size_t i = 0; i + 1 < children.size(); ++i) {
        const std::wstring icon = screen::PictureOf(*children[i]);
        const Kite2DWindows& line = *children[i + 1];
        if (icon.find(L"robot_level_") != std::wstring::npos && line.IsShowWindow() && !line.GetWindowRect().IsEmpty())
            lines.push_back(screen::TextOf(line));
    }
    return lines;
}

// The direct child of `parent` drawn with `picture`, the n-th of those that look alike.
template <class T = Kite2DWindows>
T& ChildWithPicture(const Kite2DWindows& parent, std::wstring_view picture, size_t n = 0) {
    for (T* child : ChildrenOf<T>(parent))
        if (screen::SamePicture(screen::PictureOf(*child), picture) && n-- == 0) return *child;
    throw std::runtime_error("the panel has fewer look-alike children than expected");
}

// A chat row's gift and private-chat buttons, shown beside the ban button when the row opens.
inline constexpr const wchar_t* kGiftButton = L"Btn\\gift_normal.png";
inline constexpr const wchar_t* kPrivateButton = L"Btn\\chat_private.png";

// The texts of a row's labels in the order the row made them, empty ones left out: its title
// first, then (on a tip) its words.
inline std::vector<std::wstring> LabelTexts(const Kite2DWindows& row) {
    std::vector<std::wstring> texts;
    for (Kite2DStatic* label : ChildrenOf<Kite2DStatic>(row))
        if (std::wstring text = screen::TextOf(*label); !text.empty()) texts.push_back(text);
    return texts;
}
inline std::wstring TitleOf(const Kite2DWindows& row) { return LabelTexts(row).at(0); }
inline std::wstring TipOf(const Kite2DWindows& row) { return LabelTexts(row).at(1); }

// A fly-screen lane's name: the lane makes its avatar, the name's strip, then the name.
inline Kite2DStatic& LaneName(const Kite2DWindows& lane) { return ChildOf<Kite2DStatic>(lane, 2); }
inline Kite2DStatic& LaneNameStrip(const Kite2DWindows& lane) { return ChildOf<Kite2DStatic>(lane, 1); }

// The anchor cells of kind Cell below `root`, as the keys of the anchors whose nicknames they show
// (a cell shows its anchor's nickname; the tests name anchors by key).
template <class Cell>
std::vector<std::string> AnchorKeys(const Kite2DWindows& root) {
    std::vector<std::string> keys;
    for (Cell* cell : screen::All<Cell>(root))
        for (const auto& [key, anchor] : g_RoomState.anchors)
            if (screen::WithText(*cell, anchor.nickName)) keys.push_back(key);
    return keys;
}

// The cell of kind Cell below `root` that shows this anchor's nickname; nullptr when none does.
template <class Cell>
Cell* AnchorCell(const Kite2DWindows& root, const std::string& key) {
    auto anchor = g_RoomState.anchors.find(key);
    if (anchor == g_RoomState.anchors.end()) return nullptr;
    for (Cell* cell : screen::All<Cell>(root))
        if (screen::WithText(*cell, anchor->second.nickName)) return cell;
    return nullptr;
}

// The PK chooser's confirm button, enabled once its slots are filled.
inline constexpr const wchar_t* kConfirmPk = L"Btn\\confirmpkanchor_btn.png";

// An anchor cell's avatar, the one button it has: a click on it picks the anchor.
inline Kite2DButton& AvatarOf(const Kite2DWindows& cell) { return ChildOf<Kite2DButton>(cell, 0); }

// A sender's message editor, the last it makes (the follower composer makes its own-sentence
// editor first), and its send button.
inline Kite2DRichEdit& MessageEditor(const Kite2DWindows& sender) {
    std::vector<Kite2DRichEdit*> editors = ChildrenOf<Kite2DRichEdit>(sender);
    if (editors.empty()) throw std::runtime_error("the sender has no editor");
    return *editors.back();
}
inline Kite2DButton& SendButton(const Kite2DWindows& sender) {
    return ChildWithPicture<Kite2DButton>(sender, L"Btn\\chat_issue_btn.png");
}

// An emoticon picker's group tab (the pickers with groups make their tabs first) and the face of
// this code, drawn with its picture.
inline Kite2DButton& FaceTab(const Kite2DWindows& picker, int group) { return ChildOf<Kite2DButton>(picker, group); }
inline Kite2DButton& Face(const Kite2DWindows& picker, int code) {
    return ChildWithPicture<Kite2DButton>(picker, L"FaceSmall\\" + std::to_wstring(code) + L".png");
}

// The text size picker's middle size.
inline constexpr const wchar_t* kMiddleSize = L"Btn\\middletype_normal.png";

// The colour picker's cells, laid out in the order of the colour table (the ninth is red).
inline Kite2DButton& ColorCell(const SelectFontColor& picker, int i) { return ChildOf<Kite2DButton>(picker, i); }

// The chat panel's controls as its user finds them. The public and private inputs and send buttons
// look alike and share one place (the tab on view shows one set); the panel makes the
// public ones first. The emoticon pickers open over the whole room, the others over the panel.
class ChatOnScreen {
public:
    explicit ChatOnScreen(PanelChatMsg& panel) : m_panel(panel) {}

    Kite2DRichEdit& PublicInput() const { return ChildOf<Kite2DRichEdit>(m_panel, 0); }
    Kite2DRichEdit& PrivateInput() const { return ChildOf<Kite2DRichEdit>(m_panel, 1); }
    Kite2DButton& PublicSend() const { return ChildWithPicture<Kite2DButton>(m_panel, kSend, 0); }
    Kite2DButton& PrivateSend() const { return ChildWithPicture<Kite2DButton>(m_panel, kSend, 1); }
    Kite2DButton& PublicTab() const { return ChildWithPicture<Kite2DButton>(m_panel, L"Btn\\allchat_normal.png"); }
    Kite2DButton& PrivateTab() const { return ChildWithPicture<Kite2DButton>(m_panel, L"Btn\\privatechat_normal.png"); }
    Kite2DButton& SmallFaceButton() const {
        return ChildWithPicture<Kite2DButton>(m_panel, L"Btn\\content_expression.png");
    }
    // The tip that new public rows came while the list was held, and the count written on it.
    Kite2DButton& NewMessageTip() const { return ChildWithPicture<Kite2DButton>(m_panel, L"Pic\\massagetip_bg.png"); }
    Kite2DStatic& NewMessageCount() const {
        const Kite2DRect& tip = NewMessageTip().GetWindowRect();
        for (Kite2DStatic* label : ChildrenOf<Kite2DStatic>(m_panel))
            if (label->GetWindowRect().Intersect(tip) == label->GetWindowRect() && screen::PictureOf(*label).empty())
                return *label;
        throw std::runtime_error("no count on the new-message tip");
    }
    // The bubble on the private tab counting rows not seen yet.
    Kite2DStatic& PrivateBubble() const { return ChildWithPicture<Kite2DStatic>(m_panel, L"Pic\\massagenumb_tip.png"); }
    SelectFontColor& ColorPicker() const { return Only<SelectFontColor>(m_panel); }
    SelectFontHeight& SizePicker() const { return Only<SelectFontHeight>(m_panel); }
    SelectFaceSmall& SmallFaces() const { return Only<SelectFaceSmall>(*m_panel.GetAncestor()); }
    SelectFaceBig& BigFaces() const { return Only<SelectFaceBig>(*m_panel.GetAncestor()); }
    PopDialog_FlyScreen& FlySender() const { return Only<PopDialog_FlyScreen>(m_panel); }
    PopDialog_Servant& FollowerSender() const { return Only<PopDialog_Servant>(m_panel); }

private:
    static constexpr const wchar_t* kSend = L"Btn\\issue_normal.png";
    template <class T>
    static T& Only(const Kite2DWindows& root) {
        if (T* found = screen::Find<T>(root)) return *found;
        throw std::runtime_error("the chat's pop-up is not there");
    }

    PanelChatMsg& m_panel;
};

}  // namespace chatscreen
