// Golden encodings: for each case the bytes that the generated classes serialise, the bytes that protoc
// encodes from text format, and the bytes worked out by hand from the field tables must be the same,
// and protoc's bytes must parse back into an equal message.
#include "ProtocEncoder.h"

#include "KQPAVRoom.pb.h"
#include "KQPGame_9Point.pb.h"
#include "KQPGame_DanShuang.pb.h"
#include "KQPGame_FingerGuess.pb.h"
#include "KQPGame_GiftAccu.pb.h"
#include "KQPHall2Client.pb.h"
#include "KQPPrize2Client.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using google::protobuf::Message;

// One table row. The text and the build function must describe the same message field for field,
// because the text goes to protoc and the build result to the generated serialiser.
struct GoldenCase {
    // Becomes the last part of the test name, so gtest needs it unique and made of ASCII letters,
    // digits and underscores.
    const char* name;
    const char* file;
    const char* text;
    const char* hex;
    // Makes a fresh message on each call. The concrete type lives only inside the lambda, and the
    // test reads its name from the descriptor.
    std::function<std::unique_ptr<Message>()> build;
};

// T has to be named at the call, since it cannot be deduced from a lambda. The lambda's auto& then
// becomes T&, and the result is handed back as a pointer to the Message base.
template <typename T>
std::unique_ptr<Message> Build(const std::function<void(T&)>& fill) {
    auto message = std::make_unique<T>();
    fill(*message);
    return message;
}

// Each tag byte is the field number shifted left by three, plus the wire type: 0 for varints, 2
// for length-prefixed data. So 08 is field 1 as a varint and 12 is field 2 with a length. Fields
// are listed in ascending number, the order in which the serialiser writes them.
const GoldenCase kCases[] = {
    {"AnchorListPage", "KQPAVRoom.proto", "pageno: 2 pagesize: 30", "08 02 10 1e",
     [] {
         return Build<KQAVRProtocol::KQAVRoomGetAnchorListReq>([](auto& m) {
             m.set_pageno(2);
             m.set_pagesize(30);
         });
     }},
    {"AnchorListDefaultsSetExplicitly", "KQPAVRoom.proto", "pageno: 1 pagesize: 30", "08 01 10 1e",
     [] {
         // Calling a setter marks the field as present, and a present field is written whatever
         // its value, so both tags appear.
         return Build<KQAVRProtocol::KQAVRoomGetAnchorListReq>([](auto& m) {
             m.set_pageno(1);
             m.set_pagesize(30);
         });
     }},
    {"EnterWithRawCertificate", "KQPAVRoom.proto", R"(username: "ab" certstream: "\001\377")",
     "0a 02 61 62 12 02 01 ff",
     [] {
         return Build<KQAVRProtocol::KQAVRoomEnterReq>([](auto& m) {
             m.set_username("ab");
             // The length is passed so the string is built from a byte count, not up to a
             // terminator. The raw literal in the text leaves the octal escapes for protoc to
             // decode: \377 is ff.
             m.set_certstream(std::string("\x01\xff", 2));
         });
     }},
    {"EnterReplyWithNestedRecords", "KQPAVRoom.proto",
     R"(result: 0 playerinfo { username: "u" nickname: "n" avataurl: "" sex: 2 type: 1 coins: 300
        levelinfo { type: 1 level: 3 next_level_value: 10 next_level_need: 7 } })",
     "08 00 12 19 0a 01 75 12 01 6e 1a 00 20 02 28 01 30 ac 02 3a 08 08 01 10 03 18 0a 20 07",
     [] {
         // The inner length 19 is hex for 25 bytes: 15 for the scalar and string fields, 2 for the
         // tag and length of levelinfo, and 8 for its content. The value 300 splits into seven-bit
         // groups, low group first: 2c with the continuation bit gives ac, then 02.
         return Build<KQAVRProtocol::KQAVRoomEnterAck>([](auto& m) {
             m.set_result(0);
             auto* p = m.mutable_playerinfo();
             p->set_username("u");
             p->set_nickname("n");
             // An empty string that was set still takes two bytes, 1a 00. Dropping this call would
             // also shrink the enclosing length.
             p->set_avataurl("");
             p->set_sex(2);
             p->set_type(1);
             p->set_coins(300);
             auto* level = p->add_levelinfo();
             level->set_type(1);
             level->set_level(3);
             level->set_next_level_value(10);
             level->set_next_level_need(7);
         });
     }},
    {"NegativeResultTakesTenBytes", "KQPAVRoom.proto", "result: -1", "08 ff ff ff ff ff ff ff ff ff 01",
     [] { return Build<KQAVRProtocol::KQAVRoomHeartBeatAck>([](auto& m) { m.set_result(-1); }); }},
    {"RepeatedScalarsAreNotPacked", "KQPAVRoom.proto", "index: 1 index: 300", "08 01 08 ac 02",
     [] {
         // Each element repeats the tag 08. The packed form would be a single 0a 03 followed by 01
         // ac 02.
         return Build<KQAVRProtocol::KQAVRoomSofaOpenExNtf>([](auto& m) {
             m.add_index(1);
             m.add_index(300);
         });
     }},
    {"StreamStart", "KQPAVRoom.proto", R"(rtmp_url: "rtmp://h/l" is_anchor: true)",
     "0a 0a 72 74 6d 70 3a 2f 2f 68 2f 6c 10 01",
     [] {
         // The two leading 0a bytes differ in meaning: the first is the tag of field 1, the second
         // the string length, 10.
         return Build<KQAVRProtocol::KQAVRoomStartRtmpNtf>([](auto& m) {
             m.set_rtmp_url("rtmp://h/l");
             m.set_is_anchor(true);
         });
     }},
    {"LargestUnsigned64", "KQPAVRoom.proto",
     R"(tableseq: "1" level: 5 next_level_value: 18446744073709551615 next_level_need: 0)",
     "0a 01 31 10 05 18 ff ff ff ff ff ff ff ff ff 01 20 00",
     [] {
         return Build<KQAVRProtocol::KQAVRoomAnchorLevelInfoNtf>([](auto& m) {
             m.set_tableseq("1");
             m.set_level(5);
             // 64 bits need ten varint bytes: nine carry seven bits each, and the last, 01,
             // carries the top bit.
             m.set_next_level_value(UINT64_MAX);
             m.set_next_level_need(0);
         });
     }},
    {"Utf8Text", "KQPAVRoom.proto", "username: \"g\" nickname: \"\xe6\xb8\xb8\xe5\xae\xa2\"",
     "0a 01 67 12 06 e6 b8 b8 e5 ae a2",
     [] {
         // Here the C++ compiler decodes the escapes, so protoc receives the UTF-8 bytes
         // themselves. The length counts bytes, not characters: two characters of three bytes give
         // 06.
         return Build<KQAVRProtocol::KQAVRoomGuestEnterReq>([](auto& m) {
             m.set_username("g");
             m.set_nickname("\xe6\xb8\xb8\xe5\xae\xa2");
         });
     }},
    {"StringRev", "KQPAVRoom.proto", R"(rev: "x")", "0a 01 78",
     [] { return Build<KQAVRProtocol::KQAVRoomGetFeipingStatReq>([](auto& m) { m.set_rev("x"); }); }},
    {"HallLogin", "KQPHall2Client.proto", R"(type: 0 username: "u1" password: "p")", "08 00 12 02 75 31 1a 01 70",
     [] {
         return Build<KQPHall2Client::KQPUserLoginReq>([](auto& m) {
             m.set_type(0);
             m.set_username("u1");
             m.set_password("p");
         });
     }},
    {"JackpotRates", "KQPPrize2Client.proto", "rateContributions: 5 rateReturnsPrize: 95", "08 05 10 5f",
     [] {
         return Build<KQPReturnsPrize2Client::KQPReturnsPrizeStatNtf>([](auto& m) {
             // Generated accessors are lower case, while the text format keeps the schema's
             // spelling, rateContributions.
             m.set_ratecontributions(5);
             m.set_ratereturnsprize(95);
         });
     }},
    {"DiceStart", "KQPGame_DanShuang.proto", "left_time: 60", "08 3c",
     [] { return Build<KQGame_ds::KQDSStartReq>([](auto& m) { m.set_left_time(60); }); }},
    {"NinePointBet", "KQPGame_9Point.proto", "poker_index: 2 coins: 1000", "08 02 10 e8 07",
     [] {
         return Build<KQGame_9point::KQ9PointBetReq>([](auto& m) {
             m.set_poker_index(2);
             // 1000 is 7 * 128 + 104, so the low group 68 becomes e8 with the continuation bit,
             // followed by 07.
             m.set_coins(1000);
         });
     }},
    {"FingerGuessPlayers", "KQPGame_FingerGuess.proto",
     R"(player1 { username: "a" nickname: "A" } player2 { username: "b" nickname: "B" })",
     "0a 06 0a 01 61 12 01 41 12 06 0a 01 62 12 01 42",
     [] {
         return Build<KQPGame_FingerGuess::KQFingerGuessStartReq>([](auto& m) {
             // Repeated mutable_player1() calls return the same submessage, so both setters fill
             // one record. Field numbers start afresh inside each record, hence 0a and 12 in both.
             m.mutable_player1()->set_username("a");
             m.mutable_player1()->set_nickname("A");
             m.mutable_player2()->set_username("b");
             m.mutable_player2()->set_nickname("B");
         });
     }},
    {"SignupReplyNegativeInt64", "KQPRoom2Client_Dishu.proto", "result: 0 leftcoins: -2",
     "08 00 10 fe ff ff ff ff ff ff ff ff 01",
     [] {
         return Build<KQRoom_Dishu::KQDishuSignupAck>([](auto& m) {
             m.set_result(0);
             // A negative varint is sign-extended to 64 bits and takes ten bytes: fe for the low
             // group of -2, eight times ff, then 01.
             m.set_leftcoins(-2);
         });
     }},
    {"GiftAccuRuleListRevZero", "KQPGame_GiftAccu.proto", "rev: 0", "08 00",
     [] { return Build<KQGame_GiftAccu::KQGiftAccuRuleListReq>([](auto& m) { m.set_rev(0); }); }},
    {"ChatContent", "PtInner.proto",
     R"(username_src: "a" username_dst: "" fontcolor: "#f00" fontsize: 12 listmsg { type: 0 content: "hi" })",
     "0a 01 61 12 00 1a 04 23 66 30 30 20 0c 2a 06 08 00 12 02 68 69",
     [] {
         return Build<PtInner::ChatMsgContent>([](auto& m) {
             m.set_username_src("a");
             m.set_username_dst("");
             m.set_fontcolor("#f00");
             m.set_fontsize(12);
             // add_listmsg() appends an element owned by the message, and the pointer is only used
             // to fill it. Its six content bytes follow 2a 06.
             auto* item = m.add_listmsg();
             item->set_type(0);
             item->set_content("hi");
         });
     }},
};

class GoldenEncoding : public testing::TestWithParam<GoldenCase> {};

// The hand-derived bytes are the common reference for both encoders, so a failure shows which of
// the two deviates.
TEST_P(GoldenEncoding, OursProtocAndHandAgree) {
    const GoldenCase& c = GetParam();
    std::unique_ptr<Message> built = c.build();
    // A missing required field would make the later parse fail, so stop here with the names of the
    // missing fields.
    ASSERT_TRUE(built->IsInitialized()) << built->InitializationErrorString();
    std::string ours = built->SerializeAsString();

    std::string theirs, error;
    // The type name comes from the built message, so protoc encodes the text as the same type the
    // generated class represents.
    ASSERT_TRUE(ProtocEncode(c.file, built->GetDescriptor()->full_name(), c.text, theirs, error)) << error;

    // The table's hex passes through FromHex and ToHex so that its spacing plays no part in the
    // comparison.
    EXPECT_EQ(ToHex(ours), ToHex(FromHex(c.hex))) << "generated code against the hand-derived bytes";
    EXPECT_EQ(ToHex(theirs), ToHex(FromHex(c.hex))) << "protoc against the hand-derived bytes";

    // New() gives an empty message of the same concrete type, and the caller owns it.
    std::unique_ptr<Message> parsed(built->New());
    ASSERT_TRUE(parsed->ParseFromString(theirs));
    EXPECT_EQ(parsed->SerializeAsString(), ours);
    // Equal bytes alone could hide a field the generated class does not know, since unknown fields
    // are kept and written back. DebugString prints those by number instead of by name, so they
    // show up here.
    EXPECT_EQ(parsed->DebugString(), built->DebugString());
}

// The generator replaces gtest's numeric suffix with the case name, which lets a single case be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Schemas, GoldenEncoding, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
