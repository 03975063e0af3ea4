#pragma once
// The hall's XML files in "Resources\" beside the program: "maintain.xml" (may the hall start),
// "hallconfig.xml" (service and web addresses) and "userinfo.xml" (up to five remembered
// accounts, the last login first). Paths are narrow (UTF-8) file paths.

#include <string>
#include <vector>

struct HallGlobalState;

// "<program folder>Resources/<name>", the folder name looked up as it stands.
std::string HallResourcePath(const char* name);

// 1 when the `start` of config/maintain is exactly "true", with its `tips` in *tips; else 0.
int ReadMaintainNotice(const std::string& path, std::wstring* tips);

// What the reading of "hallconfig.xml" gave: the hall service is known only when Read.
enum class HallConfigRead { Read, Missing, Damaged };

// Reads host, then every further element as a sibling after host, stopping (with a log line) at
// the first one missing; what was read before stays. A file that names no hall service (refused,
// without config or host, or a host without address or port) is Damaged.
HallConfigRead LoadCommConfig(const std::string& path, HallGlobalState& state);

// The current choices and account from the first user, and up to five remembered accounts.
void LoadUserInfo(const std::string& path, HallGlobalState& state);

// What the login says while the remembered accounts are missing because "userinfo.xml" was refused:
// that, and where the refused file was kept when it could be set aside, as lines to show in turn;
// none when the file was read or was not there.
std::vector<std::wstring> UserInfoNotice(const HallGlobalState& state);

// A refused file is set aside (RefusedFiles.h) as soon as it is read, or at the next save when it
// could not be then; a file that cannot be set aside is never written over.
//
// Writes the current login first and up to four other remembered accounts, only after a
// successful login. A digest is kept only for an account whose password is remembered. The file
// is readable by the user alone and replaced in one step.
void SaveUserInfo(const std::string& path, HallGlobalState& state);

// A web address of "hallconfig.xml" as wide text (the narrow text is in the ANSI code page).
std::wstring WideWebAddress(const HallGlobalState& state, int which);
// The scheme and host of an address ("http://host"), for the platform site's own pages.
std::wstring WebSiteOf(const std::string& address);
