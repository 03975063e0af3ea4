/*
 * Plays the game server's side of the protocol on top of a FramePeer. Authentication and hit
 * requests are answered from two scripts, which tests may replace at any time because one mutex
 * guards both. The static builders only make notification frames; a test sends them with Push or
 * queues them in a hit script. WaitAuth and WaitHit decode what the peer recorded, independently
 * of how it was answered.
 */
#include "GameServer.h"

#include "gopherbash/KQPGame_Dartvole_Client.pb.h"

namespace kqgame {

namespace dv = KQPGame_Dartvole_Client;
using kqpeer::OutFrame;

GameServer::GameServer() {
    m_peer.On(gopherbash::kAuthReq, [this](kqpeer::PeerConnection& c, const kqpeer::Frame&) { Authenticate(c); });
    m_peer.On(gopherbash::kHitReq, [this](kqpeer::PeerConnection& c, const kqpeer::Frame&) { AnswerHit(c); });
}

void GameServer::SetAuth(AuthScript script) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_auth = std::move(script);
}

void GameServer::SetHit(HitScript script) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_hit = std::move(script);
}

void GameServer::Authenticate(kqpeer::PeerConnection& connection) {
    std::lock_guard<std::mutex> guard(m_lock);
    // A raw body replaces the whole reply, so the script's result, player type and hole marks are
    // then ignored.
    if (m_auth.rawBody) {
        connection.Send(OutFrame::Make(gopherbash::kAuthAck, *m_auth.rawBody));
        return;
    }
    dv::KQDVGamePlayerAuthAck ack;
    ack.set_result(m_auth.result);
    ack.set_playertype(m_auth.playerType);
    for (int32_t mark : m_auth.holemark) {
        ack.add_holemark(mark);
    }
    connection.Send(OutFrame::Make(gopherbash::kAuthAck, ack.SerializeAsString()));
}

void GameServer::AnswerHit(kqpeer::PeerConnection& connection) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Sent whatever the mode, so notifications can also precede a close or a withheld reply.
    for (const OutFrame& frame : m_hit.before) {
        connection.Send(frame);
    }
    switch (m_hit.mode) {
    case HitScript::Mode::Answer: {
        dv::KQDVDartvoleHitAck ack;
        ack.set_result(m_hit.result);
        // Only the reply carries the delay; the frames queued before it keep their own timing.
        connection.Send(OutFrame::Make(gopherbash::kHitAck, ack.SerializeAsString()).Delay(m_hit.delay));
        break;
    }
    case HitScript::Mode::Close: connection.Close(); break;
    case HitScript::Mode::Withhold: break;
    }
}

OutFrame GameServer::Status(int32_t status, int32_t leftTime, int32_t players, const std::vector<Leader>& list) {
    dv::KQDVDartvoleStatusNtf ntf;
    ntf.set_status(status);
    ntf.set_left_time(leftTime);
    ntf.set_curr_players(players);
    // Entries keep the caller's order, and the place is copied as given, not worked out from the
    // position or the clicks. A test can therefore send a list whose places disagree with its
    // order.
    for (const Leader& leader : list) {
        auto* entry = ntf.add_list();
        entry->set_nickname(leader.nickname);
        entry->set_click_count(leader.clicks);
        entry->set_topn(leader.place);
    }
    return OutFrame::Make(gopherbash::kStatusNtf, ntf.SerializeAsString());
}

OutFrame GameServer::Moles(const std::vector<int32_t>& holemark) {
    dv::KQDVDartvoleRandListNtf ntf;
    // A mark's position in the list is all that ties it to a hole, so the order must be kept.
    for (int32_t mark : holemark) {
        ntf.add_holemark(mark);
    }
    return OutFrame::Make(gopherbash::kRandListNtf, ntf.SerializeAsString());
}

OutFrame GameServer::Hit(const std::string& nickname, int32_t hole) {
    dv::KQDVDartvoleHitNtf ntf;
    ntf.set_nickname(nickname);
    ntf.set_hole_num(hole);
    return OutFrame::Make(gopherbash::kHitNtf, ntf.SerializeAsString());
}

// The message has no body: the frame is just its 12-byte header with length 0.
OutFrame GameServer::GameOver() { return OutFrame::Make(gopherbash::kGameOverNtf, ""); }

std::optional<AuthRequest> GameServer::WaitAuth(size_t nth) {
    const std::optional<kqpeer::Frame> frame = m_peer.WaitFor(gopherbash::kAuthReq, nth);
    dv::KQDVGamePlayerAuthReq request;
    // A time-out and an unparsable body both give nullopt here. The count in nth is by message id
    // alone, so an unparsable request still takes up a number.
    if (!frame || !request.ParseFromString(frame->body)) {
        return std::nullopt;
    }
    return AuthRequest{request.username(), request.nickname(), request.session_id(), request.table_seq()};
}

std::optional<int32_t> GameServer::WaitHit(size_t nth) {
    const std::optional<kqpeer::Frame> frame = m_peer.WaitFor(gopherbash::kHitReq, nth);
    dv::KQDVDartvoleHitReq request;
    // Same rule as in WaitAuth: nullopt covers both a missing and an unparsable hit.
    if (!frame || !request.ParseFromString(frame->body)) {
        return std::nullopt;
    }
    return request.click_value();
}

}  // namespace kqgame
