#pragma once
// The lower-right tip window: a top-level pop-up with a Kite2D device, pack and timers of its own
// whose only content is AVRightBottomTipDlg. It runs on the room window's thread and loop; the
// room window places it in the corner of the work area.

#include "ui/AVRightBottomTipDlg.h"

#include "kite2d/Kite2DDevice.h"
#include "platform/Win32Window.h"

#include <string>

class PanelHost;
class WentLiveTipList;

class RightBottomTipDlg {
public:
    static constexpr int kWidth = 275;
    static constexpr int kHeight = 178;

    RightBottomTipDlg(WentLiveTipList& tips, PanelHost& room, std::wstring programFolder);
    ~RightBottomTipDlg();
    RightBottomTipDlg(const RightBottomTipDlg&) = delete;
    RightBottomTipDlg& operator=(const RightBottomTipDlg&) = delete;

    // Creates the window hidden and top-most; null on failure.
    HWND Create();
    HWND Handle() const { return m_hwnd; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnCreate();
    void OnTimer(unsigned id);
    void Present(const unsigned char* pixels, int width, int height, int stride);

    WentLiveTipList& m_tips;
    std::wstring m_folder;
    HWND m_hwnd = nullptr;
    Kite2DDevice m_device;
    AVRightBottomTipDlg m_content;
};
