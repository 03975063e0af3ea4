// Linked into every test program: from its start the program's windows and named mutexes live in
// a runtime folder of its own (the programs it starts inherit it), so a hall or room client the
// user runs, or another test program on the machine, is neither found by title nor holds a guard
// the test needs. A folder handed down by a parent test program is kept, so the two still meet.
#include "PrivateRuntimeFolder.h"

#include <cstdlib>

namespace {

const bool g_ownFolder = [] {
    const char* inherited = std::getenv("KQ_RUNTIME_DIR");
    if (inherited == nullptr || *inherited == 0) kqtest::UsePrivateRuntimeFolder();
    return true;
}();

}  // namespace
