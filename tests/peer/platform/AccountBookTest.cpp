/*
 * Checks AccountBook directly through its public methods, with no connection involved. The first
 * test covers logins, certificates and member entry, the second guest numbering, the third
 * exchanges and how sitting in the room blocks them. Each test builds its own book, so numbering
 * and balances start afresh, but within a test later expectations build on earlier calls.
 */
#include "AccountBook.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountBook, LogsInByTheTableAndIssuesACertificatePerLogin) {
    // A developer account of a canned name logs in with either digest.
    AccountBook book({{"anchor001", "", PasswordDigest("from the sign-in"), "A1", 0, 0, false, false, 0, ""}});
    struct Case {
        const char* name;
        std::string digest;
        int32_t result;
    };
    // BANNED is refused as barred with any digest, even an empty one, because that is checked
    // first. ANCHOR002 shows that the second digest belongs to one account alone, and the plain
    // password in place of its digest fails.
    const Case cases[] = {
        {"ALICE", PasswordDigest("alice123"), AccountBook::kLoggedIn},
        {"alice", PasswordDigest("alice123"), AccountBook::kLoggedIn},
        {"ALICE", PasswordDigest("alice124"), AccountBook::kWrongNameOrPassword},
        {"ALICE", "alice123", AccountBook::kWrongNameOrPassword},
        {"BOB", PasswordDigest("bob123"), AccountBook::kLoggedIn},
        {"BANNED", PasswordDigest("anything"), AccountBook::kBarred},
        {"BANNED", "", AccountBook::kBarred},
        {"MALLORY", PasswordDigest("mallory1"), AccountBook::kWrongNameOrPassword},
        {"CAROL", PasswordDigest("carol123"), AccountBook::kLoggedIn},
        {"ANCHOR001", PasswordDigest("anchor123"), AccountBook::kLoggedIn},
        {"anchor001", PasswordDigest("from the sign-in"), AccountBook::kLoggedIn},
        {"ANCHOR002", PasswordDigest("from the sign-in"), AccountBook::kWrongNameOrPassword},
        {"RECEPT01", PasswordDigest("recept123"), AccountBook::kLoggedIn},
        {"", "", AccountBook::kWrongNameOrPassword},
    };
    for (const Case& c : cases) {
        const AccountBook::Login login = book.LogIn(c.name, c.digest);
        EXPECT_EQ(login.result, c.result) << c.name;
        // A refused login must come without a certificate, a successful one with one.
        EXPECT_EQ(login.certificate.empty(), c.result != AccountBook::kLoggedIn) << c.name;
    }
    EXPECT_EQ(PasswordDigest("alice123").size(), 32u);
    // The well-known MD5 of empty input, which pins both the algorithm and the upper case.
    EXPECT_EQ(PasswordDigest(""), "D495655882F9D46F63A4F23FEACB0C09");

    const AccountBook::Login first = book.LogIn("ALICE", PasswordDigest("alice123"));
    const AccountBook::Login second = book.LogIn("ALICE", PasswordDigest("alice123"));
    EXPECT_NE(first.certificate.find('\0'), std::string::npos) << "the certificate is binary";
    EXPECT_NE(first.certificate, second.certificate);
    EXPECT_EQ(second.account.nickname, "爱丽丝");
    EXPECT_EQ(second.account.userType, 0);
    EXPECT_EQ(book.LogIn("ANCHOR001", PasswordDigest("anchor123")).account.userType, 1);
    EXPECT_EQ(book.LogIn("RECEPT01", PasswordDigest("recept123")).account.userType, 2);
    EXPECT_FALSE(book.AdmitMember("ALICE", first.certificate)) << "only the last login's certificate";
    EXPECT_TRUE(book.AdmitMember("ALICE", second.certificate));
    // Cut before its zero byte, the certificate must fail; this catches a comparison that stops
    // there.
    EXPECT_FALSE(book.AdmitMember("ALICE", second.certificate.substr(0, second.certificate.find('\0'))));
    EXPECT_FALSE(book.AdmitMember("BOB", second.certificate));
}

TEST(AccountBook, GuestsAreNumberedAndOnlyTheirNamesAreAdmitted) {
    AccountBook book;
    // The book would hand out this very name next, but must not admit it until NewGuest has issued
    // it.
    EXPECT_FALSE(book.AdmitGuest("GUEST0001"));
    const AccountBook::Guest first = book.NewGuest();
    const AccountBook::Guest second = book.NewGuest();
    EXPECT_EQ(first.name, "GUEST0001");
    EXPECT_EQ(second.name, "GUEST0002");
    EXPECT_EQ(first.nickname, "游客0001");
    EXPECT_TRUE(book.AdmitGuest("GUEST0002"));
    EXPECT_FALSE(book.AdmitGuest("GUEST0003"));
}

TEST(AccountBook, ExchangesMoveOneForOneAndAreRefusedInTheRoom) {
    AccountBook book;
    int64_t coins = 0;
    int64_t beans = 0;
    EXPECT_EQ(book.Exchange("ALICE", true, 1000, &coins, &beans), AccountBook::kLoggedIn);
    EXPECT_EQ(coins, 4000);
    EXPECT_EQ(beans, 1800);
    // ALICE now holds 1800 beans, so 1801 is just over the limit.
    EXPECT_EQ(book.Exchange("ALICE", false, 1801, &coins, &beans), AccountBook::kExchangeRefused);
    EXPECT_EQ(book.Exchange("ALICE", true, 0, &coins, &beans), AccountBook::kExchangeRefused);
    EXPECT_EQ(book.Exchange("ALICE", true, -5, &coins, &beans), AccountBook::kExchangeRefused);
    EXPECT_EQ(coins, 4000) << "a refused exchange still tells the balances";
    // Two entries stand for two room clients, so the first LeaveRoom below must not yet allow
    // exchanges.
    book.EnterRoom("ALICE");
    book.EnterRoom("ALICE");
    EXPECT_EQ(book.Exchange("ALICE", false, 10, &coins, &beans), AccountBook::kInRoom);
    book.LeaveRoom("ALICE");
    EXPECT_EQ(book.Exchange("ALICE", false, 10, &coins, &beans), AccountBook::kInRoom) << "one room client is left";
    book.LeaveRoom("ALICE");
    EXPECT_EQ(book.Exchange("ALICE", false, 10, &coins, &beans), AccountBook::kLoggedIn);
    // The refusals in between moved nothing: 4000 coins plus the 10 just changed back.
    EXPECT_EQ(coins, 4010);
    EXPECT_EQ(book.Exchange("NOBODY", true, 1, &coins, &beans), AccountBook::kExchangeRefused);
    // BOB starts without beans, so the first 7 he gets must turn hasBeans on.
    EXPECT_FALSE(book.Lookup("BOB")->hasBeans);
    EXPECT_EQ(book.Exchange("BOB", true, 7, &coins, &beans), AccountBook::kLoggedIn);
    EXPECT_TRUE(book.Lookup("BOB")->hasBeans);
}

}  // namespace
