#pragma once
// The small drop-down menus of the room window: the app box and the share menu under the video
// toolbar, and the skin picker under the title bar. All paint the same plain background and hide
// themselves after a choice.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DPopDialog.h"

class PanelHost;

class PlainPopup : public Kite2DPopDialog {
public:
    int OnPaint() override;

protected:
    // Reports the choice to the parent with this pop-up's id, then hides.
    void Report(intptr_t param);
    OwnedChildren m_children;
};

class SelectGameBox : public PlainPopup {
public:
    static constexpr int kApps = 8;
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    int GetSelected() const { return m_selected; }

private:
    Kite2DButton* m_apps[kApps] = {};
    int m_selected = 0;
};

class SelectShare : public PlainPopup {
public:
    explicit SelectShare(PanelHost& host) : m_host(host) {}
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

private:
    Kite2DButton* m_buttons[4] = {};
    PanelHost& m_host;
};

class SelectSkin : public PlainPopup {
public:
    static constexpr int kSkins = 18;
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

private:
    Kite2DStatic* m_title = nullptr;
    Kite2DButton* m_skins[kSkins] = {};
};
