/*
 * Lays out a small fixed-size notice whose text is replaced through SetNotice. OnCreate has to run
 * before SetNotice, which uses the children without checking them, and SetNotice does not show the
 * window itself.
 */
#include "ui/NoticePopDlg.h"

int NoticePopDlg::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xFF8F8F8F);
    m_title = m_children.Text(this, L"Title", 0xFFFFFFFF, 0);
    m_title->SetBgColor(0xFF5C3A8C);
    m_body = m_children.Add<Kite2DRichEdit>(this, true);
    m_body->SetBgColor(0);
    m_body->SetTextHeight(22);
    m_body->SetTextColor(0xFFFFFFFF);
    m_body->SetReadOnly(1);
    m_body->EnableWindow(0);
    m_body->SetClipDraw(0);
    m_close = m_children.Button(this, L"Btn\\delete_collect_btn.png", L"Btn\\delete_collect_btn_hover.png",
                                L"Btn\\delete_collect_btn_active.png");
    return 1;
}

int NoticePopDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_title->MoveWindow(r.left, r.top, 200, 23);
    // Inset by 10 on the left, the 180-wide body leaves the same margin on the right under the
    // 200-wide title.
    m_body->MoveWindow(r.left + 10, r.top + 50, 180, 100);
    m_close->MoveWindow(r.right - 23, r.top, 23, 23);
    return 1;
}

int NoticePopDlg::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close->GetIDItem()) ShowWindow(0);
    return 1;
}

void NoticePopDlg::SetNotice(const std::wstring& title, const std::wstring& text) {
    m_title->SetText(title.c_str());
    // Emptied first, so that a new notice replaces the previous text instead of following it.
    m_body->SetEmpty();
    m_body->AddText(text.c_str());
    m_body->Refresh();
}
