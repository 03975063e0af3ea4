#include "KQPopUpDlg.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"
#include "HallPopUp.h"

#include <cwchar>
#include <string>

namespace {

constexpr COLORREF kTextColour = 0x30262C;
constexpr int kFirstLineId = 100;

// The product's format with one number filled in.
template <typename Number>
std::wstring Filled(const wchar_t* format, Number value) {
    wchar_t text[128];
    std::swprintf(text, sizeof text / sizeof text[0], format, value);
    return text;
}

}  // namespace

LRESULT KQPopUpDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_kind == kTicket) {
        SetUpTicket();
    } else if (m_kind == kShortage) {
        SetUpTip(Filled(L"购买第%d关门票游戏币不足，请充值!", m_level).c_str(), nullptr);
    } else {
        SetUpTip(Filled(L"恭喜!免费赠送您%d游戏币.", m_amount).c_str(),
                 Filled(L"今天您还有%d次免费赠送游戏币的机会!", m_chances).c_str());
    }
    m_host.RegisterBossKeyWindow(m_hWnd);
    return 1;
}

// The ticket purchase: the numbers beside the words of the caption picture, confirm and cancel.
void KQPopUpDlg::SetUpTicket() {
    PlaceAsPopUp(m_hWnd, 346, 200);
    AttachPopUpFrame(m_frame, m_hWnd, 0x3C3A3B, 40, L"SysMenu\\buy.png");
    ShowLine(0, Filled(L"%d", m_level).c_str(), 170, 56, 150, 24);
    ShowLine(1, Filled(L"%d游戏币", m_price).c_str(), 170, 84, 150, 24);
    ShowLine(2, Filled(L"%lld张", static_cast<long long>(TicketsBought())).c_str(), 170, 112, 150, 24);
    MakeConfirmAndCancel(m_hWnd, m_frame.GetMemDC(), m_confirm, POINT{40, 152}, m_cancel, POINT{185, 152});
}

// A tip of one or two lines under the tip picture; it ends by its close button.
void KQPopUpDlg::SetUpTip(const wchar_t* first, const wchar_t* second) {
    PlaceAsPopUp(m_hWnd, 410, 204);
    AttachPopUpFrame(m_frame, m_hWnd, 0x000000, 70, L"SysMenu\\tip.png");
    if (second == nullptr) {
        ShowLine(0, first, 35, 100, 340, 60);
    } else {
        ShowLine(0, first, 35, 96, 340, 30);
        ShowLine(1, second, 35, 136, 340, 30);
    }
}

void KQPopUpDlg::ShowLine(int index, const wchar_t* text, int x, int y, int width, int height) {
    KQSkinStatic& line = m_lines[index];
    line.Create(m_hWnd, 0, static_cast<UINT>(kFirstLineId + index));
    line.SetParentBackground(1, m_frame.GetMemDC());
    line.SetFont(nullptr, 18);
    line.SetText(text, kTextColour);
    line.MoveWindow(x, y, width, height);
}

// A price of 0 or below (never set, or a bad one) buys nothing rather than dividing by it.
int64_t KQPopUpDlg::TicketsBought() const { return m_price > 0 ? m_state.gameCoins / m_price : 0; }

void KQPopUpDlg::End(int result) {
    m_host.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(result);
}

LRESULT KQPopUpDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    End(m_kind == kTicket ? 2 : 1);  // the close button cancels a purchase, acknowledges a tip
    return 0;
}

// A purchase: confirm goes on, cancel and Escape cancel. A tip: Enter (IDOK) and Escape close it.
LRESULT KQPopUpDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    const bool ticket = m_kind == kTicket;
    switch (LOWORD(wParam)) {
    case kConfirmId:
        if (!ticket) {
            handled = FALSE;
            break;
        }
        End(1);
        break;
    case kCancelId:
    case IDCANCEL: End(ticket ? 2 : 1); break;
    default: handled = FALSE; break;
    }
    return 0;
}
