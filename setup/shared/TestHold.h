#pragma once
// A hold a test may put on a setup program's worker, to see a page mid-work: when the environment
// variable KQ_SETUP_HOLD_AT names `point`, the worker stops there until the test has opened and
// closed the pipe (a FIFO) named by KQ_SETUP_HOLD_GATE. The test's open returns once the worker has
// arrived, so the test knows where it stands. Without both variables it returns at once.

#include <string>

namespace setup {

void HoldForTest(const std::string& point);

}  // namespace setup
