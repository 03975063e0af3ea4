#include "KQGameBoxDlg.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"
#include "HallPopUp.h"
#include "ProgramStarts.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

#include "platform/Win32Kernel.h"

namespace {

void SetPictures(KQSkinButton& button, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
    button.SetImageFiles(normal, hover, pressed, normal);
    button.SetCursor(IDC_HAND);
}

}  // namespace

// ---- the game box ----

bool KQGameBoxDlg::Open() {
    RECT main{};
    ::GetWindowRect(owner_, &main);
    const RECT place{main.left + 288, main.top + 50, main.left + 288 + 514, main.top + 50 + 177};
    if (Create(owner_, place, L"游戏盒", WS_POPUP | WS_BORDER | WS_SYSMENU, WS_EX_TOOLWINDOW) == nullptr) {
        return false;
    }
    ShowWindow(SW_SHOW);
    return true;
}

LRESULT KQGameBoxDlg::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    SetWindowText(L"游戏盒");
    frame_.SetBkColor(0x3C3A3B);
    frame_.SetBkImageFile(L"Other\\lobby_game_bg.png");
    frame_.SubclassWindow(m_hWnd);
    poker_.Create(m_hWnd, 0, kPokerId);
    SetPictures(poker_, L"Button\\texas_btn.png", L"Button\\texas_btn_hover.png", L"Button\\texas_btn_actibve.png");
    cardGame_.Create(m_hWnd, 0, kCardGameId);
    SetPictures(cardGame_, L"Button\\doudizhu_btn.png", L"Button\\doudizhu_btn_hover.png",
                L"Button\\doudizhu_btn_active.png");
    for (KQSkinButton* button : {&poker_, &cardGame_}) {
        button->SetParentBackground(1, frame_.GetMemDC());
    }
    poker_.MoveWindow(30, 30, 102, 121);
    cardGame_.MoveWindow(160, 30, 102, 121);
    return 0;
}

LRESULT KQGameBoxDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyWindow();
    return 0;
}

LRESULT KQGameBoxDlg::OnActivate(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (LOWORD(wParam) == 0) {  // another window became active
        PostMessage(WM_CLOSE);
    }
    handled = FALSE;
    return 0;
}

LRESULT KQGameBoxDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kPokerId: OnClickDZPoker(); break;
    case kCardGameId:
        ::PostMessageW(owner_, WM_COMMAND, kOpenCardGameCommand, 0);
        PostMessage(WM_CLOSE);
        break;
    default: handled = FALSE; break;
    }
    return 0;
}

void KQGameBoxDlg::OnClickDZPoker() {
    std::wstring line;
    AnsiToWide(PokerCommandLine(state_), &line);
    const std::string digest = DigestStandardInput(state_);
    const unsigned error = StartProgram(line, &digest);
    if (error != 0) {
        WriteLogLineTagged(L"KQGameBoxDlg::OnClickDZPoker", __LINE__, L"CreateProcess failed. Err:%u", error);
        return;
    }
    PostMessage(WM_CLOSE);
}

// ---- the card-game dialog ----

LRESULT KQDoudizhuDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    PlaceAsPopUp(m_hWnd, 600, 300);
    SetWindowText(L"澜果斗地主");
    frame_.SetCaptionHeight(150);
    frame_.SetBkImageFile(L"SysMenu\\doudizhu_frame_bg.png");
    frame_.SetCloseButtonImageFiles(L"SysBtn\\doudizhu_closeframe_btn.png", L"SysBtn\\doudizhu_closeframe_btn_hover.png",
                                    L"SysBtn\\doudizhu_closeframe_btn_active.png");
    frame_.SubclassWindow(m_hWnd);
    const long long values[6] = {state_.noviceBaseBet,   state_.noviceMinimum,   state_.novicePlayers,
                                 state_.advancedBaseBet, state_.advancedMinimum, state_.advancedPlayers};
    static constexpr RECT kPlaces[6] = {{140, 169, 150, 20}, {140, 191, 150, 20}, {140, 213, 150, 20},
                                        {420, 165, 150, 20}, {420, 189, 150, 20}, {420, 211, 150, 20}};
    for (int i = 0; i < 6; ++i) {
        KQSkinStatic& value = values_[i];
        value.Create(m_hWnd, 0, static_cast<UINT>(100 + i));
        value.SetParentBackground(1, frame_.GetMemDC());
        value.SetFont(nullptr, 20);
        value.SetText(std::to_wstring(values[i]).c_str(), 0xF0FBFF);
        value.MoveWindow(kPlaces[i].left, kPlaces[i].top, kPlaces[i].right, kPlaces[i].bottom);
    }
    noviceStart_.Create(m_hWnd, 0, kNoviceStartId);
    advancedStart_.Create(m_hWnd, 0, kAdvancedStartId);
    for (KQSkinButton* button : {&noviceStart_, &advancedStart_}) {
        SetPictures(*button, L"SysBtn\\doudizhu_startgame_btn.png", L"SysBtn\\doudizhu_startgame_btn_hover.png",
                    L"SysBtn\\doudizhu_startgame_btn_active.png");
        button->SetParentBackground(1, frame_.GetMemDC());
    }
    noviceStart_.MoveWindow(110, 246, 114, 34);
    advancedStart_.MoveWindow(388, 246, 114, 34);
    host_.RegisterBossKeyWindow(m_hWnd);
    return 1;
}

std::wstring KQDoudizhuDlg::ValueText(int number) const {
    std::wstring text;
    values_[number - 1].GetText(text);
    return text;
}

LRESULT KQDoudizhuDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    End();
    return 0;
}

LRESULT KQDoudizhuDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kNoviceStartId: Start(0); break;
    case kAdvancedStartId: Start(1); break;
    case IDCANCEL: End(); break;  // Escape
    default: handled = FALSE; break;
    }
    return 0;
}

// Too few beans only tell the user so: the hall's state stays as it is.
void KQDoudizhuDlg::Start(int level) {
    const int64_t minimum = level == 0 ? state_.noviceMinimum : state_.advancedMinimum;
    if (state_.gameBeans >= minimum) {
        host_.doHallGetRoomInfoReq(state_.account, 2, level);
    } else {
        host_.ShowTip(L"亲：游戏豆不足，请兑换");
    }
    End();
}

void KQDoudizhuDlg::End() {
    host_.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(1);
}
