/*
 * Turns a numeric message id into an empty protobuf message ready to be filled. The id is looked
 * up in the kqid table for a full type name, the name in the generated descriptor pool, and the
 * descriptor in the generated factory. A miss at any step ends the path with nullptr.
 */
#include "kqprotocol/Schemas.h"

#include "kqprotocol/MessageIds.h"

#include "KQPAVRoom.pb.h"
#include "KQPGame_9Point.pb.h"
#include "KQPGame_DanShuang.pb.h"
#include "KQPGame_FingerGuess.pb.h"
#include "KQPGame_GiftAccu.pb.h"
#include "KQPHall2Client.pb.h"
#include "KQPPrize2Client.pb.h"
#include "KQPRoom2Client_Dishu.pb.h"
#include "PtInner.pb.h"

namespace kqprotocol {

// Naming one class of every file here is what links all nine files into any program that uses this
// source file; their registration then runs at start-up.

std::vector<const google::protobuf::FileDescriptor*> SchemaFiles() {
    return {
        KQAVRProtocol::KQAVRoomEnterReq::descriptor()->file(),
        KQGame_9point::KQ9PointStartReq::descriptor()->file(),
        KQGame_ds::KQDSStartReq::descriptor()->file(),
        KQPGame_FingerGuess::KQFingerGuessStartReq::descriptor()->file(),
        KQGame_GiftAccu::KQGiftAccuRuleListReq::descriptor()->file(),
        KQPHall2Client::KQPUserLoginReq::descriptor()->file(),
        KQPReturnsPrize2Client::KQPlayerEnterReq::descriptor()->file(),
        KQRoom_Dishu::KQDishuStartReq::descriptor()->file(),
        PtInner::ConfigInfo::descriptor()->file(),
    };
}

const google::protobuf::Descriptor* MessageTypeOfId(uint32_t id) {
    const kqid::MessageIdInfo* info = kqid::FindMessageId(id);
    if (!info) return nullptr;
    // This is also nullptr when the table's name is not in the pool, so those strings must match
    // the package and message names exactly.
    return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(info->type);
}

std::unique_ptr<google::protobuf::Message> NewMessageForId(uint32_t id) {
    const google::protobuf::Descriptor* type = MessageTypeOfId(id);
    if (!type) return nullptr;
    const google::protobuf::Message* prototype =
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
    if (!prototype) return nullptr;
    // The prototype belongs to the factory; New() makes a separate, empty message that the caller
    // owns.
    return std::unique_ptr<google::protobuf::Message>(prototype->New());
}

}  // namespace kqprotocol
