/*
 * Scripts the login-address exchange on top of a FramePeer. A request makes the peer call Answer,
 * which plays the current script; tests replace that script with SetLoginUrl and read requests
 * back with WaitLoginUrl. One mutex covers the script, so an answer is built from either the old
 * script or the new one, never a mixture.
 */
#include "ExchangeService.h"

#include "KQPExchangeClient.pb.h"

namespace kqexchange {

using kqpeer::OutFrame;

ExchangeService::ExchangeService(uint16_t port) : m_peer(port) {
    m_peer.On(kLoginUrlReq, [this](kqpeer::PeerConnection& c, const kqpeer::Frame&) { Answer(c); });
}

void ExchangeService::SetLoginUrl(LoginUrlScript script) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_script = std::move(script);
}

void ExchangeService::Answer(kqpeer::PeerConnection& connection) {
    std::lock_guard<std::mutex> guard(m_lock);
    // These go out in every mode, so a script can also send frames and then withhold the reply or
    // close.
    for (const OutFrame& frame : m_script.before) connection.Send(frame);
    switch (m_script.mode) {
    case LoginUrlScript::Mode::Withhold: return;
    case LoginUrlScript::Mode::Close: connection.Close(); return;
    case LoginUrlScript::Mode::Answer: break;
    }
    std::string body;
    if (m_script.rawBody) {
        body = *m_script.rawBody;
    } else {
        KQPExchangeClient::KQExchangeLoginUrlAck ack;
        ack.set_result(m_script.result);
        ack.set_url(m_script.url);
        body = ack.SerializeAsString();
    }
    OutFrame reply = OutFrame::Make(kLoginUrlAck, body);
    if (m_script.announced) reply.Announce(*m_script.announced);
    connection.Send(std::move(reply));
}

std::optional<LoginUrlRequest> ExchangeService::WaitLoginUrl(size_t nth) {
    const std::optional<kqpeer::Frame> frame = m_peer.WaitFor(kLoginUrlReq, nth);
    if (!frame) return std::nullopt;
    KQPExchangeClient::KQExchangeLoginUrlReq request;
    LoginUrlRequest seen;
    seen.sequence = frame->seq;
    // A body that fails to parse is still returned, with parsed false; nullopt is left to mean
    // that no request came.
    seen.parsed = request.ParseFromString(frame->body);
    seen.type = request.type();
    seen.password = request.password();
    seen.username = request.username();
    // Keeps a nickname that was not sent apart from one sent empty.
    if (request.has_nickname()) seen.nickname = request.nickname();
    return seen;
}

}  // namespace kqexchange
