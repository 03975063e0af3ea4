/*
 * Makes a private temporary folder, runs the list tool to fill its ddz folder, and removes the
 * whole folder on destruction.
 */
#include "UpdateBase.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

UpdateBase::~UpdateBase() {
    // The root is empty until a folder has been made, so there is nothing to remove before that.
    if (!m_root.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
}

bool UpdateBase::Publish(const std::filesystem::path& tool, const std::filesystem::path& product, std::string* why) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(tool, error)) {
        *why = "no list tool at " + tool.string();
        return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path(error) / "kq_platform_updates.XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern then holds the real path.
    if (error || mkdtemp(pattern.data()) == nullptr) {
        *why = "no folder for the update base";
        return false;
    }
    // Recorded before the tool runs, so a failed run is cleaned up too.
    m_root = pattern;
    const std::string published = (m_root / "ddz").string();
    std::vector<std::string> words = {tool.string(), "--version", kVersion, product.string(), published};
    std::vector<char*> argv;
    // These pointers refer into words, which must not change until the child is started.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *why = tool.filename().string() + " could not list " + product.string();
        return false;
    }
    return true;
}
