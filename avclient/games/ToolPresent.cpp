/*
 * Lets the user pay coins to listed receivers one at a time. Picking the game reveals the start
 * button, whose click posts a request for the list; FillReceiverList then swaps that button for
 * the rows and the give and finish buttons. A click on a row posts its text and id,
 * SetSelectedPlayer stores a choice, and give posts the stored id and drops the row. ResetGame
 * returns the tool to its first state. Requests are serialised messages, and a failure to post one
 * is logged.
 */
#include "games/ToolPresent.h"

#include "core/worker/PanelCommands.h"
#include "panel/RoomPanels.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "platform/Win32Format.h"

#include "PtInner.pb.h"

namespace {

constexpr K2DCOLOR kTextColor = 0xff594241;
// The chosen receiver's field, shown with the list: a light plate for the dark brown text, named
// above it on the tool's dark glass, and saying what to do while nobody is chosen (until then the
// give button does nothing).
constexpr K2DCOLOR kFieldColor = 0xFFFBF8FE;
constexpr K2DCOLOR kFieldLabelColor = 0xFFC9BEDD;
constexpr K2DCOLOR kHintColor = 0xFF6B5F7D;
constexpr int kFieldTextHeight = 13;
constexpr const wchar_t* kFieldLabel = L"已选用户";
constexpr const wchar_t* kChooseHint = L"请点选下面的用户";
// The only game whose winners the tool pays: finger guessing.
constexpr int kFingerGuess = 5;

// Serialises and posts, or logs the failure under `operation`.
template <typename Message>
void PostOrLog(const RowPost& post, uint32_t code, const Message& message, const wchar_t* operation, int line) {
    if (!games::PostMessage(post, code, message)) WriteLogLineTagged(operation, line, L"Serialize Error");
}

}  // namespace

KQWinPlayerItem::~KQWinPlayerItem() = default;

int KQWinPlayerItem::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    SetHeight(20);
    m_text = std::make_unique<Kite2DStatic>();
    m_text->Create(this);
    m_text->SetTextColor(kTextColor);
    return 1;
}

int KQWinPlayerItem::OnMoveWindow() {
    Kite2DListBoxItem::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    // A row without a size yet has nothing to place its text in.
    if (r.Width() > 0 && r.Height() > 0) m_text->MoveWindow(r.left, r.top + 1, r.Width(), 18);
    return 1;
}

int KQWinPlayerItem::OnMouseMove(Kite2DPoint point) {
    Kite2DListBoxItem::OnMouseMove(point);
    SetBgColor(0xfff1aaaa);
    Invalidate();
    return 1;
}

int KQWinPlayerItem::OnMouseLeave() {
    Kite2DListBoxItem::OnMouseLeave();
    SetBgColor(0);
    Invalidate();
    return 1;
}

// The find key is the id in decimal, 1024 as "1024". ToolPresent builds the same string to remove
// a paid row, so the two must keep one form.
void KQWinPlayerItem::SetPlayer(const std::wstring& text, uint32_t id) {
    SetFindKey(std::to_string(id));
    m_id = id;
    m_rowText = text;
    m_text->SetText(text.c_str());
}

// The nickname field carries the whole row text, coins included, not the bare name. It is narrowed
// here, and SetSelectedPlayer widens its text with the reverse conversion.
int KQWinPlayerItem::OnLButtonClk(unsigned int, intptr_t) {
    PtInner::GameGBSelPlayer choice;
    std::string nickname;
    WideToAnsi(m_rowText, &nickname);
    choice.set_nickname(nickname);
    choice.set_id(m_id);
    PostOrLog(m_post, PanelCommand::GiveCoinsPlayer, choice, L"KQWinPlayerItem::OnLButtonClk", __LINE__);
    return 1;
}

KQWinPlayerList::~KQWinPlayerList() = default;

int KQWinPlayerList::OnCreate() {
    Kite2DDialog::OnCreate();
    m_list = std::make_unique<Kite2DListBox>();
    m_list->Create(this);
    m_list->SetItemInterval(5, 5);
    m_list->SetAutoScroll(0);
    return 1;
}

int KQWinPlayerList::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    m_list->MoveWindow(GetWindowRect());
    return 1;
}

void KQWinPlayerList::AddPlayer(const std::wstring& text, uint32_t id) {
    auto* row = new KQWinPlayerItem(m_post);
    // The list takes the row over only if the push succeeds; otherwise it is still ours to delete.
    // The text is set after the push because SetPlayer writes to a control that the row's OnCreate
    // makes.
    if (!m_list->PushBack(row)) {
        delete row;
        return;
    }
    row->SetPlayer(text, id);
    m_list->Refresh();
}

void KQWinPlayerList::Clear() {
    m_list->DelItemAll();
    m_list->Refresh();
}

void KQWinPlayerList::RemovePlayer(const std::string& key) {
    m_list->DelItem(key);
    m_list->Refresh();
}

ToolPresent::~ToolPresent() = default;

int ToolPresent::OnCreate() {
    Kite2DDialog::OnCreate();
    OwnedChildren& c = m_children;
    m_background = c.Picture(this, L"GameGB\\fadaoju_bg.png");
    m_game =
        c.Button(this, L"GameGB\\caiquan_btn.png", L"GameGB\\caiquan_btn_hover.png", L"GameGB\\caiquan_btn_active.png");
    m_start = c.Button(this, L"GameGB\\start_app_btn.png", L"GameGB\\start_app_btn_hover.png",
                       L"GameGB\\start_app_btn_active.png", false);
    m_finish = c.Button(this, L"GameGB\\finish_app_btn.png", L"GameGB\\finish_app_btn_hover.png",
                        L"GameGB\\finish_app_btn_active.png", false);
    m_give =
        c.Button(this, L"GameGB\\fabi_btn.png", L"GameGB\\fabi_btn_hover.png", L"GameGB\\fabi_btn_active.png", false);
    m_field = c.Text(this, L"", kHintColor, K2D_DT_CENTER | K2D_DT_VCENTER | K2D_DT_SINGLELINE, false);
    m_field->SetBgColor(kFieldColor);
    m_field->SetTextHeight(kFieldTextHeight);
    m_fieldLabel = c.Text(this, kFieldLabel, kFieldLabelColor, K2D_DT_VCENTER | K2D_DT_SINGLELINE, false);
    m_fieldLabel->SetTextHeight(kFieldTextHeight);
    // Made after the field, so that the chosen text is drawn over its plate.
    m_chosen = c.Text(this, L"", kTextColor, 0);
    m_close = c.Button(this, L"Btn\\header_close.png", L"Btn\\header_close_hover.png", L"Btn\\header_close_active.png");
    m_list = c.Add<KQWinPlayerList>(this, true, PostsThrough(m_host));
    m_tip = c.Add<PanelTip>(this, false);
    m_tip->SetText(L"确定发完币了么?确定后\n下面的用户记录将被清空!");
    roomui::PassClicksThroughLabels(this);
    SetDialogKeys({}, {m_close});  // closing ends the round
    return 1;
}

int ToolPresent::OnMoveWindow() {
    Kite2DDialog::OnMoveWindow();
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right;
    m_background->MoveWindow(r);
    m_game->MoveWindow(L + 20, T + 40, 63, 30);
    m_start->MoveWindow(L + 20, T + 95, 101, 31);
    m_finish->MoveWindow(R - 90, T + 95, 67, 31);
    // On the finish button's row at its height: room for words of a readable size.
    m_give->MoveWindow(R - 150, T + 95, 52, 31);
    m_field->MoveWindow(L + 14, T + 98, 212, 28);
    m_fieldLabel->MoveWindow(L + 20, T + 76, 200, 18);
    m_chosen->MoveWindow(L + 20, T + 102, 200, 20);
    m_close->MoveWindow(R - 27, T + 5, 22, 20);
    m_list->MoveWindow(L + 20, T + 160, 480, 250);
    m_tip->MoveWindow(L + 280, T + 120, 171, 117);
    return 1;
}

// The buttons form a chain: the game sets m_gameType, start needs it set, and give needs a chosen
// text. Finish only opens the tip, and the payout is closed when the tip's click brings the answer
// 1.
int ToolPresent::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_game->GetIDItem()) {
        m_gameType = kFingerGuess;
        m_start->ShowWindow(1);
        // Stays disabled until ResetGame, so one game is picked per round.
        m_game->SetEnable(0);
    } else if (id == m_start->GetIDItem()) {
        if (m_gameType != -1) OnBtnGameSend();
    } else if (id == m_give->GetIDItem()) {
        if (!m_chosenText.empty()) OnBtnSendCoin();
    } else if (id == m_finish->GetIDItem()) {
        m_tip->ShowWindow(1);
    } else if (id == m_tip->GetIDItem()) {
        if (m_tip->Answer() == 1) OnBtnGameOver();
    } else if (id == m_close->GetIDItem()) {
        ResetGame();
        ShowWindow(0);
    }
    return 1;
}

void ToolPresent::OnBtnGameSend() {
    PtInner::GameGBListReq list;
    list.set_gametype(m_gameType);
    PostOrLog(PostsThrough(m_host), PanelCommand::GiveCoinsList, list, L"ToolPresent::OnBtnGameSend", __LINE__);
}

// The chosen text is what the give button tests, so clearing it keeps a second click from paying
// the same receiver again. The id may stay, as it is not used without a text.
void ToolPresent::OnBtnSendCoin() {
    PtInner::GameGBDoGiveReq give;
    give.set_id(m_chosenId);
    PostOrLog(PostsThrough(m_host), PanelCommand::GiveCoinsGive, give, L"ToolPresent::OnBtnSendCoin", __LINE__);
    m_list->RemovePlayer(std::to_string(m_chosenId));
    m_chosenText.clear();
    ShowChosen();
}

// Only posts. The list is emptied by ResetGame, which also sets the game type to -1, so the post
// has to come first.
void ToolPresent::OnBtnGameOver() {
    PtInner::GameGBGiveOverReq over;
    over.set_gametype(m_gameType);
    PostOrLog(PostsThrough(m_host), PanelCommand::GiveCoinsOver, over, L"ToolPresent::OnBtnGameOver", __LINE__);
}

// Replaces the old rows instead of adding to them. A receiver due 500 coins gets a row with the
// nickname, the word for sending and the 500.
void ToolPresent::FillReceiverList(const std::vector<GiveCoinsReceiver>& receivers) {
    m_list->Clear();
    for (const GiveCoinsReceiver& receiver : receivers)
        m_list->AddPlayer(FormatW(L"%s    发    %d游戏币", receiver.nickname.c_str(), receiver.coins), receiver.id);
    m_list->ShowWindow(1);
    m_give->ShowWindow(1);
    m_finish->ShowWindow(1);
    // The field is placed over the start button's spot, so the button has to go.
    m_start->ShowWindow(0);
    m_field->ShowWindow(1);
    m_fieldLabel->ShowWindow(1);
    ShowChosen();
}

void ToolPresent::SetSelectedPlayer(const std::string& nickname, uint32_t id) {
    AnsiToWide(nickname, &m_chosenText);
    m_chosen->ShowWindow(1);
    m_chosenId = id;
    ShowChosen();
}

// The hint and the chosen text lie in the same place, so the field's own text is emptied as soon
// as there is a choice.
void ToolPresent::ShowChosen() {
    m_chosen->SetText(m_chosenText.c_str());
    m_field->SetText(m_chosenText.empty() ? kChooseHint : L"");
}

// Hides and clears whatever a round brought up, leaving only the game button to begin with. The
// close button comes through here too, so reopening the tool starts afresh.
void ToolPresent::ResetGame() {
    m_gameType = -1;
    m_game->SetEnable(1);
    m_start->ShowWindow(0);
    m_finish->ShowWindow(0);
    m_give->ShowWindow(0);
    m_list->Clear();
    m_list->ShowWindow(0);
    m_chosen->ShowWindow(0);
    m_field->ShowWindow(0);
    m_fieldLabel->ShowWindow(0);
    // A receiver of the list just closed is paid by no later give.
    m_chosenText.clear();
    m_chosenId = 0;
    ShowChosen();
}
