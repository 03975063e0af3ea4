/*
 * Runs an odd-or-even dice betting panel, where the anchor starts rounds and viewers stake coins
 * on one side. A round goes from ShowBetStart through UpdateStatus calls to ShowResult, while a
 * bet goes from ChooseSide to PlaceBet, which posts it, and ShowMyBet displays the total. m_side,
 * m_stake and m_fullBetValue carry the viewer's bet between these steps, and the first two decide
 * the payout. OnCreate has to come first, since the child pointers are used unchecked.
 */
#include "games/PanelGameDS.h"

#include "core/worker/PanelCommands.h"
#include "games/AniSonDice.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "platform/Win32Format.h"

#include "PtInner.pb.h"

namespace {

constexpr K2DCOLOR kSideTextColor = 0x9b000000;
constexpr K2DCOLOR kOwnBetColor = 0xff1ccaff;

}  // namespace

PanelGameDS::~PanelGameDS() = default;

void PanelGameDS::CreateSide(Side& side, const SideLook& look) {
    OwnedChildren& c = m_children;
    side.background = c.Picture(this, L"Pic\\danshuang_select_bg.png", false);
    // The face uses the button's normal picture and lies under it in the same rectangle, so the
    // side stays visible while its button is hidden.
    side.face = c.Picture(this, look.face, false);
    side.players = c.Text(this, L"押注人数", kSideTextColor, 0, false);
    side.sum = c.Text(this, L"押注金额", kSideTextColor, 0, false);
    side.button = c.Button(this, look.face, look.hover, look.active, false);
    side.highlight = c.Picture(this, look.highlight, false);
    side.win = c.Picture(this, look.win, false);
}

int PanelGameDS::OnCreate() {
    GamePanel::OnCreate();
    SetBgColor(0x19000000);
    OwnedChildren& c = m_children;
    // The clock comes first: on a panel no taller than the room's the start controls meet it, and
    // they are drawn and clicked over it.
    m_clockBg = c.Picture(this, L"Pic\\clock_bg.png", false);
    m_clock = c.Text(this, L"888", 0xffffffff, 1, false);
    CreateSide(m_odd, {L"Btn\\dan_fron.png", L"Btn\\dan_fron_hover.png", L"Btn\\dan_fron_active.png",
                       L"Animation\\dan_fron.png", L"Pic\\dan_fron_win.png"});
    CreateSide(m_even, {L"Btn\\shuang_fron.png", L"Btn\\shuang_fron_hover.png", L"Btn\\shuang_fron_active.png",
                        L"Animation\\shuang_fron.png", L"Pic\\shuang_fron_win.png"});
    m_autoStart.Create(c, this);
    m_start = c.Button(this, L"Btn\\startgame_btn.png", L"Btn\\startgame_btn_hover.png",
                       L"Btn\\startgame_btn_forbid.png", false);
    m_quit = c.Button(this, L"Btn\\quitgame_btn.png", L"Btn\\quitgame_btn_hover.png", L"Btn\\quitgame_btn_forbid.png",
                      false);
    m_bottomBar = c.Add<Kite2DStatic>(this, false);
    m_bottomBar->SetBgColor(0x32000000);
    games::CreateChips(c, this, m_chips);
    m_fullBet = c.Button(this, L"Btn\\yaman_btn.png", L"Btn\\yaman_btn_hover.png", L"Btn\\yaman_btn_active.png", false);
    m_fullAmount = c.Text(this, L"金额：XXX万", 0xa0ffffff, 1, false);
    m_infoBg = c.Picture(this, L"Pic\\showinfro_bg.png", false);
    m_mySide = c.Text(this, L"我押：单或双", kOwnBetColor, 0, false);
    m_myBet = c.Text(this, L"累计押注：XXXXXXX", kOwnBetColor, 0, false);
    m_tip = c.Add<PanelGameDSAddFullTip>(this, false);
    roomui::PassClicksThroughLabels(this);
    return 1;
}

void PanelGameDS::PlaceSide(const Side& side, int x, int textX, int top) {
    side.background->MoveWindow(x - 12, top + 28, 248, 327);
    side.face->MoveWindow(x, top + 35, 224, 316);
    side.players->MoveWindow(textX, top + 75, 200, 20);
    side.sum->MoveWindow(textX, top + 130, 200, 20);
    side.button->MoveWindow(x, top + 35, 224, 316);
    side.highlight->MoveWindow(x, top + 35, 224, 316);
    side.win->MoveWindow(x, top + 35, 224, 359);
}

int PanelGameDS::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    PlaceSide(m_odd, L + 34, L + 83, T);
    PlaceSide(m_even, R - 258, R - 208, T);
    m_autoStart.AutoButton()->MoveWindow((L + R) / 2, B - 270, 67, 29);
    m_autoStart.ManualButton()->MoveWindow((L + R) / 2 - 67, B - 270, 67, 29);
    m_start->MoveWindow((L + R - 190) / 2, B - 240, 190, 50);
    m_quit->MoveWindow((L + R - 190) / 2, B - 180, 190, 50);
    m_bottomBar->SetWindowPos(L, B - 120, R, B);
    // Chip i is centred 85 * i - 255 pixels from the middle, so chip 0 sits at -255 and the 80
    // pixel chips are 5 pixels apart. The full-bet button, centred at +255, takes what would be
    // position 6.
    for (int i = 0; i < games::kChips; ++i) m_chips[i]->MoveWindow((L + R - 80) / 2 + 85 * i - 255, B - 100, 80, 82);
    m_fullBet->MoveWindow((L + R - 64) / 2 + 255, B - 100, 64, 64);
    m_fullAmount->MoveWindow((L + R - 64) / 2 + 236, B - 30, 100, 20);
    m_clockBg->MoveWindow((L + R - 113) / 2, T + 346, 113, 113);
    m_clock->MoveWindow((L + R - 62) / 2, T + 386, 60, 34);
    m_infoBg->MoveWindow((L + R - 265) / 2, T + 460, 265, 93);
    m_mySide->MoveWindow((L + R - 220) / 2, T + 473, 220, 28);
    m_myBet->MoveWindow((L + R - 220) / 2, T + 513, 220, 28);
    m_tip->SetWindowPos(R - 172, B - 118, R - 1, B - 1);
    return 1;
}

// Showing the panel resets the auto start. Hiding it also hides the dice cup, which OnCreate does
// not make and which may be absent.
int PanelGameDS::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (show) {
        m_autoStart.Reset();
    } else if (AniSonDice* cup = m_cup) {
        cup->ShowWindow(0);
    }
    return 1;
}

int PanelGameDS::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    // The id is tested first so that other timers do not advance the auto start. The start button
    // must be enabled and visible, and PostStart disables it, so a round already asked for is not
    // started again from here.
    if (id == 1000 && m_autoStart.Tick(m_start->GetEnable() && m_start->IsShowWindow())) PostStart();
    return 1;
}

void PanelGameDS::PostStart() {
    m_host.PostCommand(PanelCommand::GameDSStart);
    m_start->SetEnable(0);
    // The last result stays up until a new round is asked for; a viewer's win pictures are cleared
    // in ShowBetStart.
    m_odd.win->ShowWindow(0);
    m_even.win->ShowWindow(0);
}

// Only prepares the choice; nothing is sent until PlaceBet. The chosen button is disabled and the
// highlight is left on the other side, which can still be picked instead.
void PanelGameDS::ChooseSide(int side) {
    m_side = side;
    const Side& chosen = side == kOdd ? m_odd : m_even;
    const Side& other = side == kOdd ? m_even : m_odd;
    chosen.button->SetEnable(0);
    other.button->SetEnable(1);
    chosen.highlight->ShowWindow(0);
    other.highlight->ShowWindow(1);
}

void PanelGameDS::PlaceBet(int coins) {
    // Without a chosen side, as after ResetBets, a chip click does nothing.
    if (m_side != kOdd && m_side != kEven) return;
    // The side is locked for the round.
    const Side& chosen = m_side == kOdd ? m_odd : m_even;
    const Side& other = m_side == kOdd ? m_even : m_odd;
    chosen.button->ShowWindow(1);
    chosen.button->SetEnable(0);
    // Hiding the other button is what prevents a change of side, which ChooseSide alone still
    // allows. m_stake is not touched here; ShowMyBet sets it.
    other.button->ShowWindow(0);
    PtInner::GameDSBetAdd bet;
    bet.set_bet_type(static_cast<uint32_t>(m_side));
    bet.set_coins(static_cast<uint32_t>(coins));
    games::PostMessage(m_host, PanelCommand::GameDSBet, bet);
}

int PanelGameDS::OnLButtonClk(unsigned int id, intptr_t) {
    bool handled = false;
    // The auto start controls see a click first. Choosing automatic starts a round at once when
    // the start button is enabled, and a click they handled goes no further.
    const bool autoChosen = m_autoStart.OnClick(id, &handled);
    if (autoChosen && m_start->GetEnable()) PostStart();
    if (handled) return 1;
    if (id == m_odd.button->GetIDItem()) {
        ChooseSide(kOdd);
    } else if (id == m_even.button->GetIDItem()) {
        ChooseSide(kEven);
    } else if (id == m_start->GetIDItem()) {
        PostStart();
    } else if (id == m_quit->GetIDItem()) {
        games::PostGameQuit(m_host);
    } else if (const int chip = games::ChipOf(m_chips, id); chip >= 0) {
        PlaceBet(games::kChipCoins[chip]);
    } else if (id == m_fullBet->GetIDItem()) {
        // This only asks. The bet is placed when the tip's own click arrives with answer 1, using
        // m_fullBetValue as it stands at that moment.
        m_tip->SetText(FormatW(L"确定要压满%s游戏\n币么？", FormatMoney(m_fullBetValue)).c_str());
        m_tip->ShowWindow(1);
    } else if (id == m_tip->GetIDItem() && m_tip->Answer() == 1) {
        PlaceBet(m_fullBetValue);
    }
    return 1;
}

void PanelGameDS::ResetBets() {
    for (const Side* side : {&m_odd, &m_even}) {
        side->players->SetText(L"0");
        side->sum->SetText(L"0");
    }
    m_side = 0;
}

void PanelGameDS::InitView(int anchorView) {
    for (const Side* side : {&m_odd, &m_even})
        for (Kite2DWindows* w : {side->background, side->face, side->players, side->sum}) w->ShowWindow(1);
    m_bottomBar->ShowWindow(1);
    if (!anchorView) return;
    for (Kite2DWindows* w : {static_cast<Kite2DWindows*>(m_autoStart.AutoButton()),
                             static_cast<Kite2DWindows*>(m_autoStart.ManualButton()),
                             static_cast<Kite2DWindows*>(m_start), static_cast<Kite2DWindows*>(m_quit)})
        games::ShowEnabled(w, 1);
}

void PanelGameDS::ShowBetStart(int left, int fullBet, int side, int stake, int anchorView) {
    if (!anchorView) {
        m_stake = stake;
        m_left = left;
        m_clock->SetText(std::to_wstring(left).c_str());
        m_clock->ShowWindow(1);
        m_clockBg->ShowWindow(1);
        m_odd.win->ShowWindow(0);
        m_even.win->ShowWindow(0);
        m_side = side;
        // Must be set before ShowMyBet, which compares the stake with it.
        m_fullBetValue = fullBet;
        m_fullAmount->SetText((std::wstring(L"金额：") + FormatMoney(fullBet)).c_str());
        m_fullAmount->ShowWindow(1);
        games::ShowChips(m_chips, 1);
        // Has to come before ShowMyBet: if the stake already equals the limit, that call disables
        // the chips and the full-bet button again.
        games::EnableChips(m_chips, 1);
        games::ShowEnabled(m_fullBet, 1);
        m_odd.highlight->ShowWindow(1);
        m_even.highlight->ShowWindow(1);
        for (Kite2DWindows* w : {m_infoBg, m_mySide, m_myBet}) w->ShowWindow(1);
        ShowMyBet(side, stake);
    }
    const Kite2DRect& r = GetWindowRect();
    WriteLogLineTagged(L"PanelGameDS::ShowBetStart", __LINE__, L"SetDiceAniFirst");
    if (AniSonDice* cup = m_cup) cup->SetDiceAniFirst((r.left + r.right - 65) / 2, r.top + 386);
    WriteLogLineTagged(L"PanelGameDS::ShowBetStart", __LINE__, L"SetDiceAniFirst Finish");
}

void PanelGameDS::UpdateStatus(int, int oddPlayers, int oddSum, int evenPlayers, int evenSum, int left) {
    m_odd.players->SetText(std::to_wstring(oddPlayers).c_str());
    m_odd.sum->SetText(std::to_wstring(oddSum).c_str());
    m_even.players->SetText(std::to_wstring(evenPlayers).c_str());
    m_even.sum->SetText(std::to_wstring(evenSum).c_str());
    m_clock->SetText(std::to_wstring(left).c_str());
    // For the anchor the clock first appears here, since ShowBetStart sets it up only for viewers.
    m_clock->ShowWindow(1);
    m_clockBg->ShowWindow(1);
    // The second dice animation depends on an update that carries exactly 3; one with 4 or 2 does
    // not trigger it.
    if (left != 3) return;
    WriteLogLineTagged(L"PanelGameDS::UpdateStatus", __LINE__, L"SetDiceAniSecond");
    if (AniSonDice* cup = m_cup) cup->SetDiceAni(2);
    WriteLogLineTagged(L"PanelGameDS::UpdateStatus", __LINE__, L"SetDiceAniSecond Finish");
}

// The stake is a running total that replaces m_stake rather than adding to it, so ShowResult pays
// on the last total given here or in ShowBetStart.
void PanelGameDS::ShowMyBet(int side, int stake) {
    m_stake = stake;
    m_side = side;
    const bool none = side != kOdd && side != kEven;
    // With odd chosen the even button is hidden, and the reverse; with no side both are shown, and
    // the block below makes them selectable.
    m_odd.button->ShowWindow(side != kEven);
    m_even.button->ShowWindow(side != kOdd);
    if (none) {
        m_odd.button->SetEnable(1);
        m_even.button->SetEnable(1);
        m_odd.highlight->ShowWindow(1);
        m_even.highlight->ShowWindow(1);
    }
    m_mySide->SetText((std::wstring(L"我押：") + (side == kOdd ? L"单" : side == kEven ? L"双" : L"未押注")).c_str());
    m_myBet->SetText((std::wstring(L"累计押注：") + FormatMoney(stake)).c_str());
    for (Kite2DWindows* w : {m_infoBg, m_mySide, m_myBet}) w->ShowWindow(1);
    // Reaching the limit closes the betting controls: with a limit of 50000, a stake of 50000
    // disables the chips and the full-bet button.
    if (stake == m_fullBetValue) {
        games::EnableChips(m_chips, 0);
        m_fullBet->SetEnable(0);
    }
}

void PanelGameDS::ShowResult(int die1, int die2, int anchorView) {
    m_clock->ShowWindow(0);
    m_clockBg->ShowWindow(0);
    // The parity of the sum decides: 3 and 4 make 7, so odd wins; 2 and 6 make 8, so even wins.
    const int winner = (die1 + die2) % 2 != 0 ? kOdd : kEven;
    m_odd.win->ShowWindow(winner == kOdd);
    m_even.win->ShowWindow(winner == kEven);
    if (m_side == winner) {
        // A stake of 100 adds 200. Widening before the multiplication keeps a large stake from
        // overflowing, as 1500000000 doubled no longer fits in a 32-bit int.
        g_RoomState.selfCoins += 2 * static_cast<int64_t>(m_stake);
        PtInner::GameChipUpdate update;
        // The message carries the new balance, not the gain.
        update.set_chips(g_RoomState.selfCoins);
        games::PostMessage(m_host, PanelCommand::GameChips, update);
    }
    if (anchorView) {
        games::ShowEnabled(m_start, 1);
        games::ShowEnabled(m_quit, 1);
        m_autoStart.Arm(5);
    } else {
        games::ShowChips(m_chips, 0);
        for (Kite2DWindows* w : {static_cast<Kite2DWindows*>(m_fullBet), static_cast<Kite2DWindows*>(m_fullAmount),
                                 static_cast<Kite2DWindows*>(m_clockBg), static_cast<Kite2DWindows*>(m_clock)})
            w->ShowWindow(0);
    }
    for (const Side* side : {&m_odd, &m_even}) {
        side->button->ShowWindow(0);
        // Undoes the lock from PlaceBet, so neither side enters the next round disabled.
        side->button->SetEnable(1);
    }
    WriteLogLine(L"播放单双动画");
    if (AniSonDice* cup = m_cup) cup->SetDicePoint(die1, die2);
    WriteLogLine(L"播放单双动画完毕");
}
