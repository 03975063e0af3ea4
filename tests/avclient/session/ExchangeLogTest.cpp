/*
 * Posts chat commands that the peer refuses or answers with an empty body, then searches the log
 * to check that failures of one operation name the same source line and those of another operation
 * a different one.
 */
#include "core/worker/PanelCommands.h"
#include "RoomRequestFixture.h"

#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <regex>

namespace {

namespace id = kqid;

// The source line a tagged log line of `operation` names, for the first line with that text.
int TaggedLine(const std::string& log, const std::string& operation, const std::string& text) {
    std::smatch match;
    // The text goes into the pattern unescaped, so callers escape special characters themselves,
    // as in "failed\\.".
    if (!std::regex_search(log, match, std::regex("KQAVClientDlg::" + operation + ":([0-9]+) " + text))) {
        // No real source line is negative, so a missing log line fails the checks for a value
        // above 0.
        return -1;
    }
    return std::stoi(match[1]);
}

using ExchangeLogTest = RoomRequestFixture;

TEST_F(ExchangeLogTest, AFailedRequestIsTaggedWithItsOwnOperationsLine) {
    Enter();
    // Used up in order by the three public lines: refused with 5, an empty body that does not
    // parse, then accepted.
    Replies(id::KQAVRoomPubChatReq, {ResultOnly(id::KQAVRoomPubChatAck, 5), "", ResultOnly(id::KQAVRoomPubChatAck, 0)});
    Replies(id::KQAVRoomPriChatReq, {ResultOnly(id::KQAVRoomPriChatAck, 6)});
    PtInner::ChatMsgContent line;
    line.set_username_src("alice");
    line.set_username_dst("anchor001");
    line.set_fontcolor("FF0000");
    line.set_fontsize(12);
    m_rig.queue.PostCommand(PanelCommand::PublicChat, "refused");
    m_rig.queue.PostCommand(PanelCommand::PublicChat, "answered with nothing");
    m_rig.queue.PostCommand(PanelCommand::PrivateChat, line.SerializeAsString());
    m_rig.queue.PostCommand(PanelCommand::PublicChat, "let through");
    // The worker sends one request after the other: the last one means the others are logged.
    ASSERT_TRUE(m_peer.WaitFor(id::KQAVRoomPubChatReq, 3));

    const std::string log = Log();
    const int refused = TaggedLine(log, "Room_ChatPublicReq", "公共聊天失败 Ret:5");
    const int unparsed = TaggedLine(log, "Room_ChatPublicReq", "ParseFromString failed\\.");
    const int other = TaggedLine(log, "Room_ChatPrivateReq", "私聊失败 Ret:6");
    ASSERT_GT(refused, 0) << log;
    EXPECT_EQ(refused, unparsed);
    EXPECT_GT(other, 0);
    EXPECT_NE(refused, other);
}

}  // namespace
