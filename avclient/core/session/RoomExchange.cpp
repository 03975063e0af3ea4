#include "core/session/RoomExchange.h"

bool RoomExchange::SendAndWait(uint32_t requestId, const std::string& bytes, std::string* answer,
                               const ExchangeTexts& texts) {
    if (!texts.requestLine.empty()) {
        WriteLogLine(L"%s", texts.requestLine.c_str());
    }
    int error = 0;
    const int sent = m_net.NetSendAndRecvEvent(requestId, bytes, ReplyIdOfRequest(requestId), answer, &error);
    m_lastSentWhole = sent || WndNetClient::SentWhole(error);
    if (!sent) {
        m_lastLost = error;
    }
    // A reply that does not come in time ends the connection as a lost one: a server that stops
    // answering without closing is as gone as one that closed, and a reply it sends later must
    // find no connection to arrive on (a chat line told unsent would show after all).
    if (!sent && error == WndNetClient::kErrReplyTimeout) {
        m_net.CloseSocket();
    }
    if (!sent && texts.examineSend) {
        WriteLogLineTagged(texts.operation, texts.line, texts.sendFailureFormat, error);
        return false;
    }
    if (!sent) {
        answer->clear();
    }
    return true;
}
