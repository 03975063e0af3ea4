// The demo as a person meets it, on a private X display: the development platform starts the hall,
// the person logs in (or enters as a guest) and presses the video button, and the room client opens
// the room at the platform and plays its test stream. The boss key hides and shows both windows,
// and closing the hall ends the room client.
#include "ChildProcess.h"
#include "DemoInput.h"
#include "ScratchProduct.h"
#include "Screenshot.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using kqtest::Screenshot;

constexpr char kHallTitle[] = "^澜果游戏平台$";
constexpr char kQuitTitle[] = "^关闭提示$";

// The video display of a room without a game, and the test pattern's bars across its middle row
// (cyan, magenta, blue, yellow, green), each an eighth of the picture wide after its black edge.
constexpr int kDisplayLeft = 184, kDisplayTop = 82, kDisplayWidth = 480, kDisplayBottom = 440;
constexpr uint32_t kBars[] = {0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00, 0x00FF00};

// The room shows: the user's corner of the title bar (blank while loading) is drawn, and the
// display plays the pattern.
bool ShowsRoom(const Screenshot& shot) {
    const int row = (kDisplayTop + kDisplayBottom) / 2;
    for (int bar = 0; bar < 5; ++bar) {
        const int x = kDisplayLeft + kDisplayWidth / 8 * (bar + 1) + kDisplayWidth / 16;
        if (!kqtest::Near(shot.Pixel(x, row), kBars[bar], 48)) return false;
    }
    std::set<uint32_t> colours;
    for (int y = 0; y < 36; y += 2) {
        for (int x = 680; x < 920; x += 2) colours.insert(shot.Pixel(x, y));
    }
    return colours.size() > 8;
}

struct Visitor {
    const char* name;
    const char* account;  // as the hall names the room client's window
    bool member;
};

void PrintTo(const Visitor& visitor, std::ostream* out) { *out << visitor.name; }

class DemoThroughTheHall : public ::testing::TestWithParam<Visitor> {
protected:
    void SetUp() override { ASSERT_FALSE(m_x.Name().empty()) << "Xvfb did not start"; }

    int Click(const std::string& title, int x, int y) { return demo::Click(m_x.Name(), title, x, y); }
    int Keys(const std::vector<std::string>& what) { return demo::Keys(m_x.Name(), what); }
    std::string Shot(const std::string& name) const { return std::string(KQ_DEMO_SHOTS) + "/" + name + ".png"; }

    kqtest::XvfbDisplay m_x{"1280x1024x24"};
    kqtest::ScratchProduct m_product{KQ_PRODUCT_BIN};
};

TEST_P(DemoThroughTheHall, TheVideoButtonOpensTheRoomWithItsStreamAndClosingTheHallEndsIt) {
    const Visitor& visitor = GetParam();
    fs::create_directories(KQ_DEMO_SHOTS);
    // The platform of the test's own, beside its product: its log and its stream's logs stay there.
    m_product.Place(KQ_PLATFORM_PROGRAM, "demo/kq_platform");
    // Remembered as typed in lower case, with the boss key on; the hall logs in as ALICE.
    const std::string remembered =
        "<config><user id=\"alice\" key=\"\" auto=\"0\" remember=\"0\" bosskey=\"1\" nodlg=\"0\" "
        "isnew=\"1\"/></config>";
    m_product.Write("product/Bin/Resources/userinfo.xml", remembered);
    kqtest::ChildProcess platform(
        {(m_product.Root() / "demo/kq_platform").string(), "--run-hall", "--quiet", "--base-port", "0", "--product",
         m_product.Bin().string()},
        {"DISPLAY=" + m_x.Name(), "GDK_BACKEND=x11", "KQ_RUNTIME_DIR=" + m_product.Runtime().string()});
    ASSERT_NE("", platform.awaitPart("kq_platform: hall started"));

    const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
    ASSERT_NE("", login);
    if (visitor.member) {
        ASSERT_EQ(0, Click(kHallTitle, 150, 225));  // the password field; the account stands remembered
        ASSERT_EQ(0, demo::TypeInto(m_x.Name(), kHallTitle, "alice123"));
        ASSERT_EQ(0, Click(kHallTitle, 173, 305));  // log in
        const std::string request = platform.awaitPart("KQPUserLoginReq {");
        EXPECT_NE(std::string::npos, request.find("\"ALICE\"")) << request;
    } else {
        ASSERT_EQ(0, Click(kHallTitle, 116, 382));  // enter as a guest
    }
    ASSERT_NE("", platform.awaitPart("out 0x0805100E"));  // the last reply of the login sequence
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), login, false));
    const std::string hall = kqtest::FindWindow(m_x.Name(), kHallTitle);
    ASSERT_NE("", hall);

    ASSERT_EQ(0, Click(kHallTitle, 450, 20));  // the video button
    const std::string roomTitle = std::string("^ViRlo_") + visitor.account + "$";
    const std::string room = kqtest::FindWindow(m_x.Name(), roomTitle);
    ASSERT_NE("", room);
    // The room admitted the client with what the hall handed it, and sent it the stream.
    ASSERT_NE("", platform.awaitPart("KQAVRoomStartRtmpNtf {"));
    const Screenshot roomShot =
        kqtest::ShootWindowUntil(m_x.Name(), roomTitle, Shot(std::string("room-") + visitor.name), ShowsRoom);
    EXPECT_TRUE(ShowsRoom(roomShot)) << "the room window does not show the room with its video";
    // The hall, from under the room window.
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "windowraise", hall}, m_x.Name()));
    const std::string hallPng = Shot(std::string("hall-") + visitor.name);
    ASSERT_EQ(0, kqtest::ShootWindow(m_x.Name(), kHallTitle, hallPng));
    const Screenshot hallShot(hallPng);
    EXPECT_EQ(1024, hallShot.Width());
    EXPECT_EQ(738, hallShot.Height());

    // The boss key hides both windows, and shows both again.
    for (const bool shown : {false, true}) {
        ASSERT_EQ(0, Keys({"key", "alt+q"}));
        EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), hall, shown));
        EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), room, shown));
    }

    // Closing the hall, and quitting in the question, ends the room client and then the platform:
    // none is left for the platform to end.
    ASSERT_EQ(0, kqtest::RunOn({"xdotool", "windowraise", hall}, m_x.Name()));
    ASSERT_EQ(0, Click(kHallTitle, 1004, 20));
    ASSERT_EQ(0, Click(kQuitTitle, 92, 278));
    ASSERT_NE("", platform.awaitPart("kq_platform: the hall ended"));
    for (std::string line = platform.line(); !line.empty(); line = platform.line()) {
        EXPECT_EQ(std::string::npos, line.find("left behind")) << line;
    }
    EXPECT_EQ(0, platform.wait());
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), room, false));
    const std::string saved = m_product.Read("product/Bin/Resources/userinfo.xml");
    if (visitor.member) {
        EXPECT_NE(std::string::npos, saved.find("<config>\n    <user id=\"ALICE\"")) << saved;
    } else {
        EXPECT_EQ(remembered, saved);  // a guest's visit leaves the file as it was
    }
}

INSTANTIATE_TEST_SUITE_P(Visitors, DemoThroughTheHall,
                         ::testing::Values(Visitor{"member", "ALICE", true}, Visitor{"guest", "GUEST0001", false}),
                         [](const ::testing::TestParamInfo<Visitor>& info) { return std::string(info.param.name); });

}  // namespace
