// Red packets and the system's gift boxes: made, split, grabbed once each.
#include "RoomPlay.h"
#include "RoomPlayParts.h"

#include "Lineup.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

#include <algorithm>

using namespace KQAVRProtocol;
using namespace roomplay;
using kqpeer::OutFrame;

namespace {

// Also fixes the packet indexes a grab may name: 0 to 4.
constexpr int32_t kPacketsPerDrop = 5;
// Has to stay at or above kPacketsPerDrop, because the split gives each packet one coin before it
// shares out the rest.
constexpr int32_t kPacketMinimum = 100;
// Counted per account within one drop, so a new drop starts the account at zero again.
constexpr int32_t kGrabsPerDrop = 3;

}  // namespace

// ---- red packets and gift boxes ----

RoomAnswer RoomPlay::PacketRule(const std::string&, bool, const std::string&) {
    // Count, minimum and grab limit come from the constants that PacketsLocked and GrabLocked
    // check, so the rule told to clients changes together with the rule applied.
    KQAVRoomRedEnvelopsRuleAck reply = Ok<KQAVRoomRedEnvelopsRuleAck>();
    reply.set_count(kPacketsPerDrop);
    reply.set_min_coins(kPacketMinimum);
    reply.set_max_coins(1000000);
    reply.set_max_grab_times(kGrabsPerDrop);
    return RoomAnswer{reply.SerializeAsString()};
}

// The caller must already hold m_mutex, which is not recursive. `result` and `left` are set on
// each path; a refusal returns an answer without notices, so `result` alone tells why.
RoomAnswer RoomPlay::PacketsLocked(const std::string& from, int32_t coins, int32_t* result, int64_t* left) {
    RoomAnswer answer;
    *left = 0;
    // Zero and negative amounts end here too, so the split below has more coins than packets to
    // work with.
    if (coins < kPacketMinimum) {
        // A spend of 0 is made for the balance it writes to `left`, which the refusal still
        // reports.
        m_book.Spend(from, 0, left);
        *result = kRefused;
        return answer;
    }
    // An empty giver is the system: nothing is charged and `left` stays 0.
    if (!from.empty() && !m_book.Spend(from, coins, left)) {
        *result = kNotEnoughCoins;
        return answer;
    }
    *result = 0;
    // A random split, each packet at least one coin.
    Drop drop{from, std::vector<Packet>(kPacketsPerDrop, Packet{1, ""}), kPacketLifeSeconds, {}};
    // Hands out what remains after the first coin of each packet, one coin per turn. For 100
    // coins, 5 are already placed and 95 turns follow, so the packets add up to exactly 100.
    for (int32_t rest = coins - kPacketsPerDrop; rest > 0; --rest) {
        ++drop.packets[m_random() % kPacketsPerDrop].coins;
    }
    const std::string nickname = from.empty() ? "系统" : Nickname(from);
    const bool box = from.empty();
    KQAVRoomRedEnvelopsPrevNtf coming;
    coming.set_nickname(nickname);
    coming.set_count(kPacketsPerDrop);
    coming.set_total_coins(static_cast<uint32_t>(coins));
    coming.set_stime(static_cast<uint32_t>(Now()));
    KQAVRoomRedEnvelopsGiveNtf given;
    for (int32_t i = 0; i < kPacketsPerDrop; ++i) {
        // The index is the packet's position in the drop, the number GrabLocked later expects
        // back.
        KQAVRoomRedEnvelopsGiveNtf::RedEnvelopsInfo* info = given.add_infos();
        info->set_index(i);
        info->set_coins(drop.packets[i].coins);
    }
    given.set_total_coins(static_cast<uint32_t>(coins));
    given.set_livetime(kPacketLifeSeconds);
    given.set_nickname(nickname);
    // The gift boxes' messages have the same fields in the same order.
    answer.toAll.push_back(OutFrame::Make(box ? kqid::KQAVRoomSysGiftBoxPrevNtf : kqid::KQAVRoomRedEnvelopsPrevNtf,
                                          coming.SerializeAsString()));
    answer.toAll.push_back(OutFrame::Make(box ? kqid::KQAVRoomSysGiftBoxGiveNtf : kqid::KQAVRoomRedEnvelopsGiveNtf,
                                          given.SerializeAsString()));
    // Moved last, since the notices above read the packets. New drops go to the end, where
    // GrabLocked starts looking.
    m_drops.push_back(std::move(drop));
    return answer;
}

// Drops the result and the balance: to this caller a refusal is an answer with no notices.
RoomAnswer RoomPlay::RedPackets(const std::string& from, int32_t coins) {
    std::lock_guard lock(m_mutex);
    int32_t result = 0;
    int64_t left = 0;
    return PacketsLocked(from, coins, &result, &left);
}

// The empty giver marks the drop as gift boxes. No lock here, as RedPackets takes it.
RoomAnswer RoomPlay::GiftBoxes(int32_t coins) { return RedPackets("", coins); }

RoomAnswer RoomPlay::MakePackets(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomRedEnvelopsGiveReq request;
    if (guest || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomRedEnvelopsGiveReq, guest ? kGuest : kRefused)};
    int32_t result = 0;
    int64_t left = 0;
    RoomAnswer answer = PacketsLocked(account, request.coins(), &result, &left);
    KQAVRoomRedEnvelopsGiveAck reply = Ok<KQAVRoomRedEnvelopsGiveAck>();
    // Replaces the 0 set by Ok, so success and refusal share one reply that carries the balance.
    reply.set_result(result);
    reply.set_left_coins(left);
    answer.reply = reply.SerializeAsString();
    return answer;
}

// The latest drop of the kind that is still alive: its packet at `index` when nobody took it and
// the account may grab once more.
RoomAnswer RoomPlay::GrabLocked(const std::string& account, bool box, int32_t index, std::string* reply) {
    RoomAnswer answer;
    KQAVRoomRedEnvelopsGrabAck grab = Ok<KQAVRoomRedEnvelopsGrabAck>();
    Drop* drop = nullptr;
    // Walks from the newest drop back. An empty giver means gift boxes, so comparing it with `box`
    // picks the kind.
    for (auto it = m_drops.rbegin(); it != m_drops.rend() && drop == nullptr; ++it) {
        if (it->giver.empty() == box) drop = &*it;
    }
    int64_t total = 0;
    m_book.Spend(account, 0, &total);
    // The order matters: the drop must exist and the index be in range before the packet is read.
    // GrabBox does not look at the guest flag, so Lookup is the check that stops a name the book
    // does not find.
    if (drop == nullptr || index < 0 || index >= static_cast<int32_t>(drop->packets.size()) ||
        !drop->packets[index].grabbedBy.empty() || drop->grabs[account] >= kGrabsPerDrop || !m_book.Lookup(account)) {
        grab.set_result(kRefused);
        grab.set_total_coins(total);
        // After two grabs a refused request still reports 1 left; without a drop it reports 0.
        grab.set_left_times(drop != nullptr ? kGrabsPerDrop - drop->grabs[account] : 0);
        *reply = grab.SerializeAsString();
        return answer;
    }
    Packet& packet = drop->packets[index];
    // Marks the packet as taken, which refuses the next grab of the same index.
    packet.grabbedBy = account;
    const int32_t grabs = ++drop->grabs[account];
    grab.set_coins(packet.coins);
    // Credit's return value is sent as the balance with this packet included.
    grab.set_total_coins(m_book.Credit(account, packet.coins));
    grab.set_left_times(kGrabsPerDrop - grabs);
    *reply = grab.SerializeAsString();
    KQAVRoomRedEnvelopsGrabNtf taken;
    taken.set_nickname(Nickname(account));
    taken.set_index(index);
    taken.set_coins(packet.coins);
    answer.toAll.push_back(OutFrame::Make(box ? kqid::KQAVRoomSysGiftBoxGrabNtf : kqid::KQAVRoomRedEnvelopsGrabNtf,
                                          taken.SerializeAsString()));
    return answer;
}

RoomAnswer RoomPlay::GrabPacket(const std::string& account, bool guest, const std::string& body) {
    KQAVRoomRedEnvelopsGrabReq request;
    if (guest || !request.ParseFromString(body))
        return RoomAnswer{Result(kqid::KQAVRoomRedEnvelopsGrabReq, guest ? kGuest : kRefused)};
    std::string reply;
    RoomAnswer answer = GrabLocked(account, false, request.index(), &reply);
    answer.reply = reply;
    return answer;
}

RoomAnswer RoomPlay::GrabBox(const std::string& account, bool, const std::string& body) {
    KQAVRoomSysGiftBoxGrabReq request;
    if (!request.ParseFromString(body)) return RoomAnswer{Result(kqid::KQAVRoomSysGiftBoxGrabReq, kRefused)};
    std::string reply;
    RoomAnswer answer = GrabLocked(account, true, request.index(), &reply);
    answer.reply = reply;  // the gift box's reply has the red packet's fields
    return answer;
}
