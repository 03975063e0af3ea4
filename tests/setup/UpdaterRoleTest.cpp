// The updater's own file name picks its role; the copy's test mode needs exactly "qatest".
#include <gtest/gtest.h>

#include "update/HttpDownload.h"
#include "update/UpdaterRole.h"

// Names must match exactly, case and extension included. Arguments count only for "_update.exe",
// where "qatest" with a trailing blank already means the plain update.
TEST(UpdaterRole, ChosenByOwnNameAndArguments) {
    const struct {
        const wchar_t* name;
        const wchar_t* arguments;
        UpdaterRole role;
    } cases[] = {
        {L"KQUpdate.exe", L"", UpdaterRole::CopyAndStart},
        {L"KQUpdate.exe", L"qatest", UpdaterRole::CopyAndStart},
        {L"KQUpdateQATest.exe", L"", UpdaterRole::CopyAndStartQaTest},
        {L"_update.exe", L"qatest", UpdaterRole::UpdateQaTest},
        {L"_update.exe", L"qatest ", UpdaterRole::Update},
        {L"_update.exe", L"", UpdaterRole::Update},
        {L"_update.exe", L"start", UpdaterRole::Update},
        {L"kqupdate.exe", L"", UpdaterRole::Nothing},
        {L"KQUpdate", L"", UpdaterRole::Nothing},
        {L"_UPDATE.EXE", L"start", UpdaterRole::Nothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoleOfOwnName(c.name, c.arguments), c.role) << c.name << " [" << c.arguments << "]";
    }
}

// The program name may be quoted, which lets its path hold blanks. Blanks between it and the
// arguments are dropped but trailing ones are kept, so "qatest " reaches the role choice unchanged
// and is not taken for "qatest". A missing closing quote gives no arguments.
TEST(UpdaterRole, ArgumentsFollowTheProgramName) {
    EXPECT_EQ(CommandLineArguments(L"\"/opt/Virlo Entertainment/_update.exe\" qatest"), L"qatest");
    EXPECT_EQ(CommandLineArguments(L"\"/p/_update.exe\"  qatest "), L"qatest ");
    EXPECT_EQ(CommandLineArguments(L"/p/_update.exe start"), L"start");
    EXPECT_EQ(CommandLineArguments(L"/p/_update.exe"), L"");
    EXPECT_EQ(CommandLineArguments(L"\"/p/_update.exe"), L"");
}

// Plain http passes for the whole 127.x.x.x range, localhost and [::1]. The host has to be judged
// as a whole: "127.0.0.1.example.com" merely begins like a loopback address and is refused, as is
// the private 10.0.0.1. Loopback does not help other schemes, as the ftp case shows.
TEST(UpdaterUrls, HttpsAnywherePlainHttpOnlyOnLoopback) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://update.example.com/ddz/update.xml", true},
        {"http://127.0.0.1:8080/ddz/update.xml", true},
        {"http://127.8.9.10/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:81/x", true},
        {"http://update.example.com/ddz/update.xml", false},
        {"http://10.0.0.1/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlAllowed(c.url), c.allowed) << c.url;
}
