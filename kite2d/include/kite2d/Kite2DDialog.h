// A panel: a window with a background colour and picture under its children.
#pragma once

#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DWindows.h"

#include <functional>
#include <vector>

class Kite2DDialog : public Kite2DWindows {
public:
    ~Kite2DDialog() override;
    int OnPaint() override;
    int OnShowWindow(int show) override;
    int OnKeyDown(unsigned int key) override;

    // The dialog keys. Every dialog the user opens (SetUserDialog; pop-ups) has them: Escape hides
    // it, and Enter is left to whatever else takes it. A dialog names its buttons: Enter clicks the
    // first shown, enabled window of `confirm`, Escape the first of `cancel`, as the pointer would
    // (a close button that does more than hide), and an empty `cancel` leaves Escape hiding it. A
    // pushed dialog, or a panel, takes them once it names its buttons. The keys come from the
    // window holding the activation inside the dialog, which a dialog with keys takes as it shows
    // (into its first field, with what the field held chosen, so that typing replaces it) and gives
    // back when it goes; or, for a pushed dialog, which never holds it, from the root
    // (Kite2DWindows::Delivery_KeyDown).
    void SetDialogKeys(std::vector<Kite2DWindows*> confirm, std::vector<Kite2DWindows*> cancel);
    // A notice with nothing to confirm: Enter hides it as Escape does.
    void SetEnterHides(bool hides) { m_enterHides = hides; }
    // The opener hears the dialog close, whichever way it closes (its close button, Escape, a click
    // elsewhere that puts a pop-up away, its owner hiding it), so that what the opener keeps while
    // the dialog shows (a toggle, a button out of use) goes back as after the close button.
    void SetClosedNotice(std::function<void()> closed) { m_closed = std::move(closed); }

    void SetBgColor(K2DCOLOR color) { m_background.SetColor(color); }
    K2DCOLOR GetBgColor() const { return m_background.GetColor(); }
    // The picture is stretched over the dialog; 1 when loaded.
    int SetBgPic(const wchar_t* name) { return m_background.SetPic(name); }
    // A window that draws its own frame: a band of `color` over the top `height` pixels, above
    // the background and under the children. `on` 0 removes it.
    void SetTitleBarSystem(int on, int height, K2DCOLOR color);

private:
    // 1 when the key was one of the dialog's; `hides` when no button is named.
    int DialogKey(const std::vector<Kite2DWindows*>& buttons, bool hides);
    void TakeKeyboard();

    Kite2DBackground m_background{this};
    std::vector<Kite2DWindows*> m_confirm, m_cancel;
    bool m_enterHides = false;
    std::function<void()> m_closed;
    int m_titleBarHeight = 0;
    K2DCOLOR m_titleBarColor = 0;
};
