// The installation report against a loopback statistics host.
#include <gtest/gtest.h>

#include <cstdlib>

#include "install/InstallSteps.h"
#include "peer/HttpPeer.h"

namespace {

const char* const kReportPath = "/pc/clientstat!installstat.action";

}  // namespace

TEST(InstallReport, PostsTheFormAsFormattedOverHttp10) {
    // A proxy named in the environment could draw the request away from the loopback host, so both
    // spellings are cleared before the first send.
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    kqpeer::HttpPeer host;
    // Set only once the host exists, since its URL comes from the running object; the final 1
    // replaces any inherited value.
    setenv("KQ_STATISTICS_HOST", host.Url("").c_str(), 1);
    const std::pair<std::wstring, std::string> cases[] = {
        {L"1111", "downtype=1111&guid=0123ABCD-0000-1111-2222-333344445555"},
        {L"a&b c", "downtype=a&b c&guid=0123ABCD-0000-1111-2222-333344445555"},  // not escaped
    };
    // Counts requests on this path across the whole test: the two cases wait for 1 and 2, so the
    // empty report below is number 3.
    size_t nth = 0;
    for (const auto& [type, body] : cases) {
        EXPECT_TRUE(SendInstallReportTo(type, L"0123ABCD-0000-1111-2222-333344445555"));
        const auto request = host.WaitForRequest(kReportPath, ++nth);
        // Stops the test here, as the checks below dereference the request.
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "POST");
        EXPECT_EQ(request->version, "HTTP/1.0");
        EXPECT_EQ(request->Header("user-agent"), "ViRlo PostHttp");
        EXPECT_EQ(request->Header("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(request->body, body);
    }
    EXPECT_TRUE(SendInstallReportTo(L"", L""));
    EXPECT_EQ(host.WaitForRequest(kReportPath, 3)->body, "downtype=&guid=") << "no UUID: guid= and nothing after";

    host.On(kReportPath, [](const kqpeer::HttpRequest&) { return kqpeer::HttpResponse::Status(500); });
    EXPECT_TRUE(SendInstallReportTo(L"1", L"2")) << "the answer is not looked at";
    // Points the next send away from the still running host, so the connection itself fails;
    // unlike the 500 above, that makes the result false.
    setenv("KQ_STATISTICS_HOST", "http://127.0.0.1:1", 1);
    EXPECT_FALSE(SendInstallReportTo(L"1", L"2")) << "nobody listening";
}
