#include "shared/KQInstallTip.h"

#include "shared/RunningProduct.h"
#include "shared/SetupFrame.h"

int KQInstallTip::IDD = 0;

namespace {

enum { kYes = 0, kNo = 1, kQuestion = 2 };

}  // namespace

LRESULT KQInstallTip::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    const SetupFrameLook frame{369, 225, SetupRgb(55, 52, 96), look_.caption, 31,
                               {look_.close[0], look_.close[1], look_.close[2]}};
    icons_.Set(m_hWnd);
    HDC back = SetUpFrame(m_hWnd, &skin_, frame);
    SetUpPictureButton(&yes_, m_hWnd, kYes, look_.yes, back, {54, 145, 120, 40});
    SetUpPictureButton(&no_, m_hWnd, kNo, look_.no, back, {185, 145, 120, 40});
    question_.Create(m_hWnd, 0, kQuestion);
    question_.SetParentBackground(1, back);
    question_.SetFont(L"宋体", 20);
    question_.SetText(look_.question, SetupRgb(73, 68, 89));
    question_.MoveWindow(33, 60, 300, 60);
    return TRUE;
}

LRESULT KQInstallTip::OnClose(UINT, WPARAM, LPARAM, BOOL&)
{
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT KQInstallTip::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    switch (LOWORD(wParam)) {
    case kYes: EndDialog(IDOK); return 0;
    case kNo: EndDialog(IDCANCEL); return 0;
    default: handled = FALSE; return 0;
    }
}

bool MayEndRunningProduct(const InstallTipLook& look, const std::string& folder)
{
    RunningProductTable table;
    if (!FindRunningProduct(L"KQClientHall.exe", folder, &table)) return true;
    KQInstallTip tip(look);
    if (tip.DoModal(GetActiveWindow()) != IDOK) return false;
    EndRunningProduct(table, folder);
    return true;
}
