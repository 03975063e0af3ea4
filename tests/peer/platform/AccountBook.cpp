/*
 * Keeps one table of accounts and decides from it who may log in, enter the room, exchange or
 * spend. LogIn checks a digest and issues a certificate, which AdmitMember later demands;
 * AdmitGuest takes a name from NewGuest or of an account that has logged in. Room and hall
 * connections are counted per name: the room count blocks exchanges, and the Await methods wait
 * for counts to run out. Public methods take m_mutex, and the private helpers they call rely on it
 * being held. The table grows in the constructor alone, so pointers from Find stay valid
 * afterwards.
 */
#include "AccountBook.h"

#include "Lineup.h"

#include "common/Utilities.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr size_t kCertificateBytes = 24;

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void CountIn(std::map<std::string, int>* counts, const std::string& name) { ++(*counts)[name]; }

// An entry is erased when its count reaches zero, because the checks ask only whether the name is
// present. After two entries and one exit the name still counts as in; a name that was never
// counted is ignored.
void CountOut(std::map<std::string, int>* counts, const std::string& name) {
    const auto found = counts->find(name);
    if (found != counts->end() && --found->second <= 0) {
        counts->erase(found);
    }
}

}  // namespace

std::string PasswordDigest(const std::string& password) {
    char lower[33] = {};
    Md5HexLower(password.data(), static_cast<int>(password.size()), lower);
    return Upper(lower);
}

AccountBook::AccountBook(const std::vector<CannedAccount>& more)
    : m_accounts{{"ALICE", "alice123", PasswordDigest("alice123"), "爱丽丝", 5000, 800, true, false, 0, ""},
                 {"BOB", "bob123", PasswordDigest("bob123"), "鲍勃", 1234567, 0, false, false, 0, ""},
                 {kCarlessViewer, "frank123", PasswordDigest("frank123"), "弗兰克", 50000, 0, false, false, 0, ""},
                 {"BANNED", "", "", "封号者", 0, 0, false, true, 0, ""}} {
    for (const CannedAnchor& anchor : PlatformAnchors()) {
        const bool reception = anchor.anchorType == 2;
        const char* password = reception ? kReceptionPassword : kAnchorPassword;
        m_accounts.push_back({anchor.account, password, PasswordDigest(password), anchor.nickname,
                              reception ? 1000000 : 20000, 0, false, false, reception ? 2 : 1, ""});
    }
    for (const CannedViewer& viewer : ScriptedViewers()) {
        m_accounts.push_back({viewer.account, viewer.password, PasswordDigest(viewer.password), viewer.nickname, 500000,
                              0, false, false, 0, ""});
    }
    for (CannedAccount account : more) {
        account.name = Upper(account.name);
        if (CannedAccount* known = Find(account.name); known == nullptr) {
            m_accounts.push_back(std::move(account));
        } else if (known->digest != account.digest) {
            // The first entry's password, nickname and balances stay; a further entry of the same
            // name would replace this second digest.
            known->otherDigest = account.digest;
        }
    }
}

std::vector<CannedAccount> AccountBook::Accounts() const {
    std::lock_guard lock(m_mutex);
    return m_accounts;
}

std::optional<CannedAccount> AccountBook::Lookup(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    const CannedAccount* account = Find(name);
    return account != nullptr ? std::optional<CannedAccount>(*account) : std::nullopt;
}

CannedAccount* AccountBook::Find(const std::string& name) {
    const std::string upper = Upper(name);
    for (CannedAccount& account : m_accounts) {
        if (account.name == upper) {
            return &account;
        }
    }
    return nullptr;
}

const CannedAccount* AccountBook::Find(const std::string& name) const {
    return const_cast<AccountBook*>(this)->Find(name);
}

// A certificate of its own per login, with a zero byte inside: whoever copies it as text loses
// its tail, and the room refuses it.
std::string AccountBook::NewCertificate() {
    static thread_local std::mt19937 random{std::random_device{}()};
    char head[16];
    // Modulo 10000 keeps the number at four digits: the first certificate starts with CERT0001,
    // the 10000th with CERT0000.
    std::snprintf(head, sizeof head, "CERT%04u", ++m_certificatesIssued % 10000);
    std::string certificate(head);
    certificate.push_back('\0');
    // Eight characters and the zero byte make 9, so 15 random bytes follow. They range from 1 to
    // 255, which leaves the zero byte at offset 8 the only one.
    while (certificate.size() < kCertificateBytes) {
        certificate.push_back(static_cast<char>(random() % 255 + 1));
    }
    return certificate;
}

AccountBook::Login AccountBook::LogIn(const std::string& name, const std::string& digest) {
    std::lock_guard lock(m_mutex);
    Login login;
    const CannedAccount* account = Find(name);
    if (account == nullptr) {
        return login;
    }
    // Checked before the digest, so a barred account gets kBarred whatever digest comes with it.
    if (account->barred) {
        login.result = kBarred;
        return login;
    }
    // An empty otherDigest means there is no second one; without that test an empty digest would
    // log in to such an account.
    if (digest != account->digest && (account->otherDigest.empty() || digest != account->otherDigest)) {
        return login;
    }
    login.result = kLoggedIn;
    login.account = *account;
    login.certificate = NewCertificate();
    // Overwrites the certificate of an earlier login, which AdmitMember then refuses.
    m_certificates[account->name] = login.certificate;
    return login;
}

AccountBook::Guest AccountBook::NewGuest() {
    std::lock_guard lock(m_mutex);
    char number[8];
    // Guests are never removed, so the size plus one is a fresh number: 0001 for the first. Four
    // is the minimum width, so the 10000th gets five digits.
    std::snprintf(number, sizeof number, "%04zu", m_guests.size() + 1);
    m_guests.push_back(std::string("GUEST") + number);
    return Guest{m_guests.back(), std::string("游客") + number};
}

std::optional<CannedAccount> AccountBook::AdmitMember(const std::string& name, const std::string& certificate) const {
    std::lock_guard lock(m_mutex);
    const auto issued = m_certificates.find(Upper(name));
    const CannedAccount* account = Find(name);
    // The strings are compared over their full length, so a certificate cut off at its zero byte
    // does not match.
    if (issued == m_certificates.end() || issued->second != certificate || account == nullptr) {
        return std::nullopt;
    }
    return *account;
}

bool AccountBook::AdmitGuest(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    return std::find(m_guests.begin(), m_guests.end(), name) != m_guests.end() ||
           m_certificates.count(Upper(name)) != 0;
}

void AccountBook::EnterRoom(const std::string& name) {
    std::lock_guard lock(m_mutex);
    CountIn(&m_inRoom, name);
}

void AccountBook::LeaveRoom(const std::string& name) {
    std::lock_guard lock(m_mutex);
    CountOut(&m_inRoom, name);
    // Threads may be waiting for different names, so all are woken and each checks its own.
    m_released.notify_all();
}

void AccountBook::SignIn(const std::string& name) {
    std::lock_guard lock(m_mutex);
    CountIn(&m_atHall, Upper(name));
}

void AccountBook::SignOut(const std::string& name) {
    std::lock_guard lock(m_mutex);
    CountOut(&m_atHall, Upper(name));
    m_released.notify_all();
}

bool AccountBook::InUse(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    return InUseLocked(Upper(name));
}

bool AccountBook::AwaitFree(const std::string& name, std::chrono::milliseconds within) const {
    std::unique_lock lock(m_mutex);
    const std::string upper = Upper(name);
    // The predicate is tested before the first wait, so a free account returns at once; on
    // time-out its last value is the result. It runs with m_mutex held, hence InUseLocked: InUse
    // would lock again.
    return m_released.wait_for(lock, within, [&] { return !InUseLocked(upper); });
}

bool AccountBook::AwaitOutOfRoom(const std::string& name, std::chrono::milliseconds within) const {
    std::unique_lock lock(m_mutex);
    const std::string upper = Upper(name);
    return m_released.wait_for(lock, within, [&] { return m_inRoom.count(upper) == 0; });
}

bool AccountBook::InUseLocked(const std::string& upper) const {
    return m_inRoom.count(upper) != 0 || m_atHall.count(upper) != 0;
}

bool AccountBook::InRoom(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    return m_inRoom.count(Upper(name)) != 0;
}

int32_t AccountBook::Exchange(const std::string& name, bool coinsToBeans, int64_t amount, int64_t* coins,
                              int64_t* beans) {
    std::lock_guard lock(m_mutex);
    CannedAccount* account = Find(name);
    *coins = account != nullptr ? account->coins : 0;
    *beans = account != nullptr ? account->beans : 0;
    if (account == nullptr) {
        return kExchangeRefused;
    }
    // Comes before the amount is looked at, so even an invalid amount yields kInRoom here.
    if (m_inRoom.count(account->name) != 0) {
        return kInRoom;
    }
    // The direction only picks which balance is debited. With 5000 coins and 800 beans, turning
    // 1000 coins into beans leaves 4000 and 1800.
    int64_t& from = coinsToBeans ? account->coins : account->beans;
    int64_t& to = coinsToBeans ? account->beans : account->coins;
    if (amount <= 0 || amount > from) {
        return kExchangeRefused;
    }
    from -= amount;
    to += amount;
    // Once set it stays set, even when a later exchange takes the beans back to zero.
    account->hasBeans = account->hasBeans || account->beans != 0;
    *coins = account->coins;
    *beans = account->beans;
    return kLoggedIn;
}

bool AccountBook::Spend(const std::string& name, int64_t amount, int64_t* left) {
    std::lock_guard lock(m_mutex);
    CannedAccount* account = Find(name);
    *left = account != nullptr ? account->coins : 0;
    // An amount of zero passes and succeeds without changing the balance.
    if (account == nullptr || amount < 0 || amount > account->coins) {
        return false;
    }
    account->coins -= amount;
    *left = account->coins;
    return true;
}

int64_t AccountBook::Credit(const std::string& name, int64_t amount) {
    std::lock_guard lock(m_mutex);
    CannedAccount* account = Find(name);
    if (account == nullptr) {
        return 0;
    }
    account->coins += amount;
    return account->coins;
}

std::vector<std::string> AccountBook::NamesHandedOut() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names = m_guests;
    // Certificates are kept after a sign-out, so accounts that logged in at any time are listed,
    // each once, after the guests.
    for (const auto& [name, certificate] : m_certificates) {
        names.push_back(name);
    }
    return names;
}
