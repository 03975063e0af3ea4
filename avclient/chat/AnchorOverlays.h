#pragma once
// Overlays of the root window around anchor switching: the waiting shade over the clicked cell
// and the two help pictures that the user dismisses once for good.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DStatic.h"

class RequestWaiting : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int, intptr_t) override { return 1; }

    // The left and top of the last clicked anchor cell; 0, 0 before the first click.
    static void SetClickedCell(int x, int y);

private:
    Kite2DStatic m_picture;
};

// A help picture with an invisible close button; closing it sets its bit in NewPlayerHelp. The
// picture lets the pointer through to what lies below it.
class HelpPicture : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void CloseHelp();

protected:
    HelpPicture(const wchar_t* picture, int bit, bool closeAtRight)
        : m_pictureName(picture), m_bit(bit), m_right(closeAtRight) {}

private:
    const wchar_t* m_pictureName;
    int m_bit;
    bool m_right;
    Kite2DButton m_close;
};

class HelpCurrentAnchor : public HelpPicture {
public:
    HelpCurrentAnchor() : HelpPicture(L"Pic\\cur_anchor_tip.png", 1, true) {}
    void ShowHelp();
};

class HelpAnchorDescribe : public HelpPicture {
public:
    HelpAnchorDescribe() : HelpPicture(L"Pic\\anchor_file_tip.png", 2, false) {}
};
