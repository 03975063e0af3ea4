#pragma once
// The anchor's live-start panel: camera, microphone, picture quality and frame rate, and the
// start button, which posts the choice to the worker.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"

#include <map>
#include <string>

class PanelHost;

class VideoLiveStartDlg : public Kite2DDialog {
public:
    explicit VideoLiveStartDlg(PanelHost& host) : m_host(host) {}

    ~VideoLiveStartDlg() override;
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void RefreshDevices();
    void StartLive();

private:
    static int FirstDisabled(Kite2DButton* const (&group)[4], int none);
    static void Choose(Kite2DButton* const (&group)[4], unsigned int id);

    Kite2DStatic* m_cameraName = nullptr;
    Kite2DStatic* m_audioName = nullptr;
    Kite2DButton* m_cameraPrev = nullptr;
    Kite2DButton* m_cameraNext = nullptr;
    Kite2DButton* m_audioPrev = nullptr;
    Kite2DButton* m_audioNext = nullptr;
    Kite2DButton* m_start = nullptr;
    Kite2DButton* m_quality[4] = {};
    Kite2DButton* m_frameRate[4] = {};
    OwnedChildren m_children;
    PanelHost& m_host;
};
