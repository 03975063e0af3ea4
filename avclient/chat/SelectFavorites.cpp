/*
 * Edits the favourites in g_RoomState.favoriteAnchors, a map from anchor key to flag: 2 is notice
 * on, 1 notice off and 0 marked for removal. Showing the pop-up builds a row for each entry;
 * clicks in the rows and on the pop-up's own buttons change only the map and the display. The
 * pop-up's timer later removes entries marked 0 together with their rows. Hiding the pop-up clears
 * the rows and posts the map. Entering an anchor's room is the exception, posted at once by the
 * row.
 */
#include "chat/SelectFavorites.h"

#include "chat/PanelParts.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include <vector>

// Rows.

int FavoritesAnchor::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    // OnMoveWindow's offsets count on this height: the lowest part, the separator, ends at T + 63.
    SetHeight(65);
    m_avatar.Create(this);
    m_avatar.SetBgPic(L"Pic\\anchor_avatar_default.png");
    m_level.Create(this);
    m_level.SetBgPic(L"Vip\\a_level_22.png");
    m_nickName.Create(this);
    m_nickName.SetTextHeight(20);
    m_nickName.SetTextColor(0xFF000000);
    m_nickName.SetText(L"主播昵称");
    m_separator.Create(this);
    m_separator.SetBgColor(0x64B4B4B4);
    const wchar_t* off = L"Btn\\notice_checkbox_norml.png";
    const wchar_t* on = L"Btn\\notice_checkbox_active.png";
    // One picture serves all three button states, so the mark looks the same under the mouse.
    chat::MakeButton(&m_noticeOff, this, off, off, off);
    chat::MakeButton(&m_noticeOn, this, on, on, on);
    chat::MakeButton(&m_enter, this, L"Btn\\enter_room_btn.png", L"Btn\\enter_room_btn_active.png",
                     L"Btn\\enter_room_btn_hover.png");
    chat::MakeButton(&m_delete, this, L"Btn\\delete_collect_btn.png", L"Btn\\delete_collect_btn_active.png",
                     L"Btn\\delete_collect_btn_hover.png");
    ShowNotice(false);
    return 1;
}

int FavoritesAnchor::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right;
    m_avatar.SetWindowPos(L + 10, T + 10, L + 51, T + 42);
    m_level.SetWindowPos(L + 61, T + 2, L + 85, T + 22);
    m_nickName.SetWindowPos(L + 95, T + 2, L + 250, T + 27);
    // Both marks take the same rectangle; ShowNotice keeps just one of them visible.
    m_noticeOff.MoveWindow(L + 61, T + 35, 101, 14);
    m_noticeOn.MoveWindow(L + 61, T + 35, 101, 14);
    m_enter.MoveWindow(L + 172, T + 30, 66, 23);
    m_delete.MoveWindow(R - 30, T + 30, 23, 23);
    m_separator.SetWindowPos(L + 10, T + 62, R - 10, T + 63);
    return 1;
}

void FavoritesAnchor::ShowNotice(bool on) {
    // Comes before the swap hides the button just clicked, because SelectFavorites::OnTimer closes
    // a shown pop-up that is no longer the active child.
    roomui::KeepActivation(this);
    m_noticeOn.ShowWindow(on ? 1 : 0);
    m_noticeOff.ShowWindow(on ? 0 : 1);
}

void FavoritesAnchor::SetAnchor(const std::string& key, int flag) {
    m_key = key;
    // The find key must equal the map key, as SelectFavorites::OnTimer deletes the row by that
    // key.
    SetFindKey(key);
    ShowNotice(flag == 2);
    auto it = g_RoomState.anchors.find(key);
    // A favourite with no entry in the anchor table still gets a row, with its notice mark set but
    // the placeholder name and pictures left in place.
    if (it == g_RoomState.anchors.end()) return;
    const AnchorEntry& a = it->second;
    m_nickName.SetText(a.nickName.c_str());
    m_level.SetBgPic(roomui::Pic(L"Vip\\a_level_", a.wealthLevel).c_str());
    if (!a.pictureFile.empty()) m_avatar.SetBgPic(a.pictureFile.c_str());
}

int FavoritesAnchor::OnLButtonClk(unsigned int id, intptr_t) {
    auto it = g_RoomState.favoriteAnchors.find(m_key);
    // The row holds only a key, so the entry may be gone by now; every click is then ignored,
    // enter included.
    if (it == g_RoomState.favoriteAnchors.end()) return 1;
    if (id == m_delete.GetIDItem()) {
        // Only marks the entry. The pop-up's next timer tick deletes the row, which keeps it alive
        // while its own click handler is running.
        it->second = 0;
    } else if (id == m_noticeOn.GetIDItem()) {
        it->second = 1;
        ShowNotice(false);
    } else if (id == m_noticeOff.GetIDItem()) {
        it->second = 2;
        ShowNotice(true);
    } else if (id == m_enter.GetIDItem()) {
        PtInner::AnchorSelect message;
        message.set_anchorname(m_key);
        std::string body;
        if (message.SerializeToString(&body)) m_post(PanelCommand::AnchorSelect, body);
    }
    return 1;
}

// The pop-up.

int SelectFavorites::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xFFFFFFFF);
    m_top.Create(this);
    m_top.SetBgPic(L"Pic\\collect_top_bg.png");
    m_line.Create(this);
    m_line.SetBgColor(0xC8808080);
    m_empty.Create(this);
    m_empty.SetBgPic(L"Pic\\default_bg.png");
    chat::MakeButton(&m_add, this, L"Btn\\add_collection_btn.png", L"Btn\\add_collection_btn_active.png",
                     L"Btn\\add_collection_btn_active.png");
    chat::MakeButton(&m_cancel, this, L"Btn\\cancel_collection_btn.png", L"Btn\\cancel_collection_btn_active.png",
                     L"Btn\\cancel_collection_btn_hover.png");
    m_list.Create(this);
    m_list.SetBgColor(0xFFFFFFFF);
    m_list.SetItemInterval(1, 3);
    m_list.SetAutoScroll(0);
    return 1;
}

int SelectFavorites::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    m_top.SetWindowPos(L + 10, T + 8, L + 315, T + 49);
    m_line.SetWindowPos(L + 10, T + 48, R - 10, T + 50);
    // Add and cancel share one place; ShowButtons shows the one that fits the current table.
    m_add.MoveWindow(R - 79, T + 10, 69, 28);
    m_cancel.MoveWindow(R - 79, T + 10, 69, 28);
    m_empty.SetWindowPos(L + 20, T + 90, R - 20, T + 127);
    m_list.SetWindowPos(L + 10, T + 70, R - 10, B - 10);
    return 1;
}

FavoritesAnchor* SelectFavorites::AppendRow(const std::string& key, int flag) {
    auto* row = new FavoritesAnchor(PostsThrough(m_host));
    if (!m_list.PushBack(row)) {
        // A row the list did not take is still owned here and must be deleted.
        delete row;
        return nullptr;
    }
    row->SetAnchor(key, flag);
    return row;
}

void SelectFavorites::ShowButtons() {
    // Tests presence, not the flag, so an entry marked 0 counts as a favourite until OnTimer
    // erases it.
    const bool favourite = g_RoomState.favoriteAnchors.count(g_RoomState.currentTable) != 0;
    m_cancel.ShowWindow(favourite ? 1 : 0);
    m_add.ShowWindow(favourite ? 0 : 1);
    const bool empty = m_list.GetItemCount() == 0;
    m_empty.ShowWindow(empty ? 1 : 0);
    m_list.ShowWindow(empty ? 0 : 1);
}

int SelectFavorites::OnShowWindow(int show) {
    Kite2DPopDialog::OnShowWindow(show);
    if (IsNull()) return 1;
    if (show) {
        for (const auto& [key, flag] : g_RoomState.favoriteAnchors) AppendRow(key, flag);
        m_list.Refresh();
        ShowButtons();
        // Without this flag, a hide that comes before any show would post the table although
        // nothing could have been edited.
        m_shownOnce = true;
    } else if (m_shownOnce) {
        // The next show appends a row for every favourite again, so rows left here would appear
        // twice.
        m_list.DelItemAll();
        PostFavourites();
    }
    return 1;
}

void SelectFavorites::PostFavourites() {
    PtInner::FavoritesAnchor message;
    // Flags go out as they stand; an entry marked 0 that the timer has not yet erased is sent with
    // flag 0.
    for (const auto& [key, flag] : g_RoomState.favoriteAnchors) {
        PtInner::FavoritesAnchor::AnchorItem* item = message.add_anchors();
        item->set_flag(flag);
        item->set_anchorname(key);
    }
    std::string body;
    if (message.SerializeToString(&body)) m_host.PostCommand(PanelCommand::Favourites, body);
}

int SelectFavorites::OnTimer(unsigned int id) {
    Kite2DPopDialog::OnTimer(id);
    if (id != kTimer || IsNull()) return 1;
    // Closes the pop-up once the user has activated something else.
    if (IsShowWindow() && !IsActiveChild()) ShowWindow(0);
    auto& favourites = g_RoomState.favoriteAnchors;
    bool removed = false;
    for (auto it = favourites.begin(); it != favourites.end();) {
        if (it->second != 0) {
            ++it;
            continue;
        }
        // Removing the row must not read as a click elsewhere, which would close the pop-up.
        m_list.DelItem(it->first);
        if (IsShowWindow()) GetAncestor()->SetWndActive(this);
        // Erasing comes last because DelItem reads the key from this entry; erase returns the next
        // position, so the loop must not advance again.
        it = favourites.erase(it);
        removed = true;
    }
    if (removed) m_list.Refresh();
    // Runs on every tick, so the buttons also follow a change of the current table.
    ShowButtons();
    return 1;
}

int SelectFavorites::OnLButtonClk(unsigned int id, intptr_t) {
    auto& favourites = g_RoomState.favoriteAnchors;
    const std::string& table = g_RoomState.currentTable;
    // The edit comes first: the pop-up posts the table when it closes.
    if (id == m_add.GetIDItem() && !favourites.count(table)) {
        // A new favourite starts with its notice on, and the row is given the same flag 2.
        favourites.emplace(table, 2);
        AppendRow(table, 2);
        m_list.Refresh();
        roomui::KeepActivation(this);
        ShowButtons();
    } else if (id == m_cancel.GetIDItem()) {
        auto it = favourites.find(table);
        if (it == favourites.end()) return 1;
        it->second = 0;
        roomui::KeepActivation(this);
        // Set by hand because ShowButtons would still find the entry marked 0 and show cancel
        // again.
        m_add.ShowWindow(1);
        m_cancel.ShowWindow(0);
    }
    return 1;
}
