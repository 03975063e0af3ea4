/*
 * Runs one card round on a panel, from betting to result. ShowBetStart clears the last round,
 * starts the deal and opens betting; a timer then flies nine cards one by one from the deck, while
 * clicks choose a stack and post bets through the host. ChangeGameStatus and SetMyBet write the
 * figures handed to them, and ShowResult shows the faces and marks the stacks. OnCreate makes the
 * controls hidden, and the later steps show what the anchor or another viewer needs. Card i
 * belongs to stack i / 3 throughout.
 */
#include "games/PanelGameYJD.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"

#include "common/LogWriter.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"
#include "platform/Win32Format.h"

#include "PtInner.pb.h"

#include <cstdlib>

namespace {

constexpr K2DCOLOR kStackTextColor = 0xb3ffffff;

// A stack number of the service: 0 and 1 as they are, any other the third stack.
int StackIndex(int stack) { return stack == 0 || stack == 1 ? stack : 2; }

}  // namespace

PanelGameYJD::~PanelGameYJD() {
    if (m_deck) m_deck->Release();
}

void PanelGameYJD::CreateStacks() {
    OwnedChildren& c = m_children;
    static const wchar_t* const kBackgrounds[kStacks] = {
        L"Pic\\showcard_left_button.png", L"Pic\\showcard_center_button.png", L"Pic\\showcard_right_button.png"};
    for (int k = 0; k < kStacks; ++k) m_stacks[k].background = c.Picture(this, kBackgrounds[k], false);
    for (Stack& s : m_stacks) s.defaultFront = c.Picture(this, L"Btn\\showcard_default_fron.png", false);
}

// A child made later is drawn and clicked over an earlier one, so controls are made kind by kind,
// not stack by stack: cards over backgrounds, buttons over cards, marks and figures over buttons.
// Moving a line changes what covers what.
int PanelGameYJD::OnCreate() {
    GamePanel::OnCreate();
    SetBgColor(0x19000000);
    OwnedChildren& c = m_children;
    // The clock comes first: on a panel no taller than the room's the start controls meet it, and
    // they are drawn and clicked over it.
    m_clockBg = c.Picture(this, L"Pic\\clock_bg.png", false);
    m_clock = c.Text(this, L"888", 0xffffffff, 1, false);
    games::CreateChips(c, this, m_chips);
    m_fullBet = c.Button(this, L"Btn\\yaman_btn.png", L"Btn\\yaman_btn_hover.png", L"Btn\\yaman_btn_active.png", false);
    CreateStacks();
    m_autoStart.Create(c, this);
    m_start = c.Button(this, L"Btn\\startgame_btn.png", L"Btn\\startgame_btn_hover.png",
                       L"Btn\\startgame_btn_forbid.png", false);
    m_quit = c.Button(this, L"Btn\\quitgame_btn.png", L"Btn\\quitgame_btn_hover.png", L"Btn\\quitgame_btn_forbid.png",
                      false);
    m_bottomBar = c.Add<Kite2DStatic>(this, false);
    m_bottomBar->SetBgColor(0x32000000);
    m_tip = c.Add<PanelGameYJDTip>(this, false);
    m_tip->SetText(L"确定要压满10W游戏\n币么？");
    GetKite2DEV()->System_LoadSprite(L"Poker\\BG.png", &m_deck);
    // Cards of a stack overlap, so ascending creation lays each over the one before it. A face has
    // no picture until ShowResult sets one.
    for (int i = 0; i < kCards; ++i) {
        m_faces[i] = c.Add<Kite2DStatic>(this, false);
        m_cards[i].back = c.Picture(this, L"Poker\\BG.png", false);
    }
    for (Stack& s : m_stacks)
        s.button = c.Button(this, L"Btn\\showcard_normal_fron.png", L"Btn\\showcard_button_hover.png",
                            L"Btn\\showcard_button_active.png", false);
    for (Stack& s : m_stacks) s.win = c.Picture(this, L"Pic\\win_ico.png", false);
    for (Stack& s : m_stacks) s.lose = c.Picture(this, L"Pic\\lose_ico.png", false);
    for (Stack& s : m_stacks) s.banker = c.Picture(this, L"Pic\\zhuang_ico.png", false);
    m_accountBg = c.Picture(this, L"Pic\\9d_account_bg.png", false);
    m_account = c.Text(this, L"", 0xff6f4d21, 0, false);
    m_waiting = c.Text(this, L"等待主播开启游戏", 0xffffffff, 0, false);
    m_waiting->SetTextHeight(25);
    m_banner = c.Picture(this, L"Pic\\9dian_tip.png", false);
    for (Stack& s : m_stacks) {
        s.points = c.Text(this, L"", 0xffffffff, 0, false);
        s.points->SetTextHeight(30);
    }
    for (Stack& s : m_stacks) {
        s.players = c.Text(this, L"人数:0", kStackTextColor, 0, false);
        s.players->SetTextHeight(17);
    }
    for (Stack& s : m_stacks) {
        s.sum = c.Text(this, L"金额:0", kStackTextColor, 0, false);
        s.sum->SetTextHeight(17);
    }
    for (Stack& s : m_stacks) s.ownBackground = c.Picture(this, L"Pic\\usernumb_bg.png", false);
    for (Stack& s : m_stacks) {
        s.own = c.Text(this, L"我的:0", 0xff6f645a, 0, false);
        s.own->SetTextHeight(18);
    }
    for (Stack& s : m_stacks) s.highlight = c.Picture(this, L"Animation\\yjd_animation.png", false);
    roomui::PassClicksThroughLabels(this);
    return 1;
}

void PanelGameYJD::PlaceStacks(int L, int T, int R) {
    // A stack is 164 px wide, so R - 199 leaves the right one the same 35 px margin as the left
    // one.
    const int x[kStacks] = {L + 35, (R - L - 164) / 2, R - 199};
    for (int k = 0; k < kStacks; ++k) {
        const Stack& s = m_stacks[k];
        s.background->MoveWindow(x[k], T + 105, 164, 236);
        s.defaultFront->MoveWindow(x[k], T + 85, 164, 236);
        s.button->MoveWindow(x[k], T + 105, 164, 236);
        s.highlight->MoveWindow(x[k], T + 105, 164, 236);
        s.win->MoveWindow(x[k] + 71, T + 119, 99, 118);
        s.lose->MoveWindow(x[k] + 71, T + 119, 99, 118);
        s.banker->MoveWindow(x[k], T + 70, 48, 48);
        const bool right = k == kStacks - 1;
        s.points->MoveWindow(right ? R - 140 : x[k] + 55, T + 261, 164, 30);
        s.players->MoveWindow(right ? R - 180 : x[k] + 15, T + 291, 164, 18);
        s.sum->MoveWindow(right ? R - 180 : x[k] + 15, T + 311, 164, 18);
        s.ownBackground->MoveWindow(x[k], T + 341, 164, 43);
        s.own->MoveWindow(right ? R - 180 : x[k] + 15, T + 345, 164, 20);
        for (int j = 0; j < 3; ++j) {
            // Card 5 is the last of stack 1 and lies at x[1] + 65, ending at x[1] + 144, within
            // the stack's 164 px. Back and face share one place, so one can stand in for the
            // other.
            Card& card = m_cards[3 * k + j];
            card.targetX = x[k] + 25 + 20 * j;
            card.targetY = T + 145;
            card.back->MoveWindow(card.targetX, card.targetY, 79, 105);
            m_faces[3 * k + j]->MoveWindow(card.targetX, card.targetY, 79, 105);
        }
    }
}

Kite2DPoint PanelGameYJD::DeckPlace() const {
    const Kite2DRect& r = GetWindowRect();
    return {r.left + 10, r.top + 10};
}

int PanelGameYJD::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    // Chip centres stand 85 px apart from 255 px left of the middle, so index 3 falls in the
    // middle and the full bet takes the place index 6 would have.
    for (int i = 0; i < games::kChips; ++i) m_chips[i]->MoveWindow((L + R - 80) / 2 + 85 * i - 255, B - 100, 80, 82);
    m_fullBet->MoveWindow((L + R - 91) / 2 + 255, B - 100, 91, 93);
    PlaceStacks(L, T, R);
    m_autoStart.AutoButton()->MoveWindow((L + R) / 2, B - 260, 67, 29);
    m_autoStart.ManualButton()->MoveWindow((L + R) / 2 - 67, B - 260, 67, 29);
    m_start->MoveWindow((L + R - 190) / 2, B - 230, 190, 50);
    m_quit->MoveWindow((L + R - 190) / 2, B - 170, 190, 50);
    m_bottomBar->SetWindowPos(L, B - 115, R, B);
    m_clockBg->MoveWindow((L + R - 80) / 2, T + 385, 80, 80);
    m_clock->MoveWindow((L + R - 62) / 2, T + 410, 62, 34);
    m_tip->SetWindowPos(R - 171, B - 117, R, B);
    m_accountBg->MoveWindow((R - L - 546) / 2, B - 210, 546, 52);
    m_account->MoveWindow((R - L - 546) / 2 + 10, B - 194, 526, 20);
    m_waiting->MoveWindow((L + R - 190) / 2, B - 240, 190, 50);
    m_banner->MoveWindow((R - 605) / 2, T + 5, 605, 48);
    const Kite2DPoint deck = DeckPlace();
    m_flyX = deck.x;
    m_flyY = deck.y;
    // Needs the targets PlaceStacks has just written. Card 0 flies from (L + 10, T + 10) to (L +
    // 60, T + 145), so it moves 10 and 27 px a tick. The division drops remainders, so a flight
    // may end up to 4 px short; the back then appears at the exact target.
    for (Card& card : m_cards) {
        card.stepX = (card.targetX - deck.x) / kTicksPerCard;
        card.stepY = (card.targetY - deck.y) / kTicksPerCard;
    }
    return 1;
}

// Draws one sprite twice, as the resting deck and as the card in flight. Both vanish once the
// ninth card has landed.
int PanelGameYJD::OnPaintTop() {
    Kite2DDialog::OnPaintTop();
    if (!m_dealing || m_dealt >= kCards || !m_deck) return 1;
    const Kite2DPoint deck = DeckPlace();
    m_deck->Draw(static_cast<float>(deck.x), static_cast<float>(deck.y));
    m_deck->Draw(static_cast<float>(m_flyX), static_cast<float>(m_flyY));
    return 1;
}

// Moves the flying card one step; on its fifth tick it lands, and the next one starts from the
// deck. At 50 ms a tick that makes 250 ms a card and 2.25 s for all nine.
void PanelGameYJD::DealTick() {
    if (m_dealing && m_dealt < kCards) {
        m_flyX += m_cards[m_inFlight].stepX;
        m_flyY += m_cards[m_inFlight].stepY;
        if (++m_tick == kTicksPerCard) {
            m_tick = 0;
            m_cards[m_inFlight].shown = 1;
            ++m_dealt;
            // One card to each stack in turn: 0, 3, 6, 1, 4, 7, 2, 5, 8.
            m_inFlight = m_inFlight >= 6 ? m_inFlight - 5 : m_inFlight + 3;
            const Kite2DPoint deck = DeckPlace();
            m_flyX = deck.x;
            m_flyY = deck.y;
        }
        // The deck and the card in flight are drawn by the panel itself.
        Invalidate();
    } else {
        m_inFlight = 0;
    }
    // Runs on each tick, dealing or not, so a back hidden without clearing its shown flag would
    // reappear at the next tick.
    for (const Card& card : m_cards) card.back->ShowWindow(card.shown);
}

int PanelGameYJD::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (id == 50) DealTick();
    if (id == 1000 && m_autoStart.Tick(m_start->GetEnable() && m_start->IsShowWindow())) PostStart();
    return 1;
}

int PanelGameYJD::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (show) m_autoStart.Reset();
    return 1;
}

// Shared by the click and the auto start. Disabling the button after the post keeps a second start
// from following until it is enabled again, for example by EnableStartButton.
void PanelGameYJD::PostStart() {
    m_host.PostCommand(PanelCommand::GameYJDStart);
    m_start->SetEnable(0);
}

void PanelGameYJD::SelectStack(int k) {
    m_selected = k;
    for (int i = 0; i < kStacks; ++i) {
        m_stacks[i].button->SetEnable(i != k);
        m_stacks[i].highlight->ShowWindow(i != k);
    }
    // Both conditions must hold: with a limit of 100000, a stake of 100000 closes the chips even
    // if the amount left is above zero.
    const int open = m_stake[k] < m_limit && m_betLeft[k] > 0 ? 1 : 0;
    games::EnableChips(m_chips, open);
    m_fullBet->SetEnable(open);
}

// Does nothing while no stack is selected or once its stake has reached the limit. The check for a
// negative index must stay ahead of the unsigned cast. The stake itself is not touched here;
// SetMyBet writes it.
void PanelGameYJD::PlaceBet(int coins) {
    if (m_selected < 0 || m_stake[m_selected] >= m_limit) return;
    PtInner::GameYJDBetAdd bet;
    bet.set_bet_select(static_cast<uint32_t>(m_selected));
    bet.set_coins(static_cast<uint32_t>(coins));
    games::PostMessage(m_host, PanelCommand::GameYJDBet, bet);
}

// The auto start sees a click first, and one it handled goes no further even if no round was
// started. A full bet takes two steps: its button only opens the tip, and the tip's own click
// places the bet when the answer is 1.
int PanelGameYJD::OnLButtonClk(unsigned int id, intptr_t) {
    bool handled = false;
    if (m_autoStart.OnClick(id, &handled) && m_start->GetEnable()) PostStart();
    if (handled) return 1;
    if (id == m_start->GetIDItem()) {
        PostStart();
    } else if (id == m_quit->GetIDItem()) {
        games::PostGameQuit(m_host);
    } else if (const int chip = games::ChipOf(m_chips, id); chip >= 0) {
        PlaceBet(games::kChipCoins[chip]);
    } else if (id == m_fullBet->GetIDItem()) {
        m_tip->ShowWindow(1);
    } else if (id == m_tip->GetIDItem()) {
        if (m_tip->Answer() == 1) PlaceBet(m_limit);
    } else {
        for (int k = 0; k < kStacks; ++k)
            if (id == m_stacks[k].button->GetIDItem()) SelectStack(k);
    }
    return 1;
}

// Stops a running deal, hides the backs and forgets the stakes. The faces are left alone, and so
// are m_tick and m_inFlight, which ShowBetStart sets anew.
void PanelGameYJD::ResetCards() {
    for (Card& card : m_cards) {
        card.back->ShowWindow(0);
        card.shown = 0;
    }
    for (int& stake : m_stake) stake = 0;
    m_dealt = 0;
    m_dealing = 0;
}

// ShowResult adds to the two totals, so they have to return to zero here. A selection of -1 makes
// PlaceBet refuse until a stack is picked.
void PanelGameYJD::ResetBets() {
    for (Stack& s : m_stacks) s.own->SetText(L"我的:0");
    m_accountBg->ShowWindow(0);
    m_winTotal = 0;
    m_loseTotal = 0;
    m_selected = -1;
    ResetCards();
}

void PanelGameYJD::ShowAll(std::initializer_list<Kite2DWindows*> windows, int show) {
    for (Kite2DWindows* w : windows) w->ShowWindow(show);
}

void PanelGameYJD::ShowBetControls(int anchorView, int show) {
    for (Stack& s : m_stacks) ShowAll({s.background, s.defaultFront}, show);
    m_bottomBar->ShowWindow(show);
    if (anchorView) {
        for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{m_autoStart.AutoButton(),
                                                                      m_autoStart.ManualButton(), m_start, m_quit})
            games::ShowEnabled(w, show);
    } else {
        m_waiting->ShowWindow(show);
    }
}

// The order matters: everything is hidden first, then the needed controls come back, and values
// are written only after ResetBets has cleared them.
void PanelGameYJD::ShowBetStart(int left, int limit, const std::vector<NinePointStake>& stakes, int anchorView) {
    AllChildShow(0);
    ShowBetControls(anchorView, 1);
    ResetBets();
    // Set after ResetBets, which clears this flag. The tick count is zeroed because a result can
    // cut a flight short: left at 3, it would give the first card only two ticks.
    m_dealing = 1;
    m_inFlight = 0;
    m_tick = 0;
    m_flyX = DeckPlace().x;
    m_flyY = DeckPlace().y;
    if (!anchorView) {
        // The text counts in ten thousands: a limit of 100000 reads 10W, and 55000 reads 5W, as
        // the remainder is dropped.
        m_tip->SetText(FormatW(L"确定要压满%dW游戏\n币么？", limit / 10000).c_str());
        for (Stack& s : m_stacks) {
            ShowAll({s.highlight, s.ownBackground, s.own}, 1);
            games::ShowEnabled(s.button, 1);
        }
        games::ShowChips(m_chips, 1);
        games::EnableChips(m_chips, 1);
        games::ShowEnabled(m_fullBet, 1);
        m_waiting->ShowWindow(0);
        // Must follow ResetBets, which zeroes the stakes. A stack number out of range is skipped
        // here, not taken for the third stack as StackIndex would do.
        for (const NinePointStake& stake : stakes) {
            if (stake.stack < 0 || stake.stack >= kStacks) continue;
            m_stake[stake.stack] = stake.total;
            m_stacks[stake.stack].own->SetText(FormatW(L"我的:%d", stake.total).c_str());
        }
    }
    m_left = left;
    m_limit = limit;
    for (int& betLeft : m_betLeft) betLeft = limit;
    m_clock->SetText(std::to_wstring(left).c_str());
    for (Stack& s : m_stacks) {
        s.defaultFront->ShowWindow(0);
        ShowAll({s.players, s.sum}, 1);
    }
    ShowAll({m_clock, m_clockBg, m_banner}, 1);
    Invalidate();
}

// The status number is not used. A time of zero or less is logged and shown as 0, and the stack
// figures are still written.
void PanelGameYJD::ChangeGameStatus(int, const std::vector<NinePointStackBets>& bets, int left) {
    if (left <= 0) {
        WriteLogLineTagged(L"PanelGameYJD::ChangeGameStatus", __LINE__, L"服务器发送时间错误:[%d]", left);
        left = 0;
    }
    m_clock->SetText(std::to_wstring(left).c_str());
    ShowAll({m_clock, m_clockBg}, 1);
    for (const NinePointStackBets& bet : bets) {
        const Stack& s = m_stacks[StackIndex(bet.stack)];
        s.sum->SetText(FormatW(L"金额:%d", bet.total).c_str());
        s.players->SetText(FormatW(L"人数:%d", bet.users).c_str());
    }
}

// The stake replaces the old one rather than adding to it. With nothing left the chips and full
// bet close; a later amount above zero does not reopen them, which is left to SelectStack or the
// next ShowBetStart.
void PanelGameYJD::SetMyBet(int stack, int stake, int betLeft) {
    const int k = StackIndex(stack);
    m_stake[k] = stake;
    m_stacks[k].own->SetText(FormatW(L"我的:%d", stake).c_str());
    m_betLeft[k] = betLeft;
    if (betLeft == 0) {
        games::EnableChips(m_chips, 0);
        m_fullBet->SetEnable(0);
    }
}

void PanelGameYJD::ShowResult(const NinePointResult& result, int anchorView) {
    // The account line is the user's own: to one who staked nothing this round the stacks'
    // figures are the room's, and he neither won nor lost any of them. A result that returns or
    // changes his coins says he played, though the panel missed his stake (a bet placed from
    // another place, or before the panel was shown).
    bool staked = result.returned != 0 || result.change != 0;
    for (int stake : m_stake) staked = staked || stake > 0;
    // Has to come after the loop above, because it sets the stakes to zero.
    ResetCards();
    ShowAll({m_clock, m_clockBg, m_banner}, 0);
    for (Stack& s : m_stacks) s.highlight->ShowWindow(0);
    for (const NinePointStackResult& stack : result.stacks) {
        const int k = StackIndex(stack.stack);
        const Stack& s = m_stacks[k];
        s.points->SetText(FormatW(L"%d点", stack.points).c_str());
        // There are three faces to a stack: further cards are ignored, and a missing one leaves
        // its face as it was.
        for (size_t j = 0; j < stack.cards.size() && j < 3; ++j) {
            Kite2DStatic* face = m_faces[3 * k + static_cast<int>(j)];
            face->SetBgPic(roomui::Pic(L"Poker\\", stack.cards[j]).c_str());
            face->ShowWindow(1);
        }
        // The banker's stack gets only its own mark, and its change stays out of the totals. On
        // another stack a change of 0 gets no mark.
        if (stack.banker) {
            s.banker->ShowWindow(1);
        } else if (stack.change >= 1) {
            if (staked) m_winTotal += stack.change;
            s.win->ShowWindow(1);
        } else if (stack.change < 0) {
            if (staked) m_loseTotal += stack.change;
            s.lose->ShowWindow(1);
        }
    }
    for (Stack& s : m_stacks) s.points->ShowWindow(1);
    if (anchorView) {
        games::ShowEnabled(m_start, 1);
        games::ShowEnabled(m_quit, 1);
        m_autoStart.Arm(5);
        return;
    }
    games::EnableChips(m_chips, 0);
    m_fullBet->SetEnable(0);
    for (Stack& s : m_stacks) s.button->ShowWindow(0);
    ShowAll({m_waiting, m_accountBg}, 1);
    // Losses are summed as negatives and shown without the sign: changes of 300, -200 and -50 read
    // as a loss of 250 and a win of 300. The last figure is the result's own change, not computed
    // from these two.
    m_account->SetText(FormatW(L"返还金额:%u       输:%I64d        赢:%I64d        总计:%d", result.returned,
                               std::llabs(m_loseTotal), m_winTotal, result.change)
                           .c_str());
    m_account->ShowWindow(1);
}
