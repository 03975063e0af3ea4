#pragma once
// The developer's way in without the hall: pick a test account, the test or the production hall
// and guest mode; log in to the hall service, ask it for the room server, and leave in the client
// state everything the hall would have handed over. The accounts, their digests and the hall
// addresses come from a configuration file beside the program, never from the code; no digest
// is ever logged.

#include "core/net/WndNetClient.h"

#include <functional>
#include <string>
#include <vector>

struct ClientState;

struct DeveloperAccount {
    int buttonId = 0;
    std::wstring caption;
    std::string account;
    std::string digest;  // 32 upper-case hex digits
};

struct DeveloperConfig {
    std::wstring testHall;
    int testHallPort = 0;
    std::wstring testRoom;
    int testRoomPort = 0;
    std::wstring productionHall;
    int productionHallPort = 0;
    std::vector<DeveloperAccount> accounts;
};

// Reads "DeveloperAccounts.xml"; false when it is missing or malformed.
bool ReadDeveloperConfig(const std::string& path, DeveloperConfig* out);

class DeveloperSignIn {
public:
    // Shows a failure (a message box with this text and caption) and ends the program.
    using Fail = std::function<void(const std::wstring& text, const std::wstring& caption)>;

    DeveloperSignIn(ClientState& state, DeveloperConfig config, Fail fail);

    // The dialog opened: developer mode, the test room server and hall, the caption.
    void Open();
    void SetProduction(bool production);
    void SetGuest(bool guest);
    // An account button: 1 when the hall login and the room query succeeded; else `fail` ran.
    int ChooseAccount(int buttonId);

    const DeveloperConfig& Config() const { return m_config; }
    // Where the hall connection reports a connection that ends on an error (none by default).
    void SetEventTarget(NetEventTarget* target) { m_events = target; }

    void SetReplyTimeout(uint32_t milliseconds) { m_net.SetReplyTimeout(milliseconds); }

private:
    int HallLogin();
    int Fails(const wchar_t* text, const wchar_t* caption);

    ClientState& m_state;
    DeveloperConfig m_config;
    Fail m_fail;
    WndNetClient m_net;
    NetEventTarget* m_events = nullptr;
    std::wstring m_hallAddress;
    int m_hallPort = 0;
};
