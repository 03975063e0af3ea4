/*
 * Turns a CannedRoom into protobuf reply bodies and scripts them on a FramePeer, one request id at
 * a time. Every scripted answer passes through Reply, which applies the room's refusals, follow-up
 * frames and closing rule, so the builders deal only with the content of a successful reply.
 * ServeCannedRoom scripts the basic set; ServeGiftsRoom runs it first and then scripts fuller
 * answers for some of the same ids. Bodies are serialized while scripting, so a later change to
 * the CannedRoom does not reach a peer already scripted.
 */
#include "RoomService.h"

#include "kqprotocol/MessageIds.h"
#include "kqprotocol/Schemas.h"
#include "KQPAVRoom.pb.h"

#include <memory>

using namespace KQAVRProtocol;
using kqpeer::Frame;
using kqpeer::OutFrame;
using kqpeer::PeerConnection;

namespace {

// Scripts one answer for requestId. A refusal replaces the prepared reply altogether: with
// refusals holding {KQAVRoomEnterReq, 5}, the client gets an enter reply with result 5 and no
// player data. A request in closeAfter takes the handler path at the end, where the frames of
// followUps play no part.
void Reply(kqpeer::FramePeer& peer, uint32_t requestId, const google::protobuf::MessageLite& reply,
           const CannedRoom& room) {
    const auto refused = room.refusals.find(requestId);
    const std::string body = refused != room.refusals.end() ? ResultOnly(kqid::ReplyIdOf(requestId), refused->second)
                                                            : reply.SerializeAsString();
    if (room.closeAfter.count(requestId) == 0) {
        // The answer has to be the first frame; the follow-ups are appended behind it in the order
        // the room lists them.
        std::vector<OutFrame> frames{OutFrame::ReplyTo(requestId, body)};
        const auto followUps = room.followUps.find(requestId);
        if (followUps != room.followUps.end()) {
            frames.insert(frames.end(), followUps->second.begin(), followUps->second.end());
        }
        peer.Answer(requestId, std::move(frames));
        return;
    }
    // The body is captured by value because the handler runs when a request arrives, long after
    // this call has returned.
    peer.On(requestId, [body](kqpeer::PeerConnection& connection, const kqpeer::Frame& frame) {
        // The answer goes out before the close; the other way round it would have no open
        // connection to travel on.
        connection.Send(OutFrame::ReplyTo(frame.id, body));
        connection.Close();
    });
}

// Admits the room's own user with result 0. Account, names, type and coins come from the room,
// while sex and level are fixed.
KQAVRoomEnterAck MemberEnter(const CannedRoom& room) {
    KQAVRoomEnterAck reply;
    reply.set_result(0);
    KQAVPlayerBaseInfo* player = reply.mutable_playerinfo();
    player->set_username(room.account);
    player->set_nickname(room.nickname);
    player->set_avataurl(room.avatarUrl);
    player->set_sex(1);
    player->set_type(room.userType);
    player->set_coins(room.coins);
    // ServeGiftsRoom edits this entry by index 0, so it has to stay the first level added.
    KQAVPlayerBaseInfo::LevelInfo* level = player->add_levelinfo();
    level->set_type(1);
    level->set_level(3);
    level->set_next_level_value(300);
    level->set_next_level_need(50);
    return reply;
}

// Lists the anchors in the room's order. An empty list still gives a successful reply, numbered as
// page 1 of 1.
KQAVRoomGetAnchorListAck AnchorList(const CannedRoom& room) {
    KQAVRoomGetAnchorListAck reply;
    reply.set_result(0);
    for (const CannedAnchor& anchor : room.anchors) {
        KQAVAnchorBaseInfo* info = reply.add_anchors();
        info->set_username(anchor.account);
        info->set_nickname(anchor.nickname);
        info->set_picture(anchor.picture);
        info->set_tableseq(anchor.tableSeq);
        info->set_bcurrent(anchor.current);
        // Setting a field to an empty text still marks it present in a proto2 message; leaving the
        // call out would drop it from the body.
        info->set_startime("");
        info->set_endtime("");
        // Each anchor is online, whether or not it is the current one.
        info->set_bonline(true);
        info->set_anchortype(anchor.anchorType);
        info->set_wealth_level(2);
        info->set_next_level_wealth(100);
        info->set_next_level_need(10);
    }
    reply.set_pageno(1);
    reply.set_pagecount(1);
    return reply;
}

// A dictionary of one gift. Its goods id 3001 is the one ServeCannedRoom puts into the held list,
// and the two must agree for the held roses to have a name and a price.
KQAVRoomPropsCfgAck PropDictionary() {
    KQAVRoomPropsCfgAck reply;
    reply.set_result(0);
    KQAVRoomPropsCfgAck::PropsCfg* rose = reply.add_config();
    rose->set_name("玫瑰");
    rose->set_goods_id(3001);
    rose->set_goods_unit("朵");
    rose->set_display(1);
    rose->set_expire_time(0);
    rose->set_imageurl("http://127.0.0.1/rose.png");
    rose->set_goods_type(1);
    rose->set_detail("");
    rose->set_unit_price(10);
    return reply;
}

// A successful reply with nothing else in it, either sent as it is or filled further by the
// caller. It compiles for message types that have a result field.
template <typename Reply>
Reply Empty() {
    Reply reply;
    reply.set_result(0);
    return reply;
}

}  // namespace

// The body as MemberEnter builds it; room.refusals is not consulted here, only in Reply.
std::string MemberEnterBody(const CannedRoom& room) { return MemberEnter(room).SerializeAsString(); }

std::string AnchorListBody(const CannedRoom& room) { return AnchorList(room).SerializeAsString(); }

// Sets the result by reflection, since the message type is known only from its id at run time. The
// id must belong to a message of the list that has a single int32 field named result.
std::string ResultOnly(uint32_t replyId, int32_t result) {
    std::unique_ptr<google::protobuf::Message> reply = kqprotocol::NewMessageForId(replyId);
    const google::protobuf::FieldDescriptor* field = reply->GetDescriptor()->FindFieldByName("result");
    reply->GetReflection()->SetInt32(reply.get(), field, result);
    // The partial form leaves out the check for required fields, which a refusal carrying only its
    // result may lack.
    return reply->SerializePartialAsString();
}

// Repeated requests stay repeated: two heartbeats give the heartbeat id twice, so a test can check
// counts as well as order.
std::vector<uint32_t> ReceivedIds(const kqpeer::FramePeer& peer) {
    std::vector<uint32_t> ids;
    for (const auto& received : peer.Frames()) {
        ids.push_back(received.frame.id);
    }
    return ids;
}

// Each answer is handed the same room, so a test can refuse, extend or close on any request
// scripted here by naming its id in the room. An id that is not scripted here is never looked up.
void ServeCannedRoom(kqpeer::FramePeer& peer, const CannedRoom& room) {
    Reply(peer, kqid::KQAVRoomEnterReq, MemberEnter(room), room);
    Reply(peer, kqid::KQAVRoomGuestEnterReq, Empty<KQAVRoomGuestEnterAck>(), room);
    Reply(peer, kqid::KQAVRoomHeartBeatReq, Empty<KQAVRoomHeartBeatAck>(), room);
    Reply(peer, kqid::KQAVRoomPropsCfgReq, PropDictionary(), room);
    KQAVRoomPropsListAck held = Empty<KQAVRoomPropsListAck>();
    KQAVRoomPropsListAck::PropsInfo* roses = held.add_infos();
    // Seven pieces of the rose from PropDictionary, matched by goods id.
    roses->set_goods_id(3001);
    roses->set_goods_count(7);
    Reply(peer, kqid::KQAVRoomPropsListReq, held, room);
    Reply(peer, kqid::KQAVRoomGetAnchorListReq, AnchorList(room), room);
    KQAVRoomCollectAnchorAck favourites = Empty<KQAVRoomCollectAnchorAck>();
    // Pairs are copied in order with their flags unchanged; the default room yields one entry,
    // anchor002 with flag 2.
    for (const auto& [account, flag] : room.favourites) {
        KQAVRoomCollectAnchorAck::AnchorInfo* info = favourites.add_info();
        info->set_anchor(account);
        info->set_flag(flag);
    }
    Reply(peer, kqid::KQAVRoomCollectAnchorReq, favourites, room);
    KQAVRoomGetFeipingStatAck flyScreen = Empty<KQAVRoomGetFeipingStatAck>();
    flyScreen.set_free_times(3);
    flyScreen.set_unit_price(100);
    flyScreen.set_limit_level(2);
    Reply(peer, kqid::KQAVRoomGetFeipingStatReq, flyScreen, room);
    KQAVRoomGetFollowerStatAck follower = Empty<KQAVRoomGetFollowerStatAck>();
    follower.set_free_times(1);
    follower.set_unit_price(50);
    follower.set_limit_level(1);
    Reply(peer, kqid::KQAVRoomGetFollowerStatReq, follower, room);
    KQAVRoomRQGiftStatExAck timedGift = Empty<KQAVRoomRQGiftStatExAck>();
    timedGift.set_current_process(10);
    timedGift.set_speedup_val(2);
    timedGift.set_bcontinue(true);
    Reply(peer, kqid::KQAVRoomRQGiftStatExReq, timedGift, room);
    Reply(peer, kqid::KQAVRoomCardCfgReq, Empty<KQAVRoomCardCfgAck>(), room);
    Reply(peer, kqid::KQAVRoomMountsCategoryReq, Empty<KQAVRoomMountsCategoryAck>(), room);
    Reply(peer, kqid::KQAVRoomMountsListReq, Empty<KQAVRoomMountsListAck>(), room);
    KQAVRoomRedEnvelopsRuleAck rule = Empty<KQAVRoomRedEnvelopsRuleAck>();
    rule.set_count(5);
    rule.set_max_grab_times(3);
    Reply(peer, kqid::KQAVRoomRedEnvelopsRuleReq, rule, room);
    Reply(peer, kqid::KQAVRoomSofaStatExReq, Empty<KQAVRoomSofaStatExAck>(), room);
    KQAVRoomJoinTableExAck table = Empty<KQAVRoomJoinTableExAck>();
    // Any user type other than 0 enters the table as an anchor, so the default room's type 0 gives
    // false. The status is separate from the result: a table status can be non-zero in a reply
    // whose result is 0.
    table.set_is_anchor(room.userType != 0);
    table.set_status(room.tableStatus);
    Reply(peer, kqid::KQAVRoomJoinTableExReq, table, room);
}

namespace {

// Adds one gift to the dictionary. Apart from id, name and price, the gifts of this room are
// alike.
void AddProp(KQAVRoomPropsCfgAck* reply, int32_t goodsId, const char* name, int32_t price) {
    KQAVRoomPropsCfgAck::PropsCfg* prop = reply->add_config();
    prop->set_name(name);
    prop->set_goods_id(goodsId);
    prop->set_goods_unit("个");
    prop->set_display(0x101);  // shown to viewers and to the anchor
    prop->set_expire_time(0);
    prop->set_imageurl("");
    prop->set_goods_type(1);
    prop->set_detail("");
    prop->set_unit_price(price);
}

// Adds a held count for a gift; goodsId should be one that AddProp has put into the dictionary of
// the same room.
void AddHeld(KQAVRoomPropsListAck* reply, int32_t goodsId, int32_t count) {
    KQAVRoomPropsListAck::PropsInfo* held = reply->add_infos();
    held->set_goods_id(goodsId);
    held->set_goods_count(count);
}

}  // namespace

// The basic room comes first because its answers to the same ids are to be superseded by the ones
// scripted below. Requests not repeated here, such as the heartbeat, the anchor list and the
// favourites, keep their basic answers. Refusals and closing apply to the new answers too, as they
// pass through Reply with the same room.
void ServeGiftsRoom(kqpeer::FramePeer& peer, const CannedRoom& room) {
    ServeCannedRoom(peer, room);
    // The own level's value below the next level's threshold: 150,000 of 200,000.
    KQAVRoomEnterAck entered = MemberEnter(room);
    // MemberEnter has added exactly one level, so index 0 exists; its type 1 and level 3 are kept
    // and only the two values change.
    KQAVPlayerBaseInfo::LevelInfo* level = entered.mutable_playerinfo()->mutable_levelinfo(0);
    level->set_next_level_value(150000);
    level->set_next_level_need(200000);
    Reply(peer, kqid::KQAVRoomEnterReq, entered, room);
    KQAVRoomPropsCfgAck props = Empty<KQAVRoomPropsCfgAck>();
    AddProp(&props, 3001, "玫瑰", 10);
    AddProp(&props, 3333, "人气礼物", 0);
    AddProp(&props, 5001, "座驾礼物", 100);
    Reply(peer, kqid::KQAVRoomPropsCfgReq, props, room);
    KQAVRoomPropsListAck held = Empty<KQAVRoomPropsListAck>();
    // The car gift 5001 is left out, so it is on offer with none held.
    AddHeld(&held, 3001, 7);
    AddHeld(&held, 3333, 2);
    Reply(peer, kqid::KQAVRoomPropsListReq, held, room);
    KQAVRoomSofaStatExAck seats = Empty<KQAVRoomSofaStatExAck>();
    // The seats differ only in their type, which runs from 0 to 4.
    for (int i = 0; i < 5; ++i) {
        KQAVRoomSofaStatExAck::SofaInfo* seat = seats.add_info();
        seat->set_stat(0);
        seat->set_type(i);
        seat->set_cost_coins(100);
    }
    Reply(peer, kqid::KQAVRoomSofaStatExReq, seats, room);
    KQAVRoomMountsCategoryAck categories = Empty<KQAVRoomMountsCategoryAck>();
    for (int32_t category : {1, 2}) {
        KQAVRoomMountsCategoryAck::MountsType* type = categories.add_types();
        type->set_category_id(category);
        type->set_loads(4);
        type->set_cost_coins(500);
        // Type 301 belongs to category 1 and 302 to category 2; the own car below names category 1
        // and type 301 and must stay in step with this pairing.
        type->add_mounts_type_ids(category == 1 ? 301 : 302);
    }
    Reply(peer, kqid::KQAVRoomMountsCategoryReq, categories, room);
    KQAVRoomMountsListAck cars = Empty<KQAVRoomMountsListAck>();
    KQAVRoomMountsListAck::MountsInfo* car = cars.add_infos();
    car->set_category_id(1);
    car->set_mounts_type_id(301);
    car->set_mounts_id(88);
    car->set_used(true);
    Reply(peer, kqid::KQAVRoomMountsListReq, cars, room);
    KQAVRoomCardCfgAck cards = Empty<KQAVRoomCardCfgAck>();
    for (int32_t category : {1, 2}) {
        KQAVRoomCardCfgAck::CardInfo* info = cards.add_cards();
        info->set_category_id(category);
        // Numbers the cards through both categories without overlap: category 1 gives 3 * 0 + 1 to
        // 3, so cards 1 to 3, and category 2 gives 3 * 1 + 1 to 3, so cards 4 to 6.
        for (int32_t card = 1; card <= 3; ++card) info->add_card_ids(3 * (category - 1) + card);
    }
    Reply(peer, kqid::KQAVRoomCardCfgReq, cards, room);
}

// Built as a notification, not as a reply, so it can be pushed at any time or listed in followUps.
// The total is kept equal to the sum of the packets: a count of 3 gives indexes 0 to 2 and 300
// coins, and a count of 0 gives no packets and a total of 0.
kqpeer::OutFrame RedPacketsNotice(int count) {
    KQAVRoomRedEnvelopsGiveNtf packets;
    for (int i = 0; i < count; ++i) {
        KQAVRoomRedEnvelopsGiveNtf::RedEnvelopsInfo* info = packets.add_infos();
        info->set_index(i);
        info->set_coins(100);
    }
    packets.set_total_coins(100 * count);
    packets.set_livetime(600);
    packets.set_nickname("鲍勃");
    return OutFrame::Make(kqid::KQAVRoomRedEnvelopsGiveNtf, packets.SerializeAsString());
}
