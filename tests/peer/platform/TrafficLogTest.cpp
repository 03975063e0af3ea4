/*
 * Checks FrameText by serializing real messages and comparing the text it returns: secrets appear
 * as lengths, and frames that cannot be read appear as sizes.
 */
#include "TrafficLog.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "KQPHall2Client.pb.h"
#include "KQPPrize2Client.pb.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameText, NamesTheMessageAndShowsSecretsOnlyAsTheirLength) {
    KQPHall2Client::KQPUserLoginReq login;
    login.set_type(0);
    login.set_username("ALICE");
    login.set_password("632D14DB1768ECCF3F5C155AECFD6614");
    const std::string loginText = FrameText(kqid::KQPUserLoginReq, login.SerializeAsString());
    EXPECT_EQ(loginText, "KQPUserLoginReq {type: 0 username: \"ALICE\" password: \"(32 bytes)\"}");

    KQPHall2Client::KQPUserLoginAck ack;
    ack.set_result(0);
    // The length is given because the text holds a zero byte: CERT, the zero and xyz make 8 bytes,
    // while a plain literal would end after 4. It shows that the whole size is counted.
    ack.set_cert(std::string("CERT\0xyz", 8));
    ack.set_nickname("爱丽丝");
    const std::string ackText = FrameText(kqid::KQPUserLoginAck, ack.SerializeAsString());
    // Searched for in part, since the printed text also holds the nickname, whose non-ASCII bytes
    // are escaped.
    EXPECT_NE(ackText.find("cert: \"(8 bytes)\""), std::string::npos) << ackText;
    EXPECT_EQ(ackText.find("xyz"), std::string::npos) << ackText;
    EXPECT_EQ(ackText.find('\n'), std::string::npos) << ackText;

    KQAVRProtocol::KQAVRoomEnterReq enter;
    enter.set_username("ALICE");
    enter.set_certstream("secret");
    EXPECT_NE(FrameText(kqid::KQAVRoomEnterReq, enter.SerializeAsString()).find("certstream: \"(6 bytes)\""),
              std::string::npos);
    KQPReturnsPrize2Client::KQPlayerEnterReq jackpot;
    jackpot.set_username("ALICE");
    jackpot.set_certstream("secret");
    EXPECT_EQ(FrameText(kqid::KQPlayerEnterReq, jackpot.SerializeAsString()).find("secret"), std::string::npos);
    KQAVRProtocol::KQAVRoomHeartBeatReq beat;
    beat.set_key1("0123456789abcdef");
    beat.set_key2("fedcba9876543210");
    const std::string beatText = FrameText(kqid::KQAVRoomHeartBeatReq, beat.SerializeAsString());
    EXPECT_EQ(beatText, "KQAVRoomHeartBeatReq {key1: \"(16 bytes)\" key2: \"(16 bytes)\"}");
}

TEST(FrameText, AnUnknownIdOrABodyThatDoesNotParseShowsItsSize) {
    // The id has to stay outside the message list for this case to hold.
    EXPECT_EQ(FrameText(0x00059999, "abc"), "(unknown id) (3 bytes)");
    EXPECT_EQ(FrameText(kqid::KQPUserLoginAck, kqpeer::Garbage(5)), "KQPUserLoginAck (does not parse) (5 bytes)");
    // An empty body is a valid parse with no fields present, so it prints empty braces and not a
    // size.
    EXPECT_EQ(FrameText(kqid::KQPBroadCastMsg, ""), "KQPBroadCastMsg {}");
}

}  // namespace
