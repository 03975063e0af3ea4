/*
 * Makes one temporary folder, opens it to its owner alone and publishes its path.
 */
#include "PrivateRuntimeFolder.h"

#include "TempFolder.h"

#include <sys/stat.h>

#include <cstdlib>

namespace kqtest {

void UsePrivateRuntimeFolder() {
    static TempFolder folder;
    chmod(folder.Path().c_str(), 0700);
    setenv("KQ_RUNTIME_DIR", folder.Path().c_str(), 1);
}

}  // namespace kqtest
