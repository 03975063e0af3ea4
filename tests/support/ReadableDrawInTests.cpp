// Linked into each test program that draws the room: from its start, every Kite2D device the
// program makes is watched, and a text or a button's words under 4.5:1, or a window button's mark
// under 3:1, fails the test that drew them (once per test for each text of each window).
#include "ReadableDraw.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

namespace {

const bool g_watching = [] {
    readable::WatchEveryDevice([](const std::string& key, const std::string& line) {
        static std::mutex lock;
        static std::set<std::string> told;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "";
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!told.insert(name + '\n' + key).second) return;
        }
        ADD_FAILURE() << "drawn too faint: " << line;
    });
    return true;
}();

}  // namespace
