#pragma once
// The room client's developer sign-in logs in with the accounts of its "DeveloperAccounts.xml";
// the platform takes them into its table so that this way in works against it too.

#include "AccountBook.h"

#include <filesystem>
#include <vector>

// The file's accounts, known by their digests alone; none when it cannot be read.
std::vector<CannedAccount> DeveloperAccounts(const std::filesystem::path& file);
