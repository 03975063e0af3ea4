/*
 * Runs one typed line against the platform and gives back the text to print. The first word picks
 * the command: the platform's own commands are compared first, then the room's are looked up in a
 * table of lambdas, and last come the three that push a notice to the halls. A command's arguments
 * are read one after another from the same stream, so the reading position is shared between the
 * dispatcher, the lambdas and Rest. A room or hall command whose words are missing or do not parse
 * is answered with the help text, while a request that is turned down is answered with "refused:"
 * and a reason.
 */
#include "Console.h"

#include "Lineup.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <sstream>

// Also the answer to an unknown command and to one with missing words, so a command added below
// needs its entry here, both in the first list and in the lines after it.
const char* const kConsoleHelp =
    "commands: broadcast, offline, field, drop, say, fly, gift, redpacket, giftbox, seat, pk, game, jackpot, help, "
    "quit\n"
    "  broadcast <seconds> <text>        a system broadcast to every hall\n"
    "  offline <reason>                  forces every hall off (1 elsewhere, 2 barred, other maintenance)\n"
    "  field <novice> <advanced>         the card-game field's players (shown in the hall's card-game dialog)\n"
    "  drop                              closes every hall connection\n"
    "  say <account> <text>              a chat line in the room\n"
    "  fly <account> <text>              a fly-screen line\n"
    "  gift <from> <to> <gift> <count>   a gift (3001 rose 10, 3002 kiss 50, 3003 cake 200, 3004 ring 1000,\n"
    "                                    3005 rocket 10000, 1 plain coins) from one account to another\n"
    "  redpacket <from> <coins>          red packets from an account, five of them\n"
    "  giftbox <coins>                   the system's gift boxes\n"
    "  seat <account> <index> <price>    takes a paid seat (0-4) for a price\n"
    "  pk <anchor> <anchor> <seconds>    a PK contest of two anchors, roses counting\n"
    "  game <dice|ninepoint|finger|giftaccu|mole|coins> [seconds] [player|still]\n"
    "                                    opens a mini-game and plays a round with scripted players;\n"
    "                                    finger guessing's first player may be named (ALICE, say)\n"
    "                                    (of 20 s, or the seconds given; whack-a-mole's sign-up 8 s)\n"
    "                                    (mole still: the moles stay up until a room client hits them)\n"
    "                                    (coins: the receptionist's coin-giving tool for the room)\n"
    "  jackpot [account]                 the jackpot's next notice, or a win paid to the account\n"
    "  help                              this list\n"
    "  quit                              ends the platform";

namespace {

std::string Reached(size_t connections) { return "sent to " + std::to_string(connections) + " hall connection(s)"; }

// Takes everything left on the line as one text. Leading blanks are skipped and inner ones kept,
// so after "say ALICE   hello  there" has given up its account this gives "hello  there". With
// nothing left the result is empty, which the callers treat as a missing argument.
std::string Rest(std::istringstream& words) {
    std::string text;
    std::getline(words >> std::ws, text);
    return text;
}

std::string RoomSent(size_t frames) { return "sent " + std::to_string(frames) + " frame(s) to the room"; }

// A room command's answer from its words (none when words are missing); `why` may be given the
// reason of a refusal.
using RoomCommand = std::function<std::optional<RoomAnswer>(RoomPlay&, std::istringstream&, std::string* why)>;

// The table is a function-local static: it is built on the first call and lives until the program
// ends, so the returned reference and iterators into it stay valid.
const std::map<std::string, RoomCommand>& RoomCommands() {
    static const std::map<std::string, RoomCommand> commands = {
        {"say",
         [](RoomPlay& play, std::istringstream& words, std::string*) -> std::optional<RoomAnswer> {
             std::string account;
             if (!(words >> account)) return std::nullopt;
             const std::string text = Rest(words);
             // Line is not called for an empty text, so a line without words changes nothing in
             // the room and shows the help instead.
             return text.empty() ? std::nullopt : std::optional(play.Line(account, text));
         }},
        {"fly",
         [](RoomPlay& play, std::istringstream& words, std::string*) -> std::optional<RoomAnswer> {
             std::string account;
             if (!(words >> account)) return std::nullopt;
             const std::string text = Rest(words);
             return text.empty() ? std::nullopt : std::optional(play.FlyScreen(account, text));
         }},
        {"gift",
         [](RoomPlay& play, std::istringstream& words, std::string*) -> std::optional<RoomAnswer> {
             std::string from, to;
             int32_t gift = 0, count = 0;
             // Extraction fails on a missing word, on one that is no number and on one too large
             // for 32 bits; each gives the help. Numbers that do parse, zero and negative ones
             // included, go on to Gift as typed.
             if (!(words >> from >> to >> gift >> count)) return std::nullopt;
             return play.Gift(from, to, gift, count);
         }},
        {"redpacket",
         [](RoomPlay& play, std::istringstream& words, std::string*) -> std::optional<RoomAnswer> {
             std::string from;
             int32_t coins = 0;
             if (!(words >> from >> coins)) return std::nullopt;
             return play.RedPackets(from, coins);
         }},
        {"giftbox",
         [](RoomPlay& play, std::istringstream& words, std::string*) -> std::optional<RoomAnswer> {
             int32_t coins = 0;
             if (!(words >> coins)) return std::nullopt;
             return play.GiftBoxes(coins);
         }},
        {"seat",
         [](RoomPlay& play, std::istringstream& words, std::string* why) -> std::optional<RoomAnswer> {
             std::string account;
             int32_t index = 0, price = 0;
             if (!(words >> account >> index >> price)) return std::nullopt;
             // The one room command here that hands `why` on; a refusal of the others is reported
             // with the general wording.
             return play.Seat(account, index, price, why);
         }},
        {"pk",
         [](RoomPlay& play, std::istringstream& words, std::string*) -> std::optional<RoomAnswer> {
             std::string first, second;
             int32_t seconds = 0;
             if (!(words >> first >> second >> seconds)) return std::nullopt;
             return play.Pk(first, second, seconds);
         }},
    };
    return commands;
}

}  // namespace

ConsoleReply RunConsoleCommand(Platform& platform, const std::string& line) {
    std::istringstream words(line);
    std::string command;
    // A blank line is no error: the default reply has no text and does not quit.
    if (!(words >> command)) {
        return {};
    }
    HallService& hall = platform.Hall();
    if (command == "quit") {
        return {true, "bye"};
    }
    if (command == "help") {
        return {false, kConsoleHelp};
    }
    if (command == "drop") {
        return {false, "closed " + std::to_string(hall.Drop()) + " hall connection(s)"};
    }
    if (command == "game") {
        // Maps typed names to game numbers. "coins" is missing on purpose of the lookup below: it
        // opens a tool rather than a round and is handled by name.
        static const std::map<std::string, int32_t> games = {{"dice", RoomGames::kDice},
                                                             {"ninepoint", RoomGames::kNinePoints},
                                                             {"finger", RoomGames::kFingerGuess},
                                                             {"giftaccu", RoomGames::kGiftAccu},
                                                             {"mole", RoomGames::kMole}};
        std::string name, player;
        int32_t seconds = 0;
        bool still = false;
        words >> name;
        // The words after the game's name may come in any order, told apart by their form: digits
        // are the seconds, "still" counts for the mole game alone, and any other word is the
        // player. "game finger ALICE 30" gives player ALICE and 30 seconds. When a kind is
        // repeated, the last one holds.
        for (std::string word; words >> word;) {
            if (name == "mole" && word == "still") {
                still = true;
            } else if (!word.empty() &&
                       std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
                // Four digits are the most that reach stoul, so a long number cannot make it
                // throw. The result is capped at 600: "45" gives 45, while "9000" gives 600.
                seconds = static_cast<int32_t>(std::min<size_t>(std::stoul(word.substr(0, 4)), 600));
            } else {
                player = word;
            }
        }
        RoomAnswer answer;
        // Tested before Play so that a running round gets its own message instead of the help. An
        // unknown name skips this and ends at the help, and "coins" is let through even during a
        // round.
        if (name != "coins" && games.count(name) != 0 && platform.Room().Games().RoundRuns()) {
            return {false, "refused: a game round is running; try again when it has ended"};
        }
        if (name == "coins") {
            // The tool belongs to the last anchor of the lineup, so the lineup's order matters
            // here and it must not be empty.
            answer = platform.Room().Play().CoinGiving(PlatformAnchors().back().account);
        } else if (const auto game = games.find(name);
                   game == games.end() ||
                   !platform.Room().Games().Play(game->second, &answer, seconds, player, still)) {
            return {false, kConsoleHelp};
        }
        return {false, RoomSent(platform.Room().Send(answer))};
    }
    if (command == "jackpot") {
        std::string account;
        // Without an account nothing is paid: the connections are merely told the next notice.
        if (!(words >> account)) {
            return {false, "sent to " + std::to_string(platform.Jackpot().NotifyNext()) + " jackpot connection(s)"};
        }
        // An empty optional means that the account is not known, whereas zero is a valid count:
        // the win was paid but no jackpot connection was there to be told.
        const std::optional<size_t> reached = platform.AwardJackpot(account);
        if (!reached) return {false, "refused: no account " + account};
        return {false, "paid " + account + " and told " + std::to_string(*reached) + " jackpot connection(s)"};
    }
    if (const auto room = RoomCommands().find(command); room != RoomCommands().end()) {
        std::string why;
        // Three outcomes follow: no answer means the words were wrong, an answer with nothing for
        // the room or for an account means a refusal, and anything else is sent.
        const std::optional<RoomAnswer> answer = room->second(platform.Room().Play(), words, &why);
        if (!answer) return {false, kConsoleHelp};
        if (answer->toAll.empty() && answer->toAccount.empty())
            return {false, "refused: " + (why.empty() ? std::string("nothing changed in the room") : why)};
        return {false, RoomSent(platform.Room().Send(*answer))};
    }
    int32_t first = 0;
    int32_t second = 0;
    // The command is compared before the number is read, so a line meant for another branch loses
    // no words. "broadcast 10" without a text leaves this branch and falls through to the help.
    if (command == "broadcast" && words >> first) {
        const std::string text = Rest(words);
        if (!text.empty()) {
            return {false, Reached(hall.Broadcast(first, text))};
        }
    } else if (command == "offline" && words >> first) {
        return {false, Reached(hall.Offline(first))};
    } else if (command == "field" && words >> first >> second) {
        return {false,
                Reached(hall.Field(first, second)) + "; the hall's card-game dialog (game button, 斗地主) shows them"};
    }
    return {false, kConsoleHelp};
}
