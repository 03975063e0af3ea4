/*
 * Builds the paid chat messages and posts them to the worker as serialized protobuf commands. The
 * chooser opens one of two composers, which share a base class that hides them once neither they
 * nor the payment prompt hold the activation. A composer reads its editor into pieces, appends
 * them to a message, runs CheckTerms against the level, coins and free times in g_RoomState, and
 * hands the message to Post. Free times and price are read from the same room state, so nothing
 * here counts them down.
 */
#include "chat/FlyScreenSenders.h"

#include "chat/ChatContent.h"
#include "chat/PanelParts.h"
#include "chat/ChatPickers.h"
#include "chat/ChatRows.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "kite2d/Kite2DDevice.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

namespace {

// The level and coins that send without a prompt.
constexpr int kLevelLimit = 10;
constexpr int64_t kCoinLimit = 10000;

void Label(Kite2DStatic* s, Kite2DWindows* parent, const wchar_t* text) {
    s->Create(parent);
    s->SetBgColor(0);
    s->SetTextHeight(19);
    s->SetTextColor(0xff615f62);
    s->SetText(text);
}

// The length limit differs by use: 30 for the two message editors, 19 for the follower's custom
// line.
void MakeEditor(Kite2DRichEdit* e, Kite2DWindows* parent, int height, int chars, const wchar_t* hint) {
    e->Create(parent);
    e->SetTextHeight(height);
    e->SetBgColor(0xffffffff);
    e->SetTextColor(0x8f000000);
    e->SetMaxLength(chars);
    // A quarter-opaque black hint reads at under 2:1 on the white editor: the secondary text
    // colour on light reads at 4.5:1 and more.
    e->SetDefaultText(hint, 0xff6b5f7d);
}

constexpr const wchar_t* kMessageHint = L"输入聊天内容。。。";

// A grey plate that serves as a border: the layout makes it one pixel larger than its editor on
// each side, for example L + 9 to L + 229 around an editor from L + 10 to L + 228. It is created
// before that editor, and the two rectangles must be changed together.
void Frame(Kite2DStatic* s, Kite2DWindows* parent) {
    s->Create(parent);
    s->SetBgColor(0xff7f7f7f);
}

// Group 0, whose faces are inserted into the text being typed; the faces of the other groups are
// sent on their own.
const chat::FaceGroup kSmallFaces{0, 50, L"Btn\\kedou_btn.png", L"Btn\\kedou_btn_hover.png",
                                  L"Btn\\kedou_btn_active.png"};

// Big groups are stored from index 0, so group 3 is bigFaceGroups[2]. The index is not checked:
// callers keep to 0 .. kGroups - 1.
const chat::FaceGroup& Group(int group) { return group == 0 ? kSmallFaces : chat::bigFaceGroups[group - 1]; }

// Group 3 has a grid of its own; the other big groups share one.
const chat::Grid& GridOf(int group) {
    static constexpr chat::Grid small{30, 30, 4, 8, 5, 41}, big{40, 40, 6, 6, 6, 41}, wide{63, 40, 6, 4, 6, 41};
    return group == 0 ? small : group == 3 ? wide : big;
}

// A tip in the chat and the room's payment prompt over the sender's lower right corner.
void PromptShort(PanelHost& host, Kite2DWindows* sender, const wchar_t* tip) {
    // The prompt is given a 236 x 113 area set 2 px in from the sender's right edge. For a sender
    // ending at x 500 and y 400 that is 262 to 498 across and 287 to 400 down.
    host.ShowTip(tip);
    const Kite2DRect& r = sender->GetWindowRect();
    host.ShowPayment(Kite2DRect(r.right - 238, r.bottom - 113, r.right - 2, r.bottom), nullptr);
}

// Prompts for what falls short; true when the server is asked all the same.
bool CheckTerms(PanelHost& host, Kite2DWindows* sender, int freeTimes) {
    const RoomState& s = g_RoomState;
    // Both limits are inclusive: level 10 is not low and 10000 coins are not poor.
    const bool lowLevel = s.selfLevel < kLevelLimit, poor = s.selfCoins < kCoinLimit;
    if (lowLevel && freeTimes == 0) PromptShort(host, sender, L"您当前等级不够");
    if (poor && freeTimes == 0) PromptShort(host, sender, L"您当前金币不够");
    // A prompt does not by itself stop the message; that takes low level, few coins and no free
    // times together. Level 5 with 20000 coins and no free times prompts for the level and still
    // returns true. Level 5 with 500 coins prompts twice and returns false, but with one free time
    // left it returns true without a prompt.
    return !(lowLevel && poor && freeTimes <= 0);
}

template <class Message>
void Post(PanelHost& host, uint32_t code, const Message& message) {
    std::string body;
    if (message.SerializeToString(&body)) host.PostCommand(code, body);
}

}  // namespace

// The payment prompt counts as part of the sender, otherwise opening it from PromptShort would
// close the dialog beneath it.
bool SenderPopDialog::KeepsShowing() {
    if (IsActiveChild()) return true;
    return m_host.PaymentActive();
}

int SenderPopDialog::OnActive(int active) {
    Kite2DDialog::OnActive(active);
    if (!active && IsShowWindow() && !KeepsShowing()) ShowWindow(0);
    return 1;
}

// Repeats the test of OnActive on the tick. The payment prompt can end after this dialog has
// already lost the activation, and then the tick is what hides the sender.
int SenderPopDialog::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (IsShowWindow() && !KeepsShowing()) ShowWindow(0);
    return 1;
}

// The chooser.

int PopDialog_FlyServant::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"Pic\\chat_bg.png");
    chat::MakeButton(&m_flyScreen, this, L"Btn\\feiping_btn.png", L"Btn\\feiping_btn_hover.png",
                     L"Btn\\feiping_btn_active.png");
    chat::MakeButton(&m_follower, this, L"Btn\\genban_btn.png", L"Btn\\genban_btn_hover.png",
                     L"Btn\\genban_btn_active.png");
    return 1;
}

int PopDialog_FlyServant::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_flyScreen.MoveWindow(r.left, r.top, 44, 30);
    m_follower.MoveWindow(r.left + 48, r.top, 70, 30);
    return 1;
}

// Keeps plain pointers without owning them, so the composers must outlive their use here. A button
// whose composer is null does nothing.
void PopDialog_FlyServant::SetSenders(PopDialog_FlyScreen* flyScreen, PopDialog_Servant* servant) {
    m_flyScreenSender = flyScreen;
    m_servantSender = servant;
}

int PopDialog_FlyServant::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_flyScreen.GetIDItem() && m_flyScreenSender)
        m_flyScreenSender->ShowWindow(1);
    else if (id == m_follower.GetIDItem() && m_servantSender)
        m_servantSender->ShowWindow(1);
    return 1;
}

// The fly-screen composer.

int PopDialog_FlyScreen::FaceCount(int group) { return Group(group).count; }
// The number of a face across the groups, which also selects its picture file: face 3 of a group
// with base 100 would be 103.
int PopDialog_FlyScreen::FaceCode(int group, int i) { return Group(group).base + i; }

int PopDialog_FlyScreen::OnCreate() {
    Kite2DPopDialog::OnCreate();
    for (int g = 0; g < kGroups; ++g)
        chat::MakeButton(&m_tabs[g], this, Group(g).normal, Group(g).hover, Group(g).active);
    // The buttons of all groups are created once, and changing the tab just shows and hides them.
    for (int g = 0; g < kGroups; ++g)
        for (int i = 0; i < FaceCount(g); ++i) {
            m_faces[g][i].Create(this);
            m_faces[g][i].SetBgPic(roomui::Pic(L"FaceSmall\\", FaceCode(g, i)).c_str());
        }
    m_inputBackground.Create(this);
    m_inputBackground.SetBgPic(L"Pic\\feiping_chat_bg.png");
    // The numbers in the next two lines are placeholders that OnShowWindow replaces.
    Label(&m_freeText, this, L"免费使用次数：5");
    Label(&m_priceText, this, L"发布飞屏价格：1");
    m_level.Create(this);
    // Taken from kLevelLimit, so the level shown to the user is the one CheckTerms tests.
    m_level.SetBgPic(roomui::Pic(L"Vip\\level_", kLevelLimit).c_str());
    Label(&m_levelText, this, L"飞屏最低等级：");
    Frame(&m_inputFrame, this);
    MakeEditor(&m_editor, this, 20, 30, kMessageHint);
    m_editor.SetBgPic(L"Pic\\chat_tab_inputframe_normal.png");
    chat::MakeButton(&m_send, this, L"Btn\\chat_issue_btn.png", L"Btn\\chat_issue_btn_hover.png",
                     L"Btn\\chat_issue_btn_active.png");
    // Has to follow the creation of tabs and faces: it hides all faces but those of group 0 and
    // marks that tab as current.
    ShowFaceGroup(0);
    return 1;
}

int PopDialog_FlyScreen::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    for (int g = 0; g < kGroups; ++g) {
        m_tabs[g].MoveWindow(L + 45 * g, T, 45, 35);
        // Hidden groups are placed too, so ShowFaceGroup needs no layout of its own.
        for (int i = 0; i < FaceCount(g); ++i) chat::PlaceCell(this, &m_faces[g][i], i, GridOf(g));
    }
    m_inputBackground.MoveWindow(L, B - 162, 283, 162);
    m_freeText.SetWindowPos(L + 10, T + 310, L + 150, T + 330);
    m_priceText.SetWindowPos(L + 10, T + 330, L + 250, T + 350);
    m_levelText.SetWindowPos(L + 10, T + 370, L + 106, T + 390);
    m_level.SetWindowPos(L + 107, T + 370, L + 151, T + 390);
    m_inputFrame.SetWindowPos(L + 9, B - 50, L + 229, B - 11);
    m_editor.SetWindowPos(L + 10, B - 49, L + 228, B - 12);
    m_send.MoveWindow(R - 54, B - 50, 44, 39);
    return 1;
}

int PopDialog_FlyScreen::OnPaint() {
    Kite2DPopDialog::OnPaint();
    const Kite2DRect& r = GetWindowRect();
    // White ground for the face area, the top 279 px of the dialog; it is drawn after the base
    // class has painted.
    GetKite2DEV()->Render_Fill(r.left, r.top, r.right - 1, r.top + 279, 0xffffffff);
    return 1;
}

// Reads the free times and the price at each showing; a change while the dialog is open appears
// the next time it is shown.
int PopDialog_FlyScreen::OnShowWindow(int show) {
    Kite2DPopDialog::OnShowWindow(show);
    if (!show || IsNull()) return 1;
    const RoomState& s = g_RoomState;
    m_freeText.SetText((L"免费使用次数：" + std::to_wstring(s.flyScreenFreeTimes)).c_str());
    m_priceText.SetText((L"发布飞屏价格：" + std::to_wstring(s.flyScreenPrice) + L" 游戏币/次").c_str());
    return 1;
}

// The current tab is the disabled one, so it cannot be clicked again. All groups are reset first,
// which spares the dialog from remembering the previous one.
void PopDialog_FlyScreen::ShowFaceGroup(int group) {
    for (int g = 0; g < kGroups; ++g) {
        for (int i = 0; i < FaceCount(g); ++i) m_faces[g][i].ShowWindow(0);
        m_tabs[g].SetEnable(1);
    }
    for (int i = 0; i < FaceCount(group); ++i) m_faces[group][i].ShowWindow(1);
    m_tabs[group].SetEnable(0);
}

int PopDialog_FlyScreen::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_send.GetIDItem()) {
        SendText();
        return 1;
    }
    for (int g = 0; g < kGroups; ++g) {
        if (id == m_tabs[g].GetIDItem()) {
            ShowFaceGroup(g);
            return 1;
        }
        for (int i = 0; i < FaceCount(g); ++i) {
            if (id != m_faces[g][i].GetIDItem()) continue;
            const std::wstring picture = roomui::Pic(L"FaceSmall\\", FaceCode(g, i));
            // A small face joins the text and the dialog stays open for more input.
            if (g == 0) {
                m_editor.AddImage(picture.c_str());
                m_editor.Refresh();
            } else {
                // A big face is a message of its own.
                PtInner::ChatMsg4FlyScreenPub message;
                chat::AppendItems({{1, picture}}, message.mutable_content());
                SendFlyScreen(message);
                ShowWindow(0);
            }
            return 1;
        }
    }
    return 1;
}

void PopDialog_FlyScreen::SendText() {
    chat::Pieces pieces = chat::InputPieces(&m_editor, false);
    // Tested before the full stop is added, as afterwards the list could no longer be empty and a
    // blank line would be sent.
    if (pieces.empty()) return;
    pieces.emplace_back(0, L".");
    PtInner::ChatMsg4FlyScreenPub message;
    chat::AppendItems(pieces, message.mutable_content());
    SendFlyScreen(message);
}

// Common end of the text and big face paths. When CheckTerms refuses, it returns before hiding or
// clearing, so a typed text is still in the editor for another try after payment.
void PopDialog_FlyScreen::SendFlyScreen(const PtInner::ChatMsg4FlyScreenPub& message) {
    if (!CheckTerms(m_host, this, g_RoomState.flyScreenFreeTimes)) return;
    Post(m_host, PanelCommand::FlyScreen, message);
    ShowWindow(0);
    m_editor.SetEmpty();
}

// The follower composer.

int PopDialog_Servant::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgPic(L"Pic\\genban_chat_bg.png");
    Label(&m_heading, this, L"选择跟班说话内容");
    Label(&m_randomLabel, this, L"随机出一句");
    Frame(&m_customFrame, this);
    MakeEditor(&m_custom, this, 16, 19, L"自定义跟班内容");
    // The same picture serves for normal and hover; the tick is the third picture, which a
    // disabled box shows.
    const wchar_t* box = L"Btn\\checkbox_hightlight.png";
    chat::MakeButton(&m_randomBox, this, box, box, L"Btn\\checkbox_tick_highlight.png");
    // Starts with the random box ticked, in step with the initial m_mode of 0.
    m_randomBox.SetEnable(0);
    chat::MakeButton(&m_customBox, this, box, box, L"Btn\\checkbox_tick_highlight.png");
    Frame(&m_frame, this);
    MakeEditor(&m_editor, this, 20, 30, kMessageHint);
    chat::MakeButton(&m_send, this, L"Btn\\chat_issue_btn.png", L"Btn\\chat_issue_btn_hover.png",
                     L"Btn\\chat_issue_btn_active.png");
    return 1;
}

int PopDialog_Servant::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, B = r.bottom;
    m_heading.SetWindowPos(L + 10, T + 30, L + 150, T + 55);
    m_randomLabel.SetWindowPos(L + 10, T + 52, L + 100, T + 77);
    m_customFrame.SetWindowPos(L + 10, T + 84, L + 239, T + 107);
    m_custom.SetWindowPos(L + 11, T + 85, L + 238, T + 106);
    m_randomBox.MoveWindow(L + 250, T + 57, 16, 16);
    m_customBox.MoveWindow(L + 250, T + 89, 16, 16);
    m_frame.SetWindowPos(L + 10, B - 45, L + 239, B - 11);
    m_editor.SetWindowPos(L + 11, B - 44, L + 238, B - 12);
    m_send.MoveWindow(L + 239, B - 45, 40, 34);
    return 1;
}

int PopDialog_Servant::OnShowWindow(int show) {
    Kite2DPopDialog::OnShowWindow(show);
    // Takes the mode from the boxes, which keep their state while the dialog is hidden: an enabled
    // random box is unticked, so the custom sentence is chosen.
    if (show && !IsNull()) m_mode = m_randomBox.GetEnable() ? 1 : 0;
    return 1;
}

int PopDialog_Servant::OnLButtonClk(unsigned int id, intptr_t) {
    // A ticked box is a disabled one.
    if (id == m_randomBox.GetIDItem()) {
        m_randomBox.SetEnable(0);
        m_customBox.SetEnable(1);
        m_mode = 0;
    } else if (id == m_customBox.GetIDItem()) {
        m_customBox.SetEnable(0);
        m_randomBox.SetEnable(1);
        m_mode = 1;
    }
    if (id == m_send.GetIDItem()) SendErrand();
    return 1;
}

void PopDialog_Servant::SendErrand() {
    PtInner::ChatMsg4BossErrandPub message;
    chat::Pieces boss = chat::InputPieces(&m_editor, false);
    // The user's own line is required in both modes; without it nothing is posted and the editors
    // keep their content.
    if (boss.empty()) return;
    boss.emplace_back(0, L".");
    chat::AppendItems(boss, message.mutable_boss());
    const RoomState& s = g_RoomState;
    // The user's level decides how many lines the followers say.
    const int lines = chat::FollowerLines(s.selfLevel);
    chat::Pieces errand;
    if (m_mode == 0) {
        // Stock sentences travel as their index written in digits, not as text. Each line is drawn
        // separately, so three lines may well be 4, 0 and 4.
        for (int i = 0; i < lines; ++i)
            errand.emplace_back(0, std::to_wstring(GetKite2DEV()->Random_Int(0, chat::kFollowerPhrases - 1)));
    } else if (lines > 0) {
        // The custom sentence is needed only when there are lines to fill. With lines at 0 the
        // errand stays empty and the user's own line goes out alone.
        chat::Pieces custom = chat::InputPieces(&m_custom, false);
        if (custom.empty()) return;
        // Just the last piece of the custom editor is used, repeated for each line: with 3 lines
        // the followers all say the same thing.
        errand.assign(lines, {1, custom.back().second});
    }
    chat::AppendItems(errand, message.mutable_errand());
    if (CheckTerms(m_host, this, s.followerFreeTimes)) {
        Post(m_host, PanelCommand::FollowerChat, message);
        ShowWindow(0);
    }
    m_editor.SetEmpty();
    m_custom.SetEmpty();
}
