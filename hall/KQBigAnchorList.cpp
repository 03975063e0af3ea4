/*
 * Runs the right side of the main window: a strip that cycles through featured anchors, and eight
 * anchor tiles around it. Both keep their entries in a map by index, filled in two steps: first
 * name and account through SetEntry or SetAnchor, later the picture through SetEntryPicture or
 * SetAnchorPicture, which drop a picture whose index has no entry. A click looks up the entry,
 * writes its account to the shared state and asks the host for a room, unless a room client window
 * exists.
 */
#include "KQBigAnchorList.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"

#include "common/Utilities.h"

#include "platform/Win32Window.h"

namespace {

constexpr wchar_t kDefaultFeatured[] = L"Other\\defaultpic_1.png";

// The normal picture is passed again as the fourth one. The back DC must come from the parent's
// skin, because the arrow takes its background from it.
void SetArrow(KQSkinButton& button, HWND parent, int id, HDC back, const wchar_t* normal, const wchar_t* hover,
              const wchar_t* pressed) {
    button.Create(parent, 0, id);
    button.SetImageFiles(normal, hover, pressed, normal);
    button.SetButtonType(KQSkinButton::kPush);
    button.SetParentBackground(1, back);
    button.SetCursor(IDC_HAND);
}

}  // namespace

// The lookup goes by window title alone. An empty caption answers false before the lookup, which
// could otherwise match a window without a title.
bool RoomClientRuns(const HallGlobalState& state) {
    return !state.roomClientCaption.empty() && FindWindowW(nullptr, state.roomClientCaption.c_str()) != nullptr;
}

// ---- the featured strip ----

LRESULT KQSpecialDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    m_skin.SetBkColor(0xFFFFFF);
    m_skin.SetBkImageFile(kDefaultFeatured);
    m_skin.SetClickCursor(IDC_HAND);
    m_skin.SubclassWindow(m_hWnd);
    const HDC back = m_skin.GetMemDC();
    SetArrow(m_previous, m_hWnd, kPreviousId, back, L"Button\\leftbtn_normal.png", L"Button\\leftbtn_hover.png",
             L"Button\\leftbtn_active.png");
    SetArrow(m_next, m_hWnd, kNextId, back, L"Button\\rightbtn_normal.png", L"Button\\rightbtn_hover.png",
             L"Button\\rightbtn_active.png");
    m_previous.MoveWindow(9, 126, 40, 40);
    m_next.MoveWindow(344, 126, 40, 40);
    // Previous and next do not restart this timer, so an automatic step can follow a click in less
    // than 3 seconds.
    SetTimer(kCycleTimer, kCyclePeriod);
    return 1;
}

// Steps back with a wrap: with three entries, 0 goes to 2. This counts on indexes that run from 0
// without gaps, as the size stands for the last index.
void KQSpecialDlg::ShowPrevious() {
    m_current = m_current == 0 ? static_cast<int>(m_entries.size()) - 1 : m_current - 1;
    ShowCurrent();
}

// With three entries, 2 wraps to 0. The cast to int matters for an empty map: the bound is then -1
// and the index stays 0, while an unsigned size less one would be huge and let the index run on.
void KQSpecialDlg::ShowNext() {
    m_current = m_current < static_cast<int>(m_entries.size()) - 1 ? m_current + 1 : 0;
    ShowCurrent();
}

// An index without an entry leaves the picture on the strip as it is.
void KQSpecialDlg::ShowCurrent() {
    const auto entry = m_entries.find(m_current);
    if (entry == m_entries.end()) {
        return;
    }
    m_skin.SetBkImageFile(entry->second.picture.c_str());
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
    // Creates the entry on first use; a later call for the same index overwrites all three fields.
    FeaturedAnchor& entry = m_entries[index];
    entry.nickname = nickname;
    entry.account = account;
    entry.picture = picture.empty() ? kDefaultFeatured : picture;
    if (index == m_current) {
        // The picture of the call itself: an entry without one shows none until its download.
        m_skin.SetBkImageFile(picture.c_str());
    }
}

// Stores the picture for later rounds of the cycle and draws it at once only if its entry is the
// one showing.
void KQSpecialDlg::SetEntryPicture(int index, const std::wstring& picture) {
    const auto entry = m_entries.find(index);
    if (entry == m_entries.end()) {
        return;
    }
    entry->second.picture = picture;
    if (index == m_current) {
        m_skin.SetBkImageFile(picture.c_str());
        Invalidate(TRUE);
    }
    // The arrows are painted over the strip's background, so they are redrawn along with it.
    m_previous.Invalidate(TRUE);
    m_next.Invalidate(TRUE);
}

LRESULT KQSpecialDlg::OnClick(UINT, WPARAM, LPARAM, BOOL&) {
    if (RoomClientRuns(m_state)) {
        return 0;
    }
    const auto entry = m_entries.find(m_current);
    if (entry == m_entries.end()) {
        return 0;
    }
    // The account must be in the shared state before the request goes out, because the reply
    // starts the room client at that anchor.
    m_state.visitAnchor = entry->second.account;
    m_host.doHallGetRoomInfoReq(m_state.account, 4, 0);
    return 0;
}

// ---- the list ----

KQBigAnchorList::KQBigAnchorList(HallGlobalState& state, HallPanelHost& host)
    : m_state(state), m_host(host), m_strip(state, host) {}

std::wstring KQBigAnchorList::LevelPicture(int level) {
    return L"AnchorIcon\\a_level_" + std::to_wstring(level) + L".png";
}

LRESULT KQBigAnchorList::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    m_frame.SetBkColor(0xFFFFFF);
    m_frame.SubclassWindow(m_hWnd);
    m_frame.SetClickCursor(IDC_HAND);
    // The strip comes first; if it fails, the method ends here and creates no tiles.
    if (m_strip.Create(m_hWnd) == nullptr) {
        MessageBoxW(m_hWnd, L"启动失败", L"特殊对话框", MB_OK);
        return 0;
    }
    m_strip.ShowWindow(SW_SHOWNORMAL);
    m_strip.MoveWindow(4, 6, 389, 293);
    // Tiles are 192 by 144, in columns at x 4, 202 and 400 and rows at y 6, 155, 304 and 453.
    // Tiles 0 to 5 fill the two lower rows; 6 and 7 stand right of the strip, which covers the
    // remaining two by two places.
    static constexpr POINT kPlaces[kTiles] = {{4, 304},   {202, 304}, {400, 304}, {4, 453},
                                              {202, 453}, {400, 453}, {400, 6},   {400, 155}};
    for (int i = 0; i < kTiles; ++i) {
        KQSpecialBtn& tile = m_tiles[i];
        const RECT place{kPlaces[i].x, kPlaces[i].y, kPlaces[i].x + 192, kPlaces[i].y + 144};
        tile.Create(m_hWnd, place, nullptr, WS_CHILD | WS_VISIBLE, 0, static_cast<UINT>(i));
        tile.SetParentBackground(1, m_frame.GetMemDC());
        // A numbered placeholder name, replaced by the nickname when SetAnchor fills the tile.
        const std::wstring caption = L"澜果网" + std::to_wstring(i);
        tile.Setup(i, caption.c_str(), L"Other\\a_level_0.png", L"Other\\defaultpaic_8.png",
                   L"Other\\lobby_anchor_frame_normal.png", L"Other\\lobby_anchor_frame_hover.png",
                   L"Other\\lobby_anchor_frame_active.png");
        tile.SetCursor(IDC_HAND);
    }
    return 1;
}

void KQBigAnchorList::SetAnchor(int index, const std::wstring& nickname, const std::wstring& account, int level) {
    // Keeps the index inside m_tiles. SetAnchorPicture needs no such test, since entries exist
    // only for indexes that passed this one.
    if (index < 0 || index >= kTiles) {
        return;  // only eight tiles
    }
    auto entry = m_entries.find(index);
    if (entry == m_entries.end()) {
        entry = m_entries.emplace(index, BigAnchorEntry{nickname, account, L"", level}).first;
    } else {
        // The picture field is not touched here: the entry keeps its old path while the tile below
        // is cleared.
        entry->second.nickname = nickname;
        entry->second.account = account;
        entry->second.level = level;
    }
    // No picture until the download of this anchor's picture arrives.
    m_tiles[index].Update(index, nickname.c_str(), L"", LevelPicture(level).c_str());
}

void KQBigAnchorList::SetAnchorPicture(int index, const std::wstring& file) {
    const auto entry = m_entries.find(index);
    if (entry == m_entries.end()) {
        return;
    }
    entry->second.picture = file;
    m_tiles[index].Update(index, entry->second.nickname.c_str(), file.c_str(),
                          LevelPicture(entry->second.level).c_str());
}

LRESULT KQBigAnchorList::OnAnchorClick(UINT, WPARAM index, LPARAM, BOOL&) {
    if (RoomClientRuns(m_state)) {
        return 0;
    }
    // Tiles and entries share one numbering, so the index in the message is the map key. A tile
    // without an anchor does nothing.
    const auto entry = m_entries.find(static_cast<int>(index));
    if (entry != m_entries.end()) {
        m_state.visitAnchor = entry->second.account;
        m_host.doHallGetRoomInfoReq(m_state.account, 4, 0);
    }
    return 0;
}
