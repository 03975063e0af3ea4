// The headless room window with the real root panel and its chat, anchor and PK panels against
// the scripted room on loopback: what the panels post reaches the peer as room requests, and the
// peer's notifications show as rows, lanes and the strip.
#include "core/media/MediaLibrary.h"
#include "core/state/ClientState.h"
#include "core/window/KQAVClientDlg.h"
#include "chat/AnchorOverlays.h"
#include "chat/ChatRows.h"
#include "chat/CurrentAnchorDlg.h"
#include "chat/EnterVIPTableDlg.h"
#include "chat/FlyScreenDisp.h"
#include "chat/FlyScreenSenders.h"
#include "chat/PKAnchor.h"
#include "chat/PanelChatMsg.h"
#include "chat/SelectFavorites.h"
#include "ui/AVClientMainDlg.h"
#include "ui/NetConnectRetry.h"
#include "ui/NetDisconnect.h"
#include "ui/PanelVideo.h"
#include "panel/RoomState.h"
#include "ui/VideoDisplayDlg.h"

#include "ChatScreen.h"
#include "RoomWindowNet.h"
#include "ScreenQuery.h"

#include "KQPAVRoom.pb.h"
#include "ChatBytes.h"
#include "PtInner.pb.h"
#include "common/HallRecords.h"
#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"
#include "kqprotocol/MessageIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using kqpeer::OutFrame;
using namespace KQAVRProtocol;
namespace id = kqid;

// The chat rows hold wide text and the protobuf fields hold UTF-8 bytes, so a wide literal passes
// through here before it is compared with, or posted as, message content.
std::string Utf8(const std::wstring& text) {
    std::string out;
    WideToUtf8(text, &out);
    return out;
}

// The tests touch the panels under Locked and do their waiting outside it, through Until or
// Received. A test that has to hold a window across both steps takes its pointer under the lock
// and uses it afterwards.
class ChatNet : public RoomWindowNet {
protected:
    // All the answers are registered before StartClient, so no request of the client can arrive
    // ahead of its answer. The anchors' names and tables given here are the ones the tests compare
    // against: anchor001 at T1, anchor002 at T2, vip001 at T3.
    void SetUp() override {
        m_room.anchors = {{"anchor001", "主播一", "T1", 1, true},
                          {"anchor002", "主播二", "T2", 1, true},
                          {"vip001", "贵宾", "T3", 3, true},
                          {"recept01", "招待", "T9", 2, false}};
        ServeCannedRoom(m_peer, m_room);
        // These four requests get a bare result of 0. The reply carries no chat content, so a row
        // for the user's own line cannot come from it.
        for (uint32_t request :
             {id::KQAVRoomPubChatReq, id::KQAVRoomPriChatReq, id::KQAVRoomDoFeipingReq, id::KQAVRoomFollowerChatReq})
            m_peer.Answer(request, {OutFrame::ReplyTo(request, ResultOnly(id::ReplyIdOf(request), 0))});
        KQAVRoomPKStartAck started;
        started.set_result(0);
        started.set_status(1);
        m_peer.Answer(id::KQAVRoomPKStartReq, {OutFrame::ReplyTo(id::KQAVRoomPKStartReq, started.SerializeAsString())});
        // The user holds 2 tickets and the room asks for 3. The VIP entry test expects these two
        // numbers in the dialog's text, so change them together.
        KQAVRoomVIPRoomStatusAck vip;
        vip.set_result(0);
        auto* info = vip.mutable_info();
        info->set_status(0);
        info->set_ticket_id(6001);
        info->set_ticket_demands(3);
        info->set_ticket_holding(2);
        m_peer.Answer(id::KQAVRoomVIPRoomStatusReq,
                      {OutFrame::ReplyTo(id::KQAVRoomVIPRoomStatusReq, vip.SerializeAsString())});
        ASSERT_NO_FATAL_FAILURE(StartClient(1));
        // Being in the room does not by itself say that the anchor list has arrived, and several
        // tests go straight for anchor002, so the set-up waits for both.
        ASSERT_TRUE(Until([] { return g_RoomState.inRoom && g_RoomState.anchors.count("anchor002"); }));
    }
    // The key events go to the root panel and not to the input, so the input has to be made active
    // first. Character code 13 is Enter, which ends the line and sends it.
    void Type(Kite2DWindows* input, const std::wstring& text) {
        Locked([&] { input->ActiveWindow(1); });
        for (wchar_t ch : text) m_panel.Delivery_IMEChar(ch);
        m_panel.Delivery_KeyDown(13);
    }
    // A parse failure is recorded but does not stop the test. The caller then compares whatever
    // items could be read.
    std::vector<std::string> ContentTexts(const std::string& bytes) {
        PtInner::ChatMsgContent content;
        EXPECT_TRUE(content.ParseFromString(bytes));
        std::vector<std::string> texts;
        for (const auto& item : content.listmsg()) texts.push_back(item.content());
        return texts;
    }
    PanelChatMsg& chat() { return *m_panel.Chat(); }
    chatscreen::ChatOnScreen ui() { return chatscreen::ChatOnScreen(chat()); }
    PanelVideo& video() { return *m_panel.Video(); }
    // A left click at the middle of a window, as the pointer gives it.
    void ClickOn(const Kite2DWindows& window) {
        const Kite2DRect& r = window.GetWindowRect();
        ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // The events enter at the root panel, so the window under the point gets the click, and a
    // window lying on top would take it. Tests that call OnLButtonClk on a window skip this step.
    void ClickAt(Kite2DPoint point) {
        m_panel.Delivery_MouseMove(point);
        m_panel.Delivery_LButtonDown(point);
        m_panel.Delivery_LButtonUp(point);
    }
    // The result can be null while the list has not built the cell yet, so wait for the cell
    // before using it.
    CurrentAnchorItem* Cell(const std::string& key) {
        return chatscreen::AnchorCell<CurrentAnchorItem>(*m_panel.AnchorList(), key);
    }
};

// The public line is checked only at the peer. The private line is checked both at the peer and in
// the private list, where the user's own row must stand without any notification being pushed.
TEST_F(ChatNet, TypedLinesReachThePeerAndTheOwnPrivateLineShowsAtOnce) {
    Type(&ui().PublicInput(), L"大家好 hi");
    KQAVRoomPubChatReq pub = Received<KQAVRoomPubChatReq>(id::KQAVRoomPubChatReq);
    EXPECT_EQ(0, pub.type());
    // An unset protobuf field also reads as 0, so the value check alone would pass for a request
    // that left the face out. The presence check tells the two apart.
    EXPECT_TRUE(pub.has_faceid());
    EXPECT_EQ(0, pub.faceid());
    EXPECT_EQ((std::vector<std::string>{Utf8(L"大家好 hi")}), ContentTexts(pub.content()));

    // The accepted line starts the wait before the next one; this test does not wait it out.
    ASSERT_TRUE(Until([] { return g_RoomState.chatIntervalRemaining > 0; }));
    // Clearing the remaining wait lets the second line go out at once. The tab is switched in the
    // same locked step, before anything is typed into the private input.
    Locked([&] {
        g_RoomState.chatIntervalRemaining = 0;
        m_panel.OnLButtonClk(ui().PrivateTab().GetIDItem(), 0);
    });
    Type(&ui().PrivateInput(), L"主播好");
    KQAVRoomPriChatReq pri = Received<KQAVRoomPriChatReq>(id::KQAVRoomPriChatReq);
    EXPECT_EQ("anchor001", pri.touser());
    EXPECT_EQ((std::vector<std::string>{Utf8(L"主播好")}), ContentTexts(pri.content()));
    Locked([&] {
        auto* own = dynamic_cast<ChatMsgPrivate*>(chat().PrivateList().Items().back());
        // This assertion leaves only the lambda and not the test, but it still keeps the next line
        // from reading through a null pointer.
        ASSERT_NE(nullptr, own);
        // A find result of 0 means that the title starts with this text. A title with the text
        // further along would fail.
        EXPECT_EQ(0u, chatscreen::TitleOf(*own).find(L"我对主播一说: "));
    });
}

// Six notifications are pushed one after another, and then a single wait covers them all. The
// public line, the ban and the errand end up in the public list, the private line in its own list,
// the flying text in a lane and the PK status in the strip.
TEST_F(ChatNet, NotificationsShowAsRowsALaneAndTheStrip) {
    KQAVRoomPubChatNtf pub;
    pub.set_from_username("bob");
    pub.set_from_nickname("鲍勃");
    pub.set_faceid(0);
    pub.set_type(0);
    pub.set_content(ChatLine("bob", "", "public hello"));
    pub.set_curtime(0);
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomPubChatNtf, pub.SerializeAsString())));
    KQAVRoomPriChatNtf pri;
    pri.set_from_username("anchor001");
    pri.set_from_nickname("主播一");
    pri.set_faceid(0);
    pri.set_type(1);
    pri.set_content(ChatLine("anchor001", "alice", "private hello"));
    pri.set_curtime(0);
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomPriChatNtf, pri.SerializeAsString())));
    KQAVRoomChatCtrlNtf ban;
    ban.set_username("alice");
    ban.set_nickname("爱丽丝");
    ban.set_seconds(30);
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomChatCtrlNtf, ban.SerializeAsString())));
    KQAVRoomDoFeipingNtf fly;
    fly.set_from_username("bob");
    fly.set_from_nickname("鲍勃");
    fly.set_faceid(0);
    fly.set_type(0);
    fly.set_content(Rich("flying"));
    fly.set_curtime(0);
    fly.set_from_avatar("");
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomDoFeipingNtf, fly.SerializeAsString())));
    KQAVRoomFollowerChatNtf follower;
    follower.set_from_username("bob");
    follower.set_from_nickname("鲍勃");
    follower.set_from_level(13);
    follower.mutable_user_content()->set_type(0);
    follower.mutable_user_content()->set_content(Rich("boss"));
    PtInner::RichEditContent errand;
    // The two items stand for two follower lines, which is why the errand row is later expected to
    // show at least 2.
    for (const char* k : {"1", "2"}) {
        auto* item = errand.add_listmsg();
        item->set_type(0);
        item->set_content(k);
    }
    follower.mutable_follower_content()->set_type(0);
    follower.mutable_follower_content()->set_content(errand.SerializeAsString());
    follower.set_curtime(0);
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomFollowerChatNtf, follower.SerializeAsString())));
    KQAVRoomPKStatusNtf pk;
    pk.set_status(1);
    pk.set_left_seconds(0);
    // The first entry spells out std::tuple so that the list's element type can be deduced, and
    // the second is converted to it. The order matters too: anchor001 comes first and must be
    // named in the strip's first row.
    for (auto [user, nick, goods, score] :
         {std::tuple{"anchor001", "主播一", 3001u, 12u}, {"anchor002", "主播二", 3004u, 3u}}) {
        auto* stat = pk.add_users();
        stat->set_username(user);
        stat->set_nickname(nick);
        stat->set_goodsid(goods);
        stat->set_goodsval(score);
    }
    ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomPKStatusNtf, pk.SerializeAsString())));

    // The errand is the last push meant for the public list, so once it is the last row the
    // earlier public line and the ban can be looked up without a wait of their own. The strip must
    // also hold text, as being shown does not mean that it is filled.
    ASSERT_TRUE(Until([&] {
        FlyScreenItem& lane = video().Display()->FlyScreen()->Item(0);
        return chatscreen::Flying(lane) && screen::Find<PKAnchorDlg>(video())->IsShowWindow() &&
               !screen::VisibleTexts(*screen::Find<PKAnchorDlg>(video())).empty() &&
               dynamic_cast<ChatMsgErrand*>(chat().PublicList().Items().back()) != nullptr;
    }));
    Locked([&] {
        std::vector<Kite2DListItem*> rows = chat().PublicList().Items();
        // Other rows may stand in the list besides the pushed ones, so the loop looks at every row
        // and remembers whether each wanted kind was met, without relying on positions.
        bool publicRow = false, banRow = false;
        for (Kite2DListItem* row : rows) {
            // GetContent may give null, and building a std::wstring from a null pointer is
            // undefined, so the pointer is tested before the comparison.
            if (auto* p = dynamic_cast<ChatMsgPublic*>(row))
                publicRow |= p->Text().GetContent(0, nullptr) != nullptr &&
                             std::wstring(p->Text().GetContent(0, nullptr)) == L"public hello";
            if (auto* b = dynamic_cast<ChatMsgBanned*>(row))
                banRow |= chatscreen::TipOf(*b).find(L"30") != std::wstring::npos;
        }
        EXPECT_TRUE(publicRow);
        EXPECT_TRUE(banRow);
        auto* priv = dynamic_cast<ChatMsgPrivate*>(chat().PrivateList().Items().back());
        ASSERT_NE(nullptr, priv);
        EXPECT_EQ(std::wstring(L"private hello"), priv->Text().GetContent(0, nullptr));
        // The cast is used without a null check because the wait above has already seen an errand
        // as the last row.
        auto* errandRow = dynamic_cast<ChatMsgErrand*>(rows.back());
        EXPECT_GE(chatscreen::FollowerLines(*errandRow).size(), 2u);
        EXPECT_EQ(L"鲍勃: ", screen::TextOf(chatscreen::LaneName(video().Display()->FlyScreen()->Item(0))));
        EXPECT_TRUE(chatscreen::Shown(*screen::Find<PKAnchorDlg>(video()), L"pkanchor_running.png"));
        std::vector<std::wstring> strip = screen::VisibleTexts(*screen::Find<PKAnchorDlg>(video()));
        ASSERT_FALSE(strip.empty());
        EXPECT_EQ(L"主播一", strip[0]) << "the first row names the first opponent";
    });
}

// The same click on an avatar leads two ways. For vip001 it asks for the VIP room's status and
// opens the entry dialog, and for anchor002 it joins the table.
TEST_F(ChatNet, CellClicksSwitchTablesOrAskForTheVipRoom) {
    // The room's first table report moves a viewer to a table: let it choose the entered one.
    for (auto [seq, live] : {std::pair{"T1", 0}, {"T3", 1}}) {
        KQAVRoomStatusNtf status;
        status.set_total(1);
        auto* table = status.add_ccu();
        table->set_tableseq(seq);
        table->set_usercount(9);
        table->set_status(live);
        table->set_anchor_level(1);
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(id::KQAVRoomStatusNtf, status.SerializeAsString())));
    }
    // T3 belongs to vip001 and its report is pushed last, so seeing its status turn 1 shows that
    // the second report has been taken in.
    ASSERT_TRUE(Until([] { return g_RoomState.anchors["vip001"].tableStatus == 1; }));
    // The current table is kept under its anchor's name, while the requests carry the table's
    // sequence: anchor001 here for T1, and later anchor002 for T2.
    ASSERT_EQ("anchor001", g_RoomState.currentTable);
    Locked([&] { m_panel.OpenAnchorList(); });
    ASSERT_TRUE(Until([&] { return Cell("vip001") && Cell("anchor002"); }));

    Locked([&] {
        CurrentAnchorItem* vip = Cell("vip001");
        vip->OnLButtonClk(chatscreen::AvatarOf(*vip).GetIDItem(), 0);
    });
    KQAVRoomVIPRoomStatusReq check = Received<KQAVRoomVIPRoomStatusReq>(id::KQAVRoomVIPRoomStatusReq);
    EXPECT_EQ("alice", check.username());
    EXPECT_EQ("T3", check.tableseq());
    EnterVIPTableDlg* vipEntry = nullptr;
    // The pointer is fetched under the lock and checked outside it, where a failed assertion ends
    // the test itself and not just the lambda.
    Locked([&] { vipEntry = screen::Find<EnterVIPTableDlg>(m_panel); });
    ASSERT_NE(nullptr, vipEntry);
    ASSERT_TRUE(Until([&] { return vipEntry->IsShowWindow(); }));
    Locked([&] {
        // The texts must match in number and order. The 2 and the 3 are the ticket holding and
        // demand that SetUp put in the status answer.
        EXPECT_EQ((std::vector<std::wstring>{L"您当前拥有2张VIP门票", L"进入房间需要3张VIP门票",
                                             L"门票获取方式：向主播索取"}),
                  screen::VisibleTexts(*vipEntry));
    });

    // The waiting overlay shows while the table is being joined.
    bool waitingShown = false;
    std::string tableSeq;
    KQAVRoomJoinTableExAck joined;
    joined.set_result(0);
    joined.set_is_anchor(false);
    joined.set_status(0);
    const std::string joinedBody = joined.SerializeAsString();
    // The overlay has to be looked at before the reply goes out, since the reply ends the joining.
    // The inner scope gives the render lock back before Send, so the panel is free to take the
    // reply in. Both results are written before the reply and read only after the table has
    // changed.
    m_peer.On(id::KQAVRoomJoinTableExReq, [&](kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
        KQAVRoomJoinTableExReq request;
        request.ParseFromString(frame.body);
        {
            Kite2DRenderLock lock(&m_panel);
            waitingShown = screen::Find<RequestWaiting>(m_panel)->IsShowWindow();
            tableSeq = request.tableseq();
        }
        connection.Send(OutFrame::ReplyTo(frame.id, joinedBody));
    });
    // Join requests may already have been sent on entering the room, so the test waits for the
    // count to rise above this value and not for a first request.
    const size_t joins = Count(id::KQAVRoomJoinTableExReq);
    Locked([&] {
        CurrentAnchorItem* cell = Cell("anchor002");
        cell->OnLButtonClk(chatscreen::AvatarOf(*cell).GetIDItem(), 0);
    });
    ASSERT_TRUE(PumpUntil([&] { return Count(id::KQAVRoomJoinTableExReq) > joins; }));
    ASSERT_TRUE(Until([] { return g_RoomState.currentTable == "anchor002"; }));
    EXPECT_EQ("T2", tableSeq);
    EXPECT_TRUE(waitingShown);
}

// The clicks here go through the root panel like real ones, so the test also shows that clicks
// inside the pop-up do not close it and that one outside does.
TEST_F(ChatNet, FavouriteClicksStayInThePopupAndReachThePeerOnceAtItsClose) {
    Locked([&] { screen::Find<HelpCurrentAnchor>(m_panel)->ShowWindow(0); });  // it lies over the toolbar
    // Entering the room may already have sent requests of this kind. The checks below therefore
    // count from this number: before + 1 is the first request after it.
    const size_t before = Count(id::KQAVRoomCollectAnchorReq);
    SelectFavorites& popup = *screen::Find<SelectFavorites>(video());
    ClickOn(*screen::WithPicture(video(), L"favorites_btn.png"));
    // Both conditions are needed: the pop-up can be visible before its list holds the row that is
    // clicked next.
    ASSERT_TRUE(Until([&] { return popup.IsShowWindow() && popup.List().FindItem("anchor002"); }));
    // Adding the entered table's anchor and turning anchor002's notice off keep the pop-up open.
    Kite2DWindows* addButton = nullptr;
    // Only the lookup is done under the lock. The click is delivered after it has been released.
    Locked([&] { addButton = &chatscreen::Pictured(popup, chatscreen::kAddFavourite); });
    ClickOn(*addButton);
    FavoritesAnchor* row = nullptr;
    Kite2DWindows* ticked = nullptr;
    // The row may be missing, so the lambda only fills the pointers. The assertion after it can
    // then end the whole test before a null pointer is clicked.
    Locked([&] {
        row = dynamic_cast<FavoritesAnchor*>(popup.List().FindItem("anchor002"));
        if (row) ticked = &chatscreen::Pictured(*row, chatscreen::kNoticeOn);
    });
    ASSERT_NE(nullptr, row);
    ClickOn(*ticked);
    Locked([&] {
        EXPECT_TRUE(popup.IsShowWindow());
        EXPECT_TRUE(chatscreen::Shown(popup, chatscreen::kCancelFavourite));
        EXPECT_FALSE(chatscreen::Shown(popup, chatscreen::kAddFavourite));
        auto* added = dynamic_cast<FavoritesAnchor*>(popup.List().FindItem("anchor001"));
        ASSERT_NE(nullptr, added);
        EXPECT_TRUE(chatscreen::Shown(*added, chatscreen::kNoticeOn));
        EXPECT_TRUE(chatscreen::Shown(*row, chatscreen::kNoticeOff));
        // Read with the two checks above, 2 goes with a notice that is on and 1 with one that is
        // off. The edits are already in the local state although nothing has been sent.
        EXPECT_EQ((std::map<std::string, int>{{"anchor001", 2}, {"anchor002", 1}}), g_RoomState.favoriteAnchors);
    });
    // An unchanged count shows that neither edit was sent at the time of its click.
    EXPECT_EQ(before, Count(id::KQAVRoomCollectAnchorReq));

    // A click elsewhere closes it: the service hears of both edits, once, before the list is
    // asked for again.
    ClickAt({600, 20});
    ASSERT_TRUE(Until([&] { return !popup.IsShowWindow(); }));
    // The requests do not follow the order of the clicks: the notice change for anchor002 comes
    // first, although anchor001 was added before it. The third request, with act 1, is the list
    // being asked for again.
    const auto change = Received<KQAVRoomCollectAnchorReq>(id::KQAVRoomCollectAnchorReq, before + 1);
    EXPECT_EQ(4, change.act());
    EXPECT_EQ("anchor002", change.anchor());
    EXPECT_EQ(1, change.flag());
    const auto add = Received<KQAVRoomCollectAnchorReq>(id::KQAVRoomCollectAnchorReq, before + 2);
    EXPECT_EQ(2, add.act());
    EXPECT_EQ("anchor001", add.anchor());
    EXPECT_EQ(2, add.flag());
    EXPECT_EQ(1, Received<KQAVRoomCollectAnchorReq>(id::KQAVRoomCollectAnchorReq, before + 3).act());
}

// This test calls the panels' handlers directly, without pointer events, and looks at the requests
// that come out of them.
TEST_F(ChatNet, FavouritesPkAndPaidSendersReachThePeer) {
    const size_t collects = Count(id::KQAVRoomCollectAnchorReq);
    // Opening the pop-up, changing the notice and closing it happen in one locked step. The
    // request is sent on closing, so the ShowWindow(0) is what makes it reach the peer.
    Locked([&] {
        SelectFavorites& popup = *screen::Find<SelectFavorites>(video());
        video().OnLButtonClk(screen::WithPicture(video(), L"favorites_btn.png")->GetIDItem(), 0);
        auto* row = dynamic_cast<FavoritesAnchor*>(popup.List().FindItem("anchor002"));
        ASSERT_NE(nullptr, row);
        row->OnLButtonClk(chatscreen::Pictured(*row, chatscreen::kNoticeOn).GetIDItem(), 0);
        popup.ShowWindow(0);
    });
    KQAVRoomCollectAnchorReq collect = Received<KQAVRoomCollectAnchorReq>(id::KQAVRoomCollectAnchorReq, collects + 1);
    EXPECT_EQ("anchor002", collect.anchor());

    Locked([&] {
        SelectPKAnchor& chooser = *screen::Find<SelectPKAnchor>(video());
        chooser.ShowWindow(1);
        // The cells are clicked in reverse order. The checks below do not fix which anchor takes
        // which side, only that the two sides differ.
        for (int i : {1, 0}) {
            SelectPKAnchorItem* cell = screen::Find<SelectPKAnchorItem>(chooser, i);
            cell->OnLButtonClk(chatscreen::AvatarOf(*cell).GetIDItem(), 0);
        }
        // The chooser's timer is run by hand before the confirm click, so the test need not wait
        // for it to fire.
        chooser.OnTimer(SelectPKAnchor::kTimer);
        chooser.OnLButtonClk(chatscreen::Pictured(chooser, chatscreen::kConfirmPk).GetIDItem(), 0);
    });
    KQAVRoomPKStartReq start = Received<KQAVRoomPKStartReq>(id::KQAVRoomPKStartReq);
    // The size is asserted first because reading users(1) from a shorter list would go out of
    // bounds.
    ASSERT_EQ(2, start.users_size());
    EXPECT_EQ(3001u, start.users(0).goodsid());
    EXPECT_EQ(3004u, start.users(1).goodsid());
    EXPECT_NE(start.users(0).username(), start.users(1).username());

    // The level and the coins are set before the two paid senders are used, in the same locked
    // step as the sending.
    Locked([&] {
        g_RoomState.selfLevel = 20;
        g_RoomState.selfCoins = 50000;
        ui().FlySender().ShowWindow(1);
        chatscreen::MessageEditor(ui().FlySender()).AddText(L"fly");
        ui().FlySender().SendText();
        ui().FollowerSender().ShowWindow(1);
        chatscreen::MessageEditor(ui().FollowerSender()).AddText(L"boss");
        ui().FollowerSender().SendErrand();
    });
    KQAVRoomDoFeipingReq fly = Received<KQAVRoomDoFeipingReq>(id::KQAVRoomDoFeipingReq);
    PtInner::RichEditContent flown;
    ASSERT_TRUE(flown.ParseFromString(fly.content()));
    // The typed text travels as the first item and the sender adds a second one, so one typed word
    // gives two items.
    ASSERT_EQ(2, flown.listmsg_size());
    EXPECT_EQ("fly", flown.listmsg(0).content());
    EXPECT_EQ(".", flown.listmsg(1).content());
    KQAVRoomFollowerChatReq errand = Received<KQAVRoomFollowerChatReq>(id::KQAVRoomFollowerChatReq);
    PtInner::RichEditContent boss, lines;
    ASSERT_TRUE(boss.ParseFromString(errand.user_content().content()));
    ASSERT_TRUE(lines.ParseFromString(errand.follower_content().content()));
    EXPECT_EQ("boss", boss.listmsg(0).content());
    // The test types only the boss's text. The five follower lines come from the sender itself.
    EXPECT_EQ(5, lines.listmsg_size());
}

// A chat line lost with the connection, or written while the room was gone, is told unsent; as the
// room comes back its welcome clears the chat, and the notice still shows after it.
class UnsentChatNet : public RoomWindowNet {
protected:
    // The user's own join notification is made to follow each join-table request, and it is put
    // into the room before ServeCannedRoom is given it. Each test then starts from exactly two
    // rows, the welcome and one line of the room's. That line is the marker whose disappearance
    // later proves that the chat was cleared.
    void SetUp() override {
        KQAVRoomJoinTableNtf joined;
        joined.set_username(m_room.account);
        joined.set_nickname(m_room.nickname);
        joined.set_tableseq("T1");
        m_room.followUps[id::KQAVRoomJoinTableExReq] = {
            OutFrame::Make(id::KQAVRoomJoinTableNtf, joined.SerializeAsString())};
        ServeCannedRoom(m_peer, m_room);
        m_workerTiming.pauseScale = 0.05;  // ten failed re-entries in a few seconds
        ASSERT_NO_FATAL_FAILURE(StartClient(1));
        ASSERT_TRUE(Until([&] { return Rows() == std::vector<std::wstring>{kWelcome}; }));
        m_peer.Push(RoomLine());
        ASSERT_TRUE(Until([&] { return Rows() == std::vector<std::wstring>{kWelcome, kLine}; }));
    }

    // A line of the room's, which the welcome of the room coming back clears.
    static OutFrame RoomLine() {
        KQAVRoomPubChatNtf line;
        line.set_from_username("fan");
        line.set_from_nickname("fan");
        line.set_type(0);
        line.set_faceid(0);
        line.set_content(ChatLine("fan", "", "before"));
        line.set_curtime(0);
        return OutFrame::Make(id::KQAVRoomPubChatNtf, line.SerializeAsString());
    }

    // The public list's rows: tips by their text, welcome and chat lines by these marks.
    static constexpr const wchar_t* kWelcome = L"<welcome>";
    static constexpr const wchar_t* kLine = L"<line>";
    // Ban rows and unsent notices share the type ChatMsgBanned, so both are given by their text.
    // Any row that is neither a tip nor a welcome counts as a line. No lock is taken here, so call
    // this inside Until or Locked.
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> rows;
        for (Kite2DListItem* row : m_panel.Chat()->PublicList().Items()) {
            if (dynamic_cast<ChatMsgBanned*>(row))
                rows.push_back(chatscreen::TipOf(*row));
            else
                rows.push_back(dynamic_cast<ChatMsgWelcome*>(row) ? kWelcome : kLine);
        }
        return rows;
    }
    // Once the room is back and its welcome has cleared the line from before.
    std::vector<std::wstring> RowsOnceBack() {
        // Just after a close the client may still count itself in the room with the old welcome on
        // top, so these two conditions alone could hold too early. The missing marker line is what
        // proves the clear, and a caller must therefore have had one shown. If the wait runs out,
        // the failure is recorded and the last rows read are returned.
        std::vector<std::wstring> rows;
        EXPECT_TRUE(Until([&] {
            rows = Rows();
            return g_RoomState.inRoom && !rows.empty() && rows[0] == kWelcome &&
                   std::find(rows.begin(), rows.end(), kLine) == rows.end();
        }));
        return rows;
    }
    template <class Shade>
    bool Shows() {
        return Until([&] { return screen::Find<Shade>(m_panel)->IsVisible(); });
    }
    // The service drops the client's connection with a line of the room's shown (and the user's
    // `lost` under way, when given), and lets the client straight back in: the rows once the
    // welcome of the room coming back has cleared the line.
    std::vector<std::wstring> ReEnter(const std::wstring& lost = L"") {
        // Connections are numbered from 0, so with three accepted so far the current one is number
        // 2. The push and the close below must both go to that one.
        const size_t current = m_peer.ConnectionCount() - 1;
        m_peer.Push(RoomLine(), current);
        EXPECT_TRUE(Until([&] { return Rows().back() == kLine; }));
        if (!lost.empty()) {
            // The connection is closed only after the peer has received the line. Closed earlier,
            // the line might never have left the client, and the notice would be a different one.
            const size_t sent = Count(id::KQAVRoomPubChatReq);
            m_client->PostCommand(PanelCommand::PublicChat, ChatLine(m_room.account, "", Utf8(lost)));
            EXPECT_TRUE(m_peer.WaitFor(id::KQAVRoomPubChatReq, sent + 1));
        }
        m_peer.WaitForConnection(current)->Close();
        return RowsOnceBack();
    }
    // The seconds of the window's clock that read a notice in sight, delivered at once. The
    // caller holds the render lock.
    void TicksToRead() {
        for (int i = 0; i < PanelChatMsg::kKeptTipSeenTicks; ++i) m_panel.Delivery_Timer(PanelChatMsg::kKeptTipTimer);
    }
    // The hall shows (1) or hides (0) the room window, as its boss key does.
    void HallShows(int32_t show) {
        // SendMessageW returns only after the window has handled the message, so the local record
        // outlives its use; a posted message would leave a dangling pointer. The const_cast is
        // there because lpData is not a pointer to const.
        const std::string record = EncodeShowWindowRecord(show);
        COPYDATASTRUCT data{kHallKindShowWindow, static_cast<DWORD>(record.size()), const_cast<char*>(record.data())};
        SendMessageW(m_client->Handle(), WM_COPYDATA, kHallKindShowWindow, reinterpret_cast<LPARAM>(&data));
    }
};

// The notice says that the message may not have been sent, since the peer did receive it but gave
// no answer. The next test expects the firmer wording for a line that never left.
TEST_F(UnsentChatNet, ALineLostWithTheConnectionIsToldAfterTheWelcome) {
    m_client->PostCommand(PanelCommand::PublicChat, ChatLine(m_room.account, "", Utf8(L"你好")));
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomPubChatReq));
    // The service had the line and goes before it answers: the line may yet show in the room.
    m_peer.WaitForConnection(0)->Close();
    EXPECT_EQ((std::vector<std::wstring>{kWelcome, L"消息可能未发出:你好"}), RowsOnceBack());
}

TEST_F(UnsentChatNet, ALineHeldUntilTheDisconnectedShadeIsToldAfterTheWelcome) {
    // Refusing has to start before the close, or the client could get straight back in and the
    // shades would never show.
    m_peer.SetAcceptMode(kqpeer::FramePeer::AcceptMode::Refuse);
    m_peer.WaitForConnection(0)->Close();
    ASSERT_TRUE(Shows<NetConnectRetry>());
    // The line is written while there is no connection. It is held during the retries and given up
    // when the disconnected shade appears, so serving may resume only after that shade has been
    // seen.
    m_client->PostCommand(PanelCommand::PublicChat, ChatLine(m_room.account, "", Utf8(L"你好")));
    ASSERT_TRUE(Shows<NetDisconnect>());
    m_peer.SetAcceptMode(kqpeer::FramePeer::AcceptMode::Serve);
    EXPECT_EQ((std::vector<std::wstring>{kWelcome, L"消息未发出:你好"}), RowsOnceBack());
    // The room is back by now, so a resent line would have had its chance. The wait of one
    // millisecond only asks whether such a request has come in.
    EXPECT_FALSE(m_peer.WaitFor(id::KQAVRoomPubChatReq, 1, std::chrono::milliseconds(1))) << "a told line is not sent";
}

// A room out of sight is no reading of its chat: a line lost while the room is minimised or hidden
// by the hall is still told when the room shows again, whatever clears came between, and goes with
// a later clear once it has stood in sight.
TEST_F(UnsentChatNet, ALineLostWhileTheRoomIsAwayIsToldWhenItShowsAgain) {
    const HWND window = m_client->Handle();
    struct Case {
        const char* name;
        std::function<void()> away, back;
    } cases[] = {
        {"minimised", [&] { ShowWindow(window, SW_MINIMIZE); }, [&] { ShowWindow(window, SW_RESTORE); }},
        {"hidden by the hall", [&] { HallShows(0); }, [&] { HallShows(1); }},
    };
    // Both cases run on the same client one after the other, so each has to end with the welcome
    // alone for the next one to start clean.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.away();
        const std::wstring told = L"消息可能未发出:你好";
        EXPECT_EQ((std::vector<std::wstring>{kWelcome, told}), ReEnter(L"你好"));
        // These ticks pass while the window is away and must not count as reading. The re-entry
        // that follows clears the chat, and the notice has to survive it.
        Locked([&] { TicksToRead(); });
        EXPECT_EQ((std::vector<std::wstring>{kWelcome, told}), ReEnter()) << "read while away";
        c.back();
        // The ticks are delivered with the window in sight this time, so the notice counts as read
        // and the last re-entry leaves only the welcome.
        Locked([&] {
            EXPECT_EQ((std::vector<std::wstring>{kWelcome, told}), Rows()) << "shown again";
            TicksToRead();
        });
        EXPECT_EQ(std::vector<std::wstring>{kWelcome}, ReEnter());
    }
}

// A line under way when the service restarts is told under the reconnecting shade, which hides it
// from reading: the notice still shows once the room is back, and goes with a later clear once read.
TEST_F(UnsentChatNet, ALineToldUnderTheReconnectingShadeIsToldWhenTheRoomIsBack) {
    const std::wstring told = L"消息可能未发出:你好";
    m_client->PostCommand(PanelCommand::PublicChat, ChatLine(m_room.account, "", Utf8(L"你好")));
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomPubChatReq));
    // With connections refused the reconnecting shade stays up long enough for the notice to
    // appear beneath it.
    m_peer.SetAcceptMode(kqpeer::FramePeer::AcceptMode::Refuse);
    m_peer.WaitForConnection(0)->Close();
    const auto shaded = [&] { return screen::Find<NetConnectRetry>(m_panel)->IsVisible(); };
    ASSERT_TRUE(Until([&] { return Rows().back() == told && shaded(); }));
    // The shade is checked again under the same lock as the ticks, so it cannot go away between
    // the two and let the ticks count as reading.
    Locked([&] {
        ASSERT_TRUE(shaded());
        TicksToRead();
    });
    m_peer.SetAcceptMode(kqpeer::FramePeer::AcceptMode::Serve);
    EXPECT_EQ((std::vector<std::wstring>{kWelcome, told}), RowsOnceBack());
    // The same number of ticks now counts, as no shade covers the chat. The next clear therefore
    // takes the notice away.
    Locked([&] { TicksToRead(); });
    EXPECT_EQ(std::vector<std::wstring>{kWelcome}, ReEnter());
}

}  // namespace
