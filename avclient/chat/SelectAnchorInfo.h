#pragma once
// The entered table's anchor card: picture, nickname, wealth level and the way to the next one,
// the week's popularity and red-diamond numbers, the family marks, a button that opens the
// anchor's page and a family icon that opens the family page. Any click closes it.

#include "core/session/WebLinks.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DProgressCtrl.h"
#include "kite2d/Kite2DStatic.h"

class PanelHost;

class SelectAnchorInfo : public Kite2DPopDialog {
public:
    explicit SelectAnchorInfo(PanelHost& host) : m_host(host) {}
    static constexpr int kTimer = 1000;

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void Refresh();

    // Where the anchor's page goes; the desktop's browser unless a test records it.
    void SetOpener(WebLinks::Opener opener) { m_opener = std::move(opener); }

private:
    WebLinks::Opener m_opener = WebLinks::OpenInBrowser;
    Kite2DProgressCtrl m_progress;
    Kite2DStatic m_frame;
    Kite2DStatic m_avatar;
    Kite2DStatic m_level;
    Kite2DStatic m_nickName;
    Kite2DButton m_anchorFile;
    Kite2DStatic m_numbersBackground;
    Kite2DStatic m_numbers[6];
    Kite2DStatic m_familyTitle;
    Kite2DButton m_familyIcon;
    PanelHost& m_host;
};
