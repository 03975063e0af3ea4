/*
 * Fills and runs a searchable grid of anchors from the shared g_RoomState.anchors table. The page
 * rebuilds its cells from that table when it is shown and on a search; between rebuilds each cell
 * looks up its own entry by key on a timer and redraws itself when the entry is flagged as
 * changed. A click on a cell's avatar becomes a serialized command sent through the page's host.
 * The ticket dialog for VIP rooms is a hidden child of the page, filled and shown by
 * ShowEnterVIPTable.
 */
#include "chat/CurrentAnchorDlg.h"

#include "chat/AnchorOverlays.h"
#include "chat/EnterVIPTableDlg.h"
#include "chat/PanelParts.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include <algorithm>

namespace {

constexpr int kCellWidth = 200;
constexpr int kCellHeight = 170;
// Width budgeted for one column when OnMoveWindow counts how many fit: the cell plus a gap.
constexpr int kColumnWidth = 235;

}  // namespace

// Cells.

int CurrentAnchorItem::OnCreate() {
    Kite2DListCtrlItem::OnCreate();
    m_avatar.Create(this);
    m_avatar.SetBgPic(L"Pic\\anchor_avatar_default.png");
    m_avatar.SetBtnPic(nullptr, L"Btn\\anchor_wrap_hover.png", L"Btn\\anchor_wrap_press.png");
    m_strip.Create(this);
    m_strip.SetBgColor(0xA8000000);
    m_strip.EnableWindow(0);
    m_viewerIcon.Create(this);
    m_viewerIcon.SetBgPic(L"Pic\\anchorlist_number_ico.png");
    m_viewerCount.Create(this);
    m_viewerCount.SetTextColor(0xFFFFFFFF);
    m_viewerCount.SetText(L"888888");
    m_livePicture.Create(this);
    m_vipMark.Create(this);
    m_level.Create(this);
    m_nickName.Create(this);
    m_nickName.SetTextColor(0xFFFFFFFF);
    m_nickName.SetText(L"主播昵称");
    // Only the avatar takes the click; the marks over it let the pointer through.
    for (Kite2DWindows* w :
         std::initializer_list<Kite2DWindows*>{&m_viewerIcon, &m_viewerCount, &m_livePicture, &m_vipMark})
        w->EnableWindow(0);
    return 1;
}

// The avatar fills the top 150 units and the strip its last 27 (123 + 27 = 150), behind the viewer
// icon and count. In a cell 170 high the remaining 20 hold the level and the name.
int CurrentAnchorItem::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, W = r.Width();
    m_avatar.MoveWindow(L, T, W, 150);
    m_strip.MoveWindow(L, T + 123, W, 27);
    m_viewerIcon.MoveWindow(L + 7, T + 130, 12, 12);
    m_viewerCount.MoveWindow(L + 22, T + 129, 50, 18);
    m_livePicture.MoveWindow(R - 60, T, 60, 40);
    m_vipMark.MoveWindow(L + 5, T + 5, 30, 30);
    m_level.MoveWindow(L, B - 20, 22, 20);
    m_nickName.MoveWindow(L + 26, B - 21, W - 22, 22);
    return 1;
}

int CurrentAnchorItem::SetNickName(const std::wstring& nickname) {
    if (IsNull()) return 0;
    m_nickName.SetText(nickname.c_str());
    return 1;
}

int CurrentAnchorItem::SetAvatar(const std::wstring& file) {
    if (IsNull()) return 0;
    m_avatar.SetBgPic(file.c_str());
    return 1;
}

int CurrentAnchorItem::SetUserCount(int count) {
    if (IsNull()) return 0;
    m_viewerCount.SetText(std::to_wstring(count).c_str());
    return 1;
}

int CurrentAnchorItem::SetLiveState(int live, int gameKind) {
    if (IsNull()) return 0;
    // Kept for OnLButtonClk, which sends a VIP check only while the cell is live.
    m_live = live != 0;
    std::wstring picture;
    if (!m_live)
        picture = L"Pic\\curr_anchor_waitting.png";
    else if (gameKind)
        picture = roomui::Pic(L"Pic\\gamestatus_", gameKind);
    else
        picture = L"Pic\\curr_anchor_strat.png";
    m_livePicture.SetBgPic(picture.c_str());
    return 1;
}

int CurrentAnchorItem::SetVipMark(int anchorType) {
    if (IsNull()) return 0;
    // Also decides which command a click sends, so it has to follow the entry's type.
    m_vip = anchorType == 3;
    m_vipMark.SetBgPic(m_vip ? L"Pic\\anchor_vip.png" : L"");
    return 1;
}

int CurrentAnchorItem::SetWealthLevel(int level) {
    if (IsNull()) return 0;
    m_level.SetBgPic(roomui::Pic(L"Vip\\a_level_", level).c_str());
    return 1;
}

// Used both for a new cell and for a later change. An empty picture file leaves the avatar as it
// is, so a new cell keeps the default picture from OnCreate.
void CurrentAnchorItem::Apply(const AnchorEntry& a) {
    SetNickName(a.nickName);
    if (!a.pictureFile.empty()) SetAvatar(a.pictureFile);
    SetUserCount(a.userCount);
    SetLiveState(a.tableStatus, a.tableGameKind);
    SetVipMark(a.anchorType);
    SetWealthLevel(a.wealthLevel);
}

int CurrentAnchorItem::OnTimer(unsigned int id) {
    Kite2DListCtrlItem::OnTimer(id);
    if (id != 1000 || IsNull()) return 1;
    // Looked up with find, as operator[] would add an empty entry for an anchor that has left.
    // Such a cell keeps its last content until the grid is refilled.
    auto it = g_RoomState.anchors.find(m_key);
    if (it == g_RoomState.anchors.end() || !it->second.changed) return 1;
    // The flag is cleared by the first cell that takes the change, so one entry can serve only one
    // such reader.
    it->second.changed = 0;
    Apply(it->second);
    return 1;
}

int CurrentAnchorItem::OnLButtonClk(unsigned int id, intptr_t) {
    if (id != m_avatar.GetIDItem()) return 1;
    const Kite2DRect& r = GetWindowRect();
    // Recorded before the checks below, so a click that sends nothing still updates the position.
    RequestWaiting::SetClickedCell(r.left, r.top);
    const RoomState& s = g_RoomState;
    // Nothing is sent when the user is an anchor, when the cell is the table already entered, or
    // when the anchor is no longer in the table.
    if (s.selfIsAnchor || m_key == s.currentTable || !s.anchors.count(m_key)) return 1;
    // An ordinary room is selected directly, live or not. A VIP room goes through the check first,
    // and one that is not live sends nothing.
    if (!m_vip)
        PostSelect(PanelCommand::AnchorSelect);
    else if (m_live)
        PostSelect(PanelCommand::VIPCheck);
    return 1;
}

void CurrentAnchorItem::PostSelect(uint32_t code) {
    // The VIP check reads the same bytes as its own message: one field of the same number and type.
    PtInner::AnchorSelect message;
    message.set_anchorname(m_key);
    std::string body;
    if (message.SerializeToString(&body)) m_post(code, body);
}

// The page.

CurrentAnchorDlg::CurrentAnchorDlg(PanelHost& host)
    : m_host(host), m_vipEntry(std::make_unique<EnterVIPTableDlg>(host)) {
    SetUserDialog(true);
}
CurrentAnchorDlg::~CurrentAnchorDlg() = default;

int CurrentAnchorDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetTitleBarSystem(1, 50, 0);
    SetBgPic(L"Skin\\0.png");
    m_search.Create(this);
    m_search.SetBgColor(0xFFFFFFFF);
    m_search.SetMargin(5, 5, 5, 5);
    m_search.SetTextColor(0xFF000000);
    // The light grey of the hint read at 1.9:1 on the edit's white: the secondary text colour of
    // the light surfaces instead, the typed text stays black.
    m_search.SetDefaultText(L"搜索主播昵称", 0xFF5A5068);
    m_searchButton.Create(this);
    m_searchButton.SetBtnPic(L"Btn\\search_btn.png", L"Btn\\search_btn_hover.png", L"Btn\\search_btn_active.png");
    m_total.Create(this);
    m_total.SetTextAlign(2);
    m_total.SetTextColor(0xFFFFEC92);
    m_total.SetText(L"共0名主播，0人围观");
    m_grid.Create(this);
    m_grid.SetItemSize(kCellWidth, kCellHeight);
    m_grid.SetItemInterval(44, 43);
    m_grid.SetEdge(30, 0, 0, 0);
    m_grid.SetColumn(4);
    m_vipEntry->Create(this);
    m_vipEntry->ShowWindow(0);
    return 1;
}

int CurrentAnchorDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_total.SetWindowPos(r.right - 360, r.top + 10, r.right - 60, r.top + 36);
    m_search.MoveWindow(r.left + 32, r.top + 10, 180, 30);
    m_searchButton.MoveWindow(r.left + 212, r.top + 10, 50, 30);
    // At least one column, also on a page narrower than a cell.
    const int width = r.Width() - 12;
    // For a page 1000 wide, width is 988: 988 / 235 gives 4 columns, and the interval is 988 / 4 -
    // 208 = 39. Spare width therefore goes into the gaps while the cells keep their size.
    const int columns = std::max(1, width / kColumnWidth);
    m_grid.SetColumn(columns);
    m_grid.SetItemInterval(width / columns - 208, 43);
    m_grid.SetWindowPos(r.left, r.top + 50, r.right - 2, r.bottom - 2);
    m_grid.Refresh();
    roomui::Centre(m_vipEntry.get(), r, 333, 250);
    return 1;
}

int CurrentAnchorDlg::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (!show || IsNull()) return 1;
    // The refresh is only requested here; the grid is filled at once from the entries already
    // held, without a filter even if the edit still has text.
    m_host.PostCommand(PanelCommand::RefreshAnchors);
    FillAnchorList(L"");
    return 1;
}

int CurrentAnchorDlg::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (IsNull()) return 1;
    // Filters while the user types. Each such tick rebuilds the whole grid, so it is limited to
    // the time the edit is active.
    if (id == kSearchTimer && m_search.IsActiveWindow()) {
        FillAnchorList(m_search.GetText());
    } else if (id == kTotalTimer) {
        ShowTotal();
    } else if (id == kSkinTimer && g_RoomSettings.SkinID != m_lastSkin) {
        m_lastSkin = g_RoomSettings.SkinID;
        SetBgPic(roomui::Pic(L"Skin\\", m_lastSkin).c_str());
    }
    return 1;
}

void CurrentAnchorDlg::ShowTotal() {
    const auto& anchors = g_RoomState.anchors;
    int64_t viewers = 0;
    for (const auto& entry : anchors) viewers += entry.second.userCount;
    // One entry fewer than the table holds, never below none.
    const long long listed = std::max<long long>(0, static_cast<long long>(anchors.size()) - 1);
    m_total.SetText((L"共" + std::to_wstring(listed) + L"名主播，" + std::to_wstring(viewers) + L"人围观").c_str());
}

int CurrentAnchorDlg::OnLButtonClk(unsigned int id, intptr_t) {
    if (!IsNull() && id == m_searchButton.GetIDItem()) FillAnchorList(m_search.GetText());
    return 1;
}

int CurrentAnchorDlg::OnKeyDown(unsigned int key) {
    if (Kite2DDialog::OnKeyDown(key)) return 1;  // Escape closes the list
    if (key == 13 && !IsNull()) FillAnchorList(m_search.GetText());
    return 1;
}

// Replaces all cells, so no cell pointer may be kept across a call. An empty search lists
// everyone; otherwise the nickname must contain the text exactly, including case.
void CurrentAnchorDlg::FillAnchorList(const std::wstring& search) {
    m_grid.DelItemAll();
    // VIP rooms first; anchors of type 2 are offered only as PK opponents.
    for (const auto& [key, a] : chat::OrderedAnchors(3, 2)) {
        if (!search.empty() && a->nickName.find(search) == std::wstring::npos) continue;
        auto* cell = new CurrentAnchorItem(PostsThrough(m_host));
        // The grid owns the cell once AddItem succeeds; on failure it is still ours to delete.
        // Filling waits until after this call because the cell's setters do nothing while its
        // window is null.
        if (!m_grid.AddItem(cell)) {
            delete cell;
            continue;
        }
        // The key ties the cell to its table entry; the timer and the click both look it up.
        cell->SetAnchorName(*key);
        cell->Apply(*a);
    }
    m_grid.Refresh();
}

// All values are set before the dialog is shown and activated, so it does not appear with those of
// an earlier anchor.
void CurrentAnchorDlg::ShowEnterVIPTable(const std::string& anchor, int ticketId, int owned, int needed) {
    m_vipEntry->SetAnchorName(anchor);
    m_vipEntry->SetTicketCostId(ticketId);
    m_vipEntry->SetOwnedTickets(owned);
    m_vipEntry->SetNeededTickets(needed);
    m_vipEntry->ShowWindow(1);
    m_vipEntry->ActiveWindow(1);
}
