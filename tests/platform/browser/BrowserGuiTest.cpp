// End to end under Xvfb: a dialog with buttons, check boxes, an edit taking typed Chinese text, a
// combo box and a web view showing a page of the scripted HTTP peer, then POSTing the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KeyBinding.h"
#include "Xvfb.h"
#include "peer/HttpPeer.h"

using kqpeer::HttpPeer;
using kqpeer::HttpResponse;
using kqtest::ChildProcess;
using kqtest::RunOn;
using kqtest::Screenshot;

TEST(BrowserGui, DialogControlsAndWebViewPostUnderXvfb) {
    HttpPeer http;
    http.Page("/page", HttpResponse::Page("<html><body style='margin:0;background:#00ff00'>page</body></html>"));
    http.Page("/submit", HttpResponse::Page("<html><body style='margin:0;background:#0000ff'>done</body></html>"));

    kqtest::XvfbDisplay xvfb;
    const std::string& display = xvfb.Name();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ChildProcess demo({BROWSER_DEMO_PATH, http.Url("/page"), http.Url("/submit")},
                      {"DISPLAY=" + display, "GTK_IM_MODULE=gtk-im-context-simple", "FONTCONFIG_FILE=" KQ_FONTS_CONF,
                       "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1"});
    ASSERT_TRUE(demo.await("ready"));
    ASSERT_TRUE(demo.await("loaded"));
    auto page = http.WaitForRequest("/page");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Header("x-demo"), "1") << "extra request headers are sent";

    std::string window = kqtest::FindWindow(display, "^Dialog Demo$");
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(RunOn({"xdotool", "windowfocus", "--sync", window}, display), 0);
    // A click into the edit takes the keyboard back from the web view.
    ASSERT_EQ(RunOn({"xdotool", "mousemove", "--window", window, "60", "23", "click", "1"}, display), 0);
    ASSERT_TRUE(BindMissingCharacters(display, L"中文"));
    ASSERT_EQ(RunOn({"xdotool", "type", "中文"}, display), 0);
    EXPECT_TRUE(demo.await("edit 中"));
    ASSERT_TRUE(demo.await("posted"));
    auto post = http.WaitForRequest("/submit");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->method, "POST");
    EXPECT_EQ(post->body, "name=%E4%B8%AD%E6%96%87&remember=1");

    std::string shot = ::testing::TempDir() + "dialog-demo.png";
    Screenshot png = kqtest::ShootWindowUntil(display, "^Dialog Demo$", shot,
                                              [](const Screenshot& s) { return s.Pixel(300, 300) == 0x0000FF; });
    ASSERT_TRUE(png.Valid());
    EXPECT_EQ(png.Pixel(300, 300), 0x0000FFu) << "the web view shows the answer to the POST";
    EXPECT_EQ(png.Pixel(630, 80), 0xF0F0F0u) << "dialog face";
    EXPECT_EQ(png.Pixel(16, 57), 0x000000u) << "the first check box is checked";
    EXPECT_EQ(png.Pixel(146, 57), 0xFFFFFFu) << "the second is not";
}
