// KQUpdate.exe as the product's shortcuts start it, headless: it starts its copy "_update.exe",
// which updates against the loopback peer, starts "Bin/KQClientHall.exe" with "start" in the
// product folder and deletes itself.
#include <gtest/gtest.h>

#include "UpdaterRig.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

TEST(UpdaterProgram, TheCopyUpdatesStartsTheHallInTheProductFolderAndDeletesItself) {
    // Each case pairs the name the updater is started under with the server path it must then
    // fetch from. The new data spells out that path, so an update taken from the wrong list fails
    // the comparison below.
    const struct {
        const char* name;
        const char* base;
    } cases[] = {{"KQUpdate.exe", "/ddz/"}, {"KQUpdateQATest.exe", "/qa/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterRig rig;
        rig.Write("Bin/data.txt", "old data");
        const std::string data = std::string("new data from ") + c.base;
        // The published hall has the same bytes as the stub the rig installs, so whichever of the
        // two is started, it is the one that writes the record.
        rig.Publish(c.base, {{"Bin/", "KQClientHall.exe", ReadFile(KQ_STUB_PATH)}, {"Bin/", "data.txt", data}});
        rig.Start(c.name);
        EXPECT_TRUE(rig.ChildrenEndWithZero());
        EXPECT_EQ(ReadFile(rig.Product() / "Bin/data.txt"), data);
        // The whole record is compared, so a second start of the hall, or one in another folder,
        // fails here.
        EXPECT_EQ(rig.Record(), rig.Product().string() + "\tstart\n");
        EXPECT_FALSE(std::filesystem::exists(rig.Product() / "_update.exe"));
        EXPECT_TRUE(std::filesystem::exists(rig.Product() / c.name));
    }
}

TEST(UpdaterProgram, ClosingMidDownloadEndsAtOnceWithoutTheHall) {
    UpdaterRig rig;
    rig.Write("Bin/data.txt", "old data");
    rig.Publish("/ddz/", {{"Bin/", "data.txt", "never arrives"}});
    rig.Hold("/ddz/v1/Bin/data.txt");
    rig.Start("KQUpdate.exe");
    ASSERT_TRUE(rig.Peer().WaitForRequest("/ddz/v1/Bin/data.txt", 1, UpdaterRig::kProgramWait));
    const std::wstring caption = L"Bin/data.txt:" + platform::ToWide(CrcOf("never arrives"));
    HWND dialog = FindWindowW(nullptr, caption.c_str());
    ASSERT_NE(dialog, nullptr);
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    // The held answer is let go only when the rig is destroyed, so children that end here did so
    // without waiting for the download.
    EXPECT_TRUE(rig.ChildrenEndWithZero());
    EXPECT_EQ(ReadFile(rig.Product() / "Bin/data.txt"), "old data");
    EXPECT_EQ(rig.Record(), "");
    EXPECT_FALSE(std::filesystem::exists(rig.Product() / "_update.exe"));
}
