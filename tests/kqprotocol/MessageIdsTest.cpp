// The id list: layout helpers, the reply rule for every pair, and that every id names a message type
// of the right schema file.
#include "kqprotocol/MessageIds.h"

#include "KQPAVRoom.pb.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;

// Looks up the full name, package included, and yields null when the pool has no such message
// type.
const Descriptor* TypeOf(const kqid::MessageIdInfo& info) {
    // The generated pool only knows a file once its generated code is linked in; every file is.
    return DescriptorPool::generated_pool()->FindMessageTypeByName(info.type);
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size check must come first: the subtraction is unsigned, so a tail longer than the text
    // would wrap to a huge offset and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// An id holds the kind in bits 24-27, the service in bits 16-23 and the number in the low 16 bits.
// So 0x010E0104 splits into kind 1, service 0x0E and number 0x0104.
TEST(MessageIdHelpers, TakeAnIdApart) {
    struct Case {
        uint32_t id;
        kqid::Kind kind;
        uint32_t service;
        uint32_t number;
    } cases[] = {
        {0x000E0001, kqid::Kind::Request, 0x0E, 0x0001},      {0x080E0001, kqid::Kind::Reply, 0x0E, 0x0001},
        {0x010E0104, kqid::Kind::Notification, 0x0E, 0x0104}, {0x000E00FF, kqid::Kind::Request, 0x0E, 0x00FF},
        {0x00051010, kqid::Kind::Request, 0x05, 0x1010},      {0x01051010, kqid::Kind::Notification, 0x05, 0x1010},
        {0x08271001, kqid::Kind::Reply, 0x27, 0x1001},        {0x08000008, kqid::Kind::Reply, 0x00, 0x0008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        EXPECT_EQ(kqid::KindOf(c.id), c.kind);
        EXPECT_EQ(kqid::ServiceOf(c.id), c.service);
        EXPECT_EQ(kqid::NumberOf(c.id), c.number);
        // Putting the parts together again must give the same id, which shows that the three
        // fields neither overlap nor lose bits.
        EXPECT_EQ(kqid::MakeId(c.kind, c.service, c.number), c.id);
        // Comparing each predicate with the expected kind also checks that the other two are false
        // for the same id.
        EXPECT_EQ(kqid::IsRequest(c.id), c.kind == kqid::Kind::Request);
        EXPECT_EQ(kqid::IsReply(c.id), c.kind == kqid::Kind::Reply);
        EXPECT_EQ(kqid::IsNotification(c.id), c.kind == kqid::Kind::Notification);
    }
}

TEST(MessageIdHelpers, OutsideTheLayoutIsNoKind) {
    // Bits 28-31 are always zero, and only kinds 0, 1 and 8 exist.
    for (uint32_t id : {0x100E0001u, 0x800E0001u, 0x020E0001u, 0x090E0001u}) {
        // The first two ids set bits 28 and 31, the others use kinds 2 and 9. Kind 9 combines the
        // bits of 8 and 1, so a predicate that tested a single bit instead of the whole kind would
        // wrongly accept it.
        EXPECT_FALSE(kqid::IsRequest(id)) << std::hex << id;
        EXPECT_FALSE(kqid::IsReply(id)) << std::hex << id;
        EXPECT_FALSE(kqid::IsNotification(id)) << std::hex << id;
    }
}

TEST(MessageIdHelpers, ReplyAndRequestIdsConvert) {
    // Checked at compile time, so ReplyIdOf and both constants have to stay usable in constant
    // expressions.
    static_assert(kqid::ReplyIdOf(kqid::KQAVRoomEnterReq) == kqid::KQAVRoomEnterAck);
    EXPECT_EQ(kqid::ReplyIdOf(0x00051014), 0x08051014u);
    EXPECT_EQ(kqid::ReplyIdOf(0x00271001), 0x08271001u);
    EXPECT_EQ(kqid::ReplyIdOf(1), 0x08000001u);  // the game server and the exchange service use service 0
    // The way back removes the reply kind and leaves service and number alone.
    EXPECT_EQ(kqid::RequestIdOf(0x080E00FF), 0x000E00FFu);
}

TEST(MessageIdList, EveryReplyIsItsRequestPlusTheReplyOffset) {
    for (const kqid::RequestPair& pair : kqid::kRequestPairs) {
        SCOPED_TRACE(testing::Message() << std::hex << pair.request);
        EXPECT_TRUE(kqid::IsRequest(pair.request));
        EXPECT_TRUE(kqid::IsReply(pair.reply));
        // The reply is compared with a plain sum instead of ReplyIdOf, so the rule is tested
        // independently of the helper. For example, 0x00051014 gives 0x08051014.
        EXPECT_EQ(pair.reply, pair.request + 0x08000000u);
        EXPECT_EQ(kqid::ServiceOf(pair.reply), kqid::ServiceOf(pair.request));
    }
    // Pins the table size, so a pair that is added or dropped has to be reflected here and in the
    // total of the uniqueness test.
    EXPECT_EQ(std::size(kqid::kRequestPairs), 67u);
}

TEST(MessageIdList, IdsAndNamesAreUnique) {
    std::set<uint32_t> ids;
    std::set<std::string> names;
    for (const kqid::MessageIdInfo& info : kqid::kMessageIds) {
        // insert() reports false in second when the value is already in the set, so a duplicate
        // fails at the entry that repeats it.
        EXPECT_TRUE(ids.insert(info.id).second) << std::hex << info.id;
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
    }
    // Two ids for each of the 67 pairs plus 70 notifications, 204 in total. Adding a notification
    // changes only the second term.
    EXPECT_EQ(ids.size(), 67u * 2 + 70u);
}

TEST(MessageIdList, EveryIdNamesAMessageOfItsServiceSchema) {
    for (const kqid::MessageIdInfo& info : kqid::kMessageIds) {
        // Adds the entry's name to failures inside the loop body, as the assertions themselves do
        // not say which entry is being checked.
        SCOPED_TRACE(info.name);
        const Descriptor* type = TypeOf(info);
        // The pointer is dereferenced below, so a null must end the test here. That also leaves
        // the remaining entries unchecked until this one is corrected.
        ASSERT_NE(type, nullptr) << info.type;
        // The service bits of the id select the expected package and schema file, which ties the
        // number to the place where its message is declared.
        const kqid::ServiceInfo* service = kqid::FindService(kqid::ServiceOf(info.id));
        ASSERT_NE(service, nullptr);
        EXPECT_EQ(type->file()->package(), service->package);
        EXPECT_EQ(type->file()->name(), service->file);
        EXPECT_EQ(type->containing_type(), nullptr) << "a nested record travels only inside a message";
    }
}

// The kind encoded in the id must agree with the suffix of the message type, so an entry paired
// with the wrong type of message is caught even if that type exists.
TEST(MessageIdList, KindsMatchTheMessageNames) {
    for (const kqid::MessageIdInfo& info : kqid::kMessageIds) {
        SCOPED_TRACE(info.name);
        std::string type = info.type;
        if (kqid::IsRequest(info.id)) {
            EXPECT_TRUE(EndsWith(type, "Req"));
        } else if (kqid::IsReply(info.id)) {
            EXPECT_TRUE(EndsWith(type, "Ack"));
            // Every reply the programs wait for starts with the required int32 result.
            const FieldDescriptor* result = TypeOf(info)->FindFieldByNumber(1);
            // Fatal, because the checks below read the field through this pointer.
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->name(), "result");
            EXPECT_TRUE(result->is_required());
            EXPECT_EQ(result->type(), FieldDescriptor::TYPE_INT32);
        } else {
            // Reaching this branch only means that the id is neither request nor reply. The
            // assertion rules out ids outside the layout before the suffix is judged.
            ASSERT_TRUE(kqid::IsNotification(info.id));
            // Notifications have three accepted endings, so a new one with another suffix needs
            // this condition extended.
            EXPECT_TRUE(EndsWith(type, "Ntf") || EndsWith(type, "Notify") || EndsWith(type, "BroadCastMsg"));
        }
    }
}

TEST(MessageIdList, FindsEntriesById) {
    const kqid::MessageIdInfo* anchorRefresh = kqid::FindMessageId(0x080E0051);
    ASSERT_NE(anchorRefresh, nullptr);
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(anchorRefresh->type, "KQAVRProtocol.KQAVRoomRefreshAnchorStatAck");

    // A request and a notification of one service may share the low 16 bits.
    const kqid::MessageIdInfo* exchange = kqid::FindMessageId(0x00051010);
    // 0x00051010 and 0x01051010 differ only in the kind, so a lookup by service and number alone
    // would confuse them. The whole id is the key.
    const kqid::MessageIdInfo* fieldState = kqid::FindMessageId(0x01051010);
    ASSERT_NE(exchange, nullptr);
    ASSERT_NE(fieldState, nullptr);
    EXPECT_STREQ(exchange->type, "KQPHall2Client.KQPYXB2YXDReq");
    EXPECT_STREQ(fieldState->type, "KQPHall2Client.KQPFieldInfoUpdateNotify");

    // The sign-up cancel travels as a sign-up body.
    const kqid::MessageIdInfo* cancel = kqid::FindMessageId(kqid::KQDishuCancelSignupReq);
    ASSERT_NE(cancel, nullptr);
    EXPECT_STREQ(cancel->type, "KQRoom_Dishu.KQDishuSignupReq");
    // Two different ids can therefore share one body type. Ids and entry names are unique, but a
    // message type alone does not determine its id.
    EXPECT_STREQ(kqid::FindMessageId(kqid::KQDishuCancelSignupAck)->type, "KQRoom_Dishu.KQDishuSignupAck");

    // This id fits the layout as a notification of service 0x0E but is not in the list, so the
    // lookup must give null and not a neighbouring entry.
    EXPECT_EQ(kqid::FindMessageId(0x010E0150), nullptr);
    // Zero would decode as request 0 of service 0, yet it has no entry and is treated like other
    // unlisted ids.
    EXPECT_EQ(kqid::FindMessageId(0), nullptr);
    EXPECT_EQ(kqid::FindService(0x28), nullptr);
}

// The expected values are written as literals so that renumbering a constant fails here even when
// the table changes along with it. The samples take at least one id from each of eight services,
// 0x05, 0x0E and 0x22 to 0x27.
TEST(MessageIdList, ConstantsCarryTheListedIds) {
    EXPECT_EQ(kqid::KQAVRoomHeartBeatReq, 0x000E00FFu);
    EXPECT_EQ(kqid::KQAVRoomGoodsObtainNtf, 0x010E014Fu);
    EXPECT_EQ(kqid::KQDSStartReq, 0x00220001u);
    EXPECT_EQ(kqid::KQ9PointResultNtf, 0x01230103u);
    EXPECT_EQ(kqid::KQDishuPrizeNtf, 0x01240105u);
    EXPECT_EQ(kqid::KQGiftAccuStopAck, 0x08250003u);
    EXPECT_EQ(kqid::KQFingerGuessActionReq, 0x00260002u);
    EXPECT_EQ(kqid::KQPlayerEnterAck, 0x08271001u);
    EXPECT_EQ(kqid::KQPUserReturnsPrizeNtf, 0x01271012u);
    EXPECT_EQ(kqid::KQPGetVisitorInfoReq, 0x00051014u);
    EXPECT_EQ(kqid::KQPBroadCastMsg, 0x01051012u);
}

}  // namespace
