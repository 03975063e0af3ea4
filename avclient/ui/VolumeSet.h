#pragma once
// The vertical volume slider with a mute button at the right edge of the video. Every change
// posts the new playback volume (0 to 100) to the worker, whose volume the slider starts from.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DWindows.h"

class PanelHost;

class VolumeSet : public Kite2DWindows {
public:
    explicit VolumeSet(PanelHost& host) : m_host(host) {}

    ~VolumeSet() override;
    int OnCreate() override;
    int OnPaint() override;
    int OnMoveWindow() override;
    int OnMouseMove(Kite2DPoint point) override;
    int OnMouseLeave() override;
    int OnMouseWheel(int delta, Kite2DPoint point) override;
    int OnLButtonDown(Kite2DPoint point) override;
    int OnLButtonUp(Kite2DPoint point) override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetShown(int value);
    // Shows the worker's playback volume as the slider's level; nothing is posted back.
    void ShowVolume(int volume);

private:
    void SetVolume(int volume);
    void PostVolume(int volume);

    bool m_dragging = false;
    int m_shown = 0;
    int m_dragStartVolume = 0;
    Kite2DPoint m_dragStart;
    Kite2DButton* m_mute = nullptr;
    Kite2DButton* m_volumeButton = nullptr;
    OwnedChildren m_children;
    PanelHost& m_host;
};
