// The chat panel, its rows and pickers inside the real root panel on an offscreen device.
#include "ChatScreen.h"
#include "RoomUiRig.h"

#include "chat/ChatContent.h"
#include "chat/ChatPickers.h"
#include "chat/FlyScreenSenders.h"
#include "chat/PanelChatMsg.h"

#include "PtInner.pb.h"
#include "core/worker/PanelCommands.h"
#include "common/Utilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Exercises the chat panel by driving a real root panel and reading back what came out of it. A
// test sets fields of g_RoomState, clicks or types through the root or a picker, and then looks
// either at the commands recorded in rig.commands or at the rows of the public and private lists.
// Item is the shared form of a message piece: sent messages, rich texts and hand-built incoming
// contents are brought to lists of it, so both directions compare with a plain ==. The fixture
// puts a viewer into an anchor's room before each of its tests, and a test that needs the anchor's
// side calls ShowRoom again with 1 as its first argument. Unread tips and kept notices advance by
// timer, so those tests must run rig.Timer before they look.
struct Item {
    int type;
    std::string content;
    // Lets whole vectors of Item go into EXPECT_EQ, so a wrong order, a missing piece or an extra
    // one fails just as wrong text does.
    bool operator==(const Item&) const = default;
};

// A posted command with its decoded body. The message keeps its defaults when the code is neither
// public nor private chat, so check the code before trusting an empty message.
struct Sent {
    uint32_t code = 0;
    PtInner::ChatMsgContent message;
};

// Keeps the order of the repeated field and drops sender, colour and size, which the tests check
// on the message itself.
std::vector<Item> ItemsOf(const PtInner::ChatMsgContent& m) {
    std::vector<Item> items;
    for (const auto& i : m.listmsg()) items.push_back({i.type(), i.content()});
    return items;
}

// The pieces a rich text holds, as (type, UTF-8 text).
std::vector<Item> PiecesOf(Kite2DRichEdit& text) {
    std::vector<Item> items;
    int type = 0;
    // GetContent returns null past the last piece, which ends the loop, and writes the piece's
    // type through the pointer. An empty text gives an empty vector.
    for (int i = 0; const wchar_t* piece = text.GetContent(i, &type); ++i) {
        std::string utf8;
        WideToUtf8(piece, &utf8);
        items.push_back({type, utf8});
    }
    return items;
}

std::string Utf8(const wchar_t* text) {
    std::string out;
    WideToUtf8(text, &out);
    return out;
}

// Builds the serialized body of an incoming line. The body's sender is fixed to "u", so the
// account and nickname a row is expected to use come from the AddChatPublic or AddChatPrivate
// arguments. An empty colour is passed on as an empty string, which chat::ParseColor reads as
// opaque white.
std::string Content(const std::string& color, int size, const std::vector<Item>& items) {
    PtInner::ChatMsgContent m;
    m.set_username_src("u");
    m.set_username_dst("");
    m.set_fontcolor(color);
    m.set_fontsize(size);
    for (const Item& i : items) {
        auto* item = m.add_listmsg();
        item->set_type(i.type);
        item->set_content(i.content);
    }
    return m.SerializeAsString();
}

// Null means either an empty list or a last row of another class, so a null check on the result
// also checks which kind of row was added.
template <class Row>
Row* LastRow(Kite2DListBox& list) {
    std::vector<Kite2DListItem*> items = list.Items();
    return items.empty() ? nullptr : dynamic_cast<Row*>(items.back());
}

class ChatPanel : public ::testing::Test {
protected:
    void SetUp() override {
        g_RoomState.selfAccount = "viewer001";
        g_RoomState.selfNickName = L"观众";
        g_RoomState.currentTable = "anchor001";
        g_RoomState.currentAnchorName = L"主播一";
        g_RoomState.anchors["anchor001"].nickName = L"主播一";
        rig.root->ShowRoom(0, 0, 0, 0);
        // Comes last so that nothing posted while the room is being set up counts towards a test's
        // own commands.
        rig.commands.Clear();
    }
    PanelChatMsg& chat() { return *rig.root->Chat(); }
    chatscreen::ChatOnScreen ui() { return chatscreen::ChatOnScreen(chat()); }
    // Returns one entry for each recorded command, chat or not, in posting order. A test that
    // expects exactly one entry therefore also proves that nothing else was posted beside the chat
    // line.
    std::vector<Sent> SentChat() {
        std::vector<Sent> sent;
        for (const auto& [code, body] : rig.commands.Posted()) {
            Sent s;
            s.code = code;
            // Other commands carry other message types, so their bodies are left undecoded. A chat
            // body that does not parse fails the test here, but its entry is still added and the
            // count stays true.
            if (code == PanelCommand::PublicChat || code == PanelCommand::PrivateChat) {
                EXPECT_TRUE(s.message.ParseFromString(body));
            }
            sent.push_back(s);
        }
        return sent;
    }
    // Whether a one-line row that was `closed` pixels high shows its three buttons below its text,
    // grown to make room for them.
    static bool Opened(const ChatMsgPublic& row, int closed) {
        // Starts true and is and-ed with each button's state, so a single hidden button is enough
        // to make the row count as not opened.
        bool shown = true;
        for (const wchar_t* button : {chatscreen::kGiftButton, chatscreen::kBanButton, chatscreen::kPrivateButton})
            shown &= chatscreen::Shown(row, button);
        return shown && row.GetHeight() > closed;
    }
    std::wstring LastTip(Kite2DListBox& list) {
        auto* row = LastRow<ChatMsgBanned>(list);
        return row ? chatscreen::TipOf(*row) : L"<none>";
    }

    // The test framework builds a new fixture object for each test, so each starts with its own
    // root panel and its own command record.
    RoomUiRig rig;
};

TEST(ChatContent, ColoursReadAsTheSenderWroteThem) {
    // Eight hex digits are read as alpha, red, green and blue. For "0xFFFFFFFF" the expected
    // 0x00FFFFFF equals the first eight characters, "0xFFFFFF", read as hex, so the alpha comes
    // out zero; rows force the alpha on afterwards. Empty text and text that is not hex fall back
    // to opaque white.
    struct Case {
        const char* text;
        uint32_t color;
    } cases[] = {{"FF00FF00", 0xFF00FF00}, {"0xFFFFFFFF", 0x00FFFFFF}, {"", 0xFFFFFFFF}, {"zz", 0xFFFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(c.color, chat::ParseColor(c.text)) << c.text;
}

TEST_F(ChatPanel, PublicSendsTextEmoticonAndTextAsThreeItemsInTheSeatColour) {
    // The colour depends on the seat: seat 2 has one of its own, seats 1 and 3 share another. Seat
    // 0 gives the same white as not being seated at all, and that white is also what an unpicked
    // colour sends.
    struct Case {
        int seated, seat;
        const char* color;
    } cases[] = {{0, -1, "FFFFFFFF"}, {1, 2, "FFFFC888"}, {1, 1, "FFFFE288"}, {1, 3, "FFFFE288"}, {1, 0, "FFFFFFFF"}};
    for (const Case& c : cases) {
        // The record grows across clicks, so without this the second case would find two commands
        // where it expects one.
        rig.commands.Clear();
        g_RoomState.selfSeated = c.seated;
        g_RoomState.selfSeatIndex = c.seat;
        ui().PublicInput().AddText(L"你好");
        ui().PublicInput().AddImage(L"FaceSmall\\3.png");
        ui().PublicInput().AddText(L"ab");
        // The click enters at the root with the button's item id, so the root's routing to the
        // chat panel is tested along with the send.
        rig.root->OnLButtonClk(ui().PublicSend().GetIDItem(), 0);
        std::vector<Sent> sent = SentChat();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(PanelCommand::PublicChat, sent[0].code);
        EXPECT_EQ(c.color, sent[0].message.fontcolor());
        EXPECT_EQ(20, sent[0].message.fontsize());
        EXPECT_EQ("viewer001", sent[0].message.username_src());
        EXPECT_EQ("", sent[0].message.username_dst());
        EXPECT_EQ((std::vector<Item>{{0, Utf8(L"你好")}, {1, "FaceSmall\\3.png"}, {0, "ab"}}),
                  ItemsOf(sent[0].message));
        // This also keeps the cases apart: text left over from one pass would be sent again in the
        // next, giving six items where three are expected.
        EXPECT_EQ(nullptr, ui().PublicInput().GetContent(0, nullptr)) << "the input is emptied";
    }
}

TEST_F(ChatPanel, RefusalsPostNothingAndKeepTheInput) {
    // An empty input posts nothing.
    rig.root->OnLButtonClk(ui().PublicSend().GetIDItem(), 0);
    EXPECT_TRUE(rig.commands.Posted().empty());
    // A ban shows its seconds even with a wait pending.
    g_RoomState.chatBanRemaining = 7;
    // Both waits are set at once with different values, so the number in the tip tells which one
    // was reported: 7 is the ban, 3 the interval.
    g_RoomState.chatIntervalRemaining = 3;
    ui().PublicInput().AddText(L"hi");
    rig.root->OnLButtonClk(ui().PublicSend().GetIDItem(), 0);
    EXPECT_TRUE(rig.commands.Posted().empty());
    EXPECT_EQ(L"禁言中，请7秒后再发送文字", LastTip(chat().PublicList()));
    int type = -1;
    // Must stop the test on null, because the next line builds a wstring from the pointer. The
    // text kept here is also needed by the last click, which would otherwise test the empty input
    // again and not the wait.
    ASSERT_NE(nullptr, ui().PublicInput().GetContent(0, &type));
    EXPECT_EQ(std::wstring(L"hi"), ui().PublicInput().GetContent(0, &type));
    // The wait alone refuses with its own seconds.
    g_RoomState.chatBanRemaining = 0;
    rig.root->OnLButtonClk(ui().PublicSend().GetIDItem(), 0);
    EXPECT_EQ(L"禁言中，请3秒后再发送文字", LastTip(chat().PublicList()));
    EXPECT_TRUE(rig.commands.Posted().empty());
}

TEST_F(ChatPanel, EnterSendsFromTheTabOnView) {
    // Typed characters go to the root, which hands them to the active input, so the input has to
    // be activated before the first one.
    ui().PublicInput().ActiveWindow(1);
    for (wchar_t ch : std::wstring(L"abc")) rig.root->Delivery_IMEChar(ch);
    rig.root->Delivery_KeyDown(13);
    std::vector<Sent> sent = SentChat();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(PanelCommand::PublicChat, sent[0].code);
    EXPECT_EQ((std::vector<Item>{{0, "abc"}}), ItemsOf(sent[0].message));

    rig.commands.Clear();
    // Enter follows the visible tab. Switching to the private tab makes the same key post a
    // private line, and the earlier public command is cleared first so that the count of one
    // stands for this send alone.
    rig.root->OnLButtonClk(ui().PrivateTab().GetIDItem(), 0);
    ui().PrivateInput().ActiveWindow(1);
    for (wchar_t ch : std::wstring(L"xy")) rig.root->Delivery_IMEChar(ch);
    rig.root->Delivery_KeyDown(13);
    sent = SentChat();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(PanelCommand::PrivateChat, sent[0].code);
    // The private input carries the other side's name as a header. The single item "xy" shows that
    // the header is not sent as part of the message.
    EXPECT_EQ((std::vector<Item>{{0, "xy"}}), ItemsOf(sent[0].message));
}

TEST_F(ChatPanel, EnterSendsAfterAnEmoticonAndShiftEnterBreaksTheLine) {
    // All by pointer and keys through the root panel, as the user does it.
    auto click = [&](const Kite2DWindows& w) {
        // Aims at the centre of the window's rectangle and sends move, press and release, so hit
        // testing decides what is clicked. A window covered by another one would not receive the
        // click.
        const Kite2DRect& r = w.GetWindowRect();
        const Kite2DPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        rig.root->Delivery_MouseMove(p);
        rig.root->Delivery_LButtonDown(p);
        rig.root->Delivery_LButtonUp(p);
    };
    auto type = [&](const std::wstring& text) {
        for (wchar_t ch : text) rig.root->Delivery_IMEChar(ch);
    };
    // Sends the key press, the carriage return character and the release, with Shift held around
    // all three when asked. The character matters: the line break must come out once, as the
    // expected "cd\ne" shows, and a plain Enter must not leave a stray break in the emptied input.
    auto key = [&](unsigned k, bool shift) {
        if (shift) rig.root->Delivery_KeyDown(K2D_VK_SHIFT);
        rig.root->Delivery_KeyDown(k);
        rig.root->Delivery_IMEChar(L'\r');
        rig.root->Delivery_KeyUp(k);
        if (shift) rig.root->Delivery_KeyUp(K2D_VK_SHIFT);
    };
    click(ui().PublicInput());
    type(L"ab");
    click(ui().SmallFaceButton());
    // Stops here if the picker did not open, since the next click goes by position and would land
    // on whatever lies at that place.
    ASSERT_TRUE(ui().SmallFaces().IsShowWindow());
    click(chatscreen::Face(ui().SmallFaces(), 9));
    // There is no click back into the input after the emoticon, so these letters arrive only if
    // picking a face leaves the keyboard with the input.
    type(L"cd");
    key(K2D_VK_RETURN, true);
    type(L"e");
    EXPECT_TRUE(rig.commands.Posted().empty()) << "Shift+Enter sends nothing";
    key(K2D_VK_RETURN, false);
    std::vector<Sent> sent = SentChat();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(PanelCommand::PublicChat, sent[0].code);
    // The break stays inside its text item. The text is cut into items by the picture, not by the
    // new line, which gives three items and not four.
    EXPECT_EQ((std::vector<Item>{{0, "ab"}, {1, "FaceSmall\\9.png"}, {0, "cd\ne"}}), ItemsOf(sent[0].message));
    EXPECT_EQ(nullptr, ui().PublicInput().GetContent(0, nullptr));
}

TEST_F(ChatPanel, InputHoldsAtMostAHundredCharacters) {
    ui().PublicInput().ActiveWindow(1);
    // Cycles through a to z, thirty characters past the limit. Single-byte letters matter because
    // the size checked below counts UTF-8 bytes, which equals the number of characters only for
    // such text.
    for (int i = 0; i < 130; ++i) rig.root->Delivery_IMEChar(L'a' + i % 26);
    rig.root->Delivery_KeyDown(13);
    std::vector<Sent> sent = SentChat();
    ASSERT_EQ(1u, sent.size());
    ASSERT_EQ(1, sent[0].message.listmsg_size());
    EXPECT_EQ(100u, sent[0].message.listmsg(0).content().size());
}

TEST_F(ChatPanel, ViewerPrivateLineGoesToTheAnchorAndShowsAtOnce) {
    // A decoy: a viewer's private line must go to the room's anchor whatever target is stored
    // here, as the username_dst check shows.
    g_RoomState.privateTargetAccount = "someoneelse";
    g_RoomState.chatIntervalRemaining = 0;
    rig.root->OnLButtonClk(chatscreen::ColorCell(ui().ColorPicker(), 8).GetIDItem(), 0);  // a picked colour: red
    ui().ColorPicker().OnLButtonClk(chatscreen::ColorCell(ui().ColorPicker(), 8).GetIDItem(), 0);
    // Seat 2 would turn a public line to FFFFC888, so getting the picked red back below proves
    // that private chat ignores the seat.
    g_RoomState.selfSeated = 1;
    g_RoomState.selfSeatIndex = 2;
    rig.root->OnLButtonClk(ui().PrivateTab().GetIDItem(), 0);
    EXPECT_EQ(std::wstring(L"主播一"), ui().PrivateInput().GetHeader());
    ui().PrivateInput().AddText(L"在吗：好");
    rig.root->OnLButtonClk(ui().PrivateSend().GetIDItem(), 0);
    std::vector<Sent> sent = SentChat();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(PanelCommand::PrivateChat, sent[0].code);
    EXPECT_EQ("anchor001", sent[0].message.username_dst());
    EXPECT_EQ("FFFF0000", sent[0].message.fontcolor()) << "no seat colour in private chat";
    // The header and the first "：" go; a second one stays.
    EXPECT_EQ((std::vector<Item>{{0, Utf8(L"在吗：好")}}), ItemsOf(sent[0].message));
    // No incoming message has been fed in, so this row can come only from the send itself.
    auto* own = LastRow<ChatMsgPrivate>(chat().PrivateList());
    ASSERT_NE(nullptr, own);
    // A find result of 0 means the title starts with this text. What follows it in the title is
    // left unchecked, here and in the other title checks.
    EXPECT_EQ(0u, chatscreen::TitleOf(*own).find(L"我对主播一说: "));

    // The header alone posts nothing.
    rig.commands.Clear();
    // The successful send took the typed text out, so what is left to send is just the header.
    rig.root->OnLButtonClk(ui().PrivateSend().GetIDItem(), 0);
    EXPECT_TRUE(rig.commands.Posted().empty());
}

TEST_F(ChatPanel, AnchorPrivateNeedsTheChosenTarget) {
    rig.root->ShowRoom(1, 0, 0, 0);
    rig.root->OnLButtonClk(ui().PrivateTab().GetIDItem(), 0);
    // No target has been chosen yet, so the first click is refused with a request to choose one.
    // The text stays in the input and serves the second attempt too.
    ui().PrivateInput().AddText(L"hello");
    rig.root->OnLButtonClk(ui().PrivateSend().GetIDItem(), 0);
    EXPECT_EQ(L"请先选择私聊对象", LastTip(chat().PrivateList()));
    g_RoomState.privateTargetNickName = L"甲";
    // The panel now holds one name and g_RoomState another. The send compares the two and refuses
    // when they differ, naming the panel's first and the stored one second.
    chat().SetPrivateTarget(L"乙");
    rig.root->OnLButtonClk(ui().PrivateSend().GetIDItem(), 0);
    EXPECT_EQ(L"私聊对象错误,乙,甲,请联系客服报告此问题！谢谢...", LastTip(chat().PrivateList()));
    EXPECT_TRUE(rig.commands.Posted().empty());
}

TEST_F(ChatPanel, BigTextFaceNeedsLevelThreeExceptForTheAnchor) {
    SelectFaceBig& faces = ui().BigFaces();
    faces.OnLButtonClk(chatscreen::FaceTab(faces, 2).GetIDItem(), 0);
    EXPECT_TRUE(rig.commands.Posted().empty()) << "tabs report nothing";
    // One below the required level, which pins the limit from below. The level is left at 2 for
    // the anchor part, so the send that succeeds there is due to the role alone.
    g_RoomState.selfLevel = 2;
    faces.OnLButtonClk(chatscreen::Face(faces, 3005).GetIDItem(), 0);
    // The picker records the choice even though the panel refuses to send it, so a selected face
    // does not mean a posted one.
    EXPECT_EQ(3005, faces.GetSelectedFace());
    EXPECT_TRUE(rig.commands.Posted().empty());
    EXPECT_EQ(L"当前级别不允许发送文字表情", LastTip(chat().PublicList()));

    rig.root->ShowRoom(1, 0, 0, 0);
    faces.OnLButtonClk(chatscreen::Face(faces, 3005).GetIDItem(), 0);
    std::vector<Sent> sent = SentChat();
    ASSERT_EQ(1u, sent.size());
    // A big face is posted directly and does not pass through the input. It carries a fixed colour
    // written with a 0x prefix and size 0, where typed text has eight plain digits and the input's
    // size.
    EXPECT_EQ("0xFFFFFFFF", sent[0].message.fontcolor());
    EXPECT_EQ(0, sent[0].message.fontsize());
    EXPECT_EQ((std::vector<Item>{{1, "FaceSmall\\3005.png"}}), ItemsOf(sent[0].message));
    faces.OnLButtonClk(chatscreen::Face(faces, 3007).GetIDItem(), 0);
    EXPECT_EQ(3007, faces.GetSelectedFace());
}

TEST_F(ChatPanel, IncomingRowsDecodeSkipAndStayBounded) {
    // Items in order, a type-2 item skipped, the alpha forced on.
    rig.root->AddChatPublic("u1", L"甲", 0, Content("0080FF00", 24, {{0, "a"}, {2, "x"}, {1, "FaceSmall\\1.png"}}));
    // The type-2 item stood between the text and the picture, so finding both of them shows that
    // skipping an item does not stop the ones after it.
    auto* row = LastRow<ChatMsgPublic>(chat().PublicList());
    ASSERT_NE(nullptr, row);
    EXPECT_EQ((std::vector<Item>{{0, "a"}, {1, "FaceSmall\\1.png"}}), PiecesOf(row->Text()));
    EXPECT_EQ(0xFF80FF00u, row->Text().GetTextColor());
    EXPECT_EQ(24, row->Text().GetTextHeight());

    // A picture named by the network that no pack holds is not shown (no local file is opened).
    rig.WriteProgramFile("secret.png", MakePng(4, 4, 0xFFFF0000));
    // The file really exists and is a valid picture, so its absence from the row proves that the
    // name was refused and not that loading failed. The text after the two refused pictures must
    // still appear.
    const std::string local = (rig.folder.Path() / "secret.png").string();
    rig.root->AddChatPublic("u1", L"甲", 0, Content("FFFFFFFF", 20, {{1, local}, {1, "../../etc/passwd"}, {0, "b"}}));
    EXPECT_EQ((std::vector<Item>{{0, "b"}}), PiecesOf(LastRow<ChatMsgPublic>(chat().PublicList())->Text()));

    // 20,000 characters are cut to 200.
    rig.root->AddChatPublic("u1", L"甲", 0, Content("FFFFFFFF", 20, {{0, std::string(20000, 'z')}, {0, "tail"}}));
    // The limit covers the whole message and not each item: the first item uses up all 200
    // characters, so "tail" adds nothing and a single piece is left.
    std::vector<Item> cut = PiecesOf(LastRow<ChatMsgPublic>(chat().PublicList())->Text());
    ASSERT_EQ(1u, cut.size());
    EXPECT_EQ(std::string(chat::kMaxIncomingPieces, 'z'), cut[0].content);

    // Undecodable content leaves an empty row titled "公聊内容", still counted on the tip of a
    // held list.
    chat().PauseAutoScroll();
    rig.Timer(PanelChatMsg::kUnreadTimer);
    // Taken as a starting value because the rows added above may already have been counted. The
    // label changes on the timer, so the timer runs once before this reading and once more before
    // the final one.
    const int unread = std::stoi(ui().NewMessageCount().GetText());
    // Three bytes with the high bit set start a protobuf tag that never ends, so parsing must
    // fail. The explicit length fixes the number of bytes passed.
    rig.root->AddChatPublic("u1", L"甲", 0, std::string("\xff\xff\xff", 3));
    auto* empty = LastRow<ChatMsgPublic>(chat().PublicList());
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(L"公聊内容", chatscreen::TitleOf(*empty));
    EXPECT_TRUE(PiecesOf(empty->Text()).empty());
    rig.Timer(PanelChatMsg::kUnreadTimer);
    EXPECT_EQ(std::to_wstring(unread + 1), ui().NewMessageCount().GetText());
}

TEST_F(ChatPanel, PrivateTitlesNameTheOtherSide) {
    // The incoming direction: the sender is the anchor and the receiver the user, so the title
    // names the sender. The outgoing form is checked where the viewer sends a private line.
    rig.root->AddChatPrivate("anchor001", L"主播一", "viewer001", L"观众", 0, Content("FF00FF00", 20, {{0, "hi"}}));
    auto* row = LastRow<ChatMsgPrivate>(chat().PrivateList());
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(0u, chatscreen::TitleOf(*row).find(L"主播一对我说: "));
    EXPECT_EQ(0xFF00FF00u, row->Text().GetTextColor());
}

TEST_F(ChatPanel, AnchorRowButtonsBanGiftAndPrivate) {
    rig.root->ShowRoom(1, 0, 0, 0);
    rig.root->AddChatPublic("anchor001", L"主播一", 0, Content("FFFFFFFF", 20, {{0, "own"}}));
    auto* own = LastRow<ChatMsgPublic>(chat().PublicList());
    // Serves as the closed height for the later rows as well. That works because each of them
    // holds one short line at the same text size.
    const int closed = own->GetHeight();
    own->OnActive(1);
    EXPECT_FALSE(Opened(*own, closed)) << "the anchor's own rows never open";
    rig.root->AddChatPublic("fan01", L"粉丝", 0, Content("FFFFFFFF", 20, {{0, "hey"}}));
    auto* row = LastRow<ChatMsgPublic>(chat().PublicList());
    row->OnActive(1);
    EXPECT_TRUE(Opened(*row, closed));
    row->OnLButtonClk(chatscreen::Pictured(*row, chatscreen::kBanButton).GetIDItem(), 0);
    // Exactly one command after the ban click, with no clear in between, so neither showing the
    // room as anchor nor opening the row posted anything.
    std::vector<std::pair<uint32_t, std::string>> posted = rig.commands.Posted();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(PanelCommand::ChatBan, posted[0].first);
    PtInner::PlayerChatBanned ban;
    ASSERT_TRUE(ban.ParseFromString(posted[0].second));
    EXPECT_EQ("fan01", ban.username());
    // The gift button chooses the receiver by writing account and nickname to g_RoomState. The
    // private button below stores its own target account, opens the private input and puts the
    // nickname in its header.
    row->OnLButtonClk(chatscreen::Pictured(*row, chatscreen::kGiftButton).GetIDItem(), 0);
    EXPECT_EQ("fan01", g_RoomState.targetAccount);
    EXPECT_EQ(L"粉丝", g_RoomState.targetNickName);
    row->OnLButtonClk(chatscreen::Pictured(*row, chatscreen::kPrivateButton).GetIDItem(), 0);
    EXPECT_EQ("fan01", g_RoomState.privateTargetAccount);
    EXPECT_TRUE(ui().PrivateInput().IsShowWindow());
    EXPECT_EQ(std::wstring(L"粉丝"), ui().PrivateInput().GetHeader());

    // A viewer's rows never open.
    rig.root->ShowRoom(0, 0, 0, 0);
    rig.root->AddChatPublic("fan02", L"粉丝二", 0, Content("FFFFFFFF", 20, {{0, "x"}}));
    auto* viewerRow = LastRow<ChatMsgPublic>(chat().PublicList());
    viewerRow->OnActive(1);
    EXPECT_FALSE(Opened(*viewerRow, closed));
}

TEST_F(ChatPanel, NoticeOperationsLandAsTheirRows) {
    // Each case is one call on the root and the row it must produce. The functions are plain
    // pointers, which works because the lambdas capture nothing.
    struct Case {
        const char* name;
        void (*add)(AVClientMainDlg&);
        const wchar_t* text;
        const wchar_t* icon;
        uint32_t background;
    };
    // The numeric arguments mostly differ within a call, so the text shows which one it uses: seat
    // income gets 1, 2 and 3 and must report 3, while the grab gets 3, 50 and 1 and must report
    // 50.
    const Case cases[] = {
        {"seat income", [](AVClientMainDlg& r) { r.AddChatSeatIncome(L"自己", 1, 2, 3); },
         L"恭喜自己在<抢座位>应用中获得3个人气礼物", L"PayTable\\seat_info_ico.png", 0xDCBD1C1C},
        {"seat kick", [](AVClientMainDlg& r) { r.AddChatSeatKick(L"甲", L"乙"); }, L"甲联系了外星人把乙带走了",
         L"PayTable\\gameufo.png", 0xDCBD1C1C},
        {"grab", [](AVClientMainDlg& r) { r.AddChatRedPacketGrab(L"甲", 3, 50, 1); }, L"恭喜甲抢到了50游戏币的礼盒",
         L"RedPacket\\lihe_big.png", 0xDCBD1C1C},
        {"back", [](AVClientMainDlg& r) { r.AddChatRedPacketBack(500); }, L"红包未被抢完,还剩500游戏币归还给您",
         L"RedPacket\\hongbao_big_pic.png", 0xDCBD1C1C},
        {"grab result", [](AVClientMainDlg& r) { r.SetRedPacketGrabbed(80, 2, 0); },
         L"抢到价值80游戏币的红包还剩2次机会,抓紧行动吧", L"RedPacket\\hongbao_big_pic.png", 0xFFBD1818},
        {"taxi open", [](AVClientMainDlg& r) { r.AddChatTaxiOpened(L"甲"); },
         L"甲脑洞大开，开启了座驾中的座位，快去抢啊", L"TransportTaxi\\autoio_pic.png", 0xFFB34800},
        {"taxi close", [](AVClientMainDlg& r) { r.AddChatTaxiClosed(L"甲"); }, L"甲关闭了座驾中的座位，好心塞",
         L"TransportTaxi\\autoio_pic.png", 0xFFB34800},
        {"taxi kick", [](AVClientMainDlg& r) { r.AddChatTaxiKicked(L"甲", L"乙"); }, L"一不留神，乙的座位被甲给抢走了",
         L"TransportTaxi\\autoio_pic.png", 0xFFB34800},
        {"taxi join", [](AVClientMainDlg& r) { r.AddChatTaxiJoined(L"甲", L"乙"); }, L"甲带着乙进入房间了",
         L"TransportTaxi\\autoio_pic.png", 0xFFB34800},
        {"jackpot", [](AVClientMainDlg& r) { r.ShowHandselWinning(L"甲", 1, 300, 0); }, L"甲获得彩金300游戏币",
         L"CJ\\caijin_chat_notice_pic.png", 0xFFB34800},
        {"coin given", [](AVClientMainDlg& r) { r.AddChatCoinGiven(L"甲", 5, 300); },
         L"恭喜甲在<猜拳>游戏中获得300游戏币", L"Pic\\caiquan_info_ico.png", 0xDCBD1C1C},
        {"card", [](AVClientMainDlg& r) { r.AddChatCardObtained(12, L"甲"); }, L"恭喜甲获得一张卡牌碎片",
         L"Card\\12.png", 0xFFBD1818},
        {"diamond", [](AVClientMainDlg& r) { r.AddChatRedDiamond("\xe7\x94\xb2", 25); }, L"恭喜<甲>获得25颗红钻",
         L"Pic\\hongzuan_pic.png", 0xFFBD1818},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared after the call to prove that exactly one row was added. Without it a call that
        // added nothing would be checked against the row of the case before.
        int before = chat().PublicList().GetItemCount();
        c.add(*rig.root);
        ASSERT_EQ(before + 1, chat().PublicList().GetItemCount());
        auto* row = LastRow<ChatMsgAppNtf>(chat().PublicList());
        ASSERT_NE(nullptr, row);
        EXPECT_EQ((std::vector<Item>{{0, Utf8(c.text)}}), PiecesOf(row->Text()));
        EXPECT_EQ(0u, chatscreen::TitleOf(*row).find(L"系统通知 "));
        EXPECT_TRUE(row->GetHeight() >= 58);
        EXPECT_TRUE(chatscreen::Shows(*row, c.icon));
        EXPECT_EQ(c.background, row->GetBgColor());
    }
}

TEST_F(ChatPanel, WelcomeGiftTipAndFollowerRows) {
    rig.root->AddChatWelcome("anchor001");
    EXPECT_EQ(1, chat().PublicList().GetItemCount());
    EXPECT_EQ(std::wstring(L"欢迎您进入主播一的房间"), LastRow<ChatMsgWelcome>(chat().PublicList())->Text().GetText());
    // No anchor is stored under this account, so the row falls back to the general greeting
    // without a name.
    rig.root->AddChatWelcome("missing");
    EXPECT_EQ(std::wstring(L"澜果视频娱乐平台欢迎您！"),
              LastRow<ChatMsgWelcome>(chat().PublicList())->Text().GetText());

    g_RoomState.propDict[7].name = L"玫瑰";
    rig.root->AddGiftMessage(L"甲送给乙", 7, 120, 0);
    std::vector<Item> gift = PiecesOf(LastRow<ChatMsgPresent>(chat().PublicList())->Text());
    // A count of 120 does not draw 120 pictures. The 52 pieces fit the sentence at index 0, fifty
    // pictures at 1 to 50 and the closing count with the gift's name at 51.
    ASSERT_EQ(52u, gift.size());
    EXPECT_EQ((Item{1, "Gift\\7.png"}), gift[50]);
    EXPECT_EQ((Item{0, Utf8(L"120玫瑰")}), gift[51]);
    // Gift 1 is drawn differently: one picture whatever the count, followed by the number, so 9
    // gives three pieces.
    rig.root->AddGiftMessage(L"甲", 1, 9, 0);
    EXPECT_EQ((std::vector<Item>{{0, Utf8(L"甲")}, {1, "Gift\\1.png"}, {0, Utf8(L"9个")}}),
              PiecesOf(LastRow<ChatMsgPresent>(chat().PublicList())->Text()));
    // Gift 999 has no name set up here, so the pictures stand alone, one for each of the two, with
    // no closing text.
    rig.root->AddGiftMessage(L"甲", 999, 2, 0);
    EXPECT_EQ((std::vector<Item>{{0, Utf8(L"甲")}, {1, "Gift\\999.png"}, {1, "Gift\\999.png"}}),
              PiecesOf(LastRow<ChatMsgPresent>(chat().PublicList())->Text()));

    rig.root->AddChatNotice(L"乙进入房间");
    EXPECT_EQ(L"乙进入房间", LastTip(chat().PublicList()));

    // Level 9 shows no lines, level 10 shows one of two, and level 20 stops at five of seven.
    // Type-0 items hold a number and type-1 items the user's own words. An item whose number is
    // negative, too large or not purely digits ends the list: in 1, 40, 2 only the first line
    // appears, and the valid 2 is not reached.
    struct Follower {
        int vip;
        std::vector<Item> errand;
        int shown;
    } followers[] = {
        {9, {{0, "1"}, {0, "2"}}, 0},
        {10, {{0, "1"}, {0, "2"}}, 1},
        {20, {{0, "1"}, {0, "2"}, {1, "mine"}, {0, "3"}, {0, "4"}, {0, "5"}, {0, "6"}}, 5},
        {20, {{0, "1"}, {0, "40"}, {0, "2"}}, 1},
        {20, {{0, "-1"}, {0, "2"}}, 0},
        {20, {{0, "3x"}, {0, "2"}}, 0},
        {20, {{0, "123456789012345678901234567890"}, {0, "2"}}, 0},
    };
    for (const Follower& f : followers) {
        PtInner::ChatMsg4BossErrandDsp m;
        m.set_nickname("boss");
        m.set_viplevel(f.vip);
        m.set_timestamp(0);
        m.mutable_boss()->add_listmsg()->set_type(0);
        m.mutable_boss()->mutable_listmsg(0)->set_content("go");
        for (const Item& i : f.errand) {
            auto* item = m.mutable_errand()->add_listmsg();
            item->set_type(i.type);
            item->set_content(i.content);
        }
        rig.root->AddFollowerChat(m.SerializeAsString());
        auto* row = LastRow<ChatMsgErrand>(chat().PublicList());
        ASSERT_NE(nullptr, row);
        const std::vector<std::wstring> lines = chatscreen::FollowerLines(*row);
        const int shown = static_cast<int>(lines.size());
        EXPECT_EQ(f.shown, shown) << "vip " << f.vip << " first " << f.errand[0].content;
        // The fixed parts add up to 65 pixels and each line adds 26, so a row without lines is 65
        // high and one with five is 195.
        EXPECT_EQ(5 + 25 + 30 + 26 * shown + 5, row->GetHeight());
        // Only the five-line case has the user's own sentence, at the third place, and only there
        // is index 2 certain to exist.
        if (f.vip == 20 && f.shown == 5) {
            EXPECT_EQ(std::wstring(L"mine"), lines[2]);
        }
    }
}

TEST_F(ChatPanel, RowsAreAsTallAsTheirTextLaidOutInThem) {
    // Names of every length move a notice's text across line ends; wherever a line breaks, the
    // text laid out in the row ends inside the row.
    struct Case {
        const char* name;
        void (*add)(AVClientMainDlg&, const std::wstring&);
        // Fetches the rich text from a row, since each row class has its own Text(). Each function
        // must match the class its add function produces.
        Kite2DRichEdit& (*text)(Kite2DListItem*);
    };
    auto notice = [](Kite2DListItem* row) -> Kite2DRichEdit& { return dynamic_cast<ChatMsgAppNtf*>(row)->Text(); };
    const Case cases[] = {
        {"jackpot", [](AVClientMainDlg& r, const std::wstring& n) { r.ShowHandselWinning(n, 1, 1010, 0); }, notice},
        {"red packet", [](AVClientMainDlg& r, const std::wstring& n) { r.AddChatRedPacketGrab(n, 3, 50, 0); }, notice},
        {"card", [](AVClientMainDlg& r, const std::wstring& n) { r.AddChatCardObtained(12, n); }, notice},
        {"diamond", [](AVClientMainDlg& r, const std::wstring& n) { r.AddChatRedDiamond(Utf8(n.c_str()), 25); },
         notice},
        {"gift", [](AVClientMainDlg& r, const std::wstring& n) { r.AddGiftMessage(n + L"送给主播", 7, 1, 0); },
         [](Kite2DListItem* row) -> Kite2DRichEdit& { return dynamic_cast<ChatMsgPresent*>(row)->Text(); }},
        {"public",
         [](AVClientMainDlg& r, const std::wstring& n) {
             r.AddChatPublic("fan", L"粉丝", 0, Content("FFFFFFFF", 22, {{0, Utf8((n + L"大家好").c_str())}}));
         },
         [](Kite2DListItem* row) -> Kite2DRichEdit& { return dynamic_cast<ChatMsgPublic*>(row)->Text(); }},
    };
    for (const Case& c : cases) {
        // Adding one equally wide character at a time moves the rest of the text along step by
        // step, so line ends fall at many different places in each sentence.
        for (int length = 1; length <= 40; ++length) {
            SCOPED_TRACE(std::string(c.name) + ", a name of " + std::to_string(length));
            c.add(*rig.root, std::wstring(length, L'鲍'));
            Kite2DListItem* row = chat().PublicList().Items().back();
            Kite2DRichEdit& text = c.text(row);
            const Kite2DRect& r = row->GetWindowRect();
            const Kite2DRect& t = text.GetWindowRect();
            ASSERT_LE(r.left, t.left);
            ASSERT_LE(t.right, r.right);
            // Measures from the text's top with the height of its laid-out content, not with the
            // height of its window, so lines running below the window would be noticed.
            ASSERT_LE(t.top + text.GetContentHeight(), r.bottom);
        }
    }
}

TEST_F(ChatPanel, ListsKeepTheNewestRowsAndCountUnread) {
    chat().PauseAutoScroll();
    // One row more than the limit. The oldest, t0, is dropped, so the list stays at the limit and
    // now begins with t1.
    for (int i = 0; i < PanelChatMsg::kRowLimit + 1; ++i) chat().AddTipMsg(L"t" + std::to_wstring(i));
    EXPECT_EQ(PanelChatMsg::kRowLimit, chat().PublicList().GetItemCount());
    EXPECT_EQ(L"t1", chatscreen::TipOf(*chat().PublicList().Items().front()));
    rig.Timer(PanelChatMsg::kUnreadTimer);
    EXPECT_TRUE(ui().NewMessageTip().IsShowWindow());
    // The label stops at two digits, so anything above 99 reads "99+".
    EXPECT_EQ(std::wstring(L"99+"), ui().NewMessageCount().GetText());
    rig.root->OnLButtonClk(ui().NewMessageTip().GetIDItem(), 0);
    rig.Timer(PanelChatMsg::kUnreadTimer);
    EXPECT_FALSE(ui().NewMessageTip().IsShowWindow());

    chat().PauseAutoScroll();
    chat().AddTipMsg(L"x");
    rig.Timer(PanelChatMsg::kUnreadTimer);
    EXPECT_EQ(std::wstring(L"1"), ui().NewMessageCount().GetText()) << "the tip's click started the count again";
    // One row is still unread at this point, so the tip disappears because the room was left and
    // not because the count is zero.
    g_RoomState.inRoom = 0;
    rig.Timer(PanelChatMsg::kUnreadTimer);
    EXPECT_FALSE(ui().NewMessageTip().IsShowWindow());
    EXPECT_FALSE(ui().PrivateBubble().IsShowWindow());

    // Gives the private list something to lose. The welcome then empties both lists and leaves its
    // own row as the single one in the public list.
    rig.root->AddChatPrivate("a", L"a", "b", L"b", 0, Content("", 20, {{0, "p"}}));
    rig.root->AddChatWelcome("anchor001");
    EXPECT_EQ(1, chat().PublicList().GetItemCount());
    EXPECT_EQ(0, chat().PrivateList().GetItemCount());
}

TEST_F(ChatPanel, ListsFollowNewRowsBeforeAnyWelcomeRow) {
    // The own table-join notice never came: rows still scroll into view and nothing counts as
    // unread while the list is on view.
    for (int i = 0; i < 30; ++i) rig.root->AddChatNotice(L"第" + std::to_wstring(i) + L"条");
    rig.root->OnLButtonClk(ui().PrivateTab().GetIDItem(), 0);
    for (int i = 0; i < 30; ++i)
        rig.root->AddChatPrivate("anchor001", L"主播一", "viewer001", L"观众", 0, Content("", 20, {{0, "p"}}));
    // The order matters: the private tab is on view when the loop starts, and the end of the first
    // pass switches to the public tab for the second.
    for (Kite2DListBox* list : {&chat().PrivateList(), &chat().PublicList()}) {
        const Kite2DRect view = list->GetWindowRect();
        EXPECT_EQ(view.bottom, list->Items().back()->GetWindowRect().bottom);
        // Proves that the rows really overflow the view. If thirty of them fitted, the check on
        // the last row would say nothing about scrolling.
        EXPECT_LT(list->Items().front()->GetWindowRect().bottom, view.top);
        rig.Timer(PanelChatMsg::kUnreadTimer);
        rig.root->OnLButtonClk(ui().PublicTab().GetIDItem(), 0);
    }
    rig.Timer(PanelChatMsg::kUnreadTimer);
    EXPECT_FALSE(ui().NewMessageTip().IsShowWindow());
    EXPECT_FALSE(ui().PrivateBubble().IsShowWindow()) << "with the private list hidden, a count would show";
    // Held now, the public list would show a count on its tip.
    chat().PauseAutoScroll();
    rig.Timer(PanelChatMsg::kUnreadTimer);
    EXPECT_FALSE(ui().NewMessageTip().IsShowWindow()) << "nothing was counted";
}

// A kept notice (a chat line the connection lost) comes back after each clear of the chat until it
// has stood in view for a few seconds; a plain notice goes with the clear.
TEST_F(ChatPanel, AKeptNoticeOutlivesClearsUntilItWasInView) {
    const std::wstring told = L"消息可能未发出:你好";
    // The room held from the user's sight for ten seconds, then shown again.
    const auto outOfSight = [&](std::function<void()> hide, std::function<void()> show) {
        // Copies hide and show, because the returned function runs long after this call's
        // parameters are gone.
        return [this, hide, show] {
            hide();
            rig.Timer(1000, 10);
            show();
        };
    };
    const auto showRoom = [&] { rig.root->ShowRoom(0, 0, 0, 0); };
    struct Case {
        const char* name;
        std::function<void()> then;  // between the notice and the room's welcome
        bool kept;                   // shows after the welcome
        bool plain = false;          // told as a plain notice
    } cases[] = {
        {"the room's welcome at once", [] {}, true},
        {"in view a second short of read", [&] { rig.Timer(1000, PanelChatMsg::kKeptTipSeenTicks - 1); }, true},
        {"read", [&] { rig.Timer(1000, PanelChatMsg::kKeptTipSeenTicks); }, false},
        {"under the disconnected shade",
         [&] {
             // The order matters: the shade has to be up while the ticks pass, so that they do not
             // count as the notice being read, and the room is shown again only afterwards.
             rig.root->ShowNetDisconnect(1);
             rig.Timer(1000, 10);
             rig.root->ShowRoom(0, 0, 0, 0);
         },
         true},
        {"under the reconnecting shade", outOfSight([&] { rig.root->ShowNetConnectRetry(1); }, showRoom), true},
        {"under the shade of a table switch",
         outOfSight([&] { rig.root->ShowRequestWaiting(1); }, [&] { rig.root->ShowRequestWaiting(0); }), true},
        {"under the question to sign in",
         outOfSight([&] { rig.root->ShowRegisterGuestHelp(1); }, [&] { rig.root->ShowRegisterGuestHelp(0); }), true},
        {"under the question to leave", outOfSight([&] { rig.root->OnCloseClick(); }, showRoom), true},
        {"the room window minimised or hidden",
         outOfSight([&] { rig.root->SetRoomWindowShown(0); }, [&] { rig.root->SetRoomWindowShown(1); }), true},
        {"scrolled out of view",
         [&] {
             // Auto-scroll is paused first, so that the list stays at the top and the notice, the
             // last of more than thirty rows, remains below the view.
             chat().PauseAutoScroll();
             chat().PublicList().SetScrollPos(0);
             rig.Timer(1000, 10);
         },
         true},
        {"behind a later welcome, then read",
         [&] {
             // The notice has already survived one clear when it is read, so this checks that
             // reading still counts for a row that was put back.
             rig.root->AddChatWelcome("anchor001");
             rig.Timer(1000, PanelChatMsg::kKeptTipSeenTicks);
         },
         false},
        {"a plain notice", [] {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.root->ShowRoom(0, 0, 0, 0);
        rig.root->AddChatWelcome("anchor001");
        // Fills the list beyond its view, which gives the scrolling case something to scroll.
        // These plain notices are also expected to vanish with the clear.
        for (int i = 0; i < 30; ++i) rig.root->AddChatNotice(L"第" + std::to_wstring(i) + L"条");
        if (c.plain)
            rig.root->AddChatNotice(told);
        else
            rig.root->AddChatKeptNotice(told);
        EXPECT_EQ(told, LastTip(chat().PublicList()));
        c.then();
        // The clear being tested: what the case did since the notice appeared decides whether it
        // comes back.
        rig.root->AddChatWelcome("anchor001");
        std::vector<std::wstring> tips;
        for (Kite2DListItem* row : chat().PublicList().Items())
            if (dynamic_cast<ChatMsgBanned*>(row)) tips.push_back(chatscreen::TipOf(*row));
        // Plain and kept notices share a row class, so an exact match shows two things: the kept
        // one is back once, and the thirty plain ones are gone.
        EXPECT_EQ(c.kept ? std::vector<std::wstring>{told} : std::vector<std::wstring>{}, tips);
        if (c.kept) {
            // Told after the welcome, in view, and gone from the chat's next clear once read.
            EXPECT_NE(nullptr, LastRow<ChatMsgBanned>(chat().PublicList()));
            // Lets the notice be read, so that the next clear drops it and it cannot carry over
            // into the following case.
            rig.Timer(1000, PanelChatMsg::kKeptTipSeenTicks);
        }
        rig.root->AddChatWelcome("anchor001");
        EXPECT_EQ(1, chat().PublicList().GetItemCount());
    }
}

TEST_F(ChatPanel, EmptyInputsCarryTheirHints) {
    struct Case {
        const char* name;
        // A reference into the live panel, so the hint is read from the input the user would see.
        Kite2DRichEdit& input;
        const wchar_t* hint;
    };
    const Case cases[] = {
        {"public", ui().PublicInput(), L"输入文字内容。。。"},
        {"private", ui().PrivateInput(), L"选择聊天对象。。。"},
        {"fly screen", chatscreen::MessageEditor(ui().FlySender()), L"输入聊天内容。。。"},
        {"follower's own sentence", chatscreen::FollowerOwnEditor(ui().FollowerSender()), L"自定义跟班内容"},
        {"follower message", chatscreen::MessageEditor(ui().FollowerSender()), L"输入聊天内容。。。"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::wstring(c.hint), c.input.GetDefaultText()) << c.name;
        EXPECT_TRUE(c.input.ShowsDefaultText()) << c.name;
    }
    // On screen: the public input's hint goes while the user types. The input's picture is not
    // flat, so the two paints are compared with each other: what differs is the hint's text, less
    // the caret that comes in its place.
    const Kite2DRect r = ui().PublicInput().GetWindowRect();
    // Paints a frame and copies the input's rectangle out of the back buffer, row by row. The
    // stride is in bytes, so it is added to the byte pointer before the cast to 32-bit pixels.
    // Both calls cover the same rectangle, so equal indexes mean the same screen pixel.
    auto paint = [&] {
        rig.PaintAndSample(r.left, r.top);
        cairo_surface_t* surface = rig.device.System_GetBackBuffer();
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        std::vector<uint32_t> pixels;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x]);
        return pixels;
    };
    // Must be taken before the click, because clicking into the input removes the hint.
    const std::vector<uint32_t> hinted = paint();
    const Kite2DPoint inside{r.right - 20, r.bottom - 10};
    rig.root->Delivery_LButtonDown(inside);
    rig.root->Delivery_LButtonUp(inside);
    EXPECT_FALSE(ui().PublicInput().ShowsDefaultText());
    const std::vector<uint32_t> typing = paint();
    int changed = 0;
    for (size_t i = 0; i < hinted.size(); ++i) changed += hinted[i] != typing[i] ? 1 : 0;
    EXPECT_GT(changed, 100);  // the hint's strokes, far more than a caret's
}

TEST_F(ChatPanel, TrimmedRowUnderThePointerIsForgotten) {
    for (int i = 0; i < 30; ++i) chat().AddTipMsg(L"row");
    const Kite2DRect r = chat().PublicList().GetWindowRect();
    // Makes a row near the bottom the one under the pointer, so that the root has a hovered row to
    // forget when the list is emptied.
    rig.root->Delivery_MouseMove({r.left + 20, r.bottom - 10});
    rig.root->AddChatWelcome("anchor001");  // empties the list under the pointer
    rig.root->Delivery_MouseMove({r.left + 22, r.bottom - 12});
    rig.root->Delivery_LButtonDown({r.left + 22, r.bottom - 12});
    rig.root->Delivery_LButtonUp({r.left + 22, r.bottom - 12});
    // There is no value to compare. The test passes when the move, the click and this paint all
    // run without reaching for the row that is gone.
    rig.PaintAndSample(r.left + 22, r.bottom - 12);
}

TEST_F(ChatPanel, PickersPlaceTheirGridsAndReportTheirChoice) {
    SelectFaceSmall& small = ui().SmallFaces();
    const Kite2DRect s = small.GetWindowRect();
    const Kite2DRect& face49 = chatscreen::Face(small, 49).GetWindowRect();
    // Face 49 sits in column 1 of row 6, on a grid with a 36-pixel step. This fits eight faces to
    // a row counted from 0, as 6 × 8 + 1 = 49.
    EXPECT_EQ(s.left + 6 + 1 * 36, face49.left);
    EXPECT_EQ(s.top + 26 + 6 * 36, face49.top);
    SelectFaceBig& big = ui().BigFaces();
    const Kite2DRect& wide = chatscreen::Face(big, 3005).GetWindowRect();
    EXPECT_EQ(63, wide.Width());
    // The wide faces are 63 pixels across on a 71-pixel step, which leaves a gap of 8 between
    // neighbours.
    EXPECT_EQ(big.GetWindowRect().left + 8 + 1 * 71, wide.left);
    // The two pickers mark "nothing chosen yet" differently, 0 for the small one and -1 for the
    // big one, so code reading a selection cannot share one test for both.
    EXPECT_EQ(0, small.GetSelectedFace());
    EXPECT_EQ(-1, big.GetSelectedFace());
    // Indexes outside the palette, above or below, give opaque white.
    EXPECT_EQ(0xFFFFFFFFu, SelectFontColor::ColorAt(48));
    EXPECT_EQ(0xFFFFFFFFu, SelectFontColor::ColorAt(-1));

    small.ShowWindow(1);
    small.OnLButtonClk(chatscreen::Face(small, 4).GetIDItem(), 0);
    EXPECT_FALSE(small.IsShowWindow());
    // A small face goes into the input as a picture piece and waits for the send, unlike a big
    // face, which is posted at once.
    EXPECT_EQ((Item{1, "FaceSmall\\4.png"}), PiecesOf(ui().PublicInput()).back());

    ui().SizePicker().OnLButtonClk(chatscreen::Pictured(ui().SizePicker(), chatscreen::kMiddleSize).GetIDItem(), 0);
    EXPECT_EQ(24, ui().PublicInput().GetTextHeight());
    EXPECT_EQ(24, ui().PrivateInput().GetTextHeight());
    // The setting stores the number of the chosen size, not its pixels: 1 stands for a height of
    // 24. Setting the unknown number 7 below leaves the height as it was.
    EXPECT_EQ(1, g_RoomSettings.ChatTextHeight);
    rig.root->SetChatTextHeight(7);
    EXPECT_EQ(24, ui().PublicInput().GetTextHeight());
}

TEST_F(ChatPanel, AFreshUserSavesWhite) {
    // Starts at a value that differs from the expected one, so 47 can come only from the call. The
    // number is a palette index and not a colour; index 8, set below, is red.
    uint32_t color = 0;
    rig.root->GetChatTextColor(&color);
    EXPECT_EQ(47u, color);
    EXPECT_EQ(0xFFFFFFFFu, ui().PublicInput().GetTextColor());
    rig.root->SetChatTextColor(8);
    EXPECT_EQ(0xFFFF0000u, ui().PublicInput().GetTextColor());
    EXPECT_EQ(0xFFFFFFFFu, ui().PrivateInput().GetTextColor()) << "the private input waits for a pick";
}

}  // namespace
