// The notification fuzzer's corpus, and chat bytes that name pictures of every kind, through the
// room core's dispatcher into the real root panel on an offscreen device: chat, fly-screen and
// follower bytes reach rows and lanes, nothing crashes, and no picture outside the opened packs
// is ever asked for by a row or a lane.
#include "ChatPictures.h"
#include "RoomInputHarness.h"
#include "RoomUiRig.h"

#include "chat/PanelChatMsg.h"
#include "ui/PanelVideo.h"
#include "ui/VideoDisplayDlg.h"

#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"
#include "kqprotocol/MessageIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace id = kqid;

// Content naming a picture, a loose file, a path out of the program folder and an unknown name,
// and a text far over the cut: the items of a chat line or of a fly-screen or follower message.
template <class Content>
void AddPictureItems(Content* content) {
    for (auto [type, text] : {std::pair{1, std::string("FaceSmall\\2.png")},
                              {1, std::string("/etc/hostname")},
                              {1, std::string("..\\..\\Resources\\Btn.pk")},
                              {1, std::string("Pic\\no_such.png")},
                              {0, std::string(5000, 'x')}}) {
        auto* item = content->add_listmsg();
        item->set_type(type);
        item->set_content(text);
    }
}

std::string PictureLine() {
    PtInner::ChatMsgContent line;
    line.set_username_src("bob");
    line.set_username_dst("");
    line.set_fontcolor("FFFFFFFF");
    line.set_fontsize(20);
    AddPictureItems(&line);
    return line.SerializeAsString();
}

std::string PictureMessage() {
    PtInner::RichEditContent message;
    AddPictureItems(&message);
    return message.SerializeAsString();
}

class NotificationCorpus : public ::testing::Test {
protected:
    void SetUp() override { rig.root->ShowRoom(0, 0, 0, 0); }
    // As the fuzzer feeds an input: its first byte picks the id, the rest is the body.
    void FeedInput(const std::string& input) {
        if (input.empty()) return;
        harness.Feed(static_cast<uint8_t>(input[0]), input.substr(1));
    }
    void FeedId(uint32_t messageId, const std::string& body) {
        const std::vector<uint32_t>& ids = harness.Ids();
        const auto at = std::find(ids.begin(), ids.end(), messageId);
        ASSERT_NE(ids.end(), at);
        harness.Feed(static_cast<uint32_t>(at - ids.begin()), body);
    }
    // The window's side between two messages: the lanes fly, the lists tick, a paint.
    void Deliver() {
        {
            Kite2DRenderLock lock(rig.root.get());
            for (unsigned timer : {50u, static_cast<unsigned>(FlyScreenItem::kTimer), 1000u})
                rig.root->Delivery_Timer(timer);
        }
        rig.PaintAndSample(0, 0);
    }
    // Every picture that a row or a lane shows inline.
    std::vector<std::wstring> InlinePictures() {
        std::vector<std::wstring> pictures;
        PanelChatMsg& chat = *rig.root->Chat();
        for (Kite2DListBox* list : {&chat.PublicList(), &chat.PrivateList()})
            for (Kite2DListItem* row : list->Items()) AddInlinePictures(IncomingText(row), &pictures);
        AddLanePictures(*rig.root->Video()->Display()->FlyScreen(), &pictures);
        return pictures;
    }

    RoomUiRig rig;
    RoomInputHarness harness{*rig.root};
};

TEST_F(NotificationCorpus, ReachesRowsAndLanesAndShowsOnlyPicturesOfThePacks) {
    size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KQ_NOTIFICATION_CORPUS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        FeedInput(std::string(std::istreambuf_iterator<char>(file), {}));
        Deliver();
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);

    KQAVRProtocol::KQAVRoomPubChatNtf pub;
    pub.set_from_username("bob");
    pub.set_from_nickname("鲍勃");
    pub.set_type(0);
    pub.set_faceid(0);
    pub.set_content(PictureLine());
    pub.set_curtime(0);
    FeedId(id::KQAVRoomPubChatNtf, pub.SerializeAsString());
    KQAVRProtocol::KQAVRoomDoFeipingNtf fly;
    fly.set_from_username("bob");
    fly.set_from_nickname("鲍勃");
    fly.set_type(0);
    fly.set_faceid(0);
    fly.set_content(PictureMessage());
    fly.set_curtime(0);
    fly.set_from_avatar("");
    FeedId(id::KQAVRoomDoFeipingNtf, fly.SerializeAsString());
    KQAVRProtocol::KQAVRoomFollowerChatNtf follower;
    follower.set_from_username("bob");
    follower.set_from_nickname("鲍勃");
    follower.set_from_level(13);
    follower.mutable_user_content()->set_type(0);
    follower.mutable_user_content()->set_content(PictureMessage());
    follower.mutable_follower_content()->set_type(0);
    follower.mutable_follower_content()->set_content(PictureMessage());
    follower.set_curtime(0);
    FeedId(id::KQAVRoomFollowerChatNtf, follower.SerializeAsString());
    Deliver();

    const std::vector<std::wstring> pictures = InlinePictures();
    // The known emoticon reached a row, a lane and the follower row; nothing else did.
    EXPECT_GE(std::count(pictures.begin(), pictures.end(), L"FaceSmall\\2.png"), 3);
    for (const std::wstring& picture : pictures)
        EXPECT_TRUE(rig.device.Resource_Exists(picture.c_str())) << std::string(picture.begin(), picture.end());
}

}  // namespace
