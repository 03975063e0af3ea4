/*
 * Builds and switches the views of a game in which gifts fill a battery towards a target. InitView
 * sets the idle view, ShowStart the running one, and UpdateStatus feeds each new amount to the
 * battery and the info panel, then returns to the idle view when the round ends. The anchor's
 * start button only opens the rule list; a click on a rule row posts the start command, and the
 * view changes when ShowStart is called. Stop and leave likewise only post. OnCreate must have run
 * before these calls, since they use the child pointers it fills.
 */
#include "games/PanelGameFull.h"

#include "core/worker/PanelCommands.h"
#include "panel/RoomPanels.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DDevice.h"

#include "PtInner.pb.h"

#include <algorithm>

namespace {

constexpr K2DCOLOR kFigureColor = 0xfffff190;
// ORed into a colour, it lifts each channel to at least 0x80 and leaves the top byte alone:
// 0x8f123456 becomes 0x8f92b4d6.
constexpr K2DCOLOR kLighterHalf = 0x00808080;  // the top bit of each colour channel

}  // namespace

PanelGameBattery::~PanelGameBattery() = default;

int PanelGameBattery::OnCreate() {
    Kite2DDialog::OnCreate();
    OwnedChildren& c = m_children;
    m_shadow = c.Picture(this, L"Pic\\battery_bgandshardow.png");
    m_fullTip = c.Picture(this, L"Pic\\battery_full_tip_pic.png");
    for (Kite2DStatic*& top : m_tops) top = c.Picture(this, L"Pic\\battery_inner_top.png");
    for (Kite2DStatic*& fill : m_fills) fill = c.Picture(this, L"Pic\\battery_fill.png");
    m_highlight = c.Picture(this, L"Pic\\battery_full_highlight.png");
    m_top = c.Picture(this, L"Pic\\battery_top.png");
    m_amountBg = c.Picture(this, L"Pic\\battery_total_numb.png");
    m_amount = c.Text(this, L"100000000", 0xffffffff, 1);
    m_rightLine = c.Picture(this, L"Pic\\battery_rightline.png");
    // Replaces the sample amount and hides the bars, the glow and the full tip until a real level
    // arrives.
    SetLevel(0, 0);
    return 1;
}

int PanelGameBattery::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    const int l = r.left, t = r.top;
    m_shadow->MoveWindow(l + 20, t + 25, 93, 128);
    m_fullTip->MoveWindow(l + 15, t, 79, 24);
    // Bar 0 is the lowest and each next one sits 8 pixels higher: the fills go from t + 121 for
    // bar 0 to t + 49 for bar 9. SetLevel relies on this order to fill from the bottom up.
    for (int i = 0; i < kBars; ++i) {
        m_tops[i]->MoveWindow(l + 20, t + 107 - 8 * i, 67, 25);
        m_fills[i]->MoveWindow(l + 20, t + 121 - 8 * i, 67, 23);
    }
    m_highlight->MoveWindow(l + 20, t + 55, 67, 96);
    m_top->MoveWindow(l + 20, t + 22, 67, 38);
    // The amount takes the same strip at the top as the full tip, so SetLevel shows one or the
    // other.
    m_amountBg->MoveWindow(l + 13, t, 81, 26);
    m_amount->MoveWindow(l + 13, t, 81, 20);
    m_rightLine->MoveWindow(r.right - 8, t + 11, 8, 143);
    return 1;
}

void PanelGameBattery::SetLevel(int level, int64_t amount) {
    // The tests for the full battery compare with kBars exactly, so a level of 14 has to be held
    // at 10 first; -2 becomes 0.
    level = std::clamp(level, 0, kBars);
    // The smallest gift already lights a bar: 50 of 1000 comes in as level 0 from the caller's
    // division, but is shown as one bar.
    if (level == 0 && amount > 0) level = 1;
    m_amount->SetText(FormatMoney(amount));
    m_amount->ShowWindow(level != kBars);
    m_amountBg->ShowWindow(level != kBars);
    // The full battery's glow lies over the bars: it shows with the full tip only.
    m_fullTip->ShowWindow(level == kBars);
    m_highlight->ShowWindow(level == kBars);
    for (int i = 0; i < kBars; ++i) {
        m_tops[i]->ShowWindow(i < level);
        m_fills[i]->ShowWindow(i < level);
    }
}

PanelGameInfo::~PanelGameInfo() = default;

int PanelGameInfo::OnCreate() {
    Kite2DDialog::OnCreate();
    OwnedChildren& c = m_children;
    // The target, show and remaining texts are samples; ShowStart has them overwritten before it
    // shows this panel.
    m_targetLabel = c.Text(this, L"礼物赠送累计:", 0xffffffff, 0);
    m_target = c.Text(this, L"100万", kFigureColor, 0);
    m_show = c.Text(this, L"主播表演: 跳舞", 0xffffffff, 0);
    m_remainingLabel = c.Text(this, L"剩余积累量: ", 0xffffffff, 0);
    m_remaining = c.Text(this, L"50万", kFigureColor, 0);
    // Only figures: the clicks go to what lies below.
    EnableWindow(0);
    return 1;
}

int PanelGameInfo::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    const int l = r.left, t = r.top;
    m_targetLabel->MoveWindow(l, t + 20, 180, 23);
    m_target->MoveWindow(l + 110, t + 20, 180, 23);
    m_show->MoveWindow(l, t + 60, 300, 23);
    m_remainingLabel->MoveWindow(l, t + 100, 180, 23);
    m_remaining->MoveWindow(l + 100, t + 100, 180, 23);
    return 1;
}

void PanelGameInfo::SetTarget(int64_t target, const std::wstring& show) {
    m_target->SetText(FormatMoney(target));
    m_show->SetText((L"主播表演: " + show).c_str());
}

void PanelGameInfo::SetRemaining(int64_t amount) { m_remaining->SetText(FormatMoney(amount)); }

PanelGameFullRuleItem::~PanelGameFullRuleItem() = default;

int PanelGameFullRuleItem::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    SetHeight(22);
    // A colour of its own per row, each channel in its lighter half: the black words read on every
    // row, whatever lies behind the list.
    const auto colour =
        static_cast<K2DCOLOR>(GetKite2DEV()->Random_Int(static_cast<int>(0x8f000000), static_cast<int>(0x8fffffff)));
    // The random draw varies only the lower three bytes, so each row keeps 0x8f in its top byte,
    // and the OR does not touch that.
    SetBgColor(colour | kLighterHalf);
    m_text = std::make_unique<Kite2DStatic>();
    m_text->Create(this);
    m_text->SetTextColor(0xff000000);
    m_text->SetTextAlign(0);
    m_text->SetText(L"1: 收集1000能量表演节目XXOO");
    // The button gets no picture or text of its own: it is there for the click, and OnMoveWindow
    // spreads it over the whole row, text included.
    m_button = std::make_unique<Kite2DButton>();
    m_button->Create(this);
    return 1;
}

int PanelGameFullRuleItem::OnMoveWindow() {
    Kite2DListBoxItem::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    m_text->SetWindowPos(r.left, r.top, r.right - 60, r.bottom);
    m_button->SetWindowPos(r.left, r.top, r.right, r.bottom);
    return 1;
}

// The number at the front of the row is the same id that a click posts. Rule 3 with a count of
// 1000 and the show 跳舞 reads "3: 收集1000能量表演跳舞".
void PanelGameFullRuleItem::SetRule(int ruleId, int64_t count, const std::wstring& show) {
    m_ruleId = ruleId;
    m_text->SetText((std::to_wstring(ruleId) + L": 收集" + std::to_wstring(count) + L"能量表演" + show).c_str());
}

int PanelGameFullRuleItem::OnLButtonClk(unsigned int id, intptr_t) {
    if (id != m_button->GetIDItem()) return 1;
    PtInner::GameFullStart start;
    start.set_ruleid(m_ruleId);
    // When the post fails the list stays open, so the anchor can click again.
    if (!games::PostMessage(m_post, PanelCommand::GameFullStart, start)) return 1;
    // The list box that holds the rows; the start notification hides the whole list.
    if (Kite2DWindows* list = GetParent()) list->ShowWindow(0);
    return 1;
}

PanelGameFullRule::~PanelGameFullRule() = default;

int PanelGameFullRule::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xc8ffffff);
    m_list = std::make_unique<Kite2DListBox>();
    m_list->Create(this);
    m_list->SetItemInterval(1, 3);
    m_list->SetAutoScroll(0);
    return 1;
}

int PanelGameFullRule::OnShowWindow(int show) {
    Kite2DPopDialog::OnShowWindow(show);
    // The list is switched along with the panel because a click on a row hides the list box
    // itself; without this line it would still be hidden at the next opening.
    m_list->ShowWindow(show);
    return 1;
}

int PanelGameFullRule::OnMoveWindow() {
    Kite2DPopDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    m_list->SetWindowPos(r.left + 2, r.top, r.right, r.bottom);
    return 1;
}

void PanelGameFullRule::AddRule(int ruleId, int64_t count, const std::wstring& show) {
    auto* row = new PanelGameFullRuleItem(m_post);
    // The row's labels are made as the list takes it in, so SetRule has to wait until after
    // PushBack. A refused row still belongs to this method and is deleted here; an accepted one is
    // left to the list.
    if (!m_list->PushBack(row)) {
        delete row;
        return;
    }
    row->SetRule(ruleId, count, show);
    m_list->Refresh();
}

void PanelGameFullRule::ClearRules() {
    m_list->DelItemAll();
    m_list->Refresh();
}

PanelGameFull::~PanelGameFull() = default;

int PanelGameFull::OnCreate() {
    GamePanel::OnCreate();
    SetBgColor(0x19000000);
    OwnedChildren& c = m_children;
    m_battery = c.Add<PanelGameBattery>(this, false);
    m_info = c.Add<PanelGameInfo>(this, false);
    m_idle = c.Picture(this, L"Pic\\battery_default_pic.png", false);
    m_programme = c.Picture(this, L"Pic\\jiemulist_pic.png", false);
    m_success = c.Picture(this, L"Pic\\battery_succee_pic.png", false);
    m_start = c.Button(this, L"Btn\\av_gamestart_btn.png", L"Btn\\av_gamestart_btn_hover.png",
                       L"Btn\\av_gamestart_btn_active.png", false);
    m_stop = c.Button(this, L"Btn\\av_gameover_btn.png", L"Btn\\av_gameover_btn_hover.png",
                      L"Btn\\av_gameover_btn_active.png", false);
    m_leave = c.Button(this, L"Btn\\av_gameleave_btn.png", L"Btn\\av_gameleave_btn_hover.png",
                       L"Btn\\av_gameleave_btn_active.png", false);
    // The rule list gets a post bound to the host and hands it on to each row, which uses it for
    // the start command.
    m_rules = c.Add<PanelGameFullRule>(this, false, PostsThrough(m_host));
    roomui::PassClicksThroughLabels(this);
    return 1;
}

int PanelGameFull::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    // SetWindowPos takes the right and bottom edges, MoveWindow a width and a height; swapping one
    // call for the other means converting the last two arguments.
    m_battery->SetWindowPos(L, T, L + 120, B);
    m_info->SetWindowPos(L + 130, T, R, B);
    m_idle->MoveWindow(L + 16, T + 15, 309, 113);
    m_programme->MoveWindow(R - 133, T, 129, 160);
    m_success->SetWindowPos(L + 80, T, L + 360, B);
    // Start and stop share one place: InitView, ShowStart and UpdateStatus show one of them and
    // hide the other.
    m_start->MoveWindow(L + 130, B - 30, 55, 25);
    m_stop->MoveWindow(L + 130, B - 30, 55, 25);
    m_leave->MoveWindow(L + 200, B - 30, 55, 25);
    return 1;
}

int PanelGameFull::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_start->GetIDItem()) {
        const Kite2DRect& r = GetWindowRect();
        // OnMoveWindow does not place the rule list, so each opening places it from the panel's
        // present position.
        m_rules->SetWindowPos(r.left + 5, r.top + 5, r.left + 350, r.bottom - 5);
        m_rules->ShowWindow(1);
    } else if (id == m_stop->GetIDItem()) {
        // The buttons stay as they are here; they change back when UpdateStatus receives status 2.
        m_host.PostCommand(PanelCommand::GameFullStop);
    } else if (id == m_leave->GetIDItem()) {
        games::PostGameQuit(m_host);
    }
    return 1;
}

void PanelGameFull::InitView(int anchorView) {
    m_info->ShowWindow(0);
    m_battery->ShowWindow(0);
    m_idle->ShowWindow(1);
    m_programme->ShowWindow(1);
    if (!anchorView) return;
    games::ShowEnabled(m_start, 1);
    m_stop->ShowWindow(0);
    // Stop is enabled while still hidden, so ShowStart only has to show it.
    m_stop->EnableWindow(1);
    games::ShowEnabled(m_leave, 1);
}

void PanelGameFull::ShowStart(int anchorView, int64_t target, const std::wstring& show) {
    m_battery->SetLevel(0, 0);
    m_battery->ShowWindow(1);
    m_info->SetTarget(target, show);
    // Nothing has been collected yet, so the amount still missing is the whole target.
    m_info->SetRemaining(target);
    m_info->ShowWindow(1);
    m_idle->ShowWindow(0);
    if (!anchorView) return;
    // Closes the panel around the rules; the click on a row hid only the list box inside it.
    m_rules->ShowWindow(0);
    m_start->ShowWindow(0);
    m_stop->ShowWindow(1);
    m_leave->ShowWindow(1);
}

// Status 1 carries the amounts of a running round and status 2 ends it; other values change
// nothing. Viewers and the anchor get the same pictures, and only the anchor's buttons are touched
// at the end.
void PanelGameFull::UpdateStatus(int anchorView, int status, int64_t current, int64_t target) {
    if (status == 1) {
        m_battery->ShowWindow(1);
        // Without a target there is nothing to divide by, and the battery keeps its last level.
        if (target > 0) {
            // Ten steps of the target; far beyond it the level is held at ten.
            const int64_t level = current / target >= 1 ? 10 : current * 10 / target;
            // Whole-number division rounds down: 370 of 1000 gives 3 and 999 gives 9, so the full
            // battery appears only once the target is reached. A negative amount is held at level
            // 0.
            m_battery->SetLevel(static_cast<int>(std::max<int64_t>(level, 0)), current);
            if (current >= target) {
                m_success->ShowWindow(1);
                m_info->ShowWindow(0);
            }
            // At the target or past it this is zero or negative, but by then the info panel has
            // been hidden.
            m_info->SetRemaining(target - current);
        }
    } else if (status == 2) {
        m_info->ShowWindow(0);
        m_success->ShowWindow(0);
        m_battery->ShowWindow(0);
        m_idle->ShowWindow(1);
        if (!anchorView) return;
        m_start->ShowWindow(1);
        m_stop->ShowWindow(0);
        m_leave->ShowWindow(1);
    }
}
