/*
 * Paints a dialog's background and title bar and gives it keyboard handling. Once SetDialogKeys
 * has turned this on, showing the dialog moves the keyboard to its first usable edit field, and
 * Enter and Escape become clicks on the confirm and cancel buttons or hide the dialog.
 */
#include "kite2d/Kite2DDialog.h"

#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DLineEdit.h"

#include <algorithm>
#include <cwchar>
#include <utility>

Kite2DDialog::~Kite2DDialog() = default;

int Kite2DDialog::OnPaint() {
    Kite2DDevice* device = GetKite2DEV();
    const Kite2DRect& rect = GetWindowRect();
    m_background.Paint(device, rect);
    if (device && m_titleBarHeight > 0) {
        device->Render_Fill(rect.left, rect.top, rect.right, std::min(rect.top + m_titleBarHeight, rect.bottom),
                            m_titleBarColor);
    }
    return 1;
}

int Kite2DDialog::OnShowWindow(int show) {
    Kite2DWindows::OnShowWindow(show);
    if (show && IsTakingDialogKeys() && !IsPushed()) TakeKeyboard();
    if (!show && m_closed) m_closed();
    return 1;
}

// The owner is looked up before the dialog is activated, because afterwards the active window
// could be the dialog itself.
void Kite2DDialog::TakeKeyboard() {
    if (!IsActiveChild()) {
        Kite2DWindows* active = GetActiveWindow();
        if (!GetOwner() && active) SetOwner(active);
        ActiveWindow(1);
    }
    // The first field to type in, in the order the dialog made its windows.
    std::vector<Kite2DWindows*> walk(GetChildren().rbegin(), GetChildren().rend());
    // The vector is a stack filled in reverse: children A, B are pushed as B, A, so A and all
    // below it come before B. A hidden or disabled window is skipped with its whole subtree.
    while (!walk.empty()) {
        Kite2DWindows* w = walk.back();
        walk.pop_back();
        if (!w->IsShowWindow() || !w->IsEnableWindow()) continue;
        if (auto* field = dynamic_cast<Kite2DLineEdit*>(w)) {
            // What it was filled with is chosen, so that typing replaces it.
            if (!field->IsActiveChild()) field->ActiveWindow(1);
            field->SetSel(0, static_cast<int>(std::wcslen(field->GetText())));
            return;
        }
        walk.insert(walk.end(), w->GetChildren().rbegin(), w->GetChildren().rend());
    }
}

int Kite2DDialog::OnKeyDown(unsigned int key) {
    Kite2DWindows::OnKeyDown(key);
    if (key == K2D_VK_RETURN) return m_confirm.empty() && !m_enterHides ? 0 : DialogKey(m_confirm, m_enterHides);
    if (key == K2D_VK_ESCAPE) return DialogKey(m_cancel, true);
    return 0;
}

void Kite2DDialog::SetDialogKeys(std::vector<Kite2DWindows*> confirm, std::vector<Kite2DWindows*> cancel) {
    m_confirm = std::move(confirm);
    m_cancel = std::move(cancel);
    SetTakesDialogKeys(true);
}

// Clicks the centre of the first visible, enabled button: (100,20)-(180,50) is clicked at
// (140,35). If the list has buttons but none is usable, the key still counts as handled and the
// dialog stays open; hides matters only for an empty list.
int Kite2DDialog::DialogKey(const std::vector<Kite2DWindows*>& buttons, bool hides) {
    if (!IsTakingDialogKeys()) return 0;
    if (buttons.empty()) {
        if (!hides) return 0;
        ShowWindow(0);
        return 1;
    }
    for (Kite2DWindows* button : buttons) {
        if (!button->IsVisible() || !button->IsEnableWindow()) continue;
        const Kite2DRect& r = button->GetWindowRect();
        ReportClick(button, Kite2DPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        return 1;
    }
    return 1;
}

void Kite2DDialog::SetTitleBarSystem(int on, int height, K2DCOLOR color) {
    const int newHeight = on ? std::max(height, 0) : 0;
    if (newHeight == m_titleBarHeight && color == m_titleBarColor) return;
    m_titleBarHeight = newHeight;
    m_titleBarColor = color;
    Invalidate();
}
