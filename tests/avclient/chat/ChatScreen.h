#pragma once
// The chat, anchor and PK panels as their user meets them: controls found by the picture they are
// drawn with or by their place among look-alikes, so that the tests need no getters of the panels.

#include "ScreenQuery.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DRichEdit.h"
#include "kite2d/Kite2DWindows.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace chatscreen {

// A favourite's notice box, ticked or not (both lie in one place), and the favourites' add button.
inline constexpr const wchar_t* kNoticeOn = L"Btn\\notice_checkbox_active.png";
inline constexpr const wchar_t* kNoticeOff = L"Btn\\notice_checkbox_norml.png";
inline constexpr const wchar_t* kAddFavourite = L"Btn\\add_collection_btn.png";

// The control below `root` drawn with `picture`, as a T; a missing one fails the test (gtest reports
// the exception) instead of crashing it.
template <class T = Kite2DWindows>
T& Control(const Kite2DWindows& root, std::wstring_view picture) {
    if (auto* found = dynamic_cast<T*>(screen::WithPicture(root, picture))) return *found;
    std::string name;
    WideToUtf8(std::wstring(picture), &name);
    throw std::runtime_error("no control of the expected kind is drawn with " + name);
}

// Whether the control drawn with `picture` is shown.
inline bool Shown(const Kite2DWindows& root, std::wstring_view picture) {
    return Control(root, picture).IsShowWindow();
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

}  // namespace chatscreen
