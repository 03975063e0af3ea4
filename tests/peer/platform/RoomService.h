#pragma once
// A small canned room for the scripted peer: answers every request that the room entry and the
// table entry send, with a few anchors, props and favourites.

#include "peer/FramePeer.h"
#include "peer/OutFrame.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct CannedAnchor {
    std::string account;
    std::string nickname;  // UTF-8
    std::string tableSeq;
    int32_t anchorType = 1;
    bool current = false;      // on duty: listed in the anchor list
    std::string picture = "";  // its address; empty: the list's own placeholder
};

struct CannedRoom {
    std::string account = "alice";
    std::string nickname = "爱丽丝";
    uint32_t userType = 0;
    int64_t coins = 5000;
    std::string avatarUrl;
    std::vector<CannedAnchor> anchors = {
        {"anchor001", "主播一", "T1", 1}, {"anchor002", "主播二", "T2", 1}, {"recept01", "招待", "T9", 2}};
    std::vector<std::pair<std::string, int32_t>> favourites = {{"anchor002", 2}};
    int32_t tableStatus = 0;
    // Requests answered with this non-zero result instead.
    std::map<uint32_t, int32_t> refusals;
    // Requests whose answer is followed by the service closing the connection.
    std::set<uint32_t> closeAfter;
    // Frames that follow the answer to a request, in order.
    std::map<uint32_t, std::vector<kqpeer::OutFrame>> followUps;
};

// Scripts `peer` to play the room service with `room`.
void ServeCannedRoom(kqpeer::FramePeer& peer, const CannedRoom& room);

// The canned room with what the gift, seat and car panels show besides: the own level at 150,000
// of the next level's 200,000, gifts a viewer may send
// (the rose 3001, the timed gift 3333, the car gift 5001), held counts of the rose and the timed
// gift, five open paid seats at a minimum of 100, two car categories with the own user's cars
// (car 88 of type 301), and two card categories of three cards each (cards 1 to 6).
void ServeGiftsRoom(kqpeer::FramePeer& peer, const CannedRoom& room);

// The notification of `count` red packets of 100 coins each from "鲍勃", alive for ten minutes.
kqpeer::OutFrame RedPacketsNotice(int count);

// The body of the room-entry reply that admits `room`'s own user.
std::string MemberEnterBody(const CannedRoom& room);

// The body of the anchor-list reply: `room`'s anchors on one page.
std::string AnchorListBody(const CannedRoom& room);

// A reply body carrying only a result.
std::string ResultOnly(uint32_t replyId, int32_t result);

// The ids of every frame the peer received, in arrival order.
std::vector<uint32_t> ReceivedIds(const kqpeer::FramePeer& peer);
