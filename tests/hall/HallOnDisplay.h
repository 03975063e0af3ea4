#pragma once
// The hall program on a private X display against the scripted hall service, with the stub as its
// room client: started, clicked, typed into and shot (into the folder the test names). The
// targets define KQ_PRODUCT_BIN_NARROW and KQ_PROGRAM_STUB.
#include "HallRig.h"

#include "ChildProcess.h"
#include "ScratchProduct.h"
#include "Screenshot.h"
#include "Xvfb.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr char kHallTitle[] = "^澜果游戏平台$";
constexpr char kRoomClientRecord[] = "room-client.txt";

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// A window's place on the screen, as xdotool reads it.
inline Rect Geometry(const std::string& display, const std::string& window) {
    kqtest::ChildProcess geometry({"xdotool", "getwindowgeometry", "--shell", window}, {"DISPLAY=" + display});
    Rect place;
    for (std::string line = geometry.line(); !line.empty(); line = geometry.line()) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        for (auto [field, target] :
             {std::pair{"X", &place.x}, {"Y", &place.y}, {"WIDTH", &place.width}, {"HEIGHT", &place.height}}) {
            if (name == field) {
                *target = value;
            }
        }
    }
    return place;
}

// The account field's drop list once it shows: the hall's one visible window besides its login
// dialog; empty when none came.
inline std::string AwaitDropList(const std::string& display, pid_t hall, const std::string& login) {
    std::string list;
    for (int tries = 0; list.empty() && tries < 200; ++tries) {
        kqtest::ChildProcess windows({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(hall)},
                                     {"DISPLAY=" + display});
        for (std::string window = windows.line(); !window.empty(); window = windows.line()) {
            if (window != login) {
                list = window;
            }
        }
    }
    return list;
}

class HallOnDisplay : public ::testing::Test {
protected:
    explicit HallOnDisplay(std::string shots) : m_shots(std::move(shots)) {}

    void SetUp() override {
        ASSERT_FALSE(m_x.Name().empty()) << "Xvfb did not start";
        std::filesystem::create_directories(m_shots);
        ScriptHallService(m_peer);
        m_product.Write("product/Bin/Resources/hallconfig.xml", HallConfigXml(m_peer.Port()));
        // The room client: the stub, which records its start and then stays, as a room would.
        m_product.Place(KQ_PROGRAM_STUB, "product/Bin/KQAVClient.exe");
    }

    // Puts a window manager on the display for the rest of the test, unless every test has one
    // there already (KQ_TEST_WINDOW_MANAGER); false when it did not start.
    bool ManageDisplay() {
        if (const char* running = std::getenv("KQ_TEST_WINDOW_MANAGER"); running != nullptr && *running != '\0') {
            return true;
        }
        m_manager = std::make_unique<kqtest::WindowManager>(m_x.Name());
        return m_manager->Running();
    }

    std::unique_ptr<kqtest::ChildProcess> StartHall() {
        return std::make_unique<kqtest::ChildProcess>(
            std::vector<std::string>{(m_product.Bin() / "KQClientHall.exe").string()},
            std::vector<std::string>{"DISPLAY=" + m_x.Name(), "GDK_BACKEND=x11", "GTK_IM_MODULE=gtk-im-context-simple",
                                     "KQ_RUNTIME_DIR=" + m_product.Runtime().string(),
                                     "KQ_STUB_RECORD=" + (m_product.Root() / kRoomClientRecord).string(),
                                     "KQ_STUB_STAY_SECONDS=120"},
            false);
    }
    int Click(const std::string& title, int x, int y) {
        return kqtest::OnWindow(m_x.Name(), title,
                                {"mousemove", "--window", "%1", std::to_string(x), std::to_string(y), "click", "1"});
    }
    // A message box answered with its default button.
    int Answer(const std::string& box) {
        return kqtest::RunOn({"xdotool", "windowfocus", "--sync", box, "key", "Return"}, m_x.Name());
    }
    kqtest::Screenshot Shoot(
        const std::string& title, const std::string& name,
        const std::function<bool(const kqtest::Screenshot&)>& done = [](const kqtest::Screenshot&) { return true; }) {
        return kqtest::ShootWindowUntil(m_x.Name(), title, m_shots + "/" + name + ".png", done);
    }
    // Types the password (the account is typed first when given) and logs in; returns the main
    // window once the login dialog has gone.
    std::string LogIn(const std::string& account, const std::string& password) {
        const std::string login = kqtest::FindWindow(m_x.Name(), kHallTitle);
        if (!account.empty()) {
            EXPECT_EQ(0, Click(kHallTitle, 150, 188));
            EXPECT_EQ(0, kqtest::RunOn({"xdotool", "type", "--delay", "30", account}, m_x.Name()));
        }
        if (!password.empty()) {
            EXPECT_EQ(0, Click(kHallTitle, 150, 225));
            EXPECT_EQ(0, kqtest::RunOn({"xdotool", "type", "--delay", "30", password}, m_x.Name()));
        }
        EXPECT_EQ(0, Click(kHallTitle, 173, 305));
        EXPECT_TRUE(m_peer.WaitFor(kPreviewReq)) << "the login sequence did not end";
        EXPECT_TRUE(kqtest::AwaitViewable(m_x.Name(), login, false));
        return kqtest::FindWindow(m_x.Name(), kHallTitle);
    }

    kqtest::XvfbDisplay m_x{"1280x1024x24"};
    std::unique_ptr<kqtest::WindowManager> m_manager;  // ends before the display
    kqpeer::FramePeer m_peer;
    kqtest::ScratchProduct m_product{KQ_PRODUCT_BIN_NARROW};
    std::string m_shots;
};
