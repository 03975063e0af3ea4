/*
 * Keeps the viewer list and the two ranking lists filled and laid out. Calls about a viewer find
 * the row by account in m_rows, and the row then updates its own pictures, height and layout.
 * Sorting is apart from that: rows change at once but move at the next kSortTimer tick. The 1000
 * timer pulls the viewer count and the overall ranking from g_RoomState, while the current ranking
 * is pushed in row by row. Clicks in a viewer row leave through m_reports, except the gift button,
 * which writes the receiver into g_RoomState. Both dialogs get their docked or pop-up behaviour
 * from PlayerPanel.
 */
#include "gifts/PlayerLists.h"

#include "gifts/GiftControls.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include <algorithm>

namespace {

// The halo picture begins at level 10: level 9 goes without it, 10 has it.
void ShowLevel(Kite2DStatic& picture, Kite2DStatic& halo, int level) {
    picture.SetBgPic(roomui::Pic(L"Vip\\level_", level).c_str());
    halo.SetBgPic(level >= 10 ? L"Vip\\halo.png" : L"");
}

void MakeTitleBand(Kite2DStatic& band, Kite2DStatic& icon, Kite2DWindows* parent, const wchar_t* picture) {
    band.Create(parent);
    band.SetBgColor(0x19000000);
    giftui::MakePicture(icon, parent, picture);
}

// A gap of 0 also passes 0 as the first interval argument; any other gap passes 1 with it. The
// viewer list uses 3, the rankings 0.
void MakeList(Kite2DListBox& list, Kite2DWindows* parent, int gap) {
    list.Create(parent);
    list.SetItemInterval(gap ? 1 : 0, gap);
    list.SetAutoScroll(0);
}

}  // namespace

namespace giftui {
// Stable, because RefillOverall sorts the same rows again at each refill: with an unstable sort,
// people with equal contributions could swap ranks from one refill to the next.
void SortByContribution(std::vector<RankingRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RankingRow& a, const RankingRow& b) { return a.contributions > b.contributions; });
}
}  // namespace giftui

// Viewer rows.

int PlayerListItem::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    giftui::MakePicture(m_levelPicture, this, L"Vip\\level_11.png");
    giftui::MakePicture(m_halo, this, L"Vip\\halo.png");
    giftui::MakeText(m_nickname, this, L"", 0xFFFFFFFF);
    giftui::MakeButton(m_gift, this, L"Btn\\gift_normal.png", L"Btn\\gift_hover.png", L"Btn\\gift_hover.png");
    giftui::MakeButton(m_forbid, this, L"Btn\\forbidpost_normal.png", L"Btn\\forbidpost_hover.png",
                       L"Btn\\forbidpost_hover.png");
    giftui::MakeButton(m_private, this, L"Btn\\chat_private.png", L"Btn\\chat_private_hover.png",
                       L"Btn\\chat_private_hover.png");
    giftui::MakePicture(m_familyTitle, this, L"Vip\\family_position_1.png");
    m_familyIcon.Create(this);
    m_familyIcon.SetBgPic(L"Vip\\family_ico_20.png");
    giftui::MakePicture(m_newRichMark, this, L"Animation\\xingui.png");
    // The three actions wait for OnActive, the family and new-rich marks for their setters.
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_gift, &m_forbid, &m_private, &m_familyTitle,
                                                                  &m_familyIcon, &m_newRichMark})
        w->ShowWindow(0);
    SetHeight(CalcHeight());
    return 1;
}

// Collapsed, the row ends at 45, just where Layout puts the first action button. Expanded, the
// last button ends at 89 + 17 = 106, which leaves 4 below it. Move the buttons and these heights
// must follow.
int PlayerListItem::CalcHeight() const {
    if (IsNull()) return 10;
    return m_expanded ? 110 : 45;
}

int PlayerListItem::OnMoveWindow() {
    Layout();
    return 1;
}

// Places the parts in the coordinates of the window rectangle. Setters get here through Changed()
// even before the list has given the row a place, hence the way out on an empty rectangle.
void PlayerListItem::Layout() {
    const Kite2DRect& r = GetWindowRect();
    if (r.IsEmpty()) return;
    const int L = r.left, T = r.top;
    m_levelPicture.MoveWindow(L + 10, T, 44, 20);
    m_halo.MoveWindow(L + 10, T, 44, 20);
    m_familyIcon.MoveWindow(L + 59, T - 1, 21, 22);
    m_familyTitle.MoveWindow(L + 76, T + 1, 44, 17);
    // The new-rich mark follows whatever stands left of it. The family icon ends at 59 + 21 = 80,
    // so the mark starts at 82; the title ends at 76 + 44 = 120, so it starts there; without the
    // icon it takes the icon's place at 59.
    const int x = !m_familyIcon.IsShowWindow() ? 59 : m_familyTitle.IsShowWindow() ? 120 : 82;
    m_newRichMark.MoveWindow(L + x, T + 1, 38, 19);
    m_nickname.MoveWindow(L + 10, T + 22, r.Width() - 44, 18);
    m_gift.MoveWindow(L + 95, T + 45, 68, 17);
    m_forbid.MoveWindow(L + 95, T + 67, 68, 17);
    m_private.MoveWindow(L + 95, T + 89, 68, 17);
}

// The setters end here. Refreshing the list lays out more than this row, so it is done just for a
// new height; the row's own layout runs regardless, since a mark shown or hidden moves its
// neighbours.
void PlayerListItem::Changed() {
    const int height = CalcHeight();
    if (height != GetHeight()) {
        SetHeight(height);
        if (auto* list = dynamic_cast<Kite2DListBox*>(GetParent())) list->Refresh();
    }
    Layout();
}

// The find key must be the account under which AddPlayer files the row in m_rows, as DelPlayer
// removes the row from the list by that same string. The plain nickname is kept for the gift and
// private-chat clicks.
void PlayerListItem::SetUser(const std::string& account, const std::wstring& nickname) {
    SetFindKey(account);
    m_account = account;
    m_nicknameText = nickname;
    m_nickname.SetText(nickname.c_str());
    Changed();
}

// A new level drops the newbie mark and sets the halo picture anew, so SetNewbie has to come after
// SetLevel.
void PlayerListItem::SetLevel(int level) {
    ShowLevel(m_levelPicture, m_halo, level);
    m_level = level;
    m_newbie = 0;
    Changed();
}

// The mark is for level 0 alone and takes the halo's place over the level picture. A flag sent for
// level 3 is stored as 0 and adds nothing to SortKey().
void PlayerListItem::SetNewbie(int flag) {
    if (flag && m_level == 0) {
        m_halo.SetBgPic(L"Vip\\level_new.png");
        m_newbie = 1;
    } else {
        m_newbie = 0;
    }
    Changed();
}

// The flag goes into SortKey() as it is: with a flag of 1, a level 3 viewer counts 3010 and goes
// ahead of a plain 3000 at the next sort.
void PlayerListItem::SetNewRich(int flag) {
    m_newRich = flag;
    m_newRichMark.ShowWindow(flag != 0);
    Changed();
}

void PlayerListItem::SetHasFamily(int flag) {
    if (flag) m_hasFamily = flag;
    Changed();
}

// Works once SetHasFamily has had a non-zero flag; a medal that comes earlier is dropped, not kept
// for later. Medal 20 with stat 1 uses family_ico_20, with another stat dis_family_ico_20.
void PlayerListItem::SetFamily(int medal, int stat) {
    if (m_hasFamily) {
        m_familyIcon.SetBgPic(roomui::Pic(stat == 1 ? L"Vip\\family_ico_" : L"Vip\\dis_family_ico_", medal).c_str());
        m_familyIcon.ShowWindow(1);
    }
    Changed();
}

// A title of 0 or less hides the picture, and Changed() then pulls the new-rich mark back from 120
// to 82 if the family icon shows.
void PlayerListItem::SetFamilyTitle(int title) {
    m_familyTitle.SetBgPic(title > 0 ? roomui::Pic(L"Vip\\family_position_", title).c_str() : L"");
    m_familyTitle.ShowWindow(title > 0);
    Changed();
}

int PlayerListItem::OnActive(int active) {
    Kite2DListBoxItem::OnActive(active);
    const RoomState& s = g_RoomState;
    // Rows open for the anchor alone, and the anchor's own row stays shut: there is no point in
    // sending oneself a gift or a chat ban.
    if (!s.selfIsAnchor || m_account == s.selfAccount) return 1;
    // Open while the row holds the activation (a flip per change would fall out of step when the
    // anchor flag changes between them).
    m_expanded = active != 0;
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_gift, &m_forbid, &m_private})
        w->ShowWindow(active != 0);
    Changed();
    return 1;
}

int PlayerListItem::OnLButtonClk(unsigned int id, intptr_t) {
    RoomState& s = g_RoomState;
    if (id == m_forbid.GetIDItem()) {
        PtInner::PlayerChatBanned ban;
        ban.set_username(m_account);
        std::string body;
        // Posted just when the message could be serialized, so no half-built ban goes out.
        if (ban.SerializeToString(&body)) m_reports.post(PanelCommand::ChatBan, body);
    } else if (id == m_gift.GetIDItem()) {
        // Nothing is sent here: the click names the receiver in the shared room state.
        s.targetAccount = m_account;
        s.targetNickName = m_nicknameText;
    } else if (id == m_private.GetIDItem()) {
        m_reports.openPrivateChat(m_account, m_nicknameText);
    } else if (id == m_familyIcon.GetIDItem()) {
        m_reports.post(PanelCommand::FamilyPage, std::string());
    }
    return 1;
}

// Docked or pop-up.

int PlayerPanel::OnShowWindow(int show) {
    SetShortTimers(show && m_autoHide);  // its own look-out for a click elsewhere runs at 10 ms
    // Docked, the call goes past Kite2DPopDialog straight to its base Kite2DDialog, so the pop-up
    // handling stays out of it. OnActive makes the same split.
    if (!m_autoHide) {
        Kite2DDialog::OnShowWindow(show);
        SetBgPic(L"");
        return 1;
    }
    Kite2DPopDialog::OnShowWindow(show);
    // The skin is read at each showing, so a changed SkinID appears the next time the pop-up
    // opens.
    SetBgPic(roomui::Pic(L"Skin\\", g_RoomSettings.SkinID).c_str());
    return 1;
}

int PlayerPanel::OnActive(int active) {
    if (m_autoHide) return Kite2DPopDialog::OnActive(active);
    return Kite2DDialog::OnActive(active);
}

// Both modes go to Kite2DDialog's timer, as the test for closing the pop-up is made here. It comes
// before SetShortTimers, so that a panel hidden by this very tick also gives up the short timers.
int PlayerPanel::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (id == 10 && m_autoHide && IsShowWindow() && !IsActiveChild()) ShowWindow(0);
    SetShortTimers(m_autoHide && IsShowWindow());  // made a pop-up, or docked, while it shows
    return 1;
}

// Viewer list.

int PlayerListDlg::OnCreate() {
    PlayerPanel::OnCreate();
    SetBgColor(0x33000000);
    MakeTitleBand(m_band, m_icon, this, L"Pic\\playerlist_title.png");
    giftui::MakeText(m_count, this, L"观众0人", 0xFFFFFFFF);
    MakeList(m_list, this, 3);
    return 1;
}

int PlayerListDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_band.SetWindowPos(r.left, r.top, r.right, r.top + 40);
    m_icon.MoveWindow(r.left + 8, r.top + 5, 29, 29);
    m_count.MoveWindow(r.left + 40, r.top + 8, 100, 22);
    m_list.SetWindowPos(r.left, r.top + 40, r.right, r.bottom);
    // After the list has its new rectangle, so that the rows are laid out in it.
    m_list.Refresh();
    return 1;
}

// The count shown is the room's tableUserCount, not the number of rows, so the two may differ.
int PlayerListDlg::OnTimer(unsigned int id) {
    PlayerPanel::OnTimer(id);
    if (id == kSortTimer)
        SortRows();
    else if (id == 1000)
        m_count.SetText((L"观众" + std::to_wstring(g_RoomState.tableUserCount) + L"人").c_str());
    return 1;
}

// The casts are unchecked: m_list must hold nothing but PlayerListItem rows.
void PlayerListDlg::SortRows() {
    m_list.Sort([](Kite2DWindows* a, Kite2DWindows* b) {
        return static_cast<PlayerListItem*>(a)->SortKey() > static_cast<PlayerListItem*>(b)->SortKey();
    });
    m_list.Refresh();
}

PlayerListItem* PlayerListDlg::Row(const std::string& account) const {
    auto it = m_rows.find(account);
    return it == m_rows.end() ? nullptr : it->second;
}

// For an account already listed, just the level is set, which also clears its newbie mark; the
// nickname stays. A new row stands at the end until the next sort.
int PlayerListDlg::AddPlayer(const std::string& account, const std::wstring& nickname, int level) {
    if (IsNull()) return 0;
    PlayerListItem* row = Row(account);
    if (!row) {
        row = new PlayerListItem(ReportsThrough(m_host));
        // In the list before SetUser, because Changed() looks for the list through GetParent().
        m_list.PushBack(row);
        m_rows[account] = row;
        row->SetUser(account, nickname);
        m_list.Refresh();
    }
    row->SetLevel(level);
    return 1;
}

int PlayerListDlg::DelPlayer(const std::string& account) {
    if (IsNull()) return 0;
    // Map and list must lose the row together: an entry left behind would have Row() hand out a
    // row that is no longer in the list. An unknown account changes nothing and still returns 1.
    if (m_rows.erase(account)) {
        m_list.DelItem(account);
        m_list.Refresh();
    }
    return 1;
}

int PlayerListDlg::ClearPlayers() {
    if (IsNull()) return 0;
    m_rows.clear();
    m_list.DelItemAll();
    m_list.Refresh();
    return 1;
}

// The setters return 0 while the dialog IsNull() and 1 otherwise, even when no row has that
// account; such an update is dropped.
#define PLAYER_SETTER(Name, Call)                                    \
    int PlayerListDlg::Name(const std::string& account, int value) { \
        if (IsNull()) return 0;                                      \
        if (PlayerListItem* row = Row(account)) row->Call(value);    \
        return 1;                                                    \
    }
PLAYER_SETTER(SetPlayerLevel, SetLevel)
PLAYER_SETTER(SetPlayerNewbie, SetNewbie)
PLAYER_SETTER(SetPlayerNewRich, SetNewRich)
PLAYER_SETTER(SetPlayerHasFamily, SetHasFamily)
PLAYER_SETTER(SetPlayerFamilyTitle, SetFamilyTitle)
#undef PLAYER_SETTER

int PlayerListDlg::SetPlayerFamily(const std::string& account, int medal, int stat) {
    if (IsNull()) return 0;
    if (PlayerListItem* row = Row(account)) row->SetFamily(medal, stat);
    return 1;
}

// Ranking rows.

int TopPlayerListItem::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    SetHeight(57);
    m_rank.Create(this);
    m_level.Create(this);
    giftui::MakePicture(m_halo, this, L"Vip\\halo.png");
    giftui::MakeText(m_nickname, this, L"用户昵称", 0xFFFFFFFF);
    giftui::MakePicture(m_honour, this, L"Pic\\honorval.png");
    giftui::MakeText(m_contribution, this, L"0", 0xFFFFFFFF);
    m_separator.Create(this);
    m_separator.SetBgColor(0x33FFFFFF);
    return 1;
}

// The halo shares the level picture's rectangle. In a row 57 high the rank picture starts at 57 -
// 26 = 31, level with the contribution line.
int TopPlayerListItem::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_rank.MoveWindow(r.right - 35, r.bottom - 26, 35, 26);
    m_level.MoveWindow(r.left + 12, r.top + 8, 44, 20);
    m_halo.MoveWindow(r.left + 12, r.top + 8, 44, 20);
    m_nickname.MoveWindow(r.left + 60, r.top + 10, 140, 18);
    m_honour.MoveWindow(r.left + 12, r.top + 31, 15, 15);
    m_contribution.MoveWindow(r.left + 28, r.top + 31, 140, 18);
    m_separator.MoveWindow(r.left, r.bottom - 1, r.Width(), 1);
    return 1;
}

void TopPlayerListItem::SetContributor(const std::string&, const std::wstring& nickname, int rank, int level,
                                       int64_t contributions) {
    m_nickname.SetText(nickname.c_str());
    m_rank.SetBgPic(roomui::Pic(L"Pic\\playertop_lv", rank).c_str());
    m_contribution.SetText(std::to_wstring(contributions).c_str());
    ShowLevel(m_level, m_halo, level);
}

// Ranking.

int TopPlayerListDlg::OnCreate() {
    PlayerPanel::OnCreate();
    SetBgColor(0x33000000);
    MakeTitleBand(m_band, m_icon, this, L"Pic\\playertop_title.png");
    giftui::MakeButton(m_currentTab, this, L"Btn\\benchang_btn.png", L"Btn\\benchang_btn_hover.png",
                       L"Btn\\benchang_btn_active.png");
    // The opening state is that of ShowTab(false): the disabled tab is the chosen one, and the
    // overall list is hidden.
    m_currentTab.SetEnable(0);
    giftui::MakeButton(m_overallTab, this, L"Btn\\zongbang_btn.png", L"Btn\\zongbang_btn_hover.png",
                       L"Btn\\zongbang_btn_active.png");
    // Under the current list: what it shows while it is empty.
    giftui::MakePicture(m_empty, this, L"Pic\\playertop_bg.png");
    m_empty.EnableWindow(0);
    MakeList(m_current, this, 0);
    MakeList(m_overall, this, 0);
    m_overall.ShowWindow(0);
    return 1;
}

int TopPlayerListDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_band.SetWindowPos(r.left, r.top, r.right, r.top + 40);
    m_icon.MoveWindow(r.left + 8, r.top + 6, 29, 29);
    m_currentTab.MoveWindow(r.right - 112, r.top, 56, 40);
    m_overallTab.MoveWindow(r.right - 56, r.top, 56, 40);
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_empty, &m_current, &m_overall})
        w->SetWindowPos(r.left, r.top + 40, r.right, r.bottom);
    m_current.Refresh();
    m_overall.Refresh();
    return 1;
}

// Depends on the tab and on the current list's row count, so it must be called after either
// changes.
void TopPlayerListDlg::ShowEmptyPicture() {
    m_empty.ShowWindow(m_current.IsShowWindow() && m_current.GetItemCount() == 0);
}

void TopPlayerListDlg::ShowTab(bool overall) {
    m_currentTab.SetEnable(overall);
    m_overallTab.SetEnable(!overall);
    m_current.ShowWindow(!overall);
    m_overall.ShowWindow(overall);
    ShowEmptyPicture();
}

int TopPlayerListDlg::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_currentTab.GetIDItem())
        ShowTab(false);
    else if (id == m_overallTab.GetIDItem())
        ShowTab(true);
    return 1;
}

// Rows stand in the order of the calls with the rank they are given; nothing is sorted or checked
// for duplicates here.
void TopPlayerListDlg::AddContributor(const std::string& account, const std::wstring& nickname, int rank, int level,
                                      int64_t contributions) {
    auto* row = new TopPlayerListItem;
    m_current.PushBack(row);
    row->SetContributor(account, nickname, rank, level, contributions);
    m_current.Refresh();
    ShowEmptyPicture();
}

void TopPlayerListDlg::ClearContributors() {
    m_current.DelItemAll();
    m_current.Refresh();
    ShowEmptyPicture();
}

// Empties the list but not g_RoomState.globalRanking: the next 1000 tick finds no rows and fills
// the list from there again.
void TopPlayerListDlg::ClearRankList() {
    m_overall.DelItemAll();
    m_overall.Refresh();
}

int TopPlayerListDlg::OnTimer(unsigned int id) {
    PlayerPanel::OnTimer(id);
    // An enabled overall tab means that its list is not on view. It is refilled then, or when
    // empty; rows being looked at are left alone, so they don't change under the user.
    if (id == 1000 && (m_overall.GetItemCount() == 0 || m_overallTab.IsEnableWindow())) RefillOverall();
    return 1;
}

// Sorts the shared ranking in place, not a copy. Rank is the position after sorting: contributions
// of 500, 500 and 300 get 1, 2 and 3.
void TopPlayerListDlg::RefillOverall() {
    std::vector<RankingRow>& rows = g_RoomState.globalRanking;
    giftui::SortByContribution(rows);
    m_overall.DelItemAll();
    int rank = 1;
    for (const RankingRow& row : rows) {
        auto* item = new TopPlayerListItem;
        m_overall.PushBack(item);
        item->SetContributor(row.userName, row.nickName, rank++, row.level, row.contributions);
    }
    m_overall.Refresh();
}
