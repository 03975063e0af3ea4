/*
 * Builds the addresses of the share pages and the platform's own pages and opens them in the
 * browser. The two server prefixes start at their defaults and can be replaced by the
 * configuration file or the setters; addresses are put together at each call, so a change takes
 * effect with the next link. Each page method goes through Open and OpenChecked, which lets only
 * web addresses reach the opener. Values placed inside a share address are percent-encoded first,
 * while the platform's own pages are plain prefix and path.
 */
#include "core/session/WebLinks.h"

#include "core/state/TextValues.h"
#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"

#include "common/LogWriter.h"

#include "platform/Win32Shell.h"
#include "platform/Win32WindowTypes.h"

#include <tinyxml2.h>

#include <cwctype>

namespace {

// Both paths begin with a slash and are appended directly, so a server prefix should be given
// without one at its end.
constexpr const wchar_t* kSharePicturePath = L"/img/spreads/anchor_share.jpg";
constexpr const wchar_t* kShowPagePath = L"/pc/show.action";
constexpr const wchar_t* kShareSentence = L"维络娱乐：美女主播在线直播，送礼互动，精彩不停，快来一起玩吧！";
constexpr const wchar_t* kWeiboAppKey = L"2950183746";

// Percent-encodes the UTF-8 bytes of `text`; only the unreserved characters stay as they are.
std::wstring PercentEncoded(const std::wstring& text) {
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring encoded;
    for (const char byte : Utf8FromWide(text)) {
        // A plain char may be signed. Without the cast a byte such as 0xC3 could be negative, and
        // the shift below would index outside kHex.
        const auto value = static_cast<unsigned char>(byte);
        // iswalnum depends on the locale above ASCII, so the range is checked first and bytes of
        // multi-byte characters are always escaped.
        if ((value < 0x80 && std::iswalnum(value)) || value == '-' || value == '_' || value == '.' || value == '~') {
            encoded.push_back(static_cast<wchar_t>(value));
        } else {
            // The high half of the byte comes first: a space, 0x20, gives %20, and é, the two
            // bytes C3 A9, gives %C3%A9.
            encoded += {L'%', kHex[value >> 4], kHex[value & 0x0F]};
        }
    }
    return encoded;
}

// Only the text is lowered, so the prefix must already be in lower case.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// An http or https address that names a host.
bool IsWebAddress(const std::wstring& address) {
    for (const std::wstring scheme : {L"http://", L"https://"}) {
        if (StartsWithNoCase(address, scheme) && address.size() > scheme.size() && address[scheme.size()] != L'/') {
            return true;
        }
    }
    return false;
}

}  // namespace

// Starts the shell's open verb on the address as given, without a check of its own; Open and
// OpenChecked do that before calling an opener.
void WebLinks::OpenInBrowser(const std::wstring& address) {
    SHELLEXECUTEINFOW info{};
    // The shell call needs the structure's size set; the other unused fields are zero from the
    // initialiser.
    info.cbSize = sizeof info;
    info.lpVerb = L"open";
    info.lpFile = address.c_str();
    info.nShow = SW_SHOW;
    ShellExecuteExW(&info);  // a page the shell cannot open is not the room's concern
}

WebLinks::WebLinks() : m_opener(OpenInBrowser) {}

// Returns true when at least one of the two attributes is present. On every false return both
// servers keep the values they had.
bool WebLinks::LoadServers(const std::string& path) {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLError loaded = document.LoadFile(path.c_str());
    // Without the file the links point at this machine, as they are meant to; a file that is
    // there but does not parse is a fault to be told.
    if (loaded == tinyxml2::XML_ERROR_FILE_NOT_FOUND) {
        return false;
    }
    if (loaded != tinyxml2::XML_SUCCESS) {
        // The path and the parser's name are narrow strings, hence %S in the wide format.
        WriteLogLine(L"config refused: %S (%S at line %d), web links stay at %s", path.c_str(), document.ErrorName(),
                     document.ErrorLineNum(), m_webServer.c_str());
        return false;
    }
    // A missing element or attribute carries null down the chain, so an incomplete file needs no
    // separate handling.
    const tinyxml2::XMLElement* config = document.FirstChildElement("config");
    const tinyxml2::XMLElement* web = config ? config->FirstChildElement("web") : nullptr;
    const char* server = web ? web->Attribute("server") : nullptr;
    const char* files = web ? web->Attribute("files") : nullptr;
    // Whatever the file says is opened only when it is a web address (see Open).
    if (server != nullptr) {
        // Each server is replaced on its own, so a file may name just one. An attribute that is
        // present but empty counts as named and empties the prefix, after which the platform's
        // pages fail the address check.
        m_webServer = WideFromUtf8(server);
    }
    if (files != nullptr) {
        m_fileServer = WideFromUtf8(files);
    }
    return server != nullptr || files != nullptr;
}

WebLinks::ShareValues WebLinks::Share() const {
    // The whole address is encoded, separators included, so "://" becomes %3A%2F%2F. It then fits
    // into one query value and cannot end that value early or add parameters to the share page's
    // address.
    return ShareValues{PercentEncoded(m_webServer + kShowPagePath), PercentEncoded(m_fileServer + kSharePicturePath),
                       PercentEncoded(kShareSentence)};
}

// Returns 1 whether the address was opened or refused, so a caller cannot tell the two apart from
// the result; only the log line shows a refusal.
int WebLinks::OpenChecked(const Opener& opener, const std::wstring& address, const wchar_t* operation) {
    if (!IsWebAddress(address)) {
        // The address itself stays out of the log: page addresses may carry what the page expects.
        WriteLogLineTagged(operation, __LINE__, L"not a web address");
        return 1;
    }
    opener(address);
    return 1;
}

int WebLinks::Open(const std::wstring& address, const wchar_t* operation) {
    return OpenChecked(m_opener, address, operation);
}

// The shared values arrive already encoded and are joined as they are; encoding them again would
// turn each % into %25. One sentence serves as both title and description.
int WebLinks::OpenTiebaShare() {
    const ShareValues share = Share();
    return Open(L"https://tieba.baidu.com/f/commit/share/openShareApi?url=" + share.page + L"&pic=" + share.picture +
                    L"&title=" + share.sentence + L"&desc=" + share.sentence,
                L"KQAVClientDlg::OpenTiebaShare");
}

// The picture's parameter is "pic" here and for Tieba, but "pics" for Qzone and QQ, so the query
// strings are not interchangeable.
int WebLinks::OpenWeiboShare() {
    const ShareValues share = Share();
    return Open(L"https://service.weibo.com/share/share.php?url=" + share.page + L"&pic=" + share.picture + L"&title=" +
                    share.sentence + L"&appkey=" + kWeiboAppKey,
                L"KQAVClientDlg::OpenWeiboShare");
}

// The summary and site parameters are sent with empty values.
int WebLinks::OpenQzoneShare() {
    const ShareValues share = Share();
    return Open(L"https://sns.qzone.qq.com/cgi-bin/qzshare/cgi_qzshare_onekey?url=" + share.page + L"&pics=" +
                    share.picture + L"&title=" + share.sentence + L"&desc=" + share.sentence + L"&summary=&site=",
                L"KQAVClientDlg::OpenQzoneShare");
}

int WebLinks::OpenQQShare() {
    const ShareValues share = Share();
    return Open(L"https://connect.qq.com/widget/shareqq/index.html?url=" + share.page + L"&pics=" + share.picture +
                    L"&title=" + share.sentence + L"&desc=" + share.sentence + L"&site=virlo",
                L"KQAVClientDlg::OpenQQShare");
}

// The server prefix is part of the address itself here, so it is not encoded. Whether the page
// opens depends on the configured prefix being an http or https address.
int WebLinks::OpenRegisterPage() {
    return Open(m_webServer + L"/usercenter/regist.action", L"KQAVClientDlg::OpenRegisterPage");
}

int WebLinks::OpenFamilyPage() {
    return Open(m_webServer + L"/family/family-home.action", L"KQAVClientDlg::OpenFamilyPage");
}

int WebLinks::OpenCardComposePage() {
    return Open(m_webServer + L"/kq/vicard/cards-compose.action", L"KQAVClientDlg::OpenCardComposePage");
}

int WebLinks::OpenHelpPage() { return Open(m_webServer + L"/help.action", L"KQAVClientDlg::OpenHelpPage"); }

// Each command is bound to this object, which must therefore outlive the use of the table.
void WebLinks::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::TiebaShare, Calls(this, &WebLinks::OpenTiebaShare));
    dispatch.Set(PanelCommand::WeiboShare, Calls(this, &WebLinks::OpenWeiboShare));
    dispatch.Set(PanelCommand::QzoneShare, Calls(this, &WebLinks::OpenQzoneShare));
    dispatch.Set(PanelCommand::QQShare, Calls(this, &WebLinks::OpenQQShare));
    dispatch.Set(PanelCommand::RegisterPage, Calls(this, &WebLinks::OpenRegisterPage));
    dispatch.Set(PanelCommand::FamilyPage, Calls(this, &WebLinks::OpenFamilyPage));
    dispatch.Set(PanelCommand::CardComposePage, Calls(this, &WebLinks::OpenCardComposePage));
    dispatch.Set(PanelCommand::HelpPage, Calls(this, &WebLinks::OpenHelpPage));
}
