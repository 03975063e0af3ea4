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

// A help picture with its close button; closing it sets its bit in NewPlayerHelp. A click
// anywhere on the picture closes it too.
class HelpPicture : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void CloseHelp();

protected:
    // `close` names the close button's pictures without ".png" ("Pic\\x" for "Pic\\x.png",
    // "Pic\\x_hover.png", "Pic\\x_active.png"); null leaves it an invisible click area.
    HelpPicture(const wchar_t* picture, int bit, bool closeAtRight, const wchar_t* close = nullptr)
        : m_pictureName(picture), m_closeName(close), m_bit(bit), m_right(closeAtRight) {}

private:
    const wchar_t* m_pictureName;
    const wchar_t* m_closeName;
    int m_bit;
    bool m_right;
    Kite2DButton m_close;
};

class HelpCurrentAnchor : public HelpPicture {
public:
    HelpCurrentAnchor() : HelpPicture(L"Pic\\cur_anchor_tip.png", 1, true, L"Pic\\cur_anchor_tip_close") {}
    void ShowHelp();
};

class HelpAnchorDescribe : public HelpPicture {
public:
    HelpAnchorDescribe() : HelpPicture(L"Pic\\anchor_file_tip.png", 2, false) {}
};
