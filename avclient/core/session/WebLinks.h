#pragma once
// The panels' web links: the four share pages of outside services and four pages of the
// platform's own web site, each opened in the user's browser. Nothing of the user is added to the
// addresses; the platform's two servers come from "config.xml" (config -> web, attributes `server`
// and `files`) and stay at their defaults when it names none.

#include <functional>
#include <string>

class CommandDispatch;

class WebLinks {
public:
    // Hands one address to the browser.
    using Opener = std::function<void(const std::wstring& address)>;

    // Opens through the shell (the desktop's browser).
    WebLinks();

    // Tests put a recorder here, so that no browser starts.
    void SetOpener(Opener opener) { m_opener = std::move(opener); }
    // The platform's web server, prefix of its own pages and of the shared show page.
    void SetWebServer(std::wstring address) { m_webServer = std::move(address); }
    const std::wstring& WebServer() const { return m_webServer; }
    // The platform's file server, home of the shared picture.
    void SetFileServer(std::wstring address) { m_fileServer = std::move(address); }
    // Takes the servers that the configuration file at `path` names; false when it names none.
    bool LoadServers(const std::string& path);

    int OpenTiebaShare();
    int OpenWeiboShare();
    int OpenQzoneShare();
    int OpenQQShare();
    int OpenRegisterPage();
    int OpenFamilyPage();
    int OpenCardComposePage();
    int OpenHelpPage();

    // Puts the panels' commands for the eight pages into the table.
    void RegisterCommands(CommandDispatch& dispatch);

    // Hands `address` to `opener` only when it is an http or https address; anything else is
    // refused with a log line naming `operation`, never the address. Panels share this check.
    static int OpenChecked(const Opener& opener, const std::wstring& address, const wchar_t* operation);
    // The shell's "open" of an address (the desktop's browser).
    static void OpenInBrowser(const std::wstring& address);

private:
    // The three values every share carries, percent-encoded: show page, picture, sentence.
    struct ShareValues {
        std::wstring page;
        std::wstring picture;
        std::wstring sentence;
    };
    ShareValues Share() const;
    int Open(const std::wstring& address, const wchar_t* operation);

    Opener m_opener;
    std::wstring m_webServer = L"http://127.0.0.1";
    std::wstring m_fileServer = L"http://127.0.0.1";
};
