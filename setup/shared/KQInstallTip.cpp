/*
 * Asks whether a running product may be ended and acts on the answer. MayEndRunningProduct scans
 * first and opens the dialog only when something was recorded; the dialog turns its buttons and
 * its close into IDOK or IDCANCEL, and only IDOK leads to the processes being ended.
 */
#include "shared/KQInstallTip.h"

#include "shared/RunningProduct.h"
#include "shared/SetupFrame.h"

int KQInstallTip::IDD = 0;

namespace {

// Control ids, not dialog results: kNo has the same number as IDOK, so OnCommand must translate
// ids and never pass them to EndDialog.
enum { kYes = 0, kNo = 1, kQuestion = 2 };

}  // namespace

LRESULT KQInstallTip::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    const SetupFrameLook frame{
        369, 225, SetupRgb(55, 52, 96), m_look.caption, 31, {m_look.close[0], m_look.close[1], m_look.close[2]}};
    m_icons.Set(m_hWnd);
    // The frame comes before the controls, since each of them needs its back buffer.
    HDC back = SetUpFrame(m_hWnd, &m_skin, frame);
    // The last two numbers are width and height: this button spans 54 to 174 across, and the next
    // starts at 185.
    SetUpPictureButton(&m_yes, m_hWnd, kYes, m_look.yes, back, {54, 145, 120, 40});
    SetUpPictureButton(&m_no, m_hWnd, kNo, m_look.no, back, {185, 145, 120, 40});
    m_question.Create(m_hWnd, 0, kQuestion);
    m_question.SetParentBackground(1, back);
    m_question.SetFont(L"宋体", 20);
    m_question.SetText(m_look.question, SetupRgb(73, 68, 89));
    m_question.MoveWindow(33, 60, 300, 60);
    return TRUE;
}

LRESULT KQInstallTip::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT KQInstallTip::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kYes: EndDialog(IDOK); return 0;
    case kNo: EndDialog(IDCANCEL); return 0;
    default: handled = FALSE; return 0;
    }
}

bool MayEndRunningProduct(const InstallTipLook& look, const std::string& folder) {
    RunningProductTable table;
    if (!FindRunningProduct(L"KQClientHall.exe", folder, &table)) return true;
    KQInstallTip tip(look);
    // Any result but IDOK counts as a refusal, including a dialog that could not be opened.
    if (tip.DoModal(GetActiveWindow()) != IDOK) return false;
    EndRunningProduct(table, folder);
    return true;
}
