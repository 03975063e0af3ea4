/*
 * Takes the whack-a-mole game from sign-up through the running board to the result list. The
 * plug-in behind GopherbashAPI draws and plays the board; its host window passes on paint, timer,
 * move and mouse events from AttachGame until ShowGameResult detaches it. Buttons post commands to
 * the room, while the public methods switch the controls and texts. The prize rules must be set
 * before ShowGameResult, which looks each prize up by place. In the main panel m_host is the
 * board's window, and commands leave through m_room.
 */
#include "games/PanelGameGopherbash.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"

#include "gopherbash/GopherbashAPI.h"
#include "kite2d/Kite2DDevice.h"

namespace {

constexpr wchar_t kWaiting[] = L"等待主播开启游戏";

// The plug-in takes Windows structures, so the coordinates are copied over one by one, without
// shifting them to the panel's own origin.
RECT RectOf(const Kite2DRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
POINT PointOf(Kite2DPoint p) { return POINT{p.x, p.y}; }

}  // namespace

PanelGameGopherbashAPI::~PanelGameGopherbashAPI() = default;

int PanelGameGopherbashAPI::OnPaint() {
    Kite2DDialog::OnPaint();
    if (!m_game) return 1;
    Kite2DDevice* device = GetKite2DEV();
    Kite2DRect saved;
    // The clipping belongs to the device, not to this window: unless the old one is put back,
    // whatever is painted after the board would be cut to this panel's rectangle.
    device->Render_GetClipping(&saved);
    const Kite2DRect& r = GetWindowRect();
    device->Render_SetClipping(&r);
    m_game->DoPaint();
    device->Render_SetClipping(&saved);
    return 1;
}

int PanelGameGopherbashAPI::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (!m_game) return 1;
    m_game->DoTimer(id);
    // The board moves on its own and never says so: it is painted again after every tick.
    Invalidate();
    return 1;
}

// Gives -1 when the game reports that it dealt with the cursor, and 0 when it did not or when no
// game is attached.
int PanelGameGopherbashAPI::OnSetCursor() { return m_game && m_game->DoSetCursor() ? -1 : 0; }

int PanelGameGopherbashAPI::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    if (m_game) {
        RECT rect = RectOf(GetWindowRect());
        m_game->DoMoveWindow(&rect);
    }
    return 1;
}

int PanelGameGopherbashAPI::OnMouseMove(Kite2DPoint point) {
    Kite2DDialog::OnMouseMove(point);
    if (m_game) {
        POINT p = PointOf(point);
        m_game->DoMouseMove(&p);
    }
    return 1;
}

int PanelGameGopherbashAPI::OnMouseLeave() {
    Kite2DDialog::OnMouseLeave();
    if (m_game) m_game->DoMouseLeave();
    return 1;
}

int PanelGameGopherbashAPI::OnLButtonDown(Kite2DPoint point) {
    Kite2DDialog::OnLButtonDown(point);
    if (m_game) {
        POINT p = PointOf(point);
        m_game->DoLButtonDown(&p);
    }
    return 1;
}

int PanelGameGopherbashAPI::OnLButtonUp(Kite2DPoint point) {
    Kite2DDialog::OnLButtonUp(point);
    if (m_game) {
        POINT p = PointOf(point);
        m_game->DoLButtonUp(&p);
    }
    return 1;
}

// The game is only borrowed: nothing here deletes it, so it must stay alive until ClearGame or
// until another one takes its place. A null game is accepted and turns the short timers off.
void PanelGameGopherbashAPI::SetGame(GopherbashAPI* game) {
    m_game = game;
    SetShortTimers(m_game != nullptr);  // the board steps at every period delivered
    RECT rect = RectOf(GetWindowRect());
    // Moves made before the game was attached never reached it, so it is given the present
    // rectangle before the window is shown.
    if (m_game) m_game->DoMoveWindow(&rect);
    ShowWindow(1);
    Invalidate();
}

void PanelGameGopherbashAPI::ClearGame() {
    // Dropped before the window is hidden, so that no event raised by the hiding reaches the game.
    m_game = nullptr;
    SetShortTimers(false);
    ShowWindow(0);
}

PlayerGameResultItem::~PlayerGameResultItem() = default;

int PlayerGameResultItem::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    SetHeight(38);
    // The four labels differ only in text and alignment. Their texts are samples until SetResult
    // writes the real ones.
    auto make = [this](std::unique_ptr<Kite2DStatic>& label, const wchar_t* text, unsigned align) {
        label = std::make_unique<Kite2DStatic>();
        label->Create(this);
        label->SetText(text);
        label->SetTextColor(0xffffffff);
        label->SetTextAlign(align);
    };
    make(m_badge, L"", 0);
    m_badge->SetBgPic(L"Pic\\playertop_lv1.png");
    make(m_nickname, L"用户昵称用户昵称用户昵称", 1);
    make(m_count, L"0个", 1);
    make(m_prize, L"奖品", 2);
    return 1;
}

int PlayerGameResultItem::OnMoveWindow() {
    Kite2DListBoxItem::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    m_badge->MoveWindow(r.left + 2, r.top + 7, 35, 26);
    m_nickname->MoveWindow(r.left + 50, r.top + 7, 150, 26);
    m_count->MoveWindow(r.left + 210, r.top + 7, 50, 26);
    m_prize->MoveWindow(r.left + 270, r.top + 7, 150, 26);
    return 1;
}

// Uses the labels that OnCreate makes, so the row must be in the list before this is called.
void PlayerGameResultItem::SetResult(const GopherbashResult& result, const std::wstring& prize) {
    m_badge->SetBgPic(roomui::Pic(L"Pic\\playertop_lv", result.place).c_str());
    m_nickname->SetText(result.nickname.c_str());
    m_count->SetText((std::to_wstring(result.hits) + L"个").c_str());
    m_prize->SetText(prize.c_str());
}

PanelGameGopherbashGameOver::~PanelGameGopherbashGameOver() = default;

int PanelGameGopherbashGameOver::OnCreate() {
    Kite2DDialog::OnCreate();
    m_background = std::make_unique<Kite2DStatic>();
    m_background->Create(this);
    m_background->SetBgPic(L"Pic\\gameover_bg.png");
    m_banner = std::make_unique<Kite2DStatic>();
    m_banner->Create(this);
    m_banner->SetBgPic(L"Pic\\gameover_bg_top.png");
    m_list = std::make_unique<Kite2DListBox>();
    m_list->Create(this);
    m_list->SetBgColor(0x8F000000);
    m_list->SetItemInterval(1, 1);
    return 1;
}

// The panel itself stays put and only its children shift by m_offset, which is negative during the
// slide. With a height of 337 and an offset of -337 the background ends exactly at the panel's top
// edge. Banner and list are measured from the bottom, so they travel with it.
void PanelGameGopherbashGameOver::PlaceChildren() {
    const Kite2DRect& r = GetWindowRect();
    const int d = m_offset;
    m_background->SetWindowPos(r.left, r.top + d, r.right, r.bottom + d);
    m_banner->SetWindowPos(r.left, r.bottom + d - 180, r.right, r.bottom + d - 130);
    m_list->SetWindowPos(r.left + 4, r.bottom + d - 122, r.right - 4, r.bottom + d - 2);
}

int PanelGameGopherbashGameOver::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    // The present offset is kept, so a move in the middle of the slide does not start it again.
    PlaceChildren();
    return 1;
}

int PanelGameGopherbashGameOver::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    SetShortTimers(show != 0);  // the board slides in at 10 ms
    if (show) {
        const Kite2DRect& r = GetWindowRect();
        // Minus the panel's height, so the slide begins wholly above the panel. The children are
        // placed at once instead of waiting for the first tick.
        m_offset = r.top - r.bottom;
        PlaceChildren();
    } else {
        // The rows go on hiding, so the next round's results do not line up behind the old ones.
        m_list->DelItemAll();
        m_list->Refresh();
    }
    return 1;
}

int PanelGameGopherbashGameOver::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (id != 10) return 1;
    const int before = m_offset;
    if (m_offset < 0) {
        // Each step is a twentieth of the way left, so the slide slows down: from -337 it moves 16
        // to -321 and 16 again to -305. The division drops the fraction, so from -19 on the step
        // is 0, the offset stays the same and the test below stops the timers.
        m_offset -= m_offset / 20;
        if (m_offset >= 0) m_offset = 0;
        PlaceChildren();
    }
    // In place, or stopped short of it by less than a twentieth: the slide is over.
    if (m_offset == before || m_offset == 0) SetShortTimers(false);
    return 1;
}

void PanelGameGopherbashGameOver::AddResult(const GopherbashResult& result, const std::wstring& prize) {
    auto* row = new PlayerGameResultItem;
    // The list takes over an accepted row; a refused one is deleted here and its result is not
    // shown.
    if (!m_list->PushBack(row)) {
        delete row;
        return;
    }
    row->SetResult(result, prize);
    m_list->Refresh();
}

PanelGameGopherbash::~PanelGameGopherbash() = default;

int PanelGameGopherbash::OnCreate() {
    GamePanel::OnCreate();
    SetBgColor(0x19000000);
    OwnedChildren& c = m_children;
    m_host = c.Add<PanelGameGopherbashAPI>(this, false);
    m_banner = c.Picture(this, L"Pic\\dishu_baoming_top_bg.png", false);
    m_status = c.Text(this, kWaiting, 0xffffffff, 1, false);
    m_autoStart.Create(c, this);
    m_startSignUp = c.Button(this, L"Btn\\startregist_btn.png", L"Btn\\startregist_btn_hover.png",
                             L"Btn\\startregist_btn_forbid.png", false);
    m_quit = c.Button(this, L"Btn\\quitgame_btn.png", L"Btn\\quitgame_btn_hover.png", L"Btn\\quitgame_btn_forbid.png",
                      false);
    m_signUp = c.Button(this, L"Btn\\userregist_btn.png", L"Btn\\userregist_btn_hover.png",
                        L"Btn\\userregist_btn_active.png", false);
    m_cancel = c.Button(this, L"Btn\\cancel_apply_btn.png", L"Btn\\cancel_apply_btn_hover.png",
                        L"Btn\\cancel_apply_btn_active.png", false);
    m_results = c.Add<PanelGameGopherbashGameOver>(this, false);
    roomui::PassClicksThroughLabels(this);
    return 1;
}

int PanelGameGopherbash::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    m_host->MoveWindow(r);
    m_banner->SetWindowPos(L, T, R, T + 299);
    m_status->SetWindowPos(L, T + 360, R, T + 390);
    // The manual and automatic buttons are 67 pixels wide each and meet at the panel's middle.
    m_autoStart.ManualButton()->MoveWindow((L + R) / 2 - 67, B - 270, 67, 29);
    m_autoStart.AutoButton()->MoveWindow((L + R) / 2, B - 270, 67, 29);
    // Half of the spare width goes to either side: with L at 100 and R at 700 the button runs from
    // 310 to 490.
    m_startSignUp->MoveWindow((L + R - 180) / 2, B - 240, 180, 50);
    // These three lie on the same spot, so only one should be visible at a time: InitView shows
    // quit to the anchor, and clicks swap sign-up and cancel.
    for (Kite2DWindows* w : {m_quit, m_signUp, m_cancel}) w->MoveWindow((L + R - 180) / 2, B - 180, 180, 50);
    m_results->MoveWindow((L + R - 445) / 2, T, 445, 337);
    return 1;
}

int PanelGameGopherbash::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (!show) return 1;
    // Each showing begins with a fresh start mode and the waiting text; hiding leaves both as they
    // are.
    m_autoStart.Reset();
    m_status->SetText(kWaiting);
    return 1;
}

int PanelGameGopherbash::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    // Unlike the betting games, the automatic start does not look at the start button.
    if (id == 1000 && m_autoStart.Tick(true)) Post(PanelCommand::GopherbashStart);
    return 1;
}

void PanelGameGopherbash::Post(uint32_t code) { m_room.PostCommand(code); }

int PanelGameGopherbash::OnLButtonClk(unsigned int id, intptr_t) {
    bool handled = false;
    // A click on the start mode may ask for a start at once, which is held back while the sign-up
    // start button is disabled. A click marked as handled ends here, whether or not it posted.
    if (m_autoStart.OnClick(id, &handled) && m_startSignUp->GetEnable()) Post(PanelCommand::GopherbashStart);
    if (handled) return 1;
    if (id == m_startSignUp->GetIDItem()) {
        Post(PanelCommand::GopherbashStart);
    } else if (id == m_quit->GetIDItem()) {
        games::PostGameQuit(m_room);
    } else if (id == m_signUp->GetIDItem()) {
        // The two buttons are swapped before the command is posted and without waiting for an
        // answer; ShowSignUpButton and ShowCancelSignUpButton can set them again afterwards.
        m_signUp->ShowWindow(0);
        m_cancel->ShowWindow(1);
        Post(PanelCommand::GopherbashSignUp);
    } else if (id == m_cancel->GetIDItem()) {
        m_cancel->ShowWindow(0);
        m_signUp->ShowWindow(1);
        Post(PanelCommand::GopherbashCancel);
    }
    return 1;
}

void PanelGameGopherbash::InitView(int anchorView) {
    m_banner->ShowWindow(1);
    m_status->ShowWindow(1);
    // A viewer gets only the banner and the status line here; the sign-up button is brought up
    // through ShowSignUpButton.
    if (!anchorView) return;
    m_autoStart.AutoButton()->ShowWindow(1);
    m_autoStart.ManualButton()->ShowWindow(1);
    games::ShowEnabled(m_startSignUp, 1);
    games::ShowEnabled(m_quit, 1);
}

// Here enable changes only the start button, but OnLButtonClk also reads that state before it lets
// a click on the start mode post.
void PanelGameGopherbash::ShowStartControls(int show, int enable) {
    m_autoStart.AutoButton()->ShowWindow(show);
    m_autoStart.ManualButton()->ShowWindow(show);
    m_startSignUp->ShowWindow(show);
    m_startSignUp->SetEnable(enable);
}

void PanelGameGopherbash::ShowQuitButton(int show, int enable) {
    m_quit->ShowWindow(show);
    m_quit->SetEnable(enable);
}

// The count takes over the line that holds the waiting text; the next showing of the panel or the
// next game result writes that text back.
void PanelGameGopherbash::SetSignUpCount(int count) {
    m_status->SetText((L"已有" + std::to_wstring(count) + L"人报名参赛").c_str());
}

void PanelGameGopherbash::ShowGameResult(const std::vector<GopherbashResult>& results) {
    m_autoStart.Arm(6);
    // The board is detached before the results come up, so from here on the game receives no more
    // events from this panel.
    m_host->ClearGame();
    m_status->SetText(kWaiting);
    // Showing the list starts its slide from above; the rows are added right after, while it is
    // still on its way.
    m_results->ShowWindow(1);
    for (const GopherbashResult& result : results) {
        std::wstring prize;
        // The whole rule list is walked, so if two rules name the same place the later one wins.
        // With rules for places 1 and 2, a result in place 2 gets the second rule's prize and one
        // in place 4 gets an empty text.
        for (const GopherbashPrizeRule& rule : m_rules)
            if (rule.place == result.place) prize = rule.prize;
        m_results->AddResult(result, prize);
    }
}
