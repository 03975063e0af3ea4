#pragma once
// The anchor PK contest on screen: the strip across the video with the opponents' scores and the
// contest's state (with the anchor's continue, pause and finish buttons), the chooser in which
// the table's anchor picks two or three opponents, and the help picture for everyone else.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DListCtrl.h"
#include "kite2d/Kite2DListCtrlItem.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <string>

class PanelHost;

class PKAnchorDlg : public Kite2DDialog {
public:
    explicit PKAnchorDlg(PanelHost& host) : m_host(host) {}
    static constexpr int kRows = 3;

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void ShowStart(int anchor);
    void ShowPause(int anchor);
    void ShowStopCountdown(int anchor, int seconds);
    void ShowOver(int anchor);
    // Rows 0 .. 2; any other index is ignored.
    void SetActor(int index, const std::wstring& nickname, const std::wstring& score);

private:
    void Show(std::initializer_list<Kite2DWindows*> shown, std::initializer_list<Kite2DWindows*> hidden);

    Kite2DButton m_continue;
    Kite2DButton m_pause;
    Kite2DButton m_finish;
    Kite2DStatic m_countdown;
    Kite2DStatic m_ending;
    Kite2DStatic m_paused;
    Kite2DStatic m_running;
    Kite2DStatic m_over;
    Kite2DStatic m_names[kRows];
    Kite2DStatic m_scores[kRows];
    int m_secondsLeft = 0;
    PanelHost& m_host;
};

class PKAnchorHelp : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

private:
    Kite2DButton m_close;
};

class SelectPKAnchorItem : public Kite2DListCtrlItem {
public:
    static constexpr int kTimer = 50;

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void SetAnchor(const std::string& key, const std::wstring& nickname);
    void SetPicture(const std::wstring& file);

private:
    std::string m_key;
    std::wstring m_nickName;
    std::wstring m_pictureFile;
    Kite2DStatic m_name;
    Kite2DButton m_avatar;
};

class SelectPKAnchor : public Kite2DPopDialog {
public:
    explicit SelectPKAnchor(PanelHost& host) : m_host(host) {}
    static constexpr int kSlots = 3;
    static constexpr int kTimer = 100;
    // The gift that scores the opponent of each slot.
    static constexpr int kSlotGift[kSlots] = {3001, 3004, 3005};

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void FillCandidates();

private:
    struct Slot {
        std::string key;
        Kite2DStatic name;
        Kite2DStatic gift;
        Kite2DButton avatar;
    };
    void EmptySlot(Slot& slot);
    void SetSlotPicture(Slot& slot, const std::wstring& picture);
    void UpdateSlots();
    void PostStart();

    Kite2DButton m_confirm;
    Kite2DListCtrl m_grid;
    Slot m_slots[kSlots];
    PanelHost& m_host;
};
