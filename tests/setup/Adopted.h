#pragma once
// The test process as the subreaper of what its children leave behind: a setup program starts the
// next one and ends (installer, updater, its copy, the hall), and the test waits for each in turn.

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <vector>

// Makes this process adopt its descendants' orphans.
void AdoptOrphans();

// Our children, adopted orphans included.
std::vector<pid_t> Children();

// Waits for every child but `others`, including those adopted meanwhile; true when all ended with 0.
bool ChildrenEndWithZero(const std::set<pid_t>& others = {});

// Kills every child but `others`, adopted ones included, and waits for them: a failed test leaves
// no program behind to meet the next one.
void EndChildren(const std::set<pid_t>& others);

// Waits for children but `others` to end until one runs `program`; its pid, or -1 when none does.
// Every child waited for must have ended with 0, else -1.
pid_t AwaitChildRunning(const std::filesystem::path& program, const std::set<pid_t>& others = {});
