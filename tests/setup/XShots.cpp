/*
 * Starts programs and an X server for the tests, then captures windows as PNG files and measures
 * them. Spawn and Wait carry the rest: Xvfb uses them for its server's lifetime, ShootUntil for
 * one run of the capture tool per attempt. ShootUntil loads each picture into the caller's Shot,
 * which owns the cairo surface and reads pixels from it.
 */
#include "XShots.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

extern char** environ;

// `args` is taken by value because argv needs writable strings that live until the spawn returns.
// A non-negative `outFd` becomes the child's standard output.
pid_t Spawn(std::vector<std::string> args, int outFd)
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
    // A signal can interrupt the wait before the child has ended, so EINTR just waits again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Xvfb::Xvfb()
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"});
    // The parent must drop its copy of the write end, or a server that dies early would leave the
    // read below waiting for an end of file that can't come.
    close(fds[1]);
    char number[32] = {};
    FILE* in = fdopen(fds[0], "r");
    // The server picks a free display and writes its number and a newline: "7\n" becomes ":7". If
    // nothing arrives, the display name stays empty.
    if (std::fgets(number, sizeof number, in)) display_ = ":" + std::string(number, strcspn(number, "\n"));
    std::fclose(in);
}

Xvfb::~Xvfb()
{
    kill(pid_, SIGTERM);
    Wait(pid_);
}

Shot::~Shot()
{
    if (png) cairo_surface_destroy(png);
}

uint32_t Shot::Pixel(int x, int y) const
{
    // Rows are stride bytes apart, which may be more than the width needs, so the offset is worked
    // out in bytes before the cast. The mask drops the top byte and leaves the colour.
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png));
    return row[x] & 0xFFFFFF;
}

int Shot::Width() const { return cairo_image_surface_get_width(png); }
int Shot::Height() const { return cairo_image_surface_get_height(png); }

double Shot::BarFill(uint32_t fill) const
{
    const int width = Width();
    const int height = Height();
    int bestRow = -1, bestCount = 0, first = 0;
    for (int y = 0; y < height; ++y) {
        int count = 0, start = -1;
        for (int x = 0; x < width; ++x) {
            if (Pixel(x, y) != fill) continue;
            if (start < 0) start = x;
            ++count;
        }
        // Strictly greater, so among equally filled rows the topmost one is kept.
        if (count > bestCount) bestRow = y, bestCount = count, first = start;
    }
    if (bestRow < 0) return 0;
    // Past the fill, the empty part runs in one colour up to the frame.
    int x = first + bestCount;
    const uint32_t empty = Pixel(x, bestRow);
    while (x < width && Pixel(x, bestRow) == empty) ++x;
    // With the fill starting at x = 10 and 100 pixels long, the empty part runs from 110 to, say,
    // 210: 100 / (210 - 10) = 0.5.
    return static_cast<double>(bestCount) / (x - first);
}

// Waits for a window whose title matches `title` and saves it; keeps shooting until `ready` holds.
bool ShootUntil(const Xvfb& x, const std::string& title, const std::string& name, Shot* shot,
                const std::function<bool(const Shot&)>& ready)
{
    std::filesystem::create_directories(KQ_SETUP_SHOTS);
    const std::string out = std::string(KQ_SETUP_SHOTS) + "/" + name;
    for (int attempt = 0; attempt < 50; ++attempt) {
        // A capture that fails ends the loop at once; only a picture that isn't `ready` yet leads
        // to another of the 50 attempts.
        if (Wait(Spawn({KQ_XVFB_SHOT, "--display", x.Display(), "--title", title, "--out", out})) != 0) return false;
        // The previous attempt's surface is freed before its pointer is replaced; the last one
        // stays with the caller's Shot.
        if (shot->png) cairo_surface_destroy(shot->png);
        shot->png = cairo_image_surface_create_from_png(out.c_str());
        if (cairo_surface_status(shot->png) != CAIRO_STATUS_SUCCESS) return false;
        if (ready(*shot)) return true;
    }
    return false;
}

