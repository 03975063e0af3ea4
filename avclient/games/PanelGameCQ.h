#pragma once
// The finger-guessing panel: two players the anchor picks from the room's players, their avatars,
// names and win stars, the game number and countdown, the three finger buttons for the two
// players, each game's fingers and winner, and the match winner's board for six seconds.

#include "panel/PanelHost.h"

#include "games/GamePanels.h"
#include "games/GamePopups.h"
#include "core/view/GameRecords.h"

#include "kite2d/Kite2DListBox.h"

#include <string>

class PanelHost;

// A row of the player chooser: a room player's nick name; its click chooses the player.
class KQPlayerItem : public Kite2DListBoxItem {
public:
    // Its posts go to its panel.
    explicit KQPlayerItem(RowPost post) : m_post(std::move(post)) {}
    ~KQPlayerItem() override;
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnMouseMove(Kite2DPoint point) override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetPlayer(const std::string& account, const std::wstring& nickname);

private:
    std::string m_account;
    std::wstring m_nickname;
    std::unique_ptr<Kite2DStatic> m_text;
    RowPost m_post;
};

class KQPlayerVisit : public Kite2DPopDialog {
public:
    ~KQPlayerVisit() override;
    int OnCreate() override;
    int OnMoveWindow() override;

    Kite2DListBox& List() { return *m_list; }

private:
    std::unique_ptr<Kite2DListBox> m_list;
};

class PanelGameCQ : public games::GamePanel {
public:
    explicit PanelGameCQ(PanelHost& host) : m_host(host) {}
    // Sides of the chooser.
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;
    static constexpr int kStars = 4;
    // The prize the board announces for a match.
    static constexpr int kPrizeCoins = 1000;

    ~PanelGameCQ() override;
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void InitView(int anchorView);
    void ShowStart(const FingerGuessStart& start, int anchorView);
    void SetSelectedPlayer(const std::string& account, const std::string& nickname);
    void UpdateStatus(int status, int left, int gameNo);
    void ShowResult(const FingerGuessResult& result, int anchorView);
    void SetPlayerAvatar(const std::wstring& file, const std::wstring& nickname);

private:
    struct Side {
        Kite2DStatic* frame = nullptr;
        Kite2DStatic* name = nullptr;
        Kite2DStatic* avatar = nullptr;
        Kite2DStatic* stars[kStars] = {};
        Kite2DButton* choose = nullptr;
        Kite2DStatic* fingers[3] = {};
        Kite2DStatic* win = nullptr;
        std::wstring nickname;
        std::string account;
    };
    void CreateSide(Side& side, const wchar_t* frame);
    void PlaceSide(Side& side, int frameX, int x, int starX, int fingerX, int winX, int frameHeight);
    void OpenChooser(int side);
    void HandleFingerTo(int finger);
    void ShowStars(Side& side, int wins);
    void ShowFingerButtons(bool own);
    bool IsPlayer() const;

    OwnedChildren m_children;
    Kite2DButton* m_start = nullptr;
    Kite2DButton* m_quit = nullptr;
    Kite2DStatic* m_topBar = nullptr;
    Kite2DStatic* m_topText = nullptr;
    Side m_left;
    Side m_right;
    Kite2DStatic* m_countdown = nullptr;
    Kite2DStatic* m_gameNumber = nullptr;
    Kite2DStatic* m_vs = nullptr;
    Kite2DStatic* m_draw = nullptr;
    Kite2DStatic* m_status = nullptr;
    Kite2DStatic* m_fingerBoard = nullptr;
    Kite2DButton* m_fingerButtons[3] = {};
    Kite2DStatic* m_fingerHighlights[3] = {};
    Kite2DStatic* m_final = nullptr;
    Kite2DStatic* m_finalWinner = nullptr;
    Kite2DStatic* m_finalPrize = nullptr;
    KQPlayerVisit* m_chooser = nullptr;

    int m_chooserSide = 0;
    int m_gameOpen = 0;
    int m_finalShown = 0;
    int m_finalTicks = 0;
    PanelHost& m_host;
};
