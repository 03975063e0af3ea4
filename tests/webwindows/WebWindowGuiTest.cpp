// Kardo.exe and KQWebBrowser.exe under Xvfb against the scripted exchange service and HTTP peer:
// the pages really load in the embedded browser, the windows look as laid out, a page's new
// window opens beside the program's, every way of closing ends the program with 0, each window takes
// the keyboard as it opens, and a page's field takes every key. Each step's screenshot is kept in
// the build tree.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "EditKeys.h"
#include "ExchangeService.h"
#include "LogLines.h"
#include "WebWindowRig.h"
#include "Xvfb.h"
#include "peer/HttpPeer.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace {

using kqexchange::ExchangeService;
using kqexchange::LoginUrlScript;
using kqpeer::HttpResponse;
using kqtest::ChildProcess;
using kqtest::RunOn;

// The RGB of one pixel of a screenshot.
uint32_t PixelAt(cairo_surface_t* png, int x, int y) {
    auto* row =
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png));
    return row[x] & 0xFFFFFF;
}

const std::string kDigest = "0123456789ABCDEF0123456789ABCDEF";
const char* const kPokerTitle = "^澜果德州扑克$";
const char* const kMarketTitle = "^澜果交易市场$";
constexpr uint32_t kPageGreen = 0x00FF00;
constexpr uint32_t kPageBlue = 0x0000FF;
// A program's first page: its web view starts a process of its own first, slow on a loaded machine.
constexpr std::chrono::milliseconds kFirstPage{60000};

std::string FullPage(const char* colour, const std::string& inside = "") {
    return std::string("<html><body style='margin:0;height:100vh;background:") + colour + "'>" + inside +
           "</body></html>";
}

struct Surface {
    cairo_surface_t* png = nullptr;
    ~Surface() { cairo_surface_destroy(png); }
    uint32_t At(int x, int y) const { return PixelAt(png, x, y); }
};

class WebWindowGui : public ::testing::Test {
public:
    int Xdo(std::vector<std::string> args) { return RunOn(std::move(args), m_display); }

protected:
    void SetUp() override {
        std::filesystem::create_directories(KQ_WEB_SHOTS);
        m_xvfb = std::make_unique<ChildProcess>(std::vector<std::string>{
            "Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
        const std::string number = m_xvfb->line();
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        m_display = ":" + number;
    }

    std::vector<std::string> PokerArguments(const std::string& port) const {
        return {HexArgument("user_1"), "-", HexArgument("\xE5\xB0\x8F"), "0", HexArgument("127.0.0.1"),
                HexArgument(port)};
    }

    pid_t StartPoker(const std::string& url) {
        LoginUrlScript script;
        script.url = url;
        m_exchange.SetLoginUrl(script);
        return StartPokerAt(std::to_string(m_exchange.Port()));
    }

    pid_t StartPokerAt(const std::string& port) {
        return m_rig.Run({"Kardo.exe", PokerArguments(port), HexArgument(kDigest), m_display});
    }

    pid_t StartMarket(const std::string& url) {
        return m_rig.Run(
            {"KQWebBrowser.exe", {HexArgument("user_1"), "-", HexArgument(url)}, HexArgument(kDigest), m_display});
    }

    std::string Find(const std::string& title) { return kqtest::FindWindow(m_display, title); }

    // Screenshots of the window until `ready` holds for one (the page paints on its own time);
    // the last one is kept as KQ_WEB_SHOTS/<name>.png.
    std::unique_ptr<Surface> ShotUntil(const std::string& name, const std::string& title,
                                       const std::function<bool(const Surface&)>& ready) {
        const std::string file = std::string(KQ_WEB_SHOTS) + "/" + name + ".png";
        auto shot = std::make_unique<Surface>();
        for (int attempt = 0; attempt < 50; ++attempt) {
            shot = std::make_unique<Surface>();
            EXPECT_EQ(RunOn({KQ_SHOT_SCRIPT, "--display", m_display, "--title", title, "--out", file}, m_display), 0);
            shot->png = cairo_image_surface_create_from_png(file.c_str());
            EXPECT_EQ(cairo_surface_status(shot->png), CAIRO_STATUS_SUCCESS);
            if (cairo_surface_status(shot->png) != CAIRO_STATUS_SUCCESS || ready(*shot)) break;
        }
        return shot;
    }

    // A pixel of a placeholder picture of the skin.
    static uint32_t PictureAt(const std::string& name, int x, int y) {
        Surface picture;
        picture.png = cairo_image_surface_create_from_png((std::string(KQ_RESOURCES_DIR "/Skin0/") + name).c_str());
        EXPECT_EQ(cairo_surface_status(picture.png), CAIRO_STATUS_SUCCESS) << name;
        return picture.At(x, y);
    }

    std::unique_ptr<ChildProcess> m_xvfb;
    std::string m_display;
    ExchangeService m_exchange;
    kqpeer::HttpPeer m_http;
    WebWindowRig m_rig;
};

TEST_F(WebWindowGui, PokerWindowAsksTheExchangeAndShowsTheLoginPage) {
    m_http.Page("/login", HttpResponse::Page(FullPage("#00ff00")));
    const pid_t poker = StartPoker(m_http.Url("/login?token=secret"));
    const auto request = m_exchange.WaitLoginUrl();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->sequence, 0u);
    EXPECT_EQ(request->username, "user_1");
    EXPECT_EQ(request->password, kDigest) << "the digest written to standard input";
    EXPECT_EQ(request->nickname, "\xE5\xB0\x8F");
    const auto page = m_http.WaitForRequest("/login", 1, kFirstPage);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->method, "GET");
    EXPECT_EQ(page->query, "token=secret");
    EXPECT_EQ(page->Header("content-type"), "application/x-www-form-urlencoded");

    const auto shot = ShotUntil("poker", kPokerTitle, [](const Surface& s) { return s.At(475, 400) == kPageGreen; });
    EXPECT_EQ(cairo_image_surface_get_width(shot->png), 950);
    EXPECT_EQ(cairo_image_surface_get_height(shot->png), 740);
    EXPECT_EQ(shot->At(475, 400), kPageGreen) << "the page inside the view";
    EXPECT_EQ(shot->At(900, 739), kPageGreen) << "the view reaches the bottom";
    EXPECT_EQ(shot->At(475, 40), kPageGreen) << "the view's top row is 40";
    EXPECT_NE(shot->At(475, 39), kPageGreen) << "the caption band above it";
    EXPECT_EQ(shot->At(0, 400), 0x032641u) << "the background left of the view";
    EXPECT_EQ(shot->At(300, 3), PictureAt("SysMenu/texas.png", 300, 3)) << "the caption band";
    EXPECT_EQ(shot->At(950 - 40 + 20, 3), PictureAt("SysMenu/texas_close_btn.png", 20, 3)) << "the close button";

    const std::string listed = WebWindowRig::ListedCommandLine(poker);
    EXPECT_EQ(listed.find(HexArgument(kDigest)), std::string::npos);
    const std::vector<std::wstring> log = ReadLogTexts(m_rig.Bin() / "Vorozi.log");
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log[6], L"0,url:" + platform::ToWide(m_http.Url("/login"))) << "logged without its query";
    EXPECT_EQ(ReadWholeFile(m_rig.Bin() / "Vorozi.log").find("secret"), std::string::npos);
}

TEST_F(WebWindowGui, EveryWayOfClosingThePokerWindowEndsItWithZero) {
    m_http.Page("/login", HttpResponse::Page(FullPage("#00ff00")));
    const struct {
        const char* name;
        std::function<void(WebWindowGui&, const std::string& window)> close;
    } ways[] = {
        {"close button",
         [](WebWindowGui& t, const std::string& w) {
             EXPECT_EQ(t.Xdo({"xdotool", "mousemove", "--window", w, "930", "20", "click", "1"}), 0);
         }},
        {"Alt+F4",
         [](WebWindowGui& t, const std::string& w) {
             EXPECT_EQ(t.Xdo({"xdotool", "windowfocus", "--sync", w}), 0);
             EXPECT_EQ(t.Xdo({"xdotool", "key", "alt+F4"}), 0);
         }},
        {"WM_CLOSE from another process",
         [](WebWindowGui&, const std::string&) {
             const HWND window = FindWindowW(nullptr, L"澜果德州扑克");
             ASSERT_NE(window, nullptr);
             SendMessageW(window, WM_CLOSE, 0, 0);
         }},
    };
    size_t started = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const pid_t poker = StartPoker(m_http.Url("/login"));
        ASSERT_TRUE(m_http.WaitForRequest("/login", ++started));
        const std::string window = Find(kPokerTitle);
        ASSERT_FALSE(window.empty());
        way.close(*this, window);
        EXPECT_EQ(m_rig.WaitExit(poker), 0);
    }
}

TEST_F(WebWindowGui, PokerPagesAreNeverCached) {
    HttpResponse cached = HttpResponse::Page(FullPage("#00ff00"));
    cached.headers.push_back({"Cache-Control", "max-age=3600"});
    m_http.Page("/cached", cached);
    for (size_t start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const pid_t poker = StartPoker(m_http.Url("/cached"));
        ASSERT_FALSE(Find(kPokerTitle).empty());
        // Once the page shows it was either fetched anew or taken from a cache (a slow start of the
        // view on a loaded machine only makes it show later).
        const auto shot =
            ShotUntil("poker-uncached", kPokerTitle, [](const Surface& s) { return s.At(475, 400) == kPageGreen; });
        ASSERT_EQ(shot->At(475, 400), kPageGreen);
        const auto requests = m_http.Requests();
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == "/cached"; }),
                  static_cast<ptrdiff_t>(start))
            << "the page is fetched on every start";
        SendMessageW(FindWindowW(nullptr, L"澜果德州扑克"), WM_CLOSE, 0, 0);
        EXPECT_EQ(m_rig.WaitExit(poker), 0);
    }
}

TEST_F(WebWindowGui, ANewWindowOfThePageOpensBesideThePokerWindow) {
    m_http.Page("/opener",
                HttpResponse::Page(FullPage(
                    "#00ff00", "<a href='/popup' target='_blank' style='display:block;height:100%'>play</a>")));
    m_http.Page("/popup", HttpResponse::Page("<html><head><title>Popup Page</title></head>" + FullPage("#0000ff")));
    StartPoker(m_http.Url("/opener"));
    ASSERT_TRUE(m_http.WaitForRequest("/opener"));
    ShotUntil("poker-opener", kPokerTitle, [](const Surface& s) { return s.At(475, 400) == kPageGreen; });
    const std::string window = Find(kPokerTitle);
    ASSERT_EQ(Xdo({"xdotool", "mousemove", "--window", window, "475", "400", "click", "1"}), 0);
    ASSERT_TRUE(m_http.WaitForRequest("/popup"));
    ASSERT_FALSE(Find("^Popup Page$").empty()) << "a top-level window of its own";
    const auto popup =
        ShotUntil("poker-popup", "^Popup Page$", [](const Surface& s) { return s.At(100, 100) == kPageBlue; });
    EXPECT_EQ(popup->At(100, 100), kPageBlue);
    // Without a window manager the new window stands at the screen's top-left corner, over part of
    // the poker window: the poker page is looked at beyond it.
    const auto poker = ShotUntil("poker-keeps-its-page", kPokerTitle, [](const Surface&) { return true; });
    EXPECT_EQ(poker->At(900, 700), kPageGreen) << "the poker window keeps its page";
    size_t openerLoads = 0;
    for (const auto& r : m_http.Requests()) openerLoads += r.path == "/opener";
    EXPECT_EQ(openerLoads, 1u);
}

TEST_F(WebWindowGui, WithNothingListeningThePokerWindowOpensWithoutAPage) {
    const int port = [] {
        ExchangeService gone;
        return gone.Port();
    }();
    const pid_t poker = StartPokerAt(std::to_string(port));
    ASSERT_FALSE(Find(kPokerTitle).empty());
    // The window maps before its first paint: the shot waits for the painted title.
    const uint32_t title = PictureAt("SysMenu/texas.png", 300, 3);
    const auto shot = ShotUntil("poker-no-page", kPokerTitle, [&](const Surface& s) { return s.At(300, 3) == title; });
    EXPECT_EQ(shot->At(300, 3), title);
    EXPECT_EQ(shot->At(475, 400), 0x032641u) << "no page: the background shows through";
    EXPECT_TRUE(m_http.Requests().empty());
    const std::vector<std::wstring> log = ReadLogTexts(m_rig.Bin() / "Vorozi.log");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"---------------------------------", L"----", L"连接服务器失败",
                                              L"SerializeToString suceess.",
                                              L"NetworkClient::SendAndRecvEvent failed. Err:-355"}));
    SendMessageW(FindWindowW(nullptr, L"澜果德州扑克"), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_rig.WaitExit(poker), 0);
}

TEST_F(WebWindowGui, MarketWindowPostsTheAccountAndDigest) {
    m_http.Page("/market", HttpResponse::Page(FullPage("#0000ff")));
    const pid_t market = StartMarket(m_http.Url("/market"));
    const auto post = m_http.WaitForRequest("/market", 1, kFirstPage);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->method, "POST");
    EXPECT_EQ(post->Header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post->body, "s1=user_1&s2=" + kDigest);
    EXPECT_EQ(post->body.size(), 45u);
    EXPECT_EQ(WebWindowRig::ListedCommandLine(market).find(HexArgument(kDigest)), std::string::npos);

    const auto shot = ShotUntil("market", kMarketTitle, [](const Surface& s) { return s.At(250, 400) == kPageBlue; });
    EXPECT_EQ(cairo_image_surface_get_width(shot->png), 500);
    EXPECT_EQ(cairo_image_surface_get_height(shot->png), 658);
    EXPECT_EQ(shot->At(250, 400), kPageBlue);
    EXPECT_EQ(shot->At(250, 40), kPageBlue) << "the view's top row is 40";
    EXPECT_NE(shot->At(250, 39), kPageBlue) << "the caption band above it";
    // The window's thin border (its template's), drawn by the skinned frame in the window-frame colour.
    EXPECT_EQ(shot->At(0, 400), 0x646464u) << "the thin border left of the view";
    EXPECT_EQ(shot->At(200, 3), PictureAt("SysMenu/top_bg.png", 200, 3)) << "the caption band";
    EXPECT_EQ(shot->At(500 - 21 + 11, 1 + 3), PictureAt("SysMenu/close_0_1.png", 11, 3)) << "the close button";

    SendMessageW(FindWindowW(nullptr, L"澜果交易市场"), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_rig.WaitExit(market), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_rig.Bin()), {}), 2) << "no file written";
}

// Both windows carry the product's icon (one big picture), as the hall's windows do.
TEST_F(WebWindowGui, BothWindowsCarryTheProductIcon) {
    m_http.Page("/page", HttpResponse::Page(FullPage("#00ff00")));
    const struct {
        const char* title;
        const wchar_t* caption;
        std::function<pid_t(const std::string& url)> start;
    } programs[] = {
        {kPokerTitle, L"澜果德州扑克", [this](const std::string& url) { return StartPoker(url); }},
        {kMarketTitle, L"澜果交易市场", [this](const std::string& url) { return StartMarket(url); }},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.title);
        const pid_t started = program.start(m_http.Url("/page"));
        const std::string window = Find(program.title);
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(kqtest::IconSizes(m_display, window), "32 x 32;");
        SendMessageW(FindWindowW(nullptr, program.caption), WM_CLOSE, 0, 0);
        EXPECT_EQ(m_rig.WaitExit(started), 0);
    }
}

// Each row of the keys (EditKeys.h) but those a page takes for itself (Tab moves on, Enter sends
// the form) and the paste of control characters, typed into a field of the poker window's page:
// the form Enter then sends carries the row's text. Up and Down take a page's one-line field to
// its start and end. "5" is copied to the clipboard first, from the field. The page a form brings
// asks for "/shown" once its field is there: a click before would land on the page going away.
TEST_F(WebWindowGui, APagesFieldTakesEveryKeyAndNoControlCharacter) {
    const std::string form = "<form method='post' action='/typed'><input name='f' style='height:40px'></form>";
    const std::string shown = "<script>fetch('/shown', {cache: 'no-store'})</script>";
    m_http.Page("/login", HttpResponse::Page(FullPage("#00ff00", form)));
    m_http.Page("/typed", HttpResponse::Page(FullPage("#00ff00", form + shown)));
    m_http.Page("/shown", HttpResponse::Page(""));
    StartPoker(m_http.Url("/login"));
    ASSERT_TRUE(m_http.WaitForRequest("/login", 1, kFirstPage));
    const std::string window = Find(kPokerTitle);
    ASSERT_FALSE(window.empty());
    ShotUntil("poker-form", kPokerTitle, [](const Surface& s) { return s.At(475, 400) == kPageGreen; });
    const std::vector<std::string> field{"xdotool", "mousemove", "--window", window, "100", "60", "click", "1"};
    ASSERT_EQ(Xdo(field), 0);
    ASSERT_EQ(Xdo({"xdotool", "key", "5", "ctrl+a", "ctrl+c", "Return"}), 0);
    auto sent = m_http.WaitForRequest("/typed");
    ASSERT_TRUE(sent) << "the keys did not reach the page";
    ASSERT_EQ(sent->body, "f=5");
    size_t forms = 1;
    for (const EditKeyRow& row : EditKeyRows()) {
        // A page's field is the browser engine's: a paste there keeps the control characters it
        // brings, as in any browser, and the page checks what it is sent.
        if (row.dialogKey || row.clipboard != "5") continue;
        SCOPED_TRACE(row.keys);
        ASSERT_TRUE(m_http.WaitForRequest("/shown", forms)) << "the page the form brought did not show";
        ASSERT_EQ(Xdo(field), 0);  // the page is new after each form
        std::vector<std::string> command{"xdotool", "key"};
        const std::vector<std::string> strokes = EditKeyStrokes(row, "abcdX");
        command.insert(command.end(), strokes.begin(), strokes.end());
        command.push_back("Return");
        ASSERT_EQ(Xdo(command), 0);
        sent = m_http.WaitForRequest("/typed", ++forms);
        ASSERT_TRUE(sent) << "no form was sent";
        const std::string text = row.keys == "Up" ? "Xabcd" : row.keys == "Down" ? "abcdX" : row.text;
        EXPECT_EQ(sent->body, "f=" + text);
    }
}

// Each web window takes the keyboard as it opens, under a window manager and without one; Escape
// and Enter, which neither window takes, leave it open.
class WebWindowKeys : public WebWindowGui, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        WebWindowGui::SetUp();
        if (GetParam()) {
            m_manager = std::make_unique<kqtest::WindowManager>(m_display);
            ASSERT_TRUE(m_manager->Running()) << "openbox did not start";
        }
    }
    void TearDown() override { m_manager.reset(); }

    std::unique_ptr<kqtest::WindowManager> m_manager;
};

TEST_P(WebWindowKeys, EachWindowTakesTheKeyboardWhenItOpens) {
    m_http.Page("/login", HttpResponse::Page(FullPage("#00ff00")));
    m_http.Page("/market", HttpResponse::Page(FullPage("#0000ff")));
    const struct {
        const char* title;
        const wchar_t* caption;
        std::function<pid_t()> start;
    } windows[] = {
        {kPokerTitle, L"澜果德州扑克", [&] { return StartPoker(m_http.Url("/login")); }},
        {kMarketTitle, L"澜果交易市场", [&] { return StartMarket(m_http.Url("/market")); }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.title);
        const pid_t program = w.start();
        const std::string window = Find(w.title);
        ASSERT_FALSE(window.empty());
        EXPECT_TRUE(kqtest::AwaitKeyboard(m_display, window)) << "it did not take the keyboard";
        ASSERT_EQ(Xdo({"xdotool", "key", "Escape", "Return"}), 0);
        EXPECT_FALSE(m_rig.WaitExit(program, std::chrono::milliseconds(0))) << "a key closed it";
        SendMessageW(FindWindowW(nullptr, w.caption), WM_CLOSE, 0, 0);
        EXPECT_EQ(m_rig.WaitExit(program), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, WebWindowKeys, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutAWindowManager";
                         });

}  // namespace
