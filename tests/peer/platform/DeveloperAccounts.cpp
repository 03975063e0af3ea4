/*
 * Turns the accounts of a developer sign-in file into entries for the platform's account table,
 * each with its digest, its caption as a UTF-8 nickname and 100000 coins; an unreadable file gives
 * an empty list.
 */
#include "DeveloperAccounts.h"

#include "core/app/DeveloperSignIn.h"

#include "common/Utilities.h"

namespace {

constexpr int64_t kDeveloperCoins = 100000;

}  // namespace

std::vector<CannedAccount> DeveloperAccounts(const std::filesystem::path& file) {
    DeveloperConfig config;
    std::vector<CannedAccount> accounts;
    if (!ReadDeveloperConfig(file.string(), &config)) {
        return accounts;
    }
    for (const DeveloperAccount& account : config.accounts) {
        std::string nickname;
        WideToUtf8(account.caption, &nickname);
        accounts.push_back({account.account, "", account.digest, nickname, kDeveloperCoins, 0, false, false, 0, ""});
    }
    return accounts;
}
