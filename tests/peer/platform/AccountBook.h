#pragma once
// The platform's canned accounts, shared by its hall and room services: who may log in with which
// password, the certificate each login was given, the guests handed out, the balances that the
// exchanges move, who sits in the room (no exchange then) and whose hall is logged in.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct CannedAccount {
    std::string name;      // as the hall sends it: upper case
    std::string password;  // as the user types it; empty when only the digest is known
    std::string digest;    // the password's MD5 as 32 upper-case hex digits
    std::string nickname;  // UTF-8
    int64_t coins = 0;
    int64_t beans = 0;
    bool hasBeans = false;  // false: the prop bag carries no beans at all
    bool barred = false;
    // The room role: 0 viewer, 1 anchor, 2 receptionist.
    int32_t userType = 0;
    // A second digest that logs in too: the developer sign-in's, for a canned account of its name.
    std::string otherDigest;
};

class AccountBook {
public:
    // Login results the hall service gives.
    static constexpr int32_t kLoggedIn = 0;
    static constexpr int32_t kWrongNameOrPassword = 1;
    static constexpr int32_t kBarred = 2;
    // An exchange while the account is in the room.
    static constexpr int32_t kInRoom = -13;
    static constexpr int32_t kExchangeRefused = 1;

    struct Login {
        int32_t result = kWrongNameOrPassword;
        std::string certificate;  // binary, with a zero byte inside
        CannedAccount account;
    };
    struct Guest {
        std::string name;
        std::string nickname;  // UTF-8
    };

    // The canned accounts and `more`; a name already in the table keeps its first entry, and
    // takes the other's digest as its second.
    explicit AccountBook(const std::vector<CannedAccount>& more = {});
    std::vector<CannedAccount> Accounts() const;
    std::optional<CannedAccount> Lookup(const std::string& name) const;
    // `digest`: the password's MD5 as 32 upper-case hex digits.
    Login LogIn(const std::string& name, const std::string& digest);
    Guest NewGuest();
    // The account a member enters the room as, only with the certificate its login was given.
    std::optional<CannedAccount> AdmitMember(const std::string& name, const std::string& certificate) const;
    // A guest by a name the hall service handed out, or by the name of an account that logged in.
    bool AdmitGuest(const std::string& name) const;
    void EnterRoom(const std::string& name);
    void LeaveRoom(const std::string& name);
    bool InRoom(const std::string& name) const;
    // A hall connection logged in as the account, and its end.
    void SignIn(const std::string& name);
    void SignOut(const std::string& name);
    // A user holds the account: a hall is logged in as it or a client sits in the room as it. The
    // platform's script then leaves it alone.
    bool InUse(const std::string& name) const;
    // Waits until no user holds the account, at most `within`; whether none does.
    bool AwaitFree(const std::string& name, std::chrono::milliseconds within) const;
    // Waits until no client sits in the room as the account, at most `within`; whether none does.
    bool AwaitOutOfRoom(const std::string& name, std::chrono::milliseconds within) const;
    // Coins into beans (or back) one for one. The result is kLoggedIn (0), kInRoom or
    // kExchangeRefused; the balances after it are written in either case.
    int32_t Exchange(const std::string& name, bool coinsToBeans, int64_t amount, int64_t* coins, int64_t* beans);
    // Coins out of the account: false (nothing moved) when it has fewer or is none. `left`: the
    // balance after it either way.
    bool Spend(const std::string& name, int64_t amount, int64_t* left);
    // Coins into the account; its balance after it (0 for no account).
    int64_t Credit(const std::string& name, int64_t amount);
    // Every account and guest name handed out so far, for ending their room clients.
    std::vector<std::string> NamesHandedOut() const;

private:
    CannedAccount* Find(const std::string& name);
    const CannedAccount* Find(const std::string& name) const;
    std::string NewCertificate();

    bool InUseLocked(const std::string& upper) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;  // a hall signed out or a client left the room
    std::vector<CannedAccount> m_accounts;
    std::map<std::string, std::string> m_certificates;  // by account name, the last login's
    std::vector<std::string> m_guests;
    std::map<std::string, int> m_inRoom;  // connections in the room, by account name
    std::map<std::string, int> m_atHall;  // hall connections logged in, by account name
    uint32_t m_certificatesIssued = 0;
};

// The password's digest as the hall sends it.
std::string PasswordDigest(const std::string& password);
