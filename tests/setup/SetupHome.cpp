/*
 * Gives the current process a throwaway user environment: one folder per variable under the
 * scratch root, with HOME and the XDG variables pointed at them, so whatever looks them up
 * afterwards lands inside.
 */
#include "SetupHome.h"

#include <cstdlib>

SetupHome::SetupHome() {
    for (const auto& [name, sub] : {std::pair{"HOME", "home"},
                                    {"XDG_DATA_HOME", "data"},
                                    {"XDG_CONFIG_HOME", "config"},
                                    {"XDG_RUNTIME_DIR", "runtime"},
                                    {"XDG_CACHE_HOME", "cache"}}) {
        const std::filesystem::path path = m_folder.Path() / sub;
        std::filesystem::create_directories(path);
        // The XDG rules want the runtime folder open to its owner alone, whatever the umask gave.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        setenv(name, path.c_str(), 1);
    }
    // The product's runtime folder is then the home's, as a user's is, and searched with it.
    unsetenv("KQ_RUNTIME_DIR");
}

std::filesystem::path SetupHome::EntryValues() const {
    return Root() / "config/kq-registry/HKLM/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall" /
           "澜果娱乐平台/values";
}
