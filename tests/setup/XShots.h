#pragma once
// Programs of the setup tools on a private X server (Xvfb), and shots of their windows kept in the
// build tree.

#include <cairo.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

pid_t Spawn(std::vector<std::string> args, int outFd = -1);
// The exit code, or -1 when the process did not exit by itself.
int Wait(pid_t pid);

// A private X server for the test, ended with it.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    pid_t Pid() const { return pid_; }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Shot {
    cairo_surface_t* png = nullptr;
    ~Shot();
    uint32_t Pixel(int x, int y) const;  // 0xRRGGBB
    int Width() const;
    int Height() const;
    // The share of the bar drawn in `fill`: on the row holding most fill, the filled run and the
    // inside of the frame that follows it. 0 when nothing is filled.
    double BarFill(uint32_t fill) const;
};

// Waits for a visible window whose title matches `title` and saves it as `name`; keeps shooting
// until `ready` holds.
bool ShootUntil(const Xvfb& x, const std::string& title, const std::string& name, Shot* shot,
                const std::function<bool(const Shot&)>& ready);
