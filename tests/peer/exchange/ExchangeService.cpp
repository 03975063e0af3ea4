#include "ExchangeService.h"

#include "KQPExchangeClient.pb.h"

namespace kqexchange {

using kqpeer::OutFrame;

ExchangeService::ExchangeService(uint16_t port) : peer_(port)
{
    peer_.On(kLoginUrlReq, [this](kqpeer::PeerConnection& c, const kqpeer::Frame&) { Answer(c); });
}

void ExchangeService::SetLoginUrl(LoginUrlScript script)
{
    std::lock_guard<std::mutex> guard(lock_);
    script_ = std::move(script);
}

void ExchangeService::Answer(kqpeer::PeerConnection& connection)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (const OutFrame& frame : script_.before) connection.Send(frame);
    switch (script_.mode) {
    case LoginUrlScript::Mode::Withhold: return;
    case LoginUrlScript::Mode::Close: connection.Close(); return;
    case LoginUrlScript::Mode::Answer: break;
    }
    std::string body;
    if (script_.rawBody) {
        body = *script_.rawBody;
    } else {
        KQPExchangeClient::KQExchangeLoginUrlAck ack;
        ack.set_result(script_.result);
        ack.set_url(script_.url);
        body = ack.SerializeAsString();
    }
    OutFrame reply = OutFrame::Make(kLoginUrlAck, body);
    if (script_.announced) reply.Announce(*script_.announced);
    connection.Send(std::move(reply));
}

std::optional<LoginUrlRequest> ExchangeService::WaitLoginUrl(size_t nth)
{
    const std::optional<kqpeer::Frame> frame = peer_.WaitFor(kLoginUrlReq, nth);
    if (!frame) return std::nullopt;
    KQPExchangeClient::KQExchangeLoginUrlReq request;
    LoginUrlRequest seen;
    seen.sequence = frame->seq;
    seen.parsed = request.ParseFromString(frame->body);
    seen.type = request.type();
    seen.password = request.password();
    seen.username = request.username();
    if (request.has_nickname()) seen.nickname = request.nickname();
    return seen;
}

}  // namespace kqexchange
