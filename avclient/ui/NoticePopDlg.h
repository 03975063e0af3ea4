#pragma once
// The table's notice: a title, its text and a close button.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DRichEdit.h"

#include <string>

class NoticePopDlg : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    void SetNotice(const std::wstring& title, const std::wstring& text);

private:
    Kite2DStatic* m_title = nullptr;
    Kite2DRichEdit* m_body = nullptr;
    Kite2DButton* m_close = nullptr;
    OwnedChildren m_children;
};
