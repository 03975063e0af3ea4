#include "KQAniNtf.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"

#include "common/LogWriter.h"

namespace {
int g_secondCounter = 0;
}  // namespace

int KQAniNtf::SecondCounter() { return g_secondCounter; }

LRESULT KQAniNtf::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    frame_.SetBkColor(0xFFFFFF);
    frame_.SubclassWindow(m_hWnd);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, 8);
    button_.Create(m_hWnd, 0, 0);
    button_.SetBkImageFile(L"Button\\notice.png");
    button_.SetImageFiles(L"Button\\ntfclose_1.png", L"Button\\ntfclose_2.png", L"Button\\ntfclose_3.png",
                          L"Button\\ntfclose_1.png", L"Button\\Info1_01.png", L"Button\\Info1_02.png");
    button_.SetParentBackground(1, frame_.GetMemDC());
    button_.SetFont(nullptr, 17);
    button_.ShowWindow(SW_HIDE);
    button_.MoveWindow(0, 0, 0, 0);
    SetTimer(kSecondTimer, 1000);
    return 1;
}

void KQAniNtf::ParseUrl(const std::wstring& text) {
    std::wstring lower = text;
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    const size_t http = lower.find(L"http");
    if (http == std::wstring::npos) {
        WriteLogLineTagged(L"KQAniNtf::ParseUrl", 79, L"未找到关键字http");
        WriteLogLineTagged(L"KQAniNtf::ParseUrl", 93, L"未找到关键字https");
        state_.noticeLinkTexts[0] = lower;
        state_.noticeLinkTexts[1].clear();
        ShowText(lower);
        button_.ShowSideButton(0);
        return;
    }
    state_.noticeLinkTexts[0] = lower.substr(0, http);
    state_.noticeLinkTexts[1] = lower.substr(http);
    ShowText(state_.noticeLinkTexts[0]);
    button_.ShowSideButton(1);
}

void KQAniNtf::ShowText(const std::wstring& text) {
    button_.SetText(text.c_str(), 0, 0x000000);
    button_.ShowWindow(SW_SHOW);
    // Over the panels it overlaps.
    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    state_.noticePopUp = 1;
}

// The counter goes on from where the last notice left it.
LRESULT KQAniNtf::OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
    if (state_.noticePopUp) {
        ++g_secondCounter;
        if (g_secondCounter >= state_.noticeSeconds) {
            ShowWindow(SW_HIDE);
            state_.noticePopUp = 0;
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
    if (button_.TakeButtonClick()) {
        ShowWindow(SW_HIDE);
        state_.noticePopUp = 0;
    }
    if (button_.TakeSideButtonClick()) {
        host_.OpenPage(state_.noticeLinkTexts[1]);
    }
    return 0;
}
