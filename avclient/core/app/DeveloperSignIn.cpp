/*
 * Signs a developer in from an XML file of servers and accounts, without the usual login.
 * ReadDeveloperConfig checks the file, Open puts the test servers into the shared ClientState, and
 * SetProduction switches the hall server. ChooseAccount then runs HallLogin, which makes two
 * exchanges on one connection: the login, and the request for a room server, whose address
 * replaces the one Open set. Open has to precede ChooseAccount, because it selects the hall to
 * connect to.
 */
#include "core/app/DeveloperSignIn.h"

#include "core/state/ClientState.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPHall2Client.pb.h"

#include <tinyxml2.h>

using namespace KQPHall2Client;

namespace {

constexpr size_t kDigestChars = 32;

// Reads an address and a port from 1 to 65535 from one element; a missing element counts as
// failure. *address is written only on success, but *port may already hold a rejected number.
bool ReadEndpoint(const tinyxml2::XMLElement* element, const char* addressName, const char* portName,
                  std::wstring* address, int* port) {
    const char* text = element ? element->Attribute(addressName) : nullptr;
    if (text == nullptr || element->QueryIntAttribute(portName, port) != tinyxml2::XML_SUCCESS || *port <= 0 ||
        *port > 65535) {
        return false;
    }
    *address = WideFromUtf8(text);
    return true;
}

}  // namespace

// Fills a local config and moves it to *out at the end, so a file with any bad entry leaves *out
// untouched. A file without accounts is accepted.
bool ReadDeveloperConfig(const std::string& path, DeveloperConfig* out) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("developer");
    const tinyxml2::XMLElement* test = root ? root->FirstChildElement("test") : nullptr;
    const tinyxml2::XMLElement* production = root ? root->FirstChildElement("production") : nullptr;
    DeveloperConfig config;
    // This test also covers a missing root element: test is then null, ReadEndpoint fails, and the
    // loop below can use root without a check.
    if (!ReadEndpoint(test, "hall", "hallport", &config.testHall, &config.testHallPort) ||
        !ReadEndpoint(test, "room", "roomport", &config.testRoom, &config.testRoomPort) ||
        !ReadEndpoint(production, "hall", "hallport", &config.productionHall, &config.productionHallPort)) {
        return false;
    }
    for (const tinyxml2::XMLElement* entry = root->FirstChildElement("account"); entry != nullptr;
         entry = entry->NextSiblingElement("account")) {
        DeveloperAccount account;
        const char* caption = entry->Attribute("caption");
        const char* name = entry->Attribute("name");
        const char* digest = entry->Attribute("digest");
        // One faulty account rejects the whole file. The digest must be exactly 32 chars long, but
        // its characters are not examined.
        if (entry->QueryIntAttribute("button", &account.buttonId) != tinyxml2::XML_SUCCESS || caption == nullptr ||
            name == nullptr || digest == nullptr || std::string(digest).size() != kDigestChars) {
            return false;
        }
        account.caption = WideFromUtf8(caption);
        account.account = name;
        account.digest = digest;
        config.accounts.push_back(std::move(account));
    }
    *out = std::move(config);
    return true;
}

DeveloperSignIn::DeveloperSignIn(ClientState& state, DeveloperConfig config, Fail fail)
    : m_state(state), m_config(std::move(config)), m_fail(std::move(fail)) {}

void DeveloperSignIn::Open() {
    m_state.developer = 1;
    m_state.roomServerAddress = m_config.testRoom;
    m_state.roomServerPort = m_config.testRoomPort;
    m_state.caption = L"澜果视频娱乐平台";
    SetProduction(false);
}

// Changes the hall server only. The room server in the state stays as it was until a login
// replaces it, and a change after HallLogin has connected counts for the next login.
void DeveloperSignIn::SetProduction(bool production) {
    m_hallAddress = production ? m_config.productionHall : m_config.testHall;
    m_hallPort = production ? m_config.productionHallPort : m_config.testHallPort;
}

void DeveloperSignIn::SetGuest(bool guest) { m_state.guest = guest ? 1 : 0; }

// Logs in with the first account that has this button id, so a later duplicate is never reached.
// An unknown id returns 0 without a call to m_fail. The account and digest stay in the state even
// when the login fails.
int DeveloperSignIn::ChooseAccount(int buttonId) {
    for (const DeveloperAccount& account : m_config.accounts) {
        if (account.buttonId == buttonId) {
            m_state.account = account.account;
            m_state.passwordDigest = WideFromAnsi(account.digest);
            return HallLogin();
        }
    }
    return 0;
}

// Common exit for the failures in HallLogin. The connection is closed before m_fail runs, and the
// 0 lets the caller return this call directly. It also works before any connect, as NetClose then
// does nothing.
int DeveloperSignIn::Fails(const wchar_t* text, const wchar_t* caption) {
    m_net.NetClose();
    m_fail(text, caption);
    return 0;
}

int DeveloperSignIn::HallLogin() {
    // ReadEndpoint accepts an address attribute that is present but empty, and such a hall is
    // stopped here before a connect is tried.
    if (m_hallAddress.empty() || m_hallPort == 0) {
        return Fails(L"大厅服务IP或者端口错误", L"错误");
    }
    int error = 0;
    if (!m_net.NetConnect(m_events, m_hallAddress, m_hallPort, &error)) {
        return Fails(L"连接服务器失败", L"错误");
    }
    KQPUserLoginReq login;
    login.set_type(0);
    login.set_username(m_state.account);
    login.set_password(AnsiFromWide(m_state.passwordDigest));
    std::string bytes;
    if (!login.SerializeToString(&bytes)) {
        return Fails(L"SerializeToString Failed.", L"错误");
    }
    std::string answer;
    if (!m_net.NetSendAndRecvEvent(kqid::KQPUserLoginReq, bytes, kqid::KQPUserLoginAck, &answer, &error)) {
        return Fails(L"Hall Login Failed.", L"错误");
    }
    KQPUserLoginAck loggedIn;
    if (!loggedIn.ParseFromString(answer)) {
        return Fails(L"ParseFromString Failed.", L"错误");
    }
    if (loggedIn.result() != 0) {
        return Fails(L"Result Failed.", L"登陆失败");
    }
    // Stored before the room request, so a failure in the second exchange leaves the new
    // certificate and nickname in the state alongside the old room server address.
    m_state.certificate = loggedIn.cert();
    m_state.nickname = WideFromUtf8(loggedIn.nickname());
    KQPUserGetRoomInfoReq room;
    room.set_username(m_state.account);
    room.set_type(4);
    room.set_level(0);
    if (!room.SerializeToString(&bytes)) {
        return Fails(L"SerializeToString Failed.", L"错误");
    }
    if (!m_net.NetSendAndRecvEvent(kqid::KQPUserGetRoomInfoReq, bytes, kqid::KQPUserGetRoomInfoAck, &answer, &error)) {
        return Fails(L"Get Room Info Failed.", L"错误");
    }
    KQPUserGetRoomInfoAck roomInfo;
    if (!roomInfo.ParseFromString(answer)) {
        return Fails(L"ParseFromString Failed.", L"错误");
    }
    if (roomInfo.result() != 0) {
        return Fails(L"Result Failed.", L"登陆失败");
    }
    m_state.roomServerAddress = WideFromUtf8(roomInfo.ipaddr());
    m_state.roomServerPort = roomInfo.port();
    // The hall connection serves only these two exchanges, so it is closed on success too. The
    // result 1 means the state holds the room server to connect to.
    m_net.NetClose();
    return 1;
}
