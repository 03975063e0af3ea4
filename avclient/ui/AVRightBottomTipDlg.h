#pragma once
// The content of the lower-right tip window: the nickname and picture of a favourite anchor who
// went live, a close button and a body that takes the user to that anchor's table. The root of
// the tip window's own tree, with a render lock of its own.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"

#include <mutex>
#include <string>

class WentLiveTipList;
class PanelHost;

class AVRightBottomTipDlg : public Kite2DDialog {
public:
    explicit AVRightBottomTipDlg(PanelHost& host) : m_host(host) {}

    ~AVRightBottomTipDlg() override;
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void RenderLock() override;
    void RenderUnLock() override;

    void SetAnchor(const std::string& tableSeq);
    // The one-second step: counts every tip down from the front, drops the first that runs out
    // and stops there, and shows the others in turn. The list is walked under its own lock, the
    // one its writers hold. Returns whether the window should show (the list was not empty).
    bool CountDown(WentLiveTipList& tips);

private:
    std::recursive_mutex m_lock;
    std::string m_tableSeq;
    Kite2DButton* m_close = nullptr;
    Kite2DButton* m_body = nullptr;
    Kite2DStatic* m_picture = nullptr;
    Kite2DStatic* m_nickName = nullptr;
    OwnedChildren m_children;
    PanelHost& m_host;
};
