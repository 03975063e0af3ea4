// Root operations: mini-games and jackpot. Each game operation passes its values to one game
// panel under the render lock; the jackpot's own percent text is kept here.
#include "ui/AVClientMainDlg.h"

#include "chat/PanelChatMsg.h"
#include "gifts/HandselPanels.h"
#include "games/GamePopups.h"
#include "games/PanelGameCQ.h"
#include "games/PanelGameDS.h"
#include "games/PanelGameFull.h"
#include "games/PanelGameGopherbash.h"
#include "games/PanelGameYJD.h"
#include "games/ToolPresent.h"
#include "panel/RoomState.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

// m_children owns the panels and the members borrow the pointers. Each panel is hidden right after
// its Create, so nothing shows until ShowGamePanel, and gets this window twice: as parent in the
// tree and as the host it reports to.
void AVClientMainDlg::CreateGamePanels() {
    m_gameDS = m_children.Add<PanelGameDS>(this, false, *this);
    m_gameYJD = m_children.Add<PanelGameYJD>(this, false, *this);
    m_gameGopherbash = m_children.Add<PanelGameGopherbash>(this, false, *this);
    m_gameFull = m_children.Add<PanelGameFull>(this, false, *this);
    m_gameCQ = m_children.Add<PanelGameCQ>(this, false, *this);
}

// One window reached two ways: the member serves the operations that fill the tool, and the
// RoomPopup key lets a panel open it through the host.
void AVClientMainDlg::CreateCoinTool() {
    m_toolPresent = m_children.Add<ToolPresent>(this, false, *this);
    SetPopup(RoomPopup::ToolPresent, m_toolPresent);
}

// The helps take no host and have no member here; once registered, they are reached by their
// RoomPopup key.
void AVClientMainDlg::CreateGameHelps() {
    SetPopup(RoomPopup::HelpDS, m_children.Add<PanelGameDSHelp>(this, false));
    SetPopup(RoomPopup::HelpYJD, m_children.Add<PanelGameYJDHelp>(this, false));
    SetPopup(RoomPopup::HelpGopherbash, m_children.Add<PanelGameGopherbashHelp>(this, false));
    SetPopup(RoomPopup::HelpFull, m_children.Add<PanelGameFullHelp>(this, false));
    SetPopup(RoomPopup::HelpCQ, m_children.Add<PanelGameCQHelp>(this, false));
    SetPopup(RoomPopup::HelpToolPresent, m_children.Add<ToolPresentHelp>(this, false));
}

// Brings up a game panel from a blank start. All children are hidden first and setUp then shows
// the ones it needs, so swapping these two steps would hide what setUp had just shown. The panel
// itself is shown after that, all under one hold of the render lock, so no half-arranged panel is
// painted.
void AVClientMainDlg::ShowGamePanel(Kite2DWindows* panel, const std::function<void()>& setUp) {
    Locked({panel}, [&] {
        panel->AllChildShow(0);
        setUp();
        panel->ShowWindow(1);
        // Runs after the panel is shown, as ShowRedPacket also scatters after showing its buttons.
        ScatterRedPackets();
    });
}

// Odd/even dice.

void AVClientMainDlg::ShowGameDS(int anchorView) {
    // Dice and nine points clear the bets of the last round before the view is arranged; the other
    // three games need only their InitView.
    ShowGamePanel(m_gameDS, [&] {
        m_gameDS->ResetBets();
        m_gameDS->InitView(anchorView);
    });
}

// This and the following operations on the dice panel pass values through unchanged. The panel
// decides what to show, so a new rule about bets or buttons belongs there and not here.
void AVClientMainDlg::SetGameDSStart(int left, int fullBet, int side, int stake, int anchorView) {
    Locked({m_gameDS}, [&] { m_gameDS->ShowBetStart(left, fullBet, side, stake, anchorView); });
}

void AVClientMainDlg::SetGameDSStatus(int status, int oddPlayers, int oddSum, int evenPlayers, int evenSum, int left) {
    Locked({m_gameDS}, [&] { m_gameDS->UpdateStatus(status, oddPlayers, oddSum, evenPlayers, evenSum, left); });
}

void AVClientMainDlg::SetGameDSBet(int side, int stake) {
    Locked({m_gameDS}, [&] { m_gameDS->ShowMyBet(side, stake); });
}

void AVClientMainDlg::SetGameDSResult(int die1, int die2, int anchorView) {
    Locked({m_gameDS}, [&] { m_gameDS->ShowResult(die1, die2, anchorView); });
}

void AVClientMainDlg::EnableGameDSStart(int enable) {
    Locked({m_gameDS}, [&] { m_gameDS->EnableStartButton(enable); });
}
void AVClientMainDlg::EnableGameDSQuit(int enable) {
    Locked({m_gameDS}, [&] { m_gameDS->EnableQuitButton(enable); });
}

// Nine points.

void AVClientMainDlg::ShowGameYJD(int anchorView) {
    ShowGamePanel(m_gameYJD, [&] {
        m_gameYJD->ResetBets();
        m_gameYJD->ShowBetControls(anchorView, 1);
    });
}

// The stakes go on by reference. That works because the work runs before Locked returns, while the
// caller's vector is still alive; the panel call must not rely on it later without a copy of its
// own.
void AVClientMainDlg::SetGameYJDStart(int left, int limit, const std::vector<NinePointStake>& stakes, int anchorView) {
    Locked({m_gameYJD}, [&] { m_gameYJD->ShowBetStart(left, limit, stakes, anchorView); });
}

void AVClientMainDlg::SetGameYJDBet(int stack, int stake, int betLeft) {
    Locked({m_gameYJD}, [&] { m_gameYJD->SetMyBet(stack, stake, betLeft); });
}

void AVClientMainDlg::SetGameYJDStatus(int status, const std::vector<NinePointStackBets>& bets, int left) {
    Locked({m_gameYJD}, [&] { m_gameYJD->ChangeGameStatus(status, bets, left); });
}

void AVClientMainDlg::SetGameYJDResult(const NinePointResult& result, int anchorView) {
    Locked({m_gameYJD}, [&] { m_gameYJD->ShowResult(result, anchorView); });
}

void AVClientMainDlg::EnableGameYJDStart(int enable) {
    Locked({m_gameYJD}, [&] { m_gameYJD->EnableStartButton(enable); });
}
void AVClientMainDlg::EnableGameYJDQuit(int enable) {
    Locked({m_gameYJD}, [&] { m_gameYJD->EnableQuitButton(enable); });
}

// Finger guessing.

void AVClientMainDlg::ShowGameCQ(int anchorView) {
    ShowGamePanel(m_gameCQ, [&] { m_gameCQ->InitView(anchorView); });
}

// The panel takes the file first and the nickname second, the reverse of this operation. Both are
// wide strings, so the compiler would not notice a mix-up.
void AVClientMainDlg::SetGameCQAvatar(const std::wstring& nickname, const std::wstring& file) {
    Locked({m_gameCQ}, [&] { m_gameCQ->SetPlayerAvatar(file, nickname); });
}

void AVClientMainDlg::SetGameCQPlayer(const std::string& account, const std::string& nickname) {
    Locked({m_gameCQ}, [&] { m_gameCQ->SetSelectedPlayer(account, nickname); });
}

void AVClientMainDlg::SetGameCQStart(const FingerGuessStart& start, int anchorView) {
    Locked({m_gameCQ}, [&] { m_gameCQ->ShowStart(start, anchorView); });
}

void AVClientMainDlg::SetGameCQStatus(int status, int left, int gameNo) {
    Locked({m_gameCQ}, [&] { m_gameCQ->UpdateStatus(status, left, gameNo); });
}

void AVClientMainDlg::SetGameCQResult(const FingerGuessResult& result, int anchorView) {
    Locked({m_gameCQ}, [&] { m_gameCQ->ShowResult(result, anchorView); });
}

// Whack-a-mole.

void AVClientMainDlg::ShowGameGopherbash(int anchorView) {
    ShowGamePanel(m_gameGopherbash, [&] { m_gameGopherbash->InitView(anchorView); });
}

void AVClientMainDlg::ShowGopherbashAnchorButtons(int show, int enable) {
    Locked({m_gameGopherbash}, [&] { m_gameGopherbash->ShowStartControls(show, enable); });
}

void AVClientMainDlg::ShowGopherbashQuitButton(int show, int enable) {
    Locked({m_gameGopherbash}, [&] { m_gameGopherbash->ShowQuitButton(show, enable); });
}

void AVClientMainDlg::ShowGopherbashSignUpButton(int show) {
    Locked({m_gameGopherbash}, [&] { m_gameGopherbash->ShowSignUpButton(show); });
}

void AVClientMainDlg::ShowGopherbashCancelButton(int show) {
    Locked({m_gameGopherbash}, [&] { m_gameGopherbash->ShowCancelSignUpButton(show); });
}

void AVClientMainDlg::SetGopherbashSignUpCount(int count) {
    Locked({m_gameGopherbash}, [&] { m_gameGopherbash->SetSignUpCount(count); });
}

void AVClientMainDlg::SetGopherbashRule(const std::vector<GopherbashPrizeRule>& rules) {
    Locked({m_gameGopherbash}, [&] { m_gameGopherbash->SetRuleList(rules); });
}

// Joins the game in two stages. Under the render lock the game is created on the window's device,
// the panel is emptied and given the game, and the user's names are copied out. The join itself
// then runs on those copies without the lock.
void AVClientMainDlg::EnterGopherbashGame(const std::string& address, int port, int sessionId,
                                          const std::string& tableSeq) {
    std::string account;
    std::string nickname;
    Locked({m_gameGopherbash}, [&] {
        m_gopherbash.Create(GetKite2DEV());
        m_gameGopherbash->AllChildShow(0);
        m_gameGopherbash->AttachGame(&m_gopherbash);
        // The room record may be read only under the render lock, so account and nickname are
        // copied into locals that outlive this block. The nickname is converted to UTF-8 because
        // EnterGame is given narrow strings.
        account = g_RoomState.selfAccount;
        WideToUtf8(g_RoomState.selfNickName, &nickname);
    });
    // Outside the lock: joining the game server may take its while, and the window paints on.
    WriteLogLine(L"进入地鼠游戏");
    // The pointers passed here belong to the parameters and the two locals, which live until this
    // function ends. The outcome goes to the log and is not returned to the caller.
    if (m_gopherbash.EnterGame(address.c_str(), port, account.c_str(), nickname.c_str(), sessionId, tableSeq.c_str())) {
        WriteLogLine(L"进入地鼠游戏成功");
    } else {
        WriteLogLine(L"进入地鼠游戏失败");
    }
}

// Counterpart of EnterGopherbashGame. The results are handed to the panel before the game is
// destroyed, and both steps share one hold of the lock, so no frame is drawn between them.
void AVClientMainDlg::ExitGopherbashGame(const std::vector<GopherbashResult>& results) {
    Locked({m_gameGopherbash}, [&] {
        m_gameGopherbash->ShowGameResult(results);
        m_gopherbash.Destroy();
    });
}

// Gift accumulation.

void AVClientMainDlg::ShowGameFull(int anchorView) {
    ShowGamePanel(m_gameFull, [&] { m_gameFull->InitView(anchorView); });
}

void AVClientMainDlg::ClearGameFullRules() {
    Locked({m_gameFull}, [&] { m_gameFull->ClearRules(); });
}

// Takes one rule per call, where SetGopherbashRule hands over its whole list at once. A new set
// therefore starts with ClearGameFullRules, followed by one call for each rule.
void AVClientMainDlg::AddGameFullRule(int ruleId, int64_t accumulateCount, const std::wstring& action) {
    Locked({m_gameFull}, [&] { m_gameFull->AddRule(ruleId, accumulateCount, action); });
}

void AVClientMainDlg::SetGameFullStart(int anchorView, int64_t target, const std::wstring& show) {
    Locked({m_gameFull}, [&] { m_gameFull->ShowStart(anchorView, target, show); });
}

void AVClientMainDlg::SetGameFullStatus(int anchorView, int status, int64_t current, int64_t target) {
    Locked({m_gameFull}, [&] { m_gameFull->UpdateStatus(anchorView, status, current, target); });
}

// The coin-giving tool.

void AVClientMainDlg::AddToolPresentPlayer(int id, const std::string& nickname) {
    // The order is turned round for the panel, nickname first, and the id is converted to the
    // unsigned type passed to it.
    Locked({m_toolPresent}, [&] { m_toolPresent->SetSelectedPlayer(nickname, static_cast<uint32_t>(id)); });
}

void AVClientMainDlg::StartToolPresent(const std::vector<GiveCoinsReceiver>& receivers) {
    Locked({m_toolPresent}, [&] { m_toolPresent->FillReceiverList(receivers); });
}

void AVClientMainDlg::ClearToolPresent() {
    Locked({m_toolPresent}, [&] { m_toolPresent->ResetGame(); });
}

// Jackpot.

void AVClientMainDlg::SetHandselProgress(int contributionRate, int returnsPrizeRate) {
    // The two rates feed different windows. The contribution rate goes to the progress, the
    // percent text and the help; the prize return rate goes to the gauge, which is hidden at 0 or
    // below. With 35 and 0 the text reads "35%" and the gauge disappears; with 35 and 20 it shows
    // as well.
    Locked({m_jackpot.progress, m_handselPercent, m_jackpot.help, m_jackpot.gauge}, [&] {
        m_jackpot.progress->SetPercent(contributionRate);
        m_handselPercent->SetText((std::to_wstring(contributionRate) + L"%").c_str());
        m_jackpot.help->SetContribution(contributionRate);
        m_jackpot.gauge->SetRate(returnsPrizeRate);
        m_jackpot.gauge->ShowWindow(returnsPrizeRate > 0);
    });
}

// Type 1, 2 or 3 picks the place, and the name is written to both the help and the result window
// so that they agree. Any other type leaves the names as they were. The third parameter is not
// used.
void AVClientMainDlg::ShowHandselResult(const std::wstring& nickname, int type, int, int first) {
    Locked({m_jackpot.help, m_jackpot.result}, [&] {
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

// The length is part of the return type: a seventh entry does not compile until it is raised here
// and in the declaration, while a missing one would be filled with a null pointer. The coin tool
// counts as a layer although it is opened as a pop-up.
std::array<Kite2DWindows*, 6> AVClientMainDlg::GameLayers() const {
    return {m_gameDS, m_gameYJD, m_gameGopherbash, m_gameCQ, m_gameFull, m_toolPresent};
}

// Every win adds a chat row; the user's own win then opens the award window, and anyone else's
// goes to the banner. The raw coins are converted once by JackpotCoins, so the row and the window
// show the same amount.
void AVClientMainDlg::ShowHandselWinning(const std::wstring& nickname, int type, int coins, int timestamp) {
    Locked({m_chat, m_jackpot.award, m_jackpot.banner}, [&] {
        const int64_t amount = giftui::JackpotCoins(coins);
        m_chat->AddHandselWinNtf(nickname, amount, timestamp);
        // The nickname is the only identity passed in, so it decides whose win this is.
        if (nickname == g_RoomState.selfNickName) {
            m_jackpot.award->SetAward(type, amount);
            m_jackpot.award->ShowWindow(1);
        } else {
            m_jackpot.banner->AddNotice(nickname, type, amount);
            m_jackpot.banner->ShowWindow(1);
        }
    });
}
