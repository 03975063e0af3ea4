// The hold a test may put on a setup program's worker: only the named point holds, and it holds
// until the test has opened and closed the gate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "TempFolder.h"
#include "shared/TestHold.h"

TEST(TestHold, OnlyTheNamedPointWaitsForTheGate) {
    TempFolder folder;
    const std::string gate = (folder.Path() / "gate").string();
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    setenv("KQ_SETUP_HOLD_AT", "Bin/b.dat", 1);
    setenv("KQ_SETUP_HOLD_GATE", gate.c_str(), 1);

    setup::HoldForTest("Bin/a.dat");  // another point passes at once

    std::atomic<bool> passed{false};
    std::thread worker([&] {
        setup::HoldForTest("Bin/b.dat");
        passed = true;
    });
    const int fd = open(gate.c_str(), O_WRONLY | O_CLOEXEC);  // returns once the worker waits
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "x", 1), 1);  // what the test writes does not end the hold
    EXPECT_FALSE(passed);
    close(fd);
    worker.join();
    EXPECT_TRUE(passed);
    unsetenv("KQ_SETUP_HOLD_AT");
    unsetenv("KQ_SETUP_HOLD_GATE");
}
