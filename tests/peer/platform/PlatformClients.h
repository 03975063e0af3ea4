#pragma once
// Plain frame clients of the platform's services for its tests: a request and its reply, a hall
// login, and a member who logged in and entered the room.
#include "AccountBook.h"
#include "../TestClient.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "KQPHall2Client.pb.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// The next frame of that id, skipping the service's other notifications.
inline std::optional<kqpeer::Frame> NextOf(TestClient& client, uint32_t frameId, int skip = 500) {
    for (int i = 0; i < skip; ++i) {
        std::optional<kqpeer::Frame> frame = client.ReadFrame();
        if (!frame || frame->id == frameId) {
            return frame;
        }
    }
    return std::nullopt;
}

// Sends the request and reads its reply, skipping notifications on the way.
template <typename Reply>
Reply Ask(TestClient& client, uint32_t requestId, const google::protobuf::MessageLite& request) {
    Reply reply;
    EXPECT_TRUE(client.SendFrame(requestId, request.SerializeAsString()));
    const std::optional<kqpeer::Frame> frame = NextOf(client, kqid::ReplyIdOf(requestId));
    EXPECT_TRUE(frame);
    if (frame) {
        EXPECT_TRUE(reply.ParseFromString(frame->body));
    }
    return reply;
}

inline KQPHall2Client::KQPUserLoginAck LogIn(TestClient& hall, const std::string& name, const std::string& password) {
    KQPHall2Client::KQPUserLoginReq login;
    login.set_type(0);
    login.set_username(name);
    login.set_password(PasswordDigest(password));
    return Ask<KQPHall2Client::KQPUserLoginAck>(hall, kqid::KQPUserLoginReq, login);
}

// A member in the room: logged in at the hall, entered with the certificate, at a table when one
// is given.
struct RoomMember {
    RoomMember(uint16_t hallPort, uint16_t roomPort, const std::string& name, const std::string& password,
               const std::string& table = "")
        : hall(hallPort), room(roomPort) {
        KQAVRProtocol::KQAVRoomEnterReq enter;
        enter.set_username(name);
        enter.set_certstream(LogIn(hall, name, password).cert());
        entered = Ask<KQAVRProtocol::KQAVRoomEnterAck>(room, kqid::KQAVRoomEnterReq, enter);
        if (!table.empty()) {
            KQAVRProtocol::KQAVRoomJoinTableExReq join;
            join.set_tableseq(table);
            joined = Ask<KQAVRProtocol::KQAVRoomJoinTableExAck>(room, kqid::KQAVRoomJoinTableExReq, join).result() == 0;
        }
    }
    // The next notification of that id that `match` takes.
    template <typename Notice, typename Match>
    std::optional<Notice> Await(uint32_t id, Match match) {
        for (int i = 0; i < 20; ++i) {
            const std::optional<kqpeer::Frame> frame = NextOf(room, id);
            Notice notice;
            if (!frame) return std::nullopt;
            if (notice.ParseFromString(frame->body) && match(notice)) return notice;
        }
        return std::nullopt;
    }

    TestClient hall;
    TestClient room;
    KQAVRProtocol::KQAVRoomEnterAck entered;
    bool joined = false;
};
