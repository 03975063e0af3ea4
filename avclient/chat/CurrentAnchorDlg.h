#pragma once
// The anchor list page: the platform's anchors on duty as a grid of picture cells (VIP, live, the
// rest, each by viewers), a nickname search and a total line. A click on a cell posts the anchor
// switch, or the VIP check for a live VIP anchor; the VIP entry pop-up is a child of the page.

#include "panel/PanelHost.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DListCtrl.h"
#include "kite2d/Kite2DListCtrlItem.h"
#include "kite2d/Kite2DStatic.h"

#include <memory>
#include <string>

struct AnchorEntry;
class EnterVIPTableDlg;

class CurrentAnchorItem : public Kite2DListCtrlItem {
public:
    // Its posts go to its panel.
    explicit CurrentAnchorItem(RowPost post) : m_post(std::move(post)) {}
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    // Each reports 0 while the cell is not created (the key setter excepted).
    void SetAnchorName(const std::string& key) { m_key = key; }
    int SetNickName(const std::wstring& nickname);
    int SetAvatar(const std::wstring& file);
    int SetUserCount(int count);
    int SetLiveState(int live, int gameKind);
    int SetVipMark(int anchorType);
    int SetWealthLevel(int level);
    // Applies every field of the entry but the key.
    void Apply(const AnchorEntry& a);

private:
    void PostSelect(uint32_t code);

    bool m_vip = false;
    bool m_live = false;
    std::string m_key;
    Kite2DStatic m_level;
    Kite2DStatic m_nickName;
    Kite2DStatic m_livePicture;
    Kite2DStatic m_vipMark;
    Kite2DStatic m_strip;
    Kite2DStatic m_viewerIcon;
    Kite2DStatic m_viewerCount;
    Kite2DButton m_avatar;
    RowPost m_post;
};

class CurrentAnchorDlg : public Kite2DDialog {
public:
    static constexpr int kSearchTimer = 500;
    static constexpr int kTotalTimer = 1000;
    static constexpr int kSkinTimer = 100;

    explicit CurrentAnchorDlg(PanelHost& host);
    ~CurrentAnchorDlg() override;
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    int OnKeyDown(unsigned int key) override;

    void FillAnchorList(const std::wstring& search);
    void ShowEnterVIPTable(const std::string& anchor, int ticketId, int owned, int needed);

    Kite2DLineEdit& Search() { return m_search; }

private:
    void ShowTotal();

    int m_lastSkin = -1;
    Kite2DLineEdit m_search;
    Kite2DButton m_searchButton;
    Kite2DStatic m_total;
    Kite2DListCtrl m_grid;
    PanelHost& m_host;
    std::unique_ptr<EnterVIPTableDlg> m_vipEntry;
};
