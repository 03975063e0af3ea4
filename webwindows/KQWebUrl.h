#pragma once
// The poker window's exchange client: one request for the game's login page address, logged
// line by line in "Vorozi.log". Every frame but the awaited reply is dropped.

#include <cstdint>
#include <string>

#include "common/NuNetClient.h"

struct ExchangeLogin {
    std::string account;
    std::string digest;
    std::string nickname;  // UTF-8 bytes, sent unchanged
    std::string address;   // dotted IPv4
    std::string port;      // decimal text
};

class KQWebUrl : public NuNetClient {
public:
    static constexpr uint32_t kLoginUrlReq = 8;
    static constexpr uint32_t kLoginUrlAck = 0x08000008;
    static constexpr uint32_t kDefaultReplyWaitMs = 90000;

    // This client's failure codes and body bound.
    static const Settings kSettings;

    explicit KQWebUrl(ExchangeLogin login, uint32_t replyWaitMs = kDefaultReplyWaitMs);
    ~KQWebUrl() override;

    // Connects, asks once and returns the page address: empty after a failure, and for an address
    // that is not http(s). The connection is closed after a reply and left after a failure.
    std::wstring FetchLoginUrl();

    // The address a reply body gives, logged; empty unless it is http(s).
    static std::wstring ReadLoginReply(const std::string& body);

    // The port as atoi reads the text; one outside 1-65535 gives 0, which no connection takes.
    static int PortFromText(const std::string& text);

    int Reserved() override { return 1; }
    int OnRecv(uint32_t, const std::string&) override { return 0; }
    int OnError(int) override { return 0; }

private:
    const ExchangeLogin m_login;
};

// Starts "Vorozi.log" (beside the program unless `path` is absolute) with its two first lines.
void OpenVoroziLog(const char* path = "Vorozi.log");
