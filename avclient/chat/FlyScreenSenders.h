#pragma once
// The chat panel's paid senders: a small chooser, the fly-screen composer (text with small
// emoticons, or one big emoticon sent at once; command 25) and the follower composer (the user's
// line and his followers' lines, stock or his own; command 26). Both check level and coins
// against fixed limits, prompt for payment when short, and leave the rest to the server.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DRichEdit.h"
#include "kite2d/Kite2DStatic.h"

#include <string>

namespace PtInner {
class ChatMsg4FlyScreenPub;
}

class PanelHost;
class PopDialog_FlyScreen;
class PopDialog_Servant;

class PopDialog_FlyServant : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void SetSenders(PopDialog_FlyScreen* flyScreen, PopDialog_Servant* servant);

private:
    Kite2DButton m_flyScreen;
    Kite2DButton m_follower;
    PopDialog_FlyScreen* m_flyScreenSender = nullptr;
    PopDialog_Servant* m_servantSender = nullptr;
};

// A paid sender: the payment prompt that opens over it when the user falls short takes the
// activation, and the sender stays open under the prompt meanwhile.
class SenderPopDialog : public Kite2DPopDialog {
public:
    explicit SenderPopDialog(PanelHost& host) : m_host(host) {}
    int OnActive(int active) override;
    int OnTimer(unsigned int id) override;

protected:
    PanelHost& m_host;

private:
    bool KeepsShowing();
};

class PopDialog_FlyScreen : public SenderPopDialog {
public:
    using SenderPopDialog::SenderPopDialog;
    static constexpr int kGroups = 6;
    static constexpr int kMostFaces = 50;

    int OnCreate() override;
    int OnPaint() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SendText();
    void SendFlyScreen(const PtInner::ChatMsg4FlyScreenPub& message);
    void ShowFaceGroup(int group);  // 0 .. 5

    static int FaceCount(int group);
    static int FaceCode(int group, int i);

private:
    Kite2DButton m_tabs[kGroups];
    Kite2DButton m_faces[kGroups][kMostFaces];  // the first FaceCount(group) are used
    Kite2DStatic m_inputBackground;
    Kite2DStatic m_freeText;
    Kite2DStatic m_priceText;
    Kite2DStatic m_level;
    Kite2DStatic m_levelText;
    Kite2DStatic m_inputFrame;
    Kite2DRichEdit m_editor;
    Kite2DButton m_send;
};

class PopDialog_Servant : public SenderPopDialog {
public:
    using SenderPopDialog::SenderPopDialog;
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void SendErrand();

private:
    Kite2DStatic m_heading;
    Kite2DStatic m_randomLabel;
    Kite2DStatic m_customFrame;
    Kite2DRichEdit m_custom;
    Kite2DButton m_randomBox;
    Kite2DButton m_customBox;
    Kite2DStatic m_frame;
    Kite2DRichEdit m_editor;
    Kite2DButton m_send;
    int m_mode = 0;  // 0 stock sentences at random, 1 the user's own sentence
};
