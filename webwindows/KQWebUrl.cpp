/*
 * Asks the exchange service for a login page address in one request and one reply. FetchLoginUrl
 * connects, sends the serialised account data, waits for the matching frame and hands its body to
 * ReadLoginReply, which lets only http(s) addresses through. Failures reach the caller as an empty
 * string, with details only in the log.
 */
#include "KQWebUrl.h"

#include <cstdlib>

#include "KQPExchangeClient.pb.h"
#include "WebAddress.h"
#include "common/LogWriter.h"
#include "common/Utilities.h"

namespace {

constexpr int32_t kLoginUrlType = 1;
constexpr int kHighestPort = 65535;

KQWebUrl::Settings ExchangeSettings() {
    KQWebUrl::Settings s;
    // Each failure has a code of its own, so the "Err:%d" log line tells which step went wrong.
    s.socketCreate = -246;
    s.nonBlocking = -252;
    s.connectWait = -281;
    s.connectFailed = -276;
    s.notConnected = -355;
    s.sendIncomplete = -380;
    s.replyTimeout = -397;
    s.waitFailed = -405;
    s.select = -110;
    s.closedInHeader = -129;
    s.bodyTooLong = -137;
    s.closedInBody = -175;
    s.maxBody = 1024000;
    return s;
}

}  // namespace

// Filled at run time during static initialisation, so a KQWebUrl must not be constructed by
// another file's static initialiser, which may run earlier.
const KQWebUrl::Settings KQWebUrl::kSettings = ExchangeSettings();

KQWebUrl::KQWebUrl(ExchangeLogin login, uint32_t replyWaitMs) : NuNetClient(kSettings), m_login(std::move(login)) {
    SetReplyTimeout(replyWaitMs);
}

KQWebUrl::~KQWebUrl() { NetClose(); }

int KQWebUrl::PortFromText(const std::string& text) {
    // Parsing stops at the first non-digit: "8080x" gives 8080, while "", "abc" and "70000" give
    // 0.
    const long port = std::strtol(text.c_str(), nullptr, 10);
    return port >= 1 && port <= kHighestPort ? static_cast<int>(port) : 0;
}

std::wstring KQWebUrl::FetchLoginUrl() {
    int error = 0;
    // A failed connection is only logged here; the result of the send below decides whether the
    // method gives up.
    if (NetConnect(m_login.address, PortFromText(m_login.port), &error) == 1) {
        WriteLogLine(L"连接服务器成功");
    } else {
        WriteLogLine(L"连接服务器失败");
    }
    KQPExchangeClient::KQExchangeLoginUrlReq request;
    request.set_type(kLoginUrlType);
    request.set_password(m_login.digest);
    request.set_username(m_login.account);
    request.set_nickname(m_login.nickname);
    std::string body;
    WriteLogLine(request.SerializeToString(&body) ? L"SerializeToString suceess." : L"SerializeToString failed.");
    std::string reply;
    if (NetSendAndRecvEvent(kLoginUrlReq, body, kLoginUrlAck, &reply, &error) != 1) {
        WriteLogLine(L"NetworkClient::SendAndRecvEvent failed. Err:%d", error);
        return {};
    }
    WriteLogLine(L"NetworkClient::SendAndRecvEvent suceess");
    std::wstring address = ReadLoginReply(reply);
    NetClose();
    return address;
}

std::wstring KQWebUrl::ReadLoginReply(const std::string& body) {
    KQPExchangeClient::KQExchangeLoginUrlAck ack;
    WriteLogLine(ack.ParseFromString(body) ? L"ParseFromStringsuceess" : L"ParseFromString failed.");
    std::wstring address;
    AnsiToWide(ack.url(), &address);
    // The result code is logged but not tested: the address alone decides what is returned.
    WriteLogLine(L"%d,url:%s", ack.result(), LoggedAddress(address).c_str());
    if (address.empty() || IsWebAddress(address)) return address;
    WriteLogLine(L"url refused, not http(s):%s", LoggedAddress(address).c_str());
    return {};
}

void OpenVoroziLog(const char* path) {
    OpenLogFile(path);
    WriteLogLine(L"---------------------------------");
    WriteLogLine(L"----");
}
