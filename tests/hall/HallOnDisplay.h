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

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr char kHallTitle[] = "^澜果游戏平台$";
constexpr char kRoomClientRecord[] = "room-client.txt";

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

    std::unique_ptr<kqtest::ChildProcess> StartHall() {
        return std::make_unique<kqtest::ChildProcess>(
            std::vector<std::string>{(m_product.Bin() / "KQClientHall.exe").string()},
            std::vector<std::string>{
                "DISPLAY=" + m_x.Name(), "GDK_BACKEND=x11", "KQ_RUNTIME_DIR=" + m_product.Runtime().string(),
                "KQ_STUB_RECORD=" + (m_product.Root() / kRoomClientRecord).string(), "KQ_STUB_STAY_SECONDS=120"},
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
    kqpeer::FramePeer m_peer;
    kqtest::ScratchProduct m_product{KQ_PRODUCT_BIN_NARROW};
    std::string m_shots;
};
