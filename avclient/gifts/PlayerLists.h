#pragma once
// The people of the room: the viewer list (one row per viewer, sorted by level and marks every
// five seconds, with gift, forbid-chat and private-chat actions for the table's anchor) and the
// contribution ranking (this show's and the overall). Both are docked beside the video, or
// pop-ups while a mini-game runs.

#include "panel/PanelHost.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DListBox.h"
#include "kite2d/Kite2DListBoxItem.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct RankingRow;

namespace giftui {
// The rows of a ranking, greatest contribution first, equal ones in their order.
void SortByContribution(std::vector<RankingRow>& rows);
}  // namespace giftui

class PlayerListItem : public Kite2DListBoxItem {
public:
    explicit PlayerListItem(UserRowReports reports) : m_reports(std::move(reports)) {}
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnActive(int active) override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetUser(const std::string& account, const std::wstring& nickname);
    void SetLevel(int level);
    void SetNewbie(int flag);
    void SetNewRich(int flag);
    void SetHasFamily(int flag);
    void SetFamily(int medal, int stat);
    void SetFamilyTitle(int title);
    int CalcHeight() const;
    // level x 1000 + newRich x 10 + newbie: the viewer order, greatest first.
    int SortKey() const { return m_level * 1000 + m_newRich * 10 + m_newbie; }

private:
    void Layout();
    // The row's height follows what it shows; the list is laid out again when it changes.
    void Changed();

    Kite2DStatic m_levelPicture, m_halo, m_nickname;
    Kite2DButton m_gift, m_forbid, m_private;
    std::string m_account;
    std::wstring m_nicknameText;
    int m_level = 0;
    int m_newbie = 0;
    int m_newRich = 0;
    bool m_expanded = false;
    int m_hasFamily = 0;
    Kite2DStatic m_familyTitle;
    Kite2DButton m_familyIcon;
    Kite2DStatic m_newRichMark;
    UserRowReports m_reports;
};

// Docked, or a pop-up that hides when it loses the activation.
class PlayerPanel : public Kite2DPopDialog {
public:
    int OnTimer(unsigned int id) override;
    int OnActive(int active) override;
    int OnShowWindow(int show) override;
    // Docked, the list is a panel of the room, not a dialog of the user's.
    void SetAutoHide(int flag) {
        m_autoHide = flag;
        SetUserDialog(flag != 0);
    }

private:
    int m_autoHide = 1;
};

class PlayerListDlg : public PlayerPanel {
public:
    explicit PlayerListDlg(PanelHost& host) : m_host(host) {}
    static constexpr unsigned kSortTimer = 5000;

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;

    int AddPlayer(const std::string& account, const std::wstring& nickname, int level);
    int DelPlayer(const std::string& account);
    int SetPlayerLevel(const std::string& account, int level);
    int SetPlayerNewbie(const std::string& account, int flag);
    int SetPlayerNewRich(const std::string& account, int flag);
    int SetPlayerHasFamily(const std::string& account, int flag);
    int SetPlayerFamily(const std::string& account, int medal, int stat);
    int SetPlayerFamilyTitle(const std::string& account, int title);
    int ClearPlayers();
    // Viewers in the order they stand.
    Kite2DListBox& List() { return m_list; }

private:
    PlayerListItem* Row(const std::string& account) const;
    void SortRows();

    Kite2DStatic m_band, m_icon, m_count;
    Kite2DListBox m_list;
    // The rows by account: a room of thousands finds its rows at once.
    std::unordered_map<std::string, PlayerListItem*> m_rows;
    PanelHost& m_host;
};

class TopPlayerListItem : public Kite2DListBoxItem {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    void SetContributor(const std::string& account, const std::wstring& nickname, int rank, int level,
                        int64_t contributions);

private:
    Kite2DStatic m_rank, m_level, m_halo, m_nickname, m_honour, m_contribution, m_separator;
};

class TopPlayerListDlg : public PlayerPanel {
public:
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void AddContributor(const std::string& account, const std::wstring& nickname, int rank, int level,
                        int64_t contributions);
    void ClearContributors();
    void ClearRankList();

private:
    void ShowTab(bool overall);
    void RefillOverall();
    void ShowEmptyPicture();

    Kite2DStatic m_band, m_icon;
    Kite2DButton m_currentTab, m_overallTab;
    Kite2DStatic m_empty;
    Kite2DListBox m_current, m_overall;
};
