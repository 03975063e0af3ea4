/*
 * Shows a notice as a text button with an optional link button, and hides it again after a set
 * number of seconds or on a click. ParseUrl splits the text at the first "http" into
 * m_state.noticeLinkTexts and ShowText raises noticePopUp; the one-second timer counts only while
 * that flag is up, and OnCommand opens the stored link.
 */
#include "KQAniNtf.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"

#include "common/LogWriter.h"

namespace {
int g_secondCounter = 0;
}  // namespace

int KQAniNtf::SecondCounter() { return g_secondCounter; }

LRESULT KQAniNtf::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    m_frame.SetBkColor(0xFFFFFF);
    m_frame.SubclassWindow(m_hWnd);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, 8);
    m_button.Create(m_hWnd, 0, 0);
    m_button.SetBkImageFile(L"Button\\notice.png");
    m_button.SetImageFiles(L"Button\\ntfclose_1.png", L"Button\\ntfclose_2.png", L"Button\\ntfclose_3.png",
                           L"Button\\ntfclose_1.png", L"Button\\Info1_01.png", L"Button\\Info1_02.png");
    m_button.SetParentBackground(1, m_frame.GetMemDC());
    m_button.SetFont(nullptr, 17);
    m_button.ShowWindow(SW_HIDE);
    m_button.MoveWindow(0, 0, 0, 0);
    SetTimer(kSecondTimer, 1000);
    return 1;
}

void KQAniNtf::ParseUrl(const std::wstring& text) {
    std::wstring lower = text;
    // Only A to Z are lowered. The lowered copy is also what is shown and stored.
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    // Finds https as well. With a match at index 5, characters 0 to 4 are the notice and the rest
    // is the link; a match at 0 leaves the notice empty.
    const size_t http = lower.find(L"http");
    if (http == std::wstring::npos) {
        WriteLogLineTagged(L"KQAniNtf::ParseUrl", 79, L"未找到关键字http");
        WriteLogLineTagged(L"KQAniNtf::ParseUrl", 93, L"未找到关键字https");
        m_state.noticeLinkTexts[0] = lower;
        m_state.noticeLinkTexts[1].clear();
        ShowText(lower);
        m_button.ShowSideButton(0);
        return;
    }
    m_state.noticeLinkTexts[0] = lower.substr(0, http);
    m_state.noticeLinkTexts[1] = lower.substr(http);
    ShowText(m_state.noticeLinkTexts[0]);
    m_button.ShowSideButton(1);
}

void KQAniNtf::ShowText(const std::wstring& text) {
    m_button.SetText(text.c_str(), 0, 0x000000);
    m_button.ShowWindow(SW_SHOW);
    // Over the panels it overlaps.
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    m_state.noticePopUp = 1;
}

// The counter goes on from where the last notice left it.
LRESULT KQAniNtf::OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_state.noticePopUp) {
        ++g_secondCounter;
        // With noticeSeconds at 10, a notice closed by hand at 4 leaves the counter there, and the
        // next one hides after 6 ticks.
        if (g_secondCounter >= m_state.noticeSeconds) {
            ShowWindow(SW_HIDE);
            m_state.noticePopUp = 0;
            g_secondCounter = 0;
        }
    }
    return 0;
}

LRESULT KQAniNtf::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (LOWORD(wParam) != 0) {
        handled = FALSE;
        return 0;
    }
    // Both parts of the button report with id 0, so the button is asked which was clicked.
    if (m_button.TakeButtonClick()) {
        ShowWindow(SW_HIDE);
        m_state.noticePopUp = 0;
    }
    if (m_button.TakeSideButtonClick()) {
        m_host.OpenPage(m_state.noticeLinkTexts[1]);
    }
    return 0;
}
