// The update dialog on an X server (Xvfb), as a user sees it: mid-download with the peer holding
// the second file back (its caption names the file, the bar stands at the first file's share), and
// after the list could not be fetched (the caption says so, the bar is empty). Shots are kept in
// the build tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "SetupShots.h"
#include "UpdaterRig.h"
#include "Xvfb.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace {

using kqtest::Screenshot;

constexpr uint32_t kBarColour = 0x06B025;  // the standard bar's fill

}  // namespace

TEST(UpdaterShots, MidDownloadAndAfterAFailure) {
    kqtest::XvfbDisplay x;
    ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
    {
        UpdaterRig rig;
        const std::string first(100, 'a'), second(100, 'b');
        rig.Publish("/ddz/", {{"Bin/", "first.dat", first}, {"Bin/", "second.dat", second}});
        rig.Hold("/ddz/v1/Bin/second.dat");
        rig.Start("KQUpdate.exe", x.Name());
        ASSERT_TRUE(rig.Peer().WaitForRequest("/ddz/v1/Bin/second.dat", 1, UpdaterRig::kProgramWait));
        const std::string caption = "Bin/second.dat:" + CrcOf(second);
        Screenshot shot({});
        ASSERT_TRUE(ShootUntil(x.Name(), "^Bin/second\\.dat:" + CrcOf(second) + "$", "updater-mid-download.png", &shot,
                               [](const Screenshot& s) { return BarFill(s, kBarColour) > 0; }));
        EXPECT_NEAR(BarFill(shot, kBarColour), 0.5, 0.05) << "the first of two equal files is done";
        EXPECT_EQ(ReadFile(rig.Product() / "Bin/first.dat"), first);
        HWND dialog = FindWindowW(nullptr, platform::ToWide(caption).c_str());
        ASSERT_NE(dialog, nullptr);
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(rig.ChildrenEndWithZero({x.Pid()}));
    }
    {
        UpdaterRig rig;  // no list anywhere: every base answers 404
        rig.Start("KQUpdate.exe", x.Name());
        const std::wstring caption = L"下载更新列表失败,请联系客服人员获取帮助!";
        Screenshot shot({});
        ASSERT_TRUE(ShootUntil(x.Name(), "^" + platform::ToUtf8(caption) + "$", "updater-list-failed.png", &shot,
                               [](const Screenshot&) { return true; }));
        EXPECT_EQ(BarFill(shot, kBarColour), 0) << "nothing was fetched";
        EXPECT_EQ(rig.Peer().Requests().size(), 18u) << "three bases, six opens each";
        HWND dialog = FindWindowW(nullptr, caption.c_str());
        ASSERT_NE(dialog, nullptr);
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(rig.ChildrenEndWithZero({x.Pid()}));
        EXPECT_FALSE(std::filesystem::exists(rig.Product() / "_update.exe"));
        EXPECT_EQ(rig.Record(), "") << "no hall after a failure";
    }
}
