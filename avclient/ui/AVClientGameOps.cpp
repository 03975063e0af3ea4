// Root operations: mini-games and jackpot. The game and jackpot panels join later; showing a game
// shows its place, and the jackpot's own percent text is kept here.
#include "ui/AVClientMainDlg.h"

#include "chat/PanelChatMsg.h"
#include "ui/RoomState.h"

void AVClientMainDlg::ShowGamePanel(Kite2DWindows* panel) {
    Locked([&] {
        panel->AllChildShow(0);
        panel->ShowWindow(1);
    });
}

void AVClientMainDlg::ShowGameDS(int) { ShowGamePanel(m_stand.gameDS); }
void AVClientMainDlg::ShowGameYJD(int) { ShowGamePanel(m_stand.gameYJD); }
void AVClientMainDlg::ShowGameCQ(int) { ShowGamePanel(m_stand.gameCQ); }
void AVClientMainDlg::ShowGameGopherbash(int) { ShowGamePanel(m_stand.gameGopherbash); }
void AVClientMainDlg::ShowGameFull(int) { ShowGamePanel(m_stand.gameFull); }
void AVClientMainDlg::ClearGameFullRules() { Locked([] {}); }
void AVClientMainDlg::AddGameFullRule(int, int64_t, const std::wstring&) { Locked([] {}); }
void AVClientMainDlg::SetGameCQAvatar(const std::wstring&, const std::wstring&) { Locked([] {}); }
void AVClientMainDlg::SetGameCQPlayer(const std::string&, const std::string&) { Locked([] {}); }
void AVClientMainDlg::AddToolPresentPlayer(int, const std::string&) { Locked([] {}); }

void AVClientMainDlg::SetHandselProgress(int contributionRate, int) {
    Locked([&] { m_handselPercent->SetText((std::to_wstring(contributionRate) + L"%").c_str()); });
}

void AVClientMainDlg::ShowHandselResult(const std::wstring&, int, int, int first) {
    Locked([&] {
        if (!first) m_stand.handselResult->ShowWindow(1);
    });
}

void AVClientMainDlg::ShowHandselWinning(const std::wstring& nickname, int, int coins, int timestamp) {
    Locked([&] {
        m_chat->AddHandselWinNtf(nickname, coins, timestamp);
        if (nickname == g_RoomState.selfNickName) m_stand.handselMyAward->ShowWindow(1);
        else m_stand.handselNotice->ShowWindow(1);
    });
}
