// The poker and market windows put through a desktop's life, with and without a window manager:
// minimised and restored from the taskbar, covered and uncovered, taken off the screen and put
// back, with their page loaded. Each time the window must show again what it showed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ChildProcess.h"
#include "DesktopLife.h"
#include "ExchangeService.h"
#include "WebWindowRig.h"
#include "Xvfb.h"
#include "peer/HttpPeer.h"

namespace {

using kqpeer::HttpResponse;
using kqtest::DesktopLife;

const std::string kDigest = "0123456789ABCDEF0123456789ABCDEF";
// The page's colour, and a place below the title bar where it shows.
constexpr uint32_t kPageColour = 0x00FF00;
constexpr int kPageX = 400, kPageY = 300;

struct WebWindow {
    const char* name;
    const char* title;
    const char* program;
};
// Named in the test list by its name alone.
void PrintTo(const WebWindow& shown, std::ostream* out) { *out << shown.name; }

class WebWindowLife : public ::testing::TestWithParam<std::tuple<WebWindow, bool>> {
protected:
    void SetUp() override {
        m_xvfb = std::make_unique<kqtest::ChildProcess>(std::vector<std::string>{
            "Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
        const std::string number = m_xvfb->line();
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        m_display = ":" + number;
    }

    std::unique_ptr<kqtest::ChildProcess> m_xvfb;
    std::unique_ptr<kqtest::WindowManager> m_manager;
    std::string m_display;
    kqexchange::ExchangeService m_exchange;
    kqpeer::HttpPeer m_http;
    WebWindowRig m_rig;
};

TEST_P(WebWindowLife, ShowsTheWindowAgainAfterEachStep) {
    const auto& [shown, managed] = GetParam();
    if (managed) {
        m_manager = std::make_unique<kqtest::WindowManager>(m_display);
        ASSERT_TRUE(m_manager->Running());
    }
    m_http.Page("/page", HttpResponse::Page("<html><body style='margin:0;height:100vh;background:#00ff00'>"
                                            "</body></html>"));
    const std::string url = m_http.Url("/page");
    if (std::string(shown.program) == "Kardo.exe") {
        kqexchange::LoginUrlScript script;
        script.url = url;
        m_exchange.SetLoginUrl(script);
        m_rig.Run({shown.program,
                   {HexArgument("user_1"), "-", HexArgument("\xE5\xB0\x8F"), "0", HexArgument("127.0.0.1"),
                    HexArgument(std::to_string(m_exchange.Port()))},
                   HexArgument(kDigest),
                   m_display});
    } else {
        m_rig.Run({shown.program, {HexArgument("user_1"), "-", HexArgument(url)}, HexArgument(kDigest), m_display});
    }
    // A fresh WebKit asks for the page only after it has started its own processes: slow on a busy machine.
    ASSERT_TRUE(m_http.WaitForRequest("/page", 1, std::chrono::seconds(60)));
    const std::string window = kqtest::FindWindow(m_display, shown.title);
    ASSERT_NE("", window);
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "mousemove", "1279", "799"}, m_display));
    DesktopLife life(m_display, window);
    ASSERT_TRUE(life.Valid());
    // The page drawn: WebKit paints it in its own process, well after the request.
    ASSERT_TRUE(life.AwaitColour(kPageX, kPageY, kPageColour));
    const std::string shots = std::string(KQ_WEB_SHOTS) + "/life-" + shown.name + (managed ? "-managed" : "-bare");
    ASSERT_TRUE(life.TakeBefore(shots + "/before.png"));
    kqtest::LiveThrough(life, kqtest::DesktopSteps(managed), shots);
}

INSTANTIATE_TEST_SUITE_P(
    WebWindowGui, WebWindowLife,
    ::testing::Combine(::testing::Values(WebWindow{"poker", "^澜果德州扑克$", "Kardo.exe"},
                                         WebWindow{"market", "^澜果交易市场$", "KQWebBrowser.exe"}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<WebWindow, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Managed" : "Bare");
    });

}  // namespace
