#pragma once
// What /proc tells of a running process.

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Its argument list.
std::vector<std::string> CommandLineOf(pid_t pid);

// The files of its mappings whose name ends in `/name`.
std::set<std::filesystem::path> MappedFiles(pid_t pid, const std::string& name);
