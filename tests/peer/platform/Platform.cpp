#include "Platform.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// The jackpot speaks once every this many ticks of the room's chat.
constexpr size_t kJackpotEveryTicks = 7;
// The scripted anchor opens the next mini-game every this many ticks.
constexpr size_t kGameEveryTicks = 50;
constexpr int32_t kScriptedGames[] = {RoomGames::kDice, RoomGames::kNinePoints, RoomGames::kFingerGuess,
                                      RoomGames::kGiftAccu, RoomGames::kMole};

uint16_t Offset(uint16_t base, uint16_t offset) { return base == 0 ? 0 : static_cast<uint16_t>(base + offset); }

std::vector<std::string> AccountNames(const AccountBook& book) {
    std::vector<std::string> names;
    for (const CannedAccount& account : book.Accounts()) {
        names.push_back(account.name);
    }
    return names;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

PlatformPorts PlatformPorts::FromBase(uint16_t base) {
    return PlatformPorts{Offset(base, 1), Offset(base, 701), Offset(base, 801), Offset(base, 80), Offset(base, 901)};
}

Platform::Platform(PlatformLog& log, PlatformPorts ports, const std::vector<CannedAccount>& more,
                   std::chrono::milliseconds tick, bool scripted)
    : log_(log),
      book_(more),
      web_(ports.http, log, AccountNames(book_)),
      room_(ports.room, book_, log, web_.Base()),
      jackpot_(ports.jackpot, log),
      hall_(ports.hall, book_, log, HallAddresses{room_.Port(), web_.Base()}),
      exchangeTraffic_(log, "exchange"),
      exchange_(ports.exchange),
      tick_(tick),
      scripted_(scripted),
      clock_([this] { Clock(); }) {
    exchange_.Peer().Observe(&exchangeTraffic_);
    // The poker window's login page, on the platform's web server.
    kqexchange::LoginUrlScript script;
    script.url = web_.Base() + PokerPagePath();
    exchange_.SetLoginUrl(std::move(script));
}

Platform::~Platform() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    clock_.join();
}

PlatformPorts Platform::Ports() const {
    return PlatformPorts{hall_.Port(), room_.Port(), jackpot_.Port(), web_.Port(), exchange_.Port()};
}

// Wakes at the tick or each second, whichever is shorter: the room's chat, script and the jackpot
// go by ticks, the room's own clock (timed gifts, packets, PK, game rounds) by seconds.
void Platform::Clock() {
    using std::chrono::milliseconds;
    const milliseconds step = std::min<milliseconds>(tick_, std::chrono::seconds(1));
    milliseconds sinceTurn{0};
    milliseconds sinceSecond{0};
    size_t turn = 0;
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, step, [this] { return stopping_; })) {
        sinceTurn += step;
        sinceSecond += step;
        if (sinceTurn >= tick_) {
            sinceTurn -= tick_;
            Turn(turn++);
        }
        if (sinceSecond >= std::chrono::seconds(1)) {
            sinceSecond -= std::chrono::seconds(1);
            room_.Send(room_.Play().Tick());
            room_.Send(room_.Games().Tick());
        }
    }
}

void Platform::Turn(size_t turn) {
    room_.Chat(turn);
    if (scripted_) room_.Send(script_.Turn(room_.Play()));
    if (scripted_ && turn % kGameEveryTicks == kGameEveryTicks / 2) {
        RoomAnswer opened;
        room_.Games().Play(kScriptedGames[(turn / kGameEveryTicks) % std::size(kScriptedGames)], &opened);
        room_.Send(opened);
    }
    if (turn % kJackpotEveryTicks == kJackpotEveryTicks - 1) {
        jackpot_.Notify(turn / kJackpotEveryTicks);
    }
}

bool Platform::WriteProductFiles(const std::filesystem::path& bin) const {
    const std::string web = web_.Base();
    std::string config = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n";
    config += "  <host ip=\"127.0.0.1\" port=\"" + std::to_string(hall_.Port()) + "\"/>\n";
    config += "  <kardohost ip=\"127.0.0.1\" port=\"" + std::to_string(exchange_.Port()) + "\"/>\n";
    for (const std::string& name : WebPageNames()) {
        // The hall appends the notice's own value to its address.
        config += "  <" + name + " url=\"" + web + "/" + name + (name == "notice" ? "?s1=" : "") + "\"/>\n";
    }
    config += "  <CompanyID data=\"1\"/>\n</config>\n";
    const std::string maintain =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <maintain start=\"false\" tips=\"\"/>\n</config>\n";
    const std::string room = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <handsel ipaddr=\"127.0.0.1\" port=\"" +
                             std::to_string(jackpot_.Port()) + "\"/>\n  <web server=\"" + web + "\" files=\"" + web +
                             "/files\"/>\n</config>\n";
    return WriteFile(bin / "Resources" / "hallconfig.xml", config) &&
           WriteFile(bin / "Resources" / "maintain.xml", maintain) && WriteFile(bin / "config.xml", room);
}

std::vector<std::string> Platform::AccountLines() const {
    std::vector<std::string> lines{"account    password   coins        beans"};
    const std::vector<CannedAccount> accounts = book_.Accounts();
    for (const CannedAccount& account : accounts) {
        char line[160];
        if (account.password.empty() && !account.barred) {
            continue;  // the developer sign-in's, summed up below
        }
        if (account.barred) {
            std::snprintf(line, sizeof line, "%-10s %-10s (barred: login result 2)", account.name.c_str(), "any");
        } else {
            std::snprintf(line, sizeof line, "%-10s %-10s %-12lld %s", account.name.c_str(), account.password.c_str(),
                          static_cast<long long>(account.coins),
                          account.hasBeans ? std::to_string(account.beans).c_str() : "none");
        }
        lines.push_back(line);
    }
    const size_t developer = static_cast<size_t>(std::count_if(
        accounts.begin(), accounts.end(), [](const CannedAccount& a) { return a.password.empty() && !a.barred; }));
    if (developer != 0) {
        lines.push_back("and the developer sign-in's " + std::to_string(developer) + " accounts (DeveloperAccounts.xml)");
    }
    lines.push_back("any other name or password: login result 1; guests: GUEST0001 and on");
    return lines;
}
