#pragma once
// Cases on the GTK back end under Xvfb, each run with a window manager and without one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include "Xvfb.h"
#include "platform/Win32Gtk.h"

namespace testwin {

// The parameter is (with a window manager, the case). One X server and one GTK for the program, as
// GTK binds to its first display. The cases without a window manager come first; the first case
// with one starts it for the rest.
template <typename Case>
class ManagedOrBare : public ::testing::TestWithParam<std::tuple<bool, Case>> {
protected:
    static void SetUpTestSuite() {
        s_xvfb = std::make_unique<kqtest::XvfbDisplay>();
        setenv("DISPLAY", s_xvfb->Name().c_str(), 1);
        s_started = !s_xvfb->Name().empty() && platform::window::StartGtk();
    }
    static void TearDownTestSuite() {
        s_manager.reset();
        s_xvfb.reset();
    }

    // A fixture's own SetUp goes on only when this one neither failed nor skipped the case.
    void SetUp() override {
        ASSERT_TRUE(s_started) << "no X server or no GTK";
        const char* always = std::getenv("KQ_TEST_WINDOW_MANAGER");
        if (!Managed() && always && *always) GTEST_SKIP() << "every display has a window manager";
        if (Managed() && !s_manager && !(always && *always)) {
            s_manager = std::make_unique<kqtest::WindowManager>(s_xvfb->Name());
            ASSERT_TRUE(s_manager->Running()) << "openbox did not start";
        }
    }

    bool Managed() const { return std::get<0>(this->GetParam()); }
    static const std::string& DisplayName() { return s_xvfb->Name(); }

private:
    static inline std::unique_ptr<kqtest::XvfbDisplay> s_xvfb;
    static inline std::unique_ptr<kqtest::WindowManager> s_manager;
    static inline bool s_started = false;
};

// A case's name in the test list: its own name, then how it ran ("ClickedManaged").
template <typename Case>
std::string ManagedOrBareName(const ::testing::TestParamInfo<std::tuple<bool, Case>>& info) {
    return std::string(std::get<1>(info.param).name) + (std::get<0>(info.param) ? "Managed" : "Bare");
}

}  // namespace testwin
