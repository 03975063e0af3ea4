/*
 * Builds two pop-ups of the hall and turns their buttons into actions. The game box is modeless:
 * it starts the poker program itself or posts a command to its owner, which then runs the
 * card-game dialog, and it closes once it loses activation. The card-game dialog is modal: it
 * copies six figures from the shared hall state once at set-up, compares the user's beans with the
 * chosen field's minimum, and asks the host for a room or a tip. In both, the controls take their
 * background from the frame's memory DC, so the frame is set up before them.
 */
#include "KQGameBoxDlg.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"
#include "HallPopUp.h"
#include "ProgramStarts.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

#include "platform/Win32Kernel.h"

namespace {

// The normal picture also fills the fourth slot, so callers supply only three files.
void SetPictures(KQSkinButton& button, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
    button.SetImageFiles(normal, hover, pressed, normal);
    button.SetCursor(IDC_HAND);
}

}  // namespace

// ---- the game box ----

bool KQGameBoxDlg::Open() {
    RECT main{};
    ::GetWindowRect(m_owner, &main);
    // With the owner's corner at (100, 100) the box asks for left 388, top 150, right 902, bottom
    // 327, and KeepInWorkArea has the last word.
    const RECT place =
        KeepInWorkArea(RECT{main.left + 288, main.top + 50, main.left + 288 + 514, main.top + 50 + 177}, m_owner);
    // WM_CREATE is handled inside this call, so the buttons already exist when the window is first
    // shown.
    if (Create(m_owner, place, L"游戏盒", WS_POPUP | WS_BORDER | WS_SYSMENU, WS_EX_TOOLWINDOW) == nullptr) {
        return false;
    }
    ShowWindow(SW_SHOW);
    // Active from the start, so that a click anywhere else deactivates and closes it.
    ::SetForegroundWindow(m_hWnd);
    return true;
}

LRESULT KQGameBoxDlg::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    SetWindowText(L"游戏盒");
    m_frame.SetBkColor(0x3C3A3B);
    m_frame.SetBkImageFile(L"Other\\lobby_game_bg.png");
    m_frame.SubclassWindow(m_hWnd);
    m_poker.Create(m_hWnd, 0, kPokerId);
    SetPictures(m_poker, L"Button\\texas_btn.png", L"Button\\texas_btn_hover.png", L"Button\\texas_btn_actibve.png");
    m_cardGame.Create(m_hWnd, 0, kCardGameId);
    SetPictures(m_cardGame, L"Button\\doudizhu_btn.png", L"Button\\doudizhu_btn_hover.png",
                L"Button\\doudizhu_btn_active.png");
    for (KQSkinButton* button : {&m_poker, &m_cardGame}) {
        button->SetParentBackground(1, m_frame.GetMemDC());
    }
    m_poker.MoveWindow(30, 30, 102, 121);
    m_cardGame.MoveWindow(160, 30, 102, 121);
    return 0;
}

// Only the window goes; the object stays with the main window, which therefore tests IsWindow
// before it touches the box again.
LRESULT KQGameBoxDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyWindow();
    return 0;
}

LRESULT KQGameBoxDlg::OnActivate(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (LOWORD(wParam) == 0) {  // another window became active
        // Posted, so that the window is not destroyed in the middle of the activation change.
        PostMessage(WM_CLOSE);
    }
    handled = FALSE;
    return 0;
}

LRESULT KQGameBoxDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kPokerId: OnClickDZPoker(); break;
    // Both messages go to the same thread's queue in this order: the owner gets the command first,
    // and the loop of the modal dialog it opens then delivers the box's WM_CLOSE.
    case kCardGameId:
        ::PostMessageW(m_owner, WM_COMMAND, kOpenCardGameCommand, 0);
        PostMessage(WM_CLOSE);
        break;
    default: handled = FALSE; break;
    }
    return 0;
}

// The digest is handed to StartProgram apart from the command line. On failure the error is logged
// and no close is posted; on success the box closes.
void KQGameBoxDlg::OnClickDZPoker() {
    std::wstring line;
    AnsiToWide(PokerCommandLine(m_state), &line);
    const std::string digest = DigestStandardInput(m_state);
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
    m_frame.SetCaptionHeight(150);
    m_frame.SetBkImageFile(L"SysMenu\\doudizhu_frame_bg.png");
    m_frame.SetCloseButtonImageFiles(L"SysBtn\\doudizhu_closeframe_btn.png",
                                     L"SysBtn\\doudizhu_closeframe_btn_hover.png",
                                     L"SysBtn\\doudizhu_closeframe_btn_active.png");
    m_frame.SubclassWindow(m_hWnd);
    // Same order as kPlaces and ValueText: base bet, minimum and players of the novice field, then
    // of the advanced one.
    const long long values[6] = {m_state.noviceBaseBet,   m_state.noviceMinimum,   m_state.novicePlayers,
                                 m_state.advancedBaseBet, m_state.advancedMinimum, m_state.advancedPlayers};
    // The last two numbers are width and height, not right and bottom: the first entry is 150 wide
    // from x 140, so it ends at 290.
    static constexpr RECT kPlaces[6] = {{140, 169, 150, 20}, {140, 191, 150, 20}, {140, 213, 150, 20},
                                        {420, 165, 150, 20}, {420, 189, 150, 20}, {420, 211, 150, 20}};
    for (int i = 0; i < 6; ++i) {
        KQSkinStatic& value = m_values[i];
        // Ids 100 to 105 stay clear of the start buttons' 6 and 7 and of IDCANCEL.
        value.Create(m_hWnd, 0, static_cast<UINT>(100 + i));
        value.SetParentBackground(1, m_frame.GetMemDC());
        value.SetFont(nullptr, 20);
        value.SetText(std::to_wstring(values[i]).c_str(), 0xF0FBFF);
        value.MoveWindow(kPlaces[i].left, kPlaces[i].top, kPlaces[i].right, kPlaces[i].bottom);
    }
    m_noviceStart.Create(m_hWnd, 0, kNoviceStartId);
    m_advancedStart.Create(m_hWnd, 0, kAdvancedStartId);
    for (KQSkinButton* button : {&m_noviceStart, &m_advancedStart}) {
        SetPictures(*button, L"SysBtn\\doudizhu_startgame_btn.png", L"SysBtn\\doudizhu_startgame_btn_hover.png",
                    L"SysBtn\\doudizhu_startgame_btn_active.png");
        button->SetParentBackground(1, m_frame.GetMemDC());
    }
    m_noviceStart.MoveWindow(110, 246, 114, 34);
    m_advancedStart.MoveWindow(388, 246, 114, 34);
    // Lets the boss key hide this dialog with the hall; End takes the entry out again.
    m_host.RegisterBossKeyWindow(m_hWnd);
    return 1;
}

// The number counts from 1 and indexes the array directly, so it must be 1 to 6: 1 is the novice
// base bet, 6 the advanced players.
std::wstring KQDoudizhuDlg::ValueText(int number) const {
    std::wstring text;
    m_values[number - 1].GetText(text);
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
    // Level 0 is the novice field and any other value the advanced one. Reaching the minimum is
    // enough: with a minimum of 1000, 1000 beans ask for a room and 999 bring the tip.
    const int64_t minimum = level == 0 ? m_state.noviceMinimum : m_state.advancedMinimum;
    if (m_state.gameBeans >= minimum) {
        m_host.doHallGetRoomInfoReq(m_state.account, 2, level);
    } else {
        m_host.ShowTip(L"亲：游戏豆不足，请兑换");
    }
    End();
}

// The way out for close, Escape and both start buttons. The handle is unregistered while the
// window still exists, so the boss key keeps no handle of a destroyed dialog.
void KQDoudizhuDlg::End() {
    m_host.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(1);
}
