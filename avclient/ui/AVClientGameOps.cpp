// Root operations: mini-games and jackpot. The game panels join later; showing a game shows its
// place.
#include "ui/AVClientMainDlg.h"

#include "chat/PanelChatMsg.h"
#include "gifts/HandselPanels.h"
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

void AVClientMainDlg::SetHandselProgress(int contributionRate, int returnsPrizeRate) {
    Locked([&] {
        m_jackpot.progress->SetPercent(contributionRate);
        m_handselPercent->SetText((std::to_wstring(contributionRate) + L"%").c_str());
        m_jackpot.help->SetContribution(contributionRate);
        m_jackpot.gauge->SetRate(returnsPrizeRate);
        m_jackpot.gauge->ShowWindow(returnsPrizeRate > 0);
    });
}

void AVClientMainDlg::ShowHandselResult(const std::wstring& nickname, int type, int, int first) {
    Locked([&] {
        switch (type) {
        case 1:
            m_jackpot.help->SetFirstWinner(nickname);
            m_jackpot.result->SetFirstWinner(nickname);
            break;
        case 2:
            m_jackpot.help->SetSecondWinner(nickname);
            m_jackpot.result->SetSecondWinner(nickname);
            break;
        case 3:
            m_jackpot.help->SetThirdWinner(nickname);
            m_jackpot.result->SetThirdWinner(nickname);
            break;
        default: break;
        }
        // The first top three after each log-in only fills the texts.
        if (!first) m_jackpot.result->ShowWindow(1);
    });
}

void AVClientMainDlg::ShowHandselWinning(const std::wstring& nickname, int type, int coins, int timestamp) {
    Locked([&] {
        const int64_t amount = giftui::JackpotCoins(coins);
        m_chat->AddHandselWinNtf(nickname, amount, timestamp);
        if (nickname == g_RoomState.selfNickName) {
            m_jackpot.award->SetAward(type, amount);
            m_jackpot.award->ShowWindow(1);
        } else {
            m_jackpot.banner->AddNotice(nickname, type, amount);
            m_jackpot.banner->ShowWindow(1);
        }
    });
}
