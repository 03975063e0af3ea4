#pragma once
// The favourite anchors pop-up: a row per favourite with its notice mark, enter and delete
// buttons, and one add or cancel button for the entered table's anchor. Edits stay in the room
// state while it is open; every hide after the first show posts the whole table (command 17).

#include "panel/PanelHost.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DListBox.h"
#include "kite2d/Kite2DListBoxItem.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <string>

class FavoritesAnchor : public Kite2DListBoxItem {
public:
    // Its posts go to its panel.
    explicit FavoritesAnchor(RowPost post) : m_post(std::move(post)) {}
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void SetAnchor(const std::string& key, int flag);

private:
    void ShowNotice(bool on);

    Kite2DStatic m_avatar;
    Kite2DStatic m_level;
    Kite2DStatic m_nickName;
    Kite2DStatic m_separator;
    Kite2DButton m_noticeOff;
    Kite2DButton m_noticeOn;
    Kite2DButton m_enter;
    Kite2DButton m_delete;
    std::string m_key;
    RowPost m_post;
};

class SelectFavorites : public Kite2DPopDialog {
public:
    explicit SelectFavorites(PanelHost& host) : m_host(host) {}
    static constexpr int kTimer = 200;

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    Kite2DListBox& List() { return m_list; }

private:
    FavoritesAnchor* AppendRow(const std::string& key, int flag);
    void ShowButtons();
    void PostFavourites();

    bool m_shownOnce = false;
    Kite2DStatic m_top;
    Kite2DStatic m_line;
    Kite2DStatic m_empty;
    Kite2DButton m_add;
    Kite2DButton m_cancel;
    Kite2DListBox m_list;
    PanelHost& m_host;
};
