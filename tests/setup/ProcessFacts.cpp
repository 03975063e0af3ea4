/*
 * Reads a process's arguments and mapped files from its /proc text. A process that is gone reads
 * as empty text and so gives an empty result.
 */
#include "ProcessFacts.h"

#include <fstream>
#include <sstream>

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<std::string> CommandLineOf(pid_t pid) {
    const std::string text = ReadText("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    // Each argument ends in a zero byte. "sh\0-c\0" gives "sh" and "-c", then start reaches 6, the
    // size, so no empty argument follows.
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        args.push_back(text.substr(start, end - start));
    }
    return args;
}

std::set<std::filesystem::path> MappedFiles(pid_t pid, const std::string& name) {
    std::set<std::filesystem::path> files;
    std::istringstream maps(ReadText("/proc/" + std::to_string(pid) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        // The slash is compared too, so "a.so" does not match "/lib/xa.so".
        if (path != std::string::npos && line.size() >= name.size() + 1 &&
            line.compare(line.size() - name.size() - 1, std::string::npos, "/" + name) == 0) {
            files.insert(line.substr(path));
        }
    }
    return files;
}
