/*
 * Shows and steers a rock-paper-scissors match between two players, either for the anchor, who
 * picks them, or for a viewer. Match data comes in through InitView, ShowStart, UpdateStatus and
 * ShowResult and is spread over m_left and m_right, whose nicknames decide which side a record
 * belongs to. Clicks travel the other way, packed into protobuf messages and posted to the host.
 * m_gameOpen marks a running match, so old results are cleared once when it opens. OnCreate must
 * run first, since the other methods use the child pointers unchecked.
 */
#include "games/PanelGameCQ.h"

#include "core/worker/PanelCommands.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "platform/Win32Format.h"

#include "PtInner.pb.h"

#include <algorithm>

namespace {

constexpr wchar_t kDefaultAvatar[] = L"GameCQ\\game_avatar_default.png";
// The order is rock, scissors, paper, the same as in m_fingerButtons, m_fingerHighlights and the
// result of FingerOf, so one index serves them all.
constexpr const wchar_t* kFingerIcons[3] = {L"GameCQ\\shitou_ico.png", L"GameCQ\\jiandao_ico.png",
                                            L"GameCQ\\bu_ico.png"};

// Names arrive in messages as narrow strings while the panel keeps and compares them wide, so
// convert before comparing with a side's nickname.
std::wstring Wide(const std::string& ansi) {
    std::wstring wide;
    AnsiToWide(ansi, &wide);
    return wide;
}

std::string Ansi(const std::wstring& wide) {
    std::string ansi;
    WideToAnsi(wide, &ansi);
    return ansi;
}

// The finger of an action: 2 scissors, 3 paper, any other rock.
int FingerOf(int action) { return action == 2 ? 1 : action == 3 ? 2 : 0; }

}  // namespace

KQPlayerItem::~KQPlayerItem() = default;

// m_text exists only after this has run, so SetPlayer, which writes to it, must come later.
int KQPlayerItem::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    SetHeight(20);
    m_text = std::make_unique<Kite2DStatic>();
    m_text->Create(this);
    m_text->SetTextColor(0xffffffff);
    return 1;
}

int KQPlayerItem::OnMoveWindow() {
    Kite2DListBoxItem::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    m_text->MoveWindow(r.left, r.top + 1, r.Width(), 18);
    return 1;
}

int KQPlayerItem::OnMouseMove(Kite2DPoint point) {
    Kite2DListBoxItem::OnMouseMove(point);
    SetBgColor(0x38000000);
    Invalidate();
    return 1;
}

void KQPlayerItem::SetPlayer(const std::string& account, const std::wstring& nickname) {
    m_account = account;
    m_nickname = nickname;
    SetFindKey(account);
    m_text->SetText(nickname.c_str());
}

// Changes nothing in the panel itself, but posts the account and nickname, the same pair
// SetSelectedPlayer takes. No side is included, because the panel remembers it in m_chooserSide.
int KQPlayerItem::OnLButtonClk(unsigned int, intptr_t) {
    PtInner::GameCQSelectPlayer choice;
    choice.set_username(m_account);
    choice.set_nickname(Ansi(m_nickname));
    games::PostMessage(m_post, PanelCommand::FingerGuessPlayer, choice);
    return 1;
}

KQPlayerVisit::~KQPlayerVisit() = default;

int KQPlayerVisit::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"GameCQ\\user_list_bg.png");
    m_list = std::make_unique<Kite2DListBox>();
    m_list->Create(this);
    m_list->SetItemInterval(5, 5);
    m_list->SetAutoScroll(0);
    return 1;
}

int KQPlayerVisit::OnMoveWindow() {
    Kite2DPopDialog::OnMoveWindow();
    m_list->MoveWindow(GetWindowRect());
    return 1;
}

PanelGameCQ::~PanelGameCQ() = default;

void PanelGameCQ::CreateSide(Side& side, const wchar_t* frame) {
    OwnedChildren& c = m_children;
    side.frame = c.Picture(this, frame, false);
    side.name = c.Text(this, L"", 0xffffffff, 0, false);
    side.avatar = c.Picture(this, kDefaultAvatar, false);
}

// The children belong to m_children; the raw pointers here and in Side only refer to them. Where
// children overlap, later ones are drawn over earlier ones, so the winner's board and then the
// chooser come at the end.
int PanelGameCQ::OnCreate() {
    GamePanel::OnCreate();
    SetBgColor(0x32000000);
    OwnedChildren& c = m_children;
    m_start = c.Button(this, L"Btn\\startgame_btn.png", L"Btn\\startgame_btn_hover.png",
                       L"Btn\\startgame_btn_active.png", false);
    m_quit = c.Button(this, L"Btn\\quitgame_btn.png", L"Btn\\quitgame_btn_hover.png", L"Btn\\quitgame_btn_active.png",
                      false);
    m_topBar = c.Picture(this, L"GameCQ\\top_tip.png", false);
    m_topText = c.Text(this, L"", 0xffffffff, 1, false);
    CreateSide(m_left, L"GameCQ\\user_bg_left.png");
    CreateSide(m_right, L"GameCQ\\user_bg_right.png");
    for (Side* side : {&m_left, &m_right})
        for (int i = 0; i < kStars; ++i)
            side->stars[i] = c.Picture(this, roomui::Pic(L"GameCQ\\starteam_", i).c_str(), false);
    for (Side* side : {&m_left, &m_right})
        side->choose = c.Button(this, L"GameCQ\\selectuser_btn.png", L"GameCQ\\selectuser_btn_hover.png",
                                L"GameCQ\\selectuser_btn_active.png", false);
    m_countdown = c.Text(this, L"", 0xffffffff, 1, false);
    m_gameNumber = c.Text(this, L"", 0xffffffff, 1, false);
    m_vs = c.Picture(this, L"GameCQ\\VS_ico.png", false);
    for (Side* side : {&m_left, &m_right})
        for (int i = 0; i < 3; ++i) side->fingers[i] = c.Picture(this, kFingerIcons[i], false);
    for (Side* side : {&m_left, &m_right}) side->win = c.Picture(this, L"GameCQ\\win_ico.png", false);
    m_draw = c.Picture(this, L"GameCQ\\pingju_ico.png", false);
    m_status = c.Text(this, L"等待主播开启游戏", 0xffffffff, 1, false);
    m_fingerBoard = c.Picture(this, L"GameCQ\\select_bg.png", false);
    m_fingerButtons[0] = c.Button(this, L"GameCQ\\shitou_btn.png", L"GameCQ\\shitou_btn_hover.png",
                                  L"GameCQ\\shitou_btn_forbid.png", false);
    m_fingerButtons[1] = c.Button(this, L"GameCQ\\jiandao_btn.png", L"GameCQ\\jiandao_btn_hover.png",
                                  L"GAMECQ\\jiandao_btn_forbid.png", false);
    m_fingerButtons[2] =
        c.Button(this, L"GameCQ\\bu_btn.png", L"GameCQ\\bu_btn_hover.png", L"GAMECQ\\bu_btn_forbid.png", false);
    m_fingerHighlights[0] = c.Picture(this, L"GameCQ\\shitou_btn_active.png", false);
    m_fingerHighlights[1] = c.Picture(this, L"GameCQ\\jiandao_btn_active.png", false);
    m_fingerHighlights[2] = c.Picture(this, L"GameCQ\\bu_btn_active.png", false);
    m_final = c.Picture(this, L"GameCQ\\final_win_bg.png", false);
    m_finalWinner = c.Text(this, L"", 0xFF52793F, 1, false);
    m_finalPrize = c.Text(this, L"", 0xFF6A857A, 1, false);
    m_finalWinner->SetTextHeight(16);
    m_finalPrize->SetTextHeight(14);
    m_chooser = c.Add<KQPlayerVisit>(this, false);
    roomui::PassClicksThroughLabels(this);
    return 1;
}

// Vertical offsets are the same for both sides, and the caller passes the horizontal ones. The
// star pictures share one rectangle, as do the fingers, because one of each set is meant to be
// visible at a time.
void PanelGameCQ::PlaceSide(Side& side, int frameX, int x, int starX, int fingerX, int winX, int frameHeight) {
    const int T = GetWindowRect().top;
    side.frame->MoveWindow(frameX, T + 116, 195, frameHeight);
    side.name->MoveWindow(x, T + 256, 100, 20);
    side.avatar->MoveWindow(x, T + 146, 100, 100);
    for (Kite2DStatic* star : side.stars) star->MoveWindow(starX, T + 146, 35, 100);
    side.choose->MoveWindow(x, T + 280, 85, 24);
    for (Kite2DStatic* finger : side.fingers) finger->MoveWindow(fingerX, T + 330, 130, 110);
    side.win->MoveWindow(winX, T + 265, 66, 66);
}

int PanelGameCQ::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom, W = R - L;
    m_start->MoveWindow((W - 180) / 2, T + 480, 180, 50);
    m_quit->MoveWindow((W - 180) / 2, T + 560, 180, 50);
    m_topBar->MoveWindow(L, T, R, 96);
    m_topText->MoveWindow(L + 100, T + 60, 450, 20);
    PlaceSide(m_left, L + 20, L + 49, L + 151, L + 30, L + 145, 198);
    PlaceSide(m_right, R - 205, R - 180, R - 78, R - 160, R - 80, 199);
    m_countdown->MoveWindow((W - 50) / 2, T + 185, 50, 50);
    m_gameNumber->MoveWindow((W - 90) / 2, T + 130, 90, 35);
    m_vs->MoveWindow((W - 77) / 2, T + 260, 77, 49);
    m_draw->MoveWindow((W - 121) / 2, T + 410, 121, 59);
    m_status->MoveWindow((W - 200) / 2, T + 330, 200, 25);
    m_fingerBoard->MoveWindow((W - 358) / 2, B - 143, 358, 103);
    for (int i = 0; i < 3; ++i) {
        // Buttons start 35, 140 and 245 pixels into the 358 pixel board, so the last one ends at
        // 325. A highlight must keep its button's exact rectangle, since it marks that button as
        // chosen.
        m_fingerButtons[i]->MoveWindow((W - 358) / 2 + i * 105 + 35, B - 133, 80, 80);
        m_fingerHighlights[i]->MoveWindow((W - 358) / 2 + i * 105 + 35, B - 133, 80, 80);
    }
    const int boardX = (W - 475) / 2, boardY = (B - T - 313) / 2;
    m_final->MoveWindow(boardX, boardY, 475, 313);
    m_finalWinner->MoveWindow(boardX + 115, boardY + 140, 250, 35);
    m_finalPrize->MoveWindow(boardX + 115, boardY + 210, 250, 20);
    return 1;
}

int PanelGameCQ::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    // The match winner's board stays six seconds.
    if (id != 1000 || !m_finalShown) return 1;
    // ShowResult sets the count to 0; ticks one to five leave the board up and the sixth hides it.
    if (++m_finalTicks > 5) {
        for (Kite2DWindows* w : {m_final, m_finalWinner, m_finalPrize}) w->ShowWindow(0);
        m_finalShown = 0;
        m_finalTicks = 0;
    }
    return 1;
}

void PanelGameCQ::OpenChooser(int side) {
    Kite2DListBox& list = m_chooser->List();
    list.DelItemAll();
    for (const auto& [account, player] : g_RoomState.players) {
        // Anyone already on a side is left out, so the list does not offer one player for both.
        // The test is by nickname, and while a side is unfilled it also drops players whose
        // nickname is empty.
        if (!player || player->nickName == m_left.nickname || player->nickName == m_right.nickname) continue;
        auto* row = new KQPlayerItem(PostsThrough(m_host));
        // The list takes over the row only when PushBack succeeds; after a refusal the row must be
        // deleted here.
        if (!list.PushBack(row)) {
            delete row;
            continue;
        }
        // SetPlayer writes to the label that the row's OnCreate makes, so the row goes into the
        // list first.
        row->SetPlayer(account, player->nickName);
    }
    list.Refresh();
    const Kite2DRect& r = GetWindowRect();
    // The choose buttons end at top + 304 (280 + 24), so the popup opens right beneath the one
    // clicked.
    m_chooser->MoveWindow(side == kLeft ? r.left + 49 : r.right - 190, r.top + 305, 146, 241);
    // SetSelectedPlayer reads this later, as the chosen player's message does not name a side.
    m_chooserSide = side;
    m_chooser->ShowWindow(1);
}

// Expects 0 to 2. The choice is final for this game: all three buttons are disabled and stay so
// until ShowResult or ShowFingerButtons enables them again.
void PanelGameCQ::HandleFingerTo(int finger) {
    for (int i = 0; i < 3; ++i) {
        m_fingerHighlights[i]->ShowWindow(i == finger);
        m_fingerButtons[i]->SetEnable(0);
    }
    PtInner::GameCQHook hook;
    // Hook types count from 1: rock is sent as 1, scissors as 2 and paper as 3, in line with the
    // actions FingerOf reads back.
    hook.set_hooktype(static_cast<uint32_t>(finger + 1));
    if (!games::PostMessage(m_host, PanelCommand::FingerGuessHook, hook))
        WriteLogLineTagged(L"PanelGameCQ::HandleFingerTo", __LINE__, L"Serialize Error");
}

int PanelGameCQ::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_left.choose->GetIDItem()) {
        OpenChooser(kLeft);
    } else if (id == m_right.choose->GetIDItem()) {
        OpenChooser(kRight);
    } else if (id == m_start->GetIDItem()) {
        // A match needs two players, so with either side unfilled the click is dropped without a
        // message.
        if (m_left.nickname.empty() || m_right.nickname.empty()) return 1;
        PtInner::GameCQStartSelf start;
        start.mutable_player1()->set_username(m_left.account);
        start.mutable_player1()->set_nickname(Ansi(m_left.nickname));
        start.mutable_player2()->set_username(m_right.account);
        start.mutable_player2()->set_nickname(Ansi(m_right.nickname));
        games::PostMessage(m_host, PanelCommand::FingerGuessStart, start);
    } else if (id == m_quit->GetIDItem()) {
        games::PostGameQuit(m_host);
    } else {
        for (int i = 0; i < 3; ++i)
            if (id == m_fingerButtons[i]->GetIDItem()) HandleFingerTo(i);
    }
    return 1;
}

// Sets all the pictures in one pass, so the previous one needs no separate hiding: 2 wins show
// stars[2] alone, and 7 show stars[3].
void PanelGameCQ::ShowStars(Side& side, int wins) {
    // Counts outside the four pictures show the nearest one.
    const int shown = std::clamp(wins, 0, kStars - 1);
    for (int i = 0; i < kStars; ++i) side.stars[i]->ShowWindow(i == shown);
}

// Prepares the panel for choosing players. Both sides lose their names, and the start button is
// left to SetSelectedPlayer, which shows it once two players are picked. A viewer gets the waiting
// text instead of the anchor's buttons.
void PanelGameCQ::InitView(int anchorView) {
    for (Kite2DWindows* w : {m_topBar, m_vs, m_topText}) w->ShowWindow(1);
    for (Side* side : {&m_left, &m_right}) {
        side->frame->ShowWindow(1);
        side->avatar->SetBgPic(kDefaultAvatar);
        side->avatar->ShowWindow(1);
        ShowStars(*side, 0);
        side->name->SetText(L"");
        side->name->ShowWindow(1);
        side->nickname.clear();
        side->account.clear();
    }
    if (anchorView) {
        for (Kite2DWindows* w : {m_quit, m_left.choose, m_right.choose}) games::ShowEnabled(w, 1);
    } else {
        m_status->ShowWindow(1);
    }
}

bool PanelGameCQ::IsPlayer() const {
    const std::wstring& own = g_RoomState.selfNickName;
    // Without the empty check, a user whose own nickname is not known would match a side that has
    // no player yet.
    return !own.empty() && (own == m_left.nickname || own == m_right.nickname);
}

void PanelGameCQ::ShowFingerButtons(bool own) {
    if (!own) return;
    for (int i = 0; i < 3; ++i) {
        games::ShowEnabled(m_fingerButtons[i], 1);
        m_fingerHighlights[i]->ShowWindow(0);
    }
    m_fingerBoard->ShowWindow(1);
}

// Hides all the children and then shows the wanted ones, so it need not know what the previous
// state left visible. Clearing m_gameOpen lets the next status 1 open the match.
void PanelGameCQ::ShowStart(const FingerGuessStart& start, int anchorView) {
    m_gameOpen = 0;
    AllChildShow(0);
    for (Kite2DWindows* w : {m_countdown, m_topText, m_topBar, m_vs}) w->ShowWindow(1);
    for (Side* side : {&m_left, &m_right}) {
        side->avatar->SetBgPic(kDefaultAvatar);
        for (Kite2DWindows* w : {side->avatar, side->name, side->frame}) w->ShowWindow(1);
    }
    const std::wstring first = Wide(start.player1.nickname);
    const std::wstring second = Wide(start.player2.nickname);
    // The anchor's sides were already named through the chooser, so the stars are matched by
    // nickname and player1 may be on the right. A viewer takes player1 as left and player2 as
    // right.
    if (anchorView) {
        ShowStars(first == m_left.nickname ? m_left : m_right, start.player1.wins);
        ShowStars(second == m_left.nickname ? m_left : m_right, start.player2.wins);
    } else {
        for (Kite2DWindows* w : {m_final, m_finalWinner, m_finalPrize}) w->ShowWindow(0);
        m_left.nickname = first;
        m_right.nickname = second;
        m_left.name->SetText(first.c_str());
        m_right.name->SetText(second.c_str());
        // IsPlayer compares with the sides' nicknames, so both must be stored before this call.
        ShowFingerButtons(IsPlayer());
        ShowStars(m_left, start.player1.wins);
        ShowStars(m_right, start.player2.wins);
    }
    m_status->ShowWindow(0);
}

void PanelGameCQ::SetSelectedPlayer(const std::string& account, const std::string& nickname) {
    // Zero means the chooser was never opened, so there is no side to fill.
    if (m_chooserSide != kLeft && m_chooserSide != kRight) return;
    Side& side = m_chooserSide == kLeft ? m_left : m_right;
    side.nickname = Wide(nickname);
    side.account = account;
    side.name->SetText(side.nickname.c_str());
    side.name->ShowWindow(1);
    if (!m_left.nickname.empty() && !m_right.nickname.empty()) games::ShowEnabled(m_start, 1);
}

void PanelGameCQ::UpdateStatus(int status, int left, int gameNo) {
    // m_gameOpen works as a latch: status 1 opens the match once, and later updates skip this
    // block, so they neither clear the stars nor enable a finger already played. ShowStart and the
    // final ShowResult release it.
    if (!m_gameOpen && status == 1) {
        m_gameOpen = 1;
        for (Kite2DWindows* w : {m_left.choose, m_right.choose, m_quit, m_start}) w->ShowWindow(0);
        ShowFingerButtons(IsPlayer());
        m_status->ShowWindow(0);
        ShowStars(m_left, 0);
        ShowStars(m_right, 0);
        for (Kite2DWindows* w : {m_final, m_finalWinner, m_finalPrize}) w->ShowWindow(0);
    }
    for (Side* side : {&m_left, &m_right}) {
        for (Kite2DStatic* finger : side->fingers) finger->ShowWindow(0);
        side->win->ShowWindow(0);
    }
    m_draw->ShowWindow(0);
    m_countdown->SetText(FormatW(L"%d", left).c_str());
    m_gameNumber->SetText(FormatW(L"第%d局", gameNo).c_str());
    m_gameNumber->ShowWindow(1);
}

void PanelGameCQ::ShowResult(const FingerGuessResult& result, int anchorView) {
    const std::wstring first = Wide(result.player1.nickname);
    const std::wstring second = Wide(result.player2.nickname);
    // Players are matched by nickname, not by order. With A on the left and B on the right, a
    // result listing B first still sends B's finger and stars right and A's left.
    Side& firstSide = first != m_left.nickname ? m_right : m_left;
    Side& secondSide = second != m_right.nickname ? m_left : m_right;
    for (Kite2DStatic* finger : firstSide.fingers) finger->ShowWindow(0);
    firstSide.fingers[FingerOf(result.player1.action)]->ShowWindow(1);
    ShowStars(firstSide, result.player1.wins);
    for (Kite2DStatic* finger : secondSide.fingers) finger->ShowWindow(0);
    secondSide.fingers[FingerOf(result.player2.action)]->ShowWindow(1);
    ShowStars(secondSide, result.player2.wins);

    const std::wstring winner = Wide(result.winner);
    if (winner == m_left.nickname) {
        m_left.win->ShowWindow(1);
    } else if (winner != m_right.nickname) {
        // With both sides named, a winner who is neither of them, an empty name included, counts
        // as a draw.
        m_draw->ShowWindow(1);
    } else {
        m_right.win->ShowWindow(1);
    }

    if (!result.over) {
        if (!anchorView) {
            for (int i = 0; i < 3; ++i) {
                m_fingerButtons[i]->SetEnable(1);
                m_fingerHighlights[i]->ShowWindow(0);
            }
        }
        return;
    }
    m_gameOpen = 0;
    if (anchorView) {
        // Names and accounts are kept, so the anchor can start the same pair again without
        // choosing.
        for (Kite2DWindows* w : {m_left.choose, m_right.choose, m_quit, m_start}) games::ShowEnabled(w, 1);
    } else {
        m_status->ShowWindow(1);
    }
    // Only the winner's own client changes the top text. The empty check matters because an
    // unknown own nickname would equal an empty winner.
    if (!winner.empty() && winner == g_RoomState.selfNickName)
        m_topText->SetText(
            FormatW(L"游戏最多累积%d游戏币,您已累积%d游戏币", result.maxCoins, result.winnerCoins).c_str());
    m_gameNumber->ShowWindow(0);
    m_countdown->ShowWindow(0);
    m_finalWinner->SetText(winner.c_str());
    m_finalPrize->SetText(FormatW(L"本场获胜,赢%d游戏币(招待领取)", kPrizeCoins).c_str());
    for (Kite2DWindows* w : {m_final, m_finalWinner, m_finalPrize}) w->ShowWindow(1);
    // Starts the count in OnTimer; zeroing the ticks gives this board its full time even if an
    // earlier one was still up.
    m_finalShown = 1;
    m_finalTicks = 0;
}

// Finds the side by nickname, so the side must be named first, and a call before ShowStart is
// undone when that puts the default picture back. An empty nickname is ignored because it would
// match an unfilled side.
void PanelGameCQ::SetPlayerAvatar(const std::wstring& file, const std::wstring& nickname) {
    WriteLogLine(L"SetPic:[%s],Direction:[%s]", file.c_str(), nickname.c_str());
    Side* side = nickname == m_left.nickname ? &m_left : nickname == m_right.nickname ? &m_right : nullptr;
    if (!side || nickname.empty()) return;
    if (!side->avatar->SetBgPic(file.c_str())) side->avatar->SetBgPic(kDefaultAvatar);
}
