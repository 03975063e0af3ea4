// The update dialog on an X server (Xvfb), as a user sees it: mid-download with the peer holding
// the second file back (its caption names the file, the bar stands at the first file's share), and
// after the list could not be fetched (the caption says so, the bar is empty). Shots are kept in
// the build tree.
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "UpdaterRig.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

extern char** environ;

namespace {

constexpr uint32_t kBarColour = 0x06B025;  // the standard bar's fill

pid_t Spawn(std::vector<std::string> args, int outFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0) << args[0];
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private X server for the test, ended with it.
class Xvfb {
public:
    Xvfb()
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        close(fds[1]);
        char number[32] = {};
        FILE* in = fdopen(fds[0], "r");
        if (std::fgets(number, sizeof number, in)) display_ = ":" + std::string(number, strcspn(number, "\n"));
        std::fclose(in);
    }
    ~Xvfb()
    {
        kill(pid_, SIGTERM);
        Wait(pid_);
    }
    pid_t Pid() const { return pid_; }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Shot {
    cairo_surface_t* png = nullptr;
    ~Shot()
    {
        if (png) cairo_surface_destroy(png);
    }
    uint32_t Pixel(int x, int y) const
    {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png));
        return row[x] & 0xFFFFFF;
    }
    // The bar's fill as a share of the bar: on the row holding most fill, the filled run and the
    // inside of the frame that follows it. 0 when nothing is filled.
    double BarFill() const
    {
        const int width = cairo_image_surface_get_width(png);
        const int height = cairo_image_surface_get_height(png);
        int bestRow = -1, bestCount = 0, first = 0;
        for (int y = 0; y < height; ++y) {
            int count = 0, start = -1;
            for (int x = 0; x < width; ++x) {
                if (Pixel(x, y) != kBarColour) continue;
                if (start < 0) start = x;
                ++count;
            }
            if (count > bestCount) bestRow = y, bestCount = count, first = start;
        }
        if (bestRow < 0) return 0;
        // Past the fill, the empty part runs in one colour up to the frame.
        int x = first + bestCount;
        const uint32_t empty = Pixel(x, bestRow);
        while (x < width && Pixel(x, bestRow) == empty) ++x;
        return static_cast<double>(bestCount) / (x - first);
    }
};

// Waits for a window whose title matches `title` and saves it; keeps shooting until `ready` holds.
bool ShootUntil(const Xvfb& x, const std::string& title, const std::string& name, Shot* shot,
                const std::function<bool(const Shot&)>& ready)
{
    std::filesystem::create_directories(KQ_SETUP_SHOTS);
    const std::string out = std::string(KQ_SETUP_SHOTS) + "/" + name;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Wait(Spawn({KQ_XVFB_SHOT, "--display", x.Display(), "--title", title, "--out", out})) != 0) return false;
        if (shot->png) cairo_surface_destroy(shot->png);
        shot->png = cairo_image_surface_create_from_png(out.c_str());
        if (cairo_surface_status(shot->png) != CAIRO_STATUS_SUCCESS) return false;
        if (ready(*shot)) return true;
    }
    return false;
}

}  // namespace

TEST(UpdaterShots, MidDownloadAndAfterAFailure)
{
    Xvfb x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    {
        UpdaterRig rig;
        const std::string first(100, 'a'), second(100, 'b');
        rig.Publish("/ddz/", {{"Bin/", "first.dat", first}, {"Bin/", "second.dat", second}});
        rig.Hold("/ddz/v1/Bin/second.dat");
        rig.Start("KQUpdate.exe", x.Display());
        ASSERT_TRUE(rig.Peer().WaitForRequest("/ddz/v1/Bin/second.dat"));
        const std::string caption = "Bin/second.dat:" + CrcOf(second);
        Shot shot;
        ASSERT_TRUE(ShootUntil(x, "^Bin/second\\.dat:" + CrcOf(second) + "$", "updater-mid-download.png", &shot,
                               [](const Shot& s) { return s.BarFill() > 0; }));
        EXPECT_NEAR(shot.BarFill(), 0.5, 0.05) << "the first of two equal files is done";
        EXPECT_EQ(ReadFile(rig.Product() / "Bin/first.dat"), first);
        HWND dialog = FindWindowW(nullptr, platform::ToWide(caption).c_str());
        ASSERT_NE(dialog, nullptr);
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(rig.ChildrenEndWithZero({x.Pid()}));
    }
    {
        UpdaterRig rig;  // no list anywhere: every base answers 404
        rig.Start("KQUpdate.exe", x.Display());
        const std::wstring caption = L"下载更新列表失败,请联系客服人员获取帮助!";
        Shot shot;
        ASSERT_TRUE(ShootUntil(x, "^" + platform::ToUtf8(caption) + "$", "updater-list-failed.png", &shot,
                               [](const Shot&) { return true; }));
        EXPECT_EQ(shot.BarFill(), 0) << "nothing was fetched";
        EXPECT_EQ(rig.Peer().Requests().size(), 18u) << "three bases, six opens each";
        HWND dialog = FindWindowW(nullptr, caption.c_str());
        ASSERT_NE(dialog, nullptr);
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(rig.ChildrenEndWithZero({x.Pid()}));
        EXPECT_FALSE(std::filesystem::exists(rig.Product() / "_update.exe"));
        EXPECT_EQ(rig.Record(), "") << "no hall after a failure";
    }
}
