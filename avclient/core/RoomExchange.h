#pragma once
// The shape every room request shares: serialise, log the request, send and wait on the room
// connection, parse the reply, test its result, and log each failure tagged with the operation.

#include "core/WndNetClient.h"

#include "common/LogWriter.h"

#include <cstdint>
#include <string>

// The reply id of a request id.
inline constexpr uint32_t ReplyIdOfRequest(uint32_t requestId) { return requestId + 0x08000000u; }

struct ExchangeTexts {
    const wchar_t* operation;          // "KQAVClientDlg::Room_..." tag of every failure line
    std::wstring requestLine;          // logged before the send; empty: no line
    const wchar_t* refusalFormat;      // logged with a non-zero result, "%d" for it
    const wchar_t* sendFailureFormat = L"操作失败,错误码:%d";
    // When false, a failed send is not reported as such: the empty reply then fails to parse.
    bool examineSend = true;
    // When false, a refusal is the server's answer rather than a failure: a plain line.
    bool refusalTagged = true;
};

enum class ExchangeStatus {
    Ok,       // result 0
    Failed,   // serialise, send or parse failed
    Refused,  // parsed with a non-zero result (logged); *ack holds the reply
};

class RoomExchange {
public:
    explicit RoomExchange(WndNetClient& net) : net_(net) {}

    template <typename Request, typename Reply>
    ExchangeStatus Run(uint32_t requestId, const Request& request, Reply* reply, const ExchangeTexts& texts) {
        std::string bytes;
        if (!request.SerializeToString(&bytes)) {
            WriteLogLineTagged(texts.operation, __LINE__, L"SerializeToString failed.");
            return ExchangeStatus::Failed;
        }
        std::string answer;
        if (!SendAndWait(requestId, bytes, &answer, texts)) {
            return ExchangeStatus::Failed;
        }
        if (!reply->ParseFromString(answer)) {
            WriteLogLineTagged(texts.operation, __LINE__, L"ParseFromString failed.");
            return ExchangeStatus::Failed;
        }
        if (reply->result() != 0) {
            if (texts.refusalTagged) {
                WriteLogLineTagged(texts.operation, __LINE__, texts.refusalFormat, reply->result());
            } else {
                WriteLogLine(texts.refusalFormat, reply->result());
            }
            return ExchangeStatus::Refused;
        }
        return ExchangeStatus::Ok;
    }

    WndNetClient& Net() { return net_; }

private:
    bool SendAndWait(uint32_t requestId, const std::string& bytes, std::string* answer, const ExchangeTexts& texts);

    WndNetClient& net_;
};
