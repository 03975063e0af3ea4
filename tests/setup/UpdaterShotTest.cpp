// The update dialog on an X server (Xvfb), as a user sees it: mid-download with the peer holding
// the second file back (its caption names the file, the bar stands at the first file's share), and
// after the list could not be fetched (the caption says so, the bar is empty). Shots are kept in
// the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "UpdaterRig.h"
#include "Xvfb.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace {

using kqtest::Screenshot;

constexpr uint32_t kBarColour = 0x06B025;  // the standard bar's fill

// The bar's fill as a share of the bar: on the row holding most fill, the filled run and the
// inside of the frame that follows it. 0 when nothing is filled.
double BarFill(const Screenshot& shot)
{
    const int width = shot.Width();
    const int height = shot.Height();
    int bestRow = -1, bestCount = 0, first = 0;
    for (int y = 0; y < height; ++y) {
        int count = 0, start = -1;
        for (int x = 0; x < width; ++x) {
            if (shot.Pixel(x, y) != kBarColour) continue;
            if (start < 0) start = x;
            ++count;
        }
        if (count > bestCount) bestRow = y, bestCount = count, first = start;
    }
    if (bestRow < 0) return 0;
    // Past the fill, the empty part runs in one colour up to the frame.
    int x = first + bestCount;
    const uint32_t empty = shot.Pixel(x, bestRow);
    while (x < width && shot.Pixel(x, bestRow) == empty) ++x;
    return static_cast<double>(bestCount) / (x - first);
}

// Waits for a window whose title matches `title` and saves it; keeps shooting until `ready` holds.
bool ShootUntil(const kqtest::XvfbDisplay& x, const std::string& title, const std::string& name, Screenshot* shot,
                const std::function<bool(const Screenshot&)>& ready)
{
    std::filesystem::create_directories(KQ_SETUP_SHOTS);
    *shot = kqtest::ShootWindowUntil(x.Name(), title, std::string(KQ_SETUP_SHOTS) + "/" + name, ready);
    return shot->Valid() && ready(*shot);
}

}  // namespace

TEST(UpdaterShots, MidDownloadAndAfterAFailure)
{
    kqtest::XvfbDisplay x;
    ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
    {
        UpdaterRig rig;
        const std::string first(100, 'a'), second(100, 'b');
        rig.Publish("/ddz/", {{"Bin/", "first.dat", first}, {"Bin/", "second.dat", second}});
        rig.Hold("/ddz/v1/Bin/second.dat");
        rig.Start("KQUpdate.exe", x.Name());
        ASSERT_TRUE(rig.Peer().WaitForRequest("/ddz/v1/Bin/second.dat"));
        const std::string caption = "Bin/second.dat:" + CrcOf(second);
        Screenshot shot({});
        ASSERT_TRUE(ShootUntil(x, "^Bin/second\\.dat:" + CrcOf(second) + "$", "updater-mid-download.png", &shot,
                               [](const Screenshot& s) { return BarFill(s) > 0; }));
        EXPECT_NEAR(BarFill(shot), 0.5, 0.05) << "the first of two equal files is done";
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
        ASSERT_TRUE(ShootUntil(x, "^" + platform::ToUtf8(caption) + "$", "updater-list-failed.png", &shot,
                               [](const Screenshot&) { return true; }));
        EXPECT_EQ(BarFill(shot), 0) << "nothing was fetched";
        EXPECT_EQ(rig.Peer().Requests().size(), 18u) << "three bases, six opens each";
        HWND dialog = FindWindowW(nullptr, caption.c_str());
        ASSERT_NE(dialog, nullptr);
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(rig.ChildrenEndWithZero({x.Pid()}));
        EXPECT_FALSE(std::filesystem::exists(rig.Product() / "_update.exe"));
        EXPECT_EQ(rig.Record(), "") << "no hall after a failure";
    }
}
