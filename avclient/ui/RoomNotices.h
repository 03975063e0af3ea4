/*
 * Declares the room's notices as dialog classes, each overriding the window callbacks it needs.
 * Those with controls of their own keep plain pointers to them beside an OwnedChildren member, and
 * the pointers start null, so an accessor returns null until its control has been set. The two
 * notices that ask the user to choose share ChoiceShade: the base holds the look, picture and
 * buttons, and the derived class gives the buttons their names and handles their clicks.
 */
#pragma once
// The panels that say something over the room: leave confirmation, reconnecting shade,
// disconnected notice, table notice, guest sign-in reminder and the scrolling bulletin.

#include "ui/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DRichEdit.h"

#include <string>

// A shade over the room with a picture in the middle and two buttons side by side under it.
struct ChoiceLook {
    const wchar_t* picture;
    int pictureWidth, pictureHeight;
    const wchar_t* first[3];
    const wchar_t* second[3];
    int buttonWidth, buttonHeight, buttonDrop;
};

class ChoiceShade : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;

protected:
    // Protected, so a shade can only be made through a derived class that supplies its look.
    explicit ChoiceShade(const ChoiceLook& look) : m_look(look) {}
    Kite2DButton* m_first = nullptr;
    Kite2DButton* m_second = nullptr;

private:
    // Kept by reference, not copied: the look must outlive the shade, so a temporary passed to the
    // constructor would leave this dangling.
    const ChoiceLook& m_look;
    Kite2DStatic* m_picture = nullptr;
    OwnedChildren m_children;
};

class LeaveClientDetention : public ChoiceShade {
public:
    LeaveClientDetention();
    // ChoiceShade declares no click handler, so each choice built on it overrides this one to give
    // its two buttons a meaning.
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    Kite2DButton* LeaveButton() const { return m_first; }
    Kite2DButton* StayButton() const { return m_second; }
};

// Overrides creation alone and keeps no control pointers; showing, moving and clicks stay with the
// base dialog.
class NetConnectRetry : public Kite2DDialog {
public:
    int OnCreate() override;
};

class NetDisconnect : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    // Clicks on the notice go nowhere.
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    Kite2DStatic* Text() const { return m_text; }

private:
    Kite2DStatic* m_picture = nullptr;
    Kite2DStatic* m_text = nullptr;
    OwnedChildren m_children;
};

class NoticePopDlg : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    // The body has no accessor, unlike the title, so this is the public way to its text.
    void SetNotice(const std::wstring& title, const std::wstring& text);
    Kite2DStatic* Title() const { return m_title; }
    Kite2DButton* CloseButton() const { return m_close; }

private:
    Kite2DStatic* m_title = nullptr;
    Kite2DRichEdit* m_body = nullptr;
    Kite2DButton* m_close = nullptr;
    OwnedChildren m_children;
};

class RegisterGuestHelp : public ChoiceShade {
public:
    static constexpr uint32_t kSignUpCommand = 0x2005;
    RegisterGuestHelp();
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    Kite2DButton* SignInButton() const { return m_first; }
    Kite2DButton* LaterButton() const { return m_second; }
};

class SysNoticeDlg : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    int ScrollPosition() const { return m_scroll; }
    Kite2DButton* CloseButton() const { return m_close; }

private:
    Kite2DButton* m_close = nullptr;
    int m_scroll = 0;
    int m_end = 0;
    int m_textWidth = 0;
    OwnedChildren m_children;
};
