/*
 * Feeds ids and codes to a NotificationDispatch and a CommandDispatch that share two recording
 * games, and checks where each one ends up: in the single handler set for it, in no place at all,
 * or in both games in the order they were added. The handlers and the games all append to one
 * list, m_seen, so comparing that list proves target and order together.
 */
#include "core/worker/PanelCommands.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/GameDispatch.h"
#include "core/worker/NotificationDispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A code the room tables do not name (no panel posts it): it goes to every game.
constexpr uint32_t kUnnamedCommand = 23;

class NamedGame : public GameDispatch {
public:
    NamedGame(std::string name, std::vector<std::string>* seen) : m_name(std::move(name)), m_seen(seen) {}
    void DispatchCmd(uint32_t code, const std::string&) override {
        m_seen->push_back(m_name + " cmd " + std::to_string(code));
    }
    void DispatchNtf(uint32_t id, const std::string&) override {
        m_seen->push_back(m_name + " ntf " + std::to_string(id));
    }

private:
    std::string m_name;
    std::vector<std::string>* m_seen;
};

class DispatchTest : public testing::Test {
protected:
    DispatchTest() {
        for (NamedGame& game : m_games) {
            m_notifications.AddGame(&game);
            m_commands.AddGame(&game);
        }
        m_notifications.Set(0x010E0104, [this](const std::string& body) { m_seen.push_back("room " + body); });
        m_commands.Set(PanelCommand::PublicChat,
                       [this](const std::string& body) { m_seen.push_back("command " + body); });
    }

    std::vector<std::string> m_seen;
    // Declared after m_seen, whose address both games take, and before the dispatchers that are
    // given pointers to the games. The array order is the order of AddGame, which is why "DS"
    // comes before "GB" in the expectations.
    NamedGame m_games[2] = {{"DS", &m_seen}, {"GB", &m_seen}};
    NotificationDispatch m_notifications;
    CommandDispatch m_commands;
};

TEST_F(DispatchTest, NotificationsGoToTheirHandlerOrToEveryGameInOrder) {
    struct Case {
        uint32_t id;
        bool room;
        bool games;
    };
    const std::vector<Case> cases = {
        {0x010E0104, true, false}, {0x080E0051, false, false},  // the refresh reply is dropped
        {0x010E0121, false, true},                              // of the room range, but not named
        {0x01220101, false, true}, {0x080E0001, false, true},   // a stray reply
    };
    for (const Case& c : cases) {
        // The whole list is compared below, so entries left from the case before would fail this
        // one.
        m_seen.clear();
        m_notifications.Dispatch(c.id, "body");
        std::vector<std::string> expected;
        if (c.room) {
            expected.push_back("room body");
        }
        if (c.games) {
            expected.push_back("DS ntf " + std::to_string(c.id));
            expected.push_back("GB ntf " + std::to_string(c.id));
        }
        EXPECT_EQ(expected, m_seen) << std::hex << c.id;
    }
}

TEST_F(DispatchTest, OnlyRoomNotificationsCanBeNamed) {
    const auto nothing = [](const std::string&) {};
    // The refused ids include both neighbours of the range: 0x010E0103, one below the 0x010E0104
    // the fixture sets, and 0x010E0150, one above the 0x010E014F accepted below.
    EXPECT_FALSE(m_notifications.Set(0x010E0103, nothing));
    EXPECT_FALSE(m_notifications.Set(0x010E0150, nothing));
    EXPECT_FALSE(m_notifications.Set(0x01220101, nothing));
    EXPECT_TRUE(m_notifications.Set(0x010E014F, nothing));
    EXPECT_TRUE(m_notifications.Names(0x010E014F));
}

TEST_F(DispatchTest, CommandsGoToTheirOperationOrToEveryGameInOrder) {
    m_commands.Dispatch(PanelCommand::PublicChat, "x");
    m_commands.Dispatch(kUnnamedCommand, "y");
    // "x" appears once, so a code with an operation of its own is not offered to the games as
    // well.
    EXPECT_EQ((std::vector<std::string>{"command x", "DS cmd " + std::to_string(kUnnamedCommand),
                                        "GB cmd " + std::to_string(kUnnamedCommand)}),
              m_seen);
}

}  // namespace
