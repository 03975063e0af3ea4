// Rules of the schema files that the programs rely on: declared defaults, required fields, empty
// bodies, same-shaped messages, and the shape of each file as a whole.
#include "kqprotocol/MessageIds.h"
#include "kqprotocol/Schemas.h"

#include "KQPAVRoom.pb.h"
#include "KQPGame_9Point.pb.h"
#include "KQPGame_DanShuang.pb.h"
#include "KQPGame_FingerGuess.pb.h"
#include "KQPHall2Client.pb.h"
#include "KQPPrize2Client.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"
#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

// Counts the type itself plus everything nested in it at any depth: a message with two plain
// nested records gives 3.
int CountMessages(const Descriptor* type) {
    int count = 1;
    for (int i = 0; i < type->nested_type_count(); ++i) count += CountMessages(type->nested_type(i));
    return count;
}

// The table pins each schema file's package and size, so adding or removing a message means
// changing its row. The two counts differ by the nested records: KQPAVRoom.proto has 216 - 184 =
// 32 of them.
TEST(SchemaFiles, NineFilesWithTheirPackagesAndMessageCounts) {
    struct Expected {
        const char* file;
        const char* package;
        int topLevel;
        int withNested;
    } expected[] = {
        {"KQPAVRoom.proto", "KQAVRProtocol", 184, 216},
        {"KQPGame_9Point.proto", "KQGame_9point", 7, 10},
        {"KQPGame_DanShuang.proto", "KQGame_ds", 7, 7},
        {"KQPGame_FingerGuess.proto", "KQPGame_FingerGuess", 7, 10},
        {"KQPGame_GiftAccu.proto", "KQGame_GiftAccu", 8, 10},
        {"KQPHall2Client.proto", "KQPHall2Client", 52, 54},
        {"KQPPrize2Client.proto", "KQPReturnsPrize2Client", 9, 11},
        {"KQPRoom2Client_Dishu.proto", "KQRoom_Dishu", 11, 14},
        {"PtInner.proto", "PtInner", 38, 44},
    };
    // The files are compared by position, so SchemaFiles() has to return them in the order of the
    // table. The size is asserted first because the loop indexes the table with the same i.
    std::vector<const FileDescriptor*> files = kqprotocol::SchemaFiles();
    ASSERT_EQ(files.size(), std::size(expected));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(expected[i].file);
        const FileDescriptor* file = files[i];
        EXPECT_EQ(file->name(), expected[i].file);
        EXPECT_EQ(file->package(), expected[i].package);
        EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO2);
        EXPECT_EQ(file->dependency_count(), 0);
        EXPECT_EQ(file->enum_type_count(), 0);
        EXPECT_EQ(file->service_count(), 0);
        EXPECT_EQ(file->extension_count(), 0);
        EXPECT_EQ(file->message_type_count(), expected[i].topLevel);
        int all = 0;
        for (int m = 0; m < file->message_type_count(); ++m) all += CountMessages(file->message_type(m));
        EXPECT_EQ(all, expected[i].withNested);
    }
}

// A getter on a fresh message returns the declared default without setting the field. The default
// is therefore not sent: the RequiredFields cases below show that an empty KQDSStartReq fails to
// parse although left_time reads 180 here.
TEST(SchemaDefaults, DeclaredDefaultsAreWhatUnsetFieldsRead) {
    KQAVRProtocol::KQAVRoomGetAnchorListReq anchorList;
    EXPECT_EQ(anchorList.pageno(), 1u);
    EXPECT_EQ(anchorList.pagesize(), 30u);
    EXPECT_EQ(KQGame_ds::KQDSStartReq().left_time(), 180u);
    EXPECT_EQ(KQGame_9point::KQ9PointStartReq().left_time(), 60u);

    KQAVRProtocol::KQAVPlayerBaseInfo player;
    EXPECT_EQ(player.sex(), 1);
    EXPECT_EQ(player.username(), "");
    EXPECT_EQ(KQAVRProtocol::KQAVPlayerBaseInfo::LevelInfo().type(), 1);
    EXPECT_EQ(KQAVRProtocol::KQAVRoomUserListNtf::UserInfo::LevelInfo().level(), 1);
    // Three records share the name SofaInfo, but their defaults for type differ: 4 in the first
    // two and 0 in KQAVRoomSofaStatExAck. Code moved from one to another must not assume the same
    // unset value.
    EXPECT_EQ(KQAVRProtocol::KQAVRoomMountsSofaStatNtf::MountsInfo::SofaInfo().type(), 4);
    EXPECT_EQ(KQAVRProtocol::KQAVRoomNewMountsJoinNtf::SofaInfo().type(), 4);
    EXPECT_EQ(KQAVRProtocol::KQAVRoomSofaStatExAck::SofaInfo().type(), 0);
}

TEST(SchemaDefaults, TenStringFieldsDeclareTheEmptyString) {
    int count = 0;
    // A std::function, not auto, because the lambda calls itself by name to reach nested types.
    std::function<void(const Descriptor*)> visit = [&](const Descriptor* type) {
        for (int i = 0; i < type->field_count(); ++i) {
            const FieldDescriptor* field = type->field(i);
            // has_default_value() is true only where the schema states a default. A string field
            // without one also reads as empty but is not counted.
            if (field->type() == FieldDescriptor::TYPE_STRING && field->has_default_value()) {
                EXPECT_EQ(field->default_value_string(), "") << field->full_name();
                ++count;
            }
        }
        for (int i = 0; i < type->nested_type_count(); ++i) visit(type->nested_type(i));
    };
    for (const FileDescriptor* file : kqprotocol::SchemaFiles()) {
        for (int m = 0; m < file->message_type_count(); ++m) visit(file->message_type(m));
    }
    // The exact number catches a default that was dropped as well as one that was added; the loop
    // alone would notice neither.
    EXPECT_EQ(count, 10);
}

// An empty body: every reply the programs wait for fails on its missing result, while a request
// with nothing but an optional rev parses from it and serialises back to it.
TEST(EmptyBody, FailsAsEveryListedReply) {
    // Parsing returns false when a required field is unset, so a false result for "" means that
    // the reply type has at least one required field. An empty body can thus never pass for a
    // successful reply.
    for (const kqid::RequestPair& pair : kqid::kRequestPairs) {
        std::unique_ptr<google::protobuf::Message> reply = kqprotocol::NewMessageForId(pair.reply);
        ASSERT_NE(reply, nullptr) << std::hex << pair.reply;
        EXPECT_FALSE(reply->ParseFromString("")) << reply->GetTypeName();
    }
}

TEST(EmptyBody, ParsesAsEveryRevOnlyRequest) {
    int revOnly = 0;
    for (const kqid::RequestPair& pair : kqid::kRequestPairs) {
        std::unique_ptr<google::protobuf::Message> request = kqprotocol::NewMessageForId(pair.request);
        ASSERT_NE(request, nullptr) << std::hex << pair.request;
        const Descriptor* type = request->GetDescriptor();
        // Only requests whose single field is called rev are examined; those with more fields,
        // none, or another name are passed over.
        if (type->field_count() != 1 || type->field(0)->name() != "rev") continue;
        ++revOnly;
        SCOPED_TRACE(type->full_name());
        EXPECT_TRUE(type->field(0)->is_optional());
        EXPECT_TRUE(request->ParseFromString(""));
        EXPECT_EQ(request->SerializeAsString(), "");
    }
    // Without this lower bound the test would pass even if the filter above matched no request at
    // all.
    EXPECT_GE(revOnly, 10);
}

// These types accept an empty body, so a successful parse says nothing about whether the sender
// filled anything in. Callers have to look at the fields, such as a repeated field's size of 0.
TEST(EmptyBody, OtherMessagesWithoutRequiredFields) {
    EXPECT_TRUE(KQPReturnsPrize2Client::KQPTopThreeWinnerAck().ParseFromString(""));
    EXPECT_TRUE(KQPReturnsPrize2Client::KQPTopThreeWinnerNtf().ParseFromString(""));
    EXPECT_TRUE(KQAVRProtocol::KQAVRoomSofaOpenExNtf().ParseFromString(""));

    PtInner::ConfigInfo settings;
    EXPECT_EQ(settings.SerializeAsString(), "");
    ASSERT_TRUE(settings.ParseFromString(""));
    EXPECT_EQ(settings.listcfg_size(), 0);

    KQGame_ds::KQDSResultNtf dice;
    EXPECT_TRUE(dice.ParseFromString(""));
    EXPECT_EQ(dice.dice_point_size(), 0);
}

// Bodies built with protoc-independent hand encodings; each misses exactly one required field or
// holds everything required, so the outcome shows which fields the parser insists on.
struct RequiredCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // A factory instead of a message, because Message is abstract and each test needs a fresh
    // object of its own type.
    std::function<std::unique_ptr<google::protobuf::Message>()> make;
    std::string body;
    bool parses;
};

// Returns a callable that builds an empty T; its unique_ptr<T> converts to the base pointer that
// RequiredCase stores.
template <typename T>
std::function<std::unique_ptr<google::protobuf::Message>()> Make() {
    return [] { return std::make_unique<T>(); };
}

// Takes ints so that values from 0x80 up can be listed without a narrowing error. Zero bytes are
// kept too, which a plain string literal would end at.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// Four varint fields. A tag is the field number times 8 plus the wire type, so 0x08, 0x10, 0x18
// and 0x20 are fields 1 to 4, with the values 1, 3, 10 and 7. It must stay above kRequiredCases,
// which copies it while the file's globals are initialised in order of definition.
const std::string kLevel = Bytes({0x08, 0x01, 0x10, 0x03, 0x18, 0x0a, 0x20, 0x07});

// Reading a nested case: in 08 00 12 02 0a 00, field 1 is 0 and field 2 is a record of two bytes,
// 0a 00, which sets only an empty username, so the player is incomplete. A zero-length value
// counts as set: 12 00 is what completes the config item. In the last two rows, 08 is a tag with
// no value after it, and 0a gives field 1 the length-delimited wire type, so it is kept as an
// unknown field and the result stays unset.
const RequiredCase kRequiredCases[] = {
    {"EnterReplyWithOnlyResult", Make<KQAVRProtocol::KQAVRoomEnterAck>(), Bytes({0x08, 0x00}), true},
    {"LoginReplyWithOnlyResult", Make<KQPHall2Client::KQPUserLoginAck>(), Bytes({0x08, 0x00}), true},
    // username, nickname, avataurl ("" each), sex 1, type 0, coins 0: all set, parses.
    {"PlayerBaseInfoComplete", Make<KQAVRProtocol::KQAVPlayerBaseInfo>(),
     Bytes({0x0a, 0x00, 0x12, 0x00, 0x1a, 0x00, 0x20, 0x01, 0x28, 0x00, 0x30, 0x00}), true},
    // A declared default does not make a required field optional: without username it fails.
    {"PlayerBaseInfoWithoutUsername", Make<KQAVRProtocol::KQAVPlayerBaseInfo>(),
     Bytes({0x12, 0x00, 0x1a, 0x00, 0x20, 0x01, 0x28, 0x00, 0x30, 0x00}), false},
    {"PlayerBaseInfoWithoutCoins", Make<KQAVRProtocol::KQAVPlayerBaseInfo>(),
     Bytes({0x0a, 0x00, 0x12, 0x00, 0x1a, 0x00, 0x20, 0x01, 0x28, 0x00}), false},
    // A nested record missing its required fields fails the whole message.
    {"EnterReplyWithIncompletePlayer", Make<KQAVRProtocol::KQAVRoomEnterAck>(),
     Bytes({0x08, 0x00, 0x12, 0x02, 0x0a, 0x00}), false},
    {"LevelInfoComplete", Make<KQAVRProtocol::KQAVPlayerBaseInfo::LevelInfo>(), kLevel, true},
    {"PKStatusWithoutLeftSeconds", Make<KQAVRProtocol::KQAVRoomPKStatusNtf>(), Bytes({0x08, 0x01}), false},
    {"DispatchListWithoutTotal", Make<KQAVRProtocol::KQAVRoomGetDispatchListAck>(), Bytes({0x08, 0x00}), false},
    {"DispatchListWithTotal", Make<KQAVRProtocol::KQAVRoomGetDispatchListAck>(), Bytes({0x08, 0x00, 0x18, 0x05}), true},
    {"JackpotOneRateOnly", Make<KQPReturnsPrize2Client::KQPReturnsPrizeStatNtf>(), Bytes({0x08, 0x05}), false},
    {"JackpotBothRates", Make<KQPReturnsPrize2Client::KQPReturnsPrizeStatNtf>(), Bytes({0x08, 0x05, 0x10, 0x5f}), true},
    // Required left_time with its declared default still has to be on the wire.
    {"DiceStartEmpty", Make<KQGame_ds::KQDSStartReq>(), "", false},
    {"AnchorListEmpty", Make<KQAVRProtocol::KQAVRoomGetAnchorListReq>(), "", false},
    {"AnchorListWithoutPageSize", Make<KQAVRProtocol::KQAVRoomGetAnchorListReq>(), Bytes({0x08, 0x01}), false},
    {"SofaOpenTwoSeats", Make<KQAVRProtocol::KQAVRoomSofaOpenExNtf>(), Bytes({0x08, 0x01, 0x08, 0x02}), true},
    {"StreamStartWithoutAnchorFlag", Make<KQAVRProtocol::KQAVRoomStartRtmpNtf>(), Bytes({0x0a, 0x00}), false},
    {"ConfigItemWithoutValue", Make<PtInner::ConfigInfo>(), Bytes({0x0a, 0x03, 0x0a, 0x01, 0x6b}), false},
    {"ConfigItemComplete", Make<PtInner::ConfigInfo>(), Bytes({0x0a, 0x05, 0x0a, 0x01, 0x6b, 0x12, 0x00}), true},
    {"TruncatedBody", Make<KQAVRProtocol::KQAVRoomHeartBeatAck>(), Bytes({0x08}), false},
    {"WrongWireTypeForResult", Make<KQAVRProtocol::KQAVRoomHeartBeatAck>(), Bytes({0x0a, 0x00}), false},
};

// Adds nothing to the fixture; it exists so that each row of kRequiredCases runs and is reported
// as a test of its own.
class RequiredFields : public testing::TestWithParam<RequiredCase> {};

TEST_P(RequiredFields, ParseOutcome) {
    const RequiredCase& c = GetParam();
    std::unique_ptr<google::protobuf::Message> message = c.make();
    // ParseFromString returns false both for malformed bytes and for missing required fields, so a
    // row that expects false does not tell the two apart.
    EXPECT_EQ(message->ParseFromString(c.body), c.parses) << message->GetTypeName();
}

// Names each test after its row, as in Schemas/RequiredFields.ParseOutcome/LevelInfoComplete,
// where gtest would otherwise use the row's index.
INSTANTIATE_TEST_SUITE_P(Schemas, RequiredFields, testing::ValuesIn(kRequiredCases),
                         [](const testing::TestParamInfo<RequiredCase>& info) { return std::string(info.param.name); });

// An anchor may arrive without finfo, but a KQAVUserFamilyInfo that leaves its own finfo unset
// does not parse. Code must check for presence on the anchor and always fill the field in the
// family record.
TEST(SchemaShapes, FinfoOptionalInAnchorButRequiredInsideIt) {
    const Descriptor* anchor = KQAVRProtocol::KQAVAnchorBaseInfo::descriptor();
    EXPECT_TRUE(anchor->FindFieldByName("finfo")->is_optional());
    EXPECT_TRUE(KQAVRProtocol::KQAVUserFamilyInfo::descriptor()->FindFieldByName("finfo")->is_required());
}

TEST(SchemaShapes, ChatContentIsOpaqueToTheRoomSchema) {
    KQAVRProtocol::KQAVRoomPubChatNtf chat;
    // The bytes 0xff 0xfe are not valid UTF-8 and not a valid message either, so the round trip
    // below shows that the room schema carries content without interpreting it.
    chat.set_content("\xff\xfe not a ChatMsgContent");
    // Fill the remaining required fields of the notification generically.
    const Descriptor* type = chat.GetDescriptor();
    const google::protobuf::Reflection* reflection = chat.GetReflection();
    // Going through reflection keeps the test independent of which other fields are required.
    // Fields already set are skipped, so content is not overwritten.
    for (int i = 0; i < type->field_count(); ++i) {
        const FieldDescriptor* field = type->field(i);
        if (!field->is_required() || reflection->HasField(chat, field)) continue;
        // A required record could not be filled with a plain value, so the test stops here instead
        // of sending it incomplete.
        ASSERT_NE(field->cpp_type(), FieldDescriptor::CPPTYPE_MESSAGE) << field->name();
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_STRING)
            reflection->SetString(&chat, field, "x");
        else if (field->cpp_type() == FieldDescriptor::CPPTYPE_INT32)
            reflection->SetInt32(&chat, field, 1);
        else if (field->cpp_type() == FieldDescriptor::CPPTYPE_UINT32)
            reflection->SetUInt32(&chat, field, 1);
        else if (field->cpp_type() == FieldDescriptor::CPPTYPE_INT64)
            reflection->SetInt64(&chat, field, 1);
        else if (field->cpp_type() == FieldDescriptor::CPPTYPE_BOOL)
            reflection->SetBool(&chat, field, true);
    }
    // Required fields of a type not handled above, such as a double, are still unset here; the
    // message printed lists them by name.
    ASSERT_TRUE(chat.IsInitialized()) << chat.InitializationErrorString();
    KQAVRProtocol::KQAVRoomPubChatNtf parsed;
    ASSERT_TRUE(parsed.ParseFromString(chat.SerializeAsString()));
    EXPECT_EQ(parsed.content(), chat.content());
    // The first byte already rules it out: the low three bits of 0xff give wire type 7, which does
    // not exist.
    EXPECT_FALSE(PtInner::ChatMsgContent().ParseFromString(parsed.content()));
}

// Signup and cancel have identical bytes, so a body alone does not tell which was meant; only the
// message id does. A field added to one of the pair has to be added to the other.
TEST(SchemaShapes, SignupAndCancelBodiesAreTheSame) {
    KQRoom_Dishu::KQDishuSignupReq signup;
    KQRoom_Dishu::KQDishuCancelSignupReq cancel;
    EXPECT_EQ(signup.SerializeAsString(), "");
    EXPECT_EQ(cancel.SerializeAsString(), "");
    signup.set_rev(3);
    cancel.set_rev(3);
    EXPECT_EQ(signup.SerializeAsString(), cancel.SerializeAsString());

    KQRoom_Dishu::KQDishuSignupAck ack;
    ack.set_result(0);
    // More than 32 bits can hold, so a reply type that stored the coins in a narrower field would
    // fail the comparison below.
    ack.set_leftcoins(1234567890123);
    KQRoom_Dishu::KQDishuCancelSignupAck cancelAck;
    ASSERT_TRUE(cancelAck.ParseFromString(ack.SerializeAsString()));
    EXPECT_EQ(cancelAck.leftcoins(), 1234567890123);
}

// Works only while the name has the same field number and wire type in both messages and the check
// requires nothing else. The last three bytes of the name are one UTF-8 character, so text beyond
// ASCII is covered.
TEST(SchemaShapes, AnchorSelectParsesAsVipCheck) {
    PtInner::AnchorSelect select;
    select.set_anchorname("anchor\xe4\xb8\x80");
    PtInner::VIPAnchorEnterCheck check;
    ASSERT_TRUE(check.ParseFromString(select.SerializeAsString()));
    EXPECT_EQ(check.anchorname(), select.anchorname());
}

// The types cannot be assigned to each other in C++, though bytes written from one can be parsed
// as the other.
TEST(SchemaShapes, SameNamedNestedRecordsAreDistinctTypesWithOneEncoding) {
    KQAVRProtocol::KQAVRoomGiftAck::LevelInfo gift;
    KQAVRProtocol::KQAVRoomRQGiftAck::LevelInfo timed;
    EXPECT_NE(gift.GetDescriptor(), timed.GetDescriptor());
    ASSERT_TRUE(gift.ParseFromString(kLevel));
    ASSERT_TRUE(timed.ParseFromString(kLevel));
    EXPECT_EQ(gift.SerializeAsString(), timed.SerializeAsString());
    // Equal output alone would not prove much, since unknown fields are written back as well.
    // Reading 3, the value of field 2 in kLevel, shows that the bytes reached a declared field.
    EXPECT_EQ(timed.level(), 3u);
}

// Here a shared name does not mean a shared layout: one CardInfo has card_ids and the other a
// required card_id, so neither can stand in for the other.
TEST(SchemaShapes, SameNamedRecordsWithDifferentFields) {
    EXPECT_NE(KQAVRProtocol::KQAVRoomCardCfgAck::CardInfo::descriptor()->FindFieldByName("card_ids"), nullptr);
    const FieldDescriptor* cardId =
        KQAVRProtocol::KQAVRoomCardObtainNtf::CardInfo::descriptor()->FindFieldByName("card_id");
    // Asserted, not expected, because the next line dereferences the pointer.
    ASSERT_NE(cardId, nullptr);
    EXPECT_TRUE(cardId->is_required());
    // Two fields only, while the LevelInfo records that kLevel is parsed into above take four.
    EXPECT_EQ(KQAVRProtocol::KQAVRoomUserListNtf::UserInfo::LevelInfo::descriptor()->field_count(), 2);
}

// Looks the fields up by number because the number is what goes on the wire. Field 2 is total_yxb
// in one reply and total_yxd in the other, so handling both replies with one piece of code by
// number would swap the totals.
TEST(SchemaShapes, ExchangeRepliesCarryTotalsInOppositeOrder) {
    const Descriptor* toBeans = KQPHall2Client::KQPYXB2YXDAck::descriptor();
    const Descriptor* toCoins = KQPHall2Client::KQPYXD2YXBAck::descriptor();
    EXPECT_EQ(toBeans->FindFieldByNumber(2)->name(), "total_yxb");
    EXPECT_EQ(toBeans->FindFieldByNumber(3)->name(), "total_yxd");
    EXPECT_EQ(toCoins->FindFieldByNumber(2)->name(), "total_yxd");
    EXPECT_EQ(toCoins->FindFieldByNumber(3)->name(), "total_yxb");
}

TEST(SchemaShapes, MessageForIdFollowsTheList) {
    std::unique_ptr<google::protobuf::Message> cancel = kqprotocol::NewMessageForId(kqid::KQDishuCancelSignupReq);
    ASSERT_NE(cancel, nullptr);
    // The id for cancelling yields the signup type, not KQDishuCancelSignupReq. This does no harm
    // on the wire because the two bodies are the same, as tested above, but a cast to the cancel
    // class would be wrong.
    EXPECT_EQ(cancel->GetTypeName(), "KQRoom_Dishu.KQDishuSignupReq");
    EXPECT_EQ(kqprotocol::MessageTypeOfId(kqid::KQPBroadCastMsg), KQPHall2Client::KQPBroadCastMsg::descriptor());
    // An id outside the list gives null instead of an empty message, so callers must check the
    // result before using it.
    EXPECT_EQ(kqprotocol::NewMessageForId(0x010E0150), nullptr);
}

}  // namespace
