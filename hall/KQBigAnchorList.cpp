#include "KQBigAnchorList.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"

#include "common/Utilities.h"

#include "platform/Win32Window.h"

namespace {

constexpr wchar_t kDefaultFeatured[] = L"Other\\defaultpic_1.png";

void SetArrow(KQSkinButton& button, HWND parent, int id, HDC back, const wchar_t* normal, const wchar_t* hover,
              const wchar_t* pressed) {
    button.Create(parent, 0, id);
    button.SetImageFiles(normal, hover, pressed, normal);
    button.SetButtonType(KQSkinButton::kPush);
    button.SetParentBackground(1, back);
    button.SetCursor(IDC_HAND);
}

}  // namespace

bool RoomClientRuns(const HallGlobalState& state) {
    return !state.roomClientCaption.empty() && FindWindowW(nullptr, state.roomClientCaption.c_str()) != nullptr;
}

// ---- the featured strip ----

LRESULT KQSpecialDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    skin_.SetBkColor(0xFFFFFF);
    skin_.SetBkImageFile(kDefaultFeatured);
    skin_.SetClickCursor(IDC_HAND);
    skin_.SubclassWindow(m_hWnd);
    const HDC back = skin_.GetMemDC();
    SetArrow(previous_, m_hWnd, kPreviousId, back, L"Button\\leftbtn_normal.png", L"Button\\leftbtn_hover.png",
             L"Button\\leftbtn_active.png");
    SetArrow(next_, m_hWnd, kNextId, back, L"Button\\rightbtn_normal.png", L"Button\\rightbtn_hover.png",
             L"Button\\rightbtn_active.png");
    previous_.MoveWindow(9, 126, 40, 40);
    next_.MoveWindow(344, 126, 40, 40);
    SetTimer(kCycleTimer, kCyclePeriod);
    return 1;
}

void KQSpecialDlg::ShowPrevious() {
    current_ = current_ == 0 ? static_cast<int>(entries_.size()) - 1 : current_ - 1;
    ShowCurrent();
}

void KQSpecialDlg::ShowNext() {
    current_ = current_ < static_cast<int>(entries_.size()) - 1 ? current_ + 1 : 0;
    ShowCurrent();
}

void KQSpecialDlg::ShowCurrent() {
    const auto entry = entries_.find(current_);
    if (entry == entries_.end()) {
        return;
    }
    skin_.SetBkImageFile(entry->second.picture.c_str());
    Invalidate(TRUE);
}

LRESULT KQSpecialDlg::OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
    ShowNext();
    return 0;
}

LRESULT KQSpecialDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kPreviousId: ShowPrevious(); break;
    case kNextId: ShowNext(); break;
    default: handled = FALSE; break;
    }
    return 0;
}

void KQSpecialDlg::SetEntry(int index, const std::wstring& nickname, const std::wstring& account,
                            const std::wstring& picture) {
    FeaturedAnchor& entry = entries_[index];
    entry.nickname = nickname;
    entry.account = account;
    entry.picture = picture.empty() ? kDefaultFeatured : picture;
    if (index == current_) {
        // The picture of the call itself: an entry without one shows none until its download.
        skin_.SetBkImageFile(picture.c_str());
    }
}

void KQSpecialDlg::SetEntryPicture(int index, const std::wstring& picture) {
    const auto entry = entries_.find(index);
    if (entry == entries_.end()) {
        return;
    }
    entry->second.picture = picture;
    if (index == current_) {
        skin_.SetBkImageFile(picture.c_str());
        Invalidate(TRUE);
    }
    previous_.Invalidate(TRUE);
    next_.Invalidate(TRUE);
}

LRESULT KQSpecialDlg::OnClick(UINT, WPARAM, LPARAM, BOOL&) {
    if (RoomClientRuns(state_)) {
        return 0;
    }
    const auto entry = entries_.find(current_);
    if (entry == entries_.end()) {
        return 0;
    }
    state_.visitAnchor = entry->second.account;
    host_.doHallGetRoomInfoReq(state_.account, 4, 0);
    return 0;
}

// ---- the list ----

KQBigAnchorList::KQBigAnchorList(HallGlobalState& state, HallPanelHost& host)
    : state_(state), host_(host), strip_(state, host) {}

std::wstring KQBigAnchorList::LevelPicture(int level) { return L"AnchorIcon\\a_level_" + std::to_wstring(level) + L".png"; }

LRESULT KQBigAnchorList::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    frame_.SetBkColor(0xFFFFFF);
    frame_.SubclassWindow(m_hWnd);
    frame_.SetClickCursor(IDC_HAND);
    if (strip_.Create(m_hWnd) == nullptr) {
        MessageBoxW(m_hWnd, L"启动失败", L"特殊对话框", MB_OK);
        return 0;
    }
    strip_.ShowWindow(SW_SHOWNORMAL);
    strip_.MoveWindow(4, 6, 389, 293);
    static constexpr POINT kPlaces[kTiles] = {{4, 304}, {202, 304}, {400, 304}, {4, 453},
                                              {202, 453}, {400, 453}, {400, 6},   {400, 155}};
    for (int i = 0; i < kTiles; ++i) {
        KQSpecialBtn& tile = tiles_[i];
        const RECT place{kPlaces[i].x, kPlaces[i].y, kPlaces[i].x + 192, kPlaces[i].y + 144};
        tile.Create(m_hWnd, place, nullptr, WS_CHILD | WS_VISIBLE, 0, static_cast<UINT>(i));
        tile.SetParentBackground(1, frame_.GetMemDC());
        const std::wstring caption = L"澜果网" + std::to_wstring(i);
        tile.Setup(i, caption.c_str(), L"Other\\a_level_0.png", L"Other\\defaultpaic_8.png",
                   L"Other\\lobby_anchor_frame_normal.png", L"Other\\lobby_anchor_frame_hover.png",
                   L"Other\\lobby_anchor_frame_active.png");
        tile.SetCursor(IDC_HAND);
    }
    return 1;
}

void KQBigAnchorList::SetAnchor(int index, const std::wstring& nickname, const std::wstring& account, int level) {
    if (index < 0 || index >= kTiles) {
        return;  // only eight tiles
    }
    auto entry = entries_.find(index);
    if (entry == entries_.end()) {
        entry = entries_.emplace(index, BigAnchorEntry{nickname, account, L"", level}).first;
    } else {
        entry->second.nickname = nickname;
        entry->second.account = account;
        entry->second.level = level;
    }
    // No picture until the download of this anchor's picture arrives.
    tiles_[index].Update(index, nickname.c_str(), L"", LevelPicture(level).c_str());
}

void KQBigAnchorList::SetAnchorPicture(int index, const std::wstring& file) {
    const auto entry = entries_.find(index);
    if (entry == entries_.end()) {
        return;
    }
    entry->second.picture = file;
    tiles_[index].Update(index, entry->second.nickname.c_str(), file.c_str(),
                         LevelPicture(entry->second.level).c_str());
}

LRESULT KQBigAnchorList::OnAnchorClick(UINT, WPARAM index, LPARAM, BOOL&) {
    if (RoomClientRuns(state_)) {
        return 0;
    }
    const auto entry = entries_.find(static_cast<int>(index));
    if (entry != entries_.end()) {
        state_.visitAnchor = entry->second.account;
        host_.doHallGetRoomInfoReq(state_.account, 4, 0);
    }
    return 0;
}
