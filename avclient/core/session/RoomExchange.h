#pragma once
// The shape every room request shares: serialise, log the request, send and wait on the room
// connection, parse the reply, test its result, and log each failure tagged with the operation.

#include "core/net/WndNetClient.h"

#include "common/LogWriter.h"

#include <cstdint>
#include <string>

// The reply id of a request id.
inline constexpr uint32_t ReplyIdOfRequest(uint32_t requestId) { return requestId + 0x08000000u; }

struct ExchangeTexts {
    const wchar_t* operation;      // "KQAVClientDlg::Room_..." tag of every failure line
    int line;                      // the operation's source line, tagged with it
    std::wstring requestLine;      // logged before the send; empty: no line
    const wchar_t* refusalFormat;  // logged with a non-zero result, "%d" for it
    const wchar_t* sendFailureFormat = L"操作失败,错误码:%d";
    // When false, a failed send is not reported as such: the empty reply then fails to parse.
    bool examineSend = true;
    // When false, a refusal is the server's answer rather than a failure: a plain line.
    bool refusalTagged = true;
    const wchar_t* serializeFailure = L"SerializeToString failed.";
    const wchar_t* parseFailure = L"ParseFromString failed.";
};

enum class ExchangeStatus {
    Ok,       // result 0
    Failed,   // serialise, send or parse failed
    Refused,  // parsed with a non-zero result (logged); *ack holds the reply
};

class RoomExchange {
public:
    explicit RoomExchange(WndNetClient& net) : m_net(net) {}

    template <typename Request, typename Reply>
    ExchangeStatus Run(uint32_t requestId, const Request& request, Reply* reply, const ExchangeTexts& texts) {
        m_lastSentWhole = false;
        std::string bytes;
        if (!request.SerializeToString(&bytes)) {
            WriteLogLineTagged(texts.operation, texts.line, L"%s", texts.serializeFailure);
            return ExchangeStatus::Failed;
        }
        std::string answer;
        if (!SendAndWait(requestId, bytes, &answer, texts)) {
            return ExchangeStatus::Failed;
        }
        if (!reply->ParseFromString(answer)) {
            WriteLogLineTagged(texts.operation, texts.line, L"%s", texts.parseFailure);
            return ExchangeStatus::Failed;
        }
        if (reply->result() != 0) {
            if (texts.refusalTagged) {
                WriteLogLineTagged(texts.operation, texts.line, texts.refusalFormat, reply->result());
            } else {
                WriteLogLine(texts.refusalFormat, reply->result());
            }
            m_lastRefusal = reply->result();
            return ExchangeStatus::Refused;
        }
        return ExchangeStatus::Ok;
    }

    WndNetClient& Net() { return m_net; }

    // Whether the latest exchange wrote its request whole, answered or not: one that failed
    // after that may still have been carried out by the server.
    bool LastSentWhole() const { return m_lastSentWhole; }

    // What went wrong since ForgetFaults(): the code of the latest exchange that got no answer
    // (the connection failed under it), and the latest refusal's result; 0 for none.
    int LastLost() const { return m_lastLost; }
    int LastRefusal() const { return m_lastRefusal; }
    void ForgetFaults() {
        m_lastLost = 0;
        m_lastRefusal = 0;
    }

private:
    bool SendAndWait(uint32_t requestId, const std::string& bytes, std::string* answer, const ExchangeTexts& texts);

    WndNetClient& m_net;
    int m_lastLost = 0;
    int m_lastRefusal = 0;
    bool m_lastSentWhole = false;
};
