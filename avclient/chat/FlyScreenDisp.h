#pragma once
// The fly-screen layer over the video: eight lanes, each carrying one paid message at a time from
// right to left, fed from the room state's queue on the 30 ms tick. It takes no input.

#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DRichEdit.h"
#include "kite2d/Kite2DStatic.h"

#include <string>

class FlyScreenItem : public Kite2DDialog {
public:
    static constexpr int kTimer = 30;
    static constexpr int kLaneHeight = 50;
    static constexpr int kStep = 2;

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    void Clear();

    Kite2DRichEdit& Content() { return m_content; }

private:
    void TakeNext();
    void Fly();
    void Land();
    void SetAvatar(const std::wstring& picture);
    // Takes the lane's pictures and texts off the video.
    void Stow();

    bool m_active = false;
    bool m_avatarShown = false;
    int m_offset = 0;
    int m_endOffset = 0;
    int m_contentHeight = 0;
    int m_contentWidth = 0;
    std::wstring m_senderNickName;
    Kite2DStatic m_avatar;
    Kite2DStatic m_nameText;
    Kite2DStatic m_nameBackground;
    Kite2DRichEdit m_content;
};

class FlyScreenDisp : public Kite2DDialog {
public:
    static constexpr int kItems = 8;
    // The lane of each item, top lane 0: the middle lanes fill first.
    static constexpr int kLaneOf[kItems] = {4, 3, 5, 2, 6, 1, 7, 0};

    int OnCreate() override;
    int OnMoveWindow() override;
    void ClearAll();
    FlyScreenItem& Item(int i) { return m_items[i]; }

private:
    FlyScreenItem m_items[kItems];
};
