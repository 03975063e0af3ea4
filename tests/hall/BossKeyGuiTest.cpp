// The boss key as a user meets it under a window manager: the real hall and room client, started
// through the development platform on a private X display with openbox managing it. One Alt+Q
// hides every window of the product that is shown, wherever the keyboard is; the next shows
// exactly those again, as they were (a minimised window stays minimised, a window on another
// desktop comes back there).
#include "ChildProcess.h"
#include "ScratchProduct.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char kHallTitle[] = "^澜果游戏平台$";
constexpr char kRoomTitle[] = "^ViRlo_ALICE$";

class BossKey : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_x.Name().empty()) << "Xvfb did not start";
        ASSERT_TRUE(m_manager.Running()) << "openbox did not start";
        m_product.Place(KQ_PLATFORM_PROGRAM, "demo/kq_platform");
        m_product.Write("product/Bin/Resources/userinfo.xml",
                        "<config><user id=\"alice\" key=\"\" auto=\"0\" remember=\"0\" bosskey=\"1\" nodlg=\"1\" "
                        "isnew=\"1\"/></config>");
        m_platform = std::make_unique<kqtest::ChildProcess>(
            std::vector<std::string>{(m_product.Root() / "demo/kq_platform").string(), "--run-hall", "--quiet",
                                     "--no-stream", "--base-port", "0", "--product", m_product.Bin().string()},
            std::vector<std::string>{"DISPLAY=" + m_x.Name(), "GDK_BACKEND=x11",
                                     "KQ_RUNTIME_DIR=" + m_product.Runtime().string()});
        ASSERT_NE("", m_platform->awaitPart("kq_platform: hall started"));
        const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
        ASSERT_NE("", login);
        ASSERT_EQ(0, kqtest::OnWindow(m_x.Name(), kHallTitle,
                                      {"windowactivate", "--sync", "%1", "mousemove", "--window", "%1", "150", "225",
                                       "click", "1", "type", "--delay", "30", "alice123"}));
        ASSERT_EQ(
            0, kqtest::OnWindow(m_x.Name(), kHallTitle, {"mousemove", "--window", "%1", "173", "305", "click", "1"}));
        ASSERT_NE("", m_platform->awaitPart("out 0x0805100E"));  // the last reply of the login sequence
        ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), login, false));
        m_hall = kqtest::FindWindow(m_x.Name(), kHallTitle);
        ASSERT_NE("", m_hall);
        ASSERT_EQ(0, kqtest::OnWindow(m_x.Name(), kHallTitle,
                                      {"mousemove", "--window", "%1", "450", "20", "click", "1"}));  // the video button
        m_room = kqtest::FindWindow(m_x.Name(), kRoomTitle);
        ASSERT_NE("", m_room);
        ASSERT_NE("", m_platform->awaitPart("out 0x080E0004"));  // the room answered the client
    }

    int Run(const std::vector<std::string>& args) { return kqtest::RunOn(args, m_x.Name()); }

    // What xdotool prints for a window ("get_desktop_for_window"), or xprop for a property.
    std::string Ask(const std::vector<std::string>& args) {
        std::vector<std::string> bounded{"timeout", "20"};
        bounded.insert(bounded.end(), args.begin(), args.end());
        kqtest::ChildProcess asked(bounded, {"DISPLAY=" + m_x.Name()});
        const std::string answer = asked.line();
        asked.wait();
        return answer;
    }
    std::string Desktop(const std::string& window) { return Ask({"xdotool", "get_desktop_for_window", window}); }
    bool Minimised(const std::string& window) {
        return Ask({"xprop", "-id", window, "_NET_WM_STATE"}).find("_NET_WM_STATE_HIDDEN") != std::string::npos;
    }
    // Waits for xprop's word that the window's property holds `part` (a window coming back is named
    // minimised, or placed on its desktop, by the window manager a moment after it maps).
    bool AwaitProperty(const std::string& window, const std::string& property, const std::string& part) {
        kqtest::ChildProcess spy({"timeout", "20", "xprop", "-spy", "-id", window, property},
                                 {"DISPLAY=" + m_x.Name()});
        for (std::string line = spy.line(); !line.empty(); line = spy.line()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Alt+Q with the keyboard where it stands.
    void Press() { ASSERT_EQ(0, Run({"xdotool", "key", "alt+q"})); }

    kqtest::XvfbDisplay m_x{"1280x1024x24"};
    kqtest::WindowManager m_manager{m_x.Name()};
    kqtest::ScratchProduct m_product{KQ_PRODUCT_BIN};
    std::unique_ptr<kqtest::ChildProcess> m_platform;
    std::string m_hall;
    std::string m_room;
};

TEST_F(BossKey, OnePressHidesBothWindowsWhereverTheKeyboardIsAndTheNextShowsThem) {
    for (const std::string* focused : {&m_room, &m_hall, &m_room}) {
        SCOPED_TRACE(focused == &m_room ? "the room has the keyboard" : "the hall has the keyboard");
        ASSERT_EQ(0, Run({"xdotool", "windowactivate", "--sync", *focused}));
        Press();
        EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_hall, false)) << "the hall hides";
        EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_room, false)) << "the room hides with it";
        Press();
        EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_hall, true)) << "the hall shows again";
        EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_room, true)) << "the room shows with it";
    }
}

TEST_F(BossKey, AMinimisedRoomStaysMinimisedAndOneOnAnotherDesktopComesBackThere) {
    ASSERT_EQ(0, Run({"xdotool", "windowminimize", "--sync", m_room}));
    ASSERT_TRUE(Minimised(m_room));
    ASSERT_EQ(0, Run({"xdotool", "windowactivate", "--sync", m_hall}));
    Press();
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_hall, false));
    Press();
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_hall, true));
    EXPECT_TRUE(AwaitProperty(m_room, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"))
        << "the minimised room comes back minimised";
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_room, false)) << "and is not shown";

    ASSERT_EQ(0, Run({"xdotool", "windowactivate", "--sync", m_room}));
    ASSERT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_room, true));
    ASSERT_EQ(0, Run({"xdotool", "set_desktop_for_window", m_room, "1"}));
    ASSERT_EQ("1", Desktop(m_room));
    ASSERT_EQ(0, Run({"xdotool", "windowactivate", "--sync", m_hall}));
    Press();
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_hall, false));
    Press();
    EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), m_hall, true));
    EXPECT_TRUE(AwaitProperty(m_room, "_NET_WM_DESKTOP", "= 1")) << "the room comes back on its own desktop";
    EXPECT_EQ("0", Desktop(m_hall));
}

}  // namespace
