/*
 * Puts the platform's services together, drives them from one clock thread and points a product
 * folder's configuration at them. The constructor builds the services and then starts the clock;
 * Clock counts out ticks and seconds, Turn does a tick's work for chat, script, mini-games and
 * jackpot, and the destructor ends the thread before the services go. WriteProductFiles uses the
 * ports the services report and keeps what the files held, which RestoreProductFiles puts back.
 */
#include "Platform.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace {

// The scripted anchor opens the next mini-game once no round has run for this long: one game at a
// time, and a pause between games for the room's other panels.
constexpr int32_t kGamePauseSeconds = 150;
constexpr int32_t kScriptedGames[] = {RoomGames::kDice, RoomGames::kNinePoints, RoomGames::kFingerGuess,
                                      RoomGames::kGiftAccu, RoomGames::kMole};

// Base 0 asks for free ports, so it must stay 0 and not turn into a low fixed port.
uint16_t Offset(uint16_t base, uint16_t offset) { return base == 0 ? 0 : static_cast<uint16_t>(base + offset); }

std::vector<std::string> AccountNames(const AccountBook& book) {
    std::vector<std::string> names;
    for (const CannedAccount& account : book.Accounts()) {
        names.push_back(account.name);
    }
    return names;
}

// None means the file could not be opened, an empty string that it held nothing;
// RestoreProductFiles removes the file in the first case and rewrites it in the second.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The developer sign-in's test hall and room moved to these ports on this machine; the rest of the
// file (its accounts, the production hall) as it stands.
std::string WithTestPorts(const std::string& accounts, uint16_t hall, uint16_t room) {
    // Only the first test element is touched; without one the text comes back unchanged.
    static const std::regex test(R"(<test\b[^>]*>)");
    std::smatch found;
    if (!std::regex_search(accounts, found, test)) return accounts;
    std::string element = found.str();
    const std::pair<const char*, std::string> values[] = {{"hall", "127.0.0.1"},
                                                          {"hallport", std::to_string(hall)},
                                                          {"room", "127.0.0.1"},
                                                          {"roomport", std::to_string(room)}};
    for (const auto& [name, value] : values) {
        // The name must be followed directly by the equals sign, so hall leaves hallport alone. An
        // attribute the element lacks is not added.
        element = std::regex_replace(element, std::regex(std::string("\\b") + name + R"(="[^"]*")"),
                                     std::string(name) + "=\"" + value + "\"");
    }
    return found.prefix().str() + element + found.suffix().str();
}

// Written beside it and renamed over it: a name that links to another product's file (a test's
// scratch product links to the build's) is replaced, never written through.
bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path written = path;
    written += ".writing";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    // The block above has closed the stream by now; Windows does not normally rename a file still
    // open for writing.
    std::filesystem::rename(written, path, error);
    return !error;
}

}  // namespace

PlatformPorts PlatformPorts::FromBase(uint16_t base) {
    // Given in member order, hall, room, jackpot, web, exchange: base 20000 gives 20001, 20701,
    // 20801, 20080 and 20901.
    return PlatformPorts{Offset(base, 1), Offset(base, 701), Offset(base, 801), Offset(base, 80), Offset(base, 901)};
}

// Members are built in the order the class declares them, and several need an earlier one: the
// room takes the web server's address, the hall the room's port. m_clock starts its thread from
// this list, so what Clock uses must be declared before it.
Platform::Platform(PlatformLog& log, PlatformPorts ports, const std::vector<CannedAccount>& more,
                   std::chrono::milliseconds tick, bool scripted)
    : m_log(log),
      m_book(more),
      m_web(ports.http, log, AccountNames(m_book)),
      m_room(ports.room, m_book, log, m_web.Base()),
      m_draw(m_book, m_room),
      m_jackpot(ports.jackpot, log, [this] { return m_draw.Draw(); }),
      m_hall(ports.hall, m_book, log, HallAddresses{m_room.Port(), m_web.Base()}),
      m_exchangeTraffic(log, "exchange"),
      m_exchange(ports.exchange),
      m_tick(tick),
      m_scripted(scripted),
      m_script(m_book),
      m_clock([this] { Clock(); }) {
    // The clock may already be running here; the exchange is not among what it uses.
    m_exchange.Peer().Observe(&m_exchangeTraffic);
    // The poker window's login page, on the platform's web server.
    kqexchange::LoginUrlScript script;
    script.url = m_web.Base() + PokerPagePath();
    m_exchange.SetLoginUrl(std::move(script));
}

Platform::~Platform() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    // Joined without the lock, which Clock needs to wake and see m_stopping. The services must
    // outlive the thread, as it calls into them.
    m_clock.join();
}

PlatformPorts Platform::Ports() const {
    return PlatformPorts{m_hall.Port(), m_room.Port(), m_jackpot.Port(), m_web.Port(), m_exchange.Port()};
}

// Wakes at the tick or each second, whichever is shorter: the room's chat, script and the jackpot
// go by ticks, the room's own clock (timed gifts, packets, PK, game rounds) by seconds.
void Platform::Clock() {
    using std::chrono::milliseconds;
    // Time is counted in steps and remainders carry over. A 3 s tick steps by 1 s and takes a turn
    // at every third wake; a 400 ms tick takes one at every wake and first reaches a second at the
    // third, 1200 ms, carrying 200 ms on.
    const milliseconds step = std::min<milliseconds>(m_tick, std::chrono::seconds(1));
    milliseconds sinceTurn{0};
    milliseconds sinceSecond{0};
    size_t turn = 0;
    // The script's viewers who are in the room from the start are listed before they speak.
    if (m_scripted) m_room.Send(m_script.Begin(m_room.Play()));
    std::unique_lock lock(m_mutex);
    // Once the loop runs, the lock is free only during the wait, so the destructor cannot set
    // m_stopping in the middle of a turn.
    while (!m_stop.wait_for(lock, step, [this] { return m_stopping; })) {
        sinceTurn += step;
        sinceSecond += step;
        if (sinceTurn >= m_tick) {
            sinceTurn -= m_tick;
            Turn(turn++);
        }
        if (sinceSecond >= std::chrono::seconds(1)) {
            sinceSecond -= std::chrono::seconds(1);
            m_room.Send(m_room.Play().Tick());
            m_room.Send(m_room.Games().Tick());
        }
    }
}

void Platform::Turn(size_t turn) {
    m_room.Chat(turn);
    if (m_scripted) m_room.Send(m_script.Turn(m_room.Play()));
    if (m_scripted && m_room.Games().QuietSeconds() >= kGamePauseSeconds) {
        RoomAnswer opened;
        // A game that does not open leaves the counter alone, so the same one is tried at the next
        // quiet turn. After the fifth the list starts again.
        if (m_room.Games().Play(kScriptedGames[m_scriptedGames % std::size(kScriptedGames)], &opened)) {
            ++m_scriptedGames;
            m_room.Send(opened);
        }
    }
    // Turns count from 0, so the jackpot speaks at turns 6, 13, 20 and so on. Its own turn 13 is
    // the first to draw: turn 97, the 98th tick, 294 s at the usual tick.
    if (turn % kJackpotEveryTicks == kJackpotEveryTicks - 1) {
        const size_t jackpotTurn = turn / kJackpotEveryTicks;
        m_jackpot.Notify(jackpotTurn % kJackpotTurnsPerDraw == kJackpotTurnsPerDraw - 1);
    }
}

std::optional<size_t> Platform::AwardJackpot(const std::string& account) {
    // Paid first, then told. A win that reached no connection gives 0, which is not the same as
    // none for an unknown account.
    const std::optional<JackpotWin> win = m_draw.Pay(account);
    return win ? std::optional(m_jackpot.Announce(*win)) : std::nullopt;
}

bool Platform::WriteProductFiles(const std::filesystem::path& bin) {
    const std::string web = m_web.Base();
    std::string config = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n";
    config += "  <host ip=\"127.0.0.1\" port=\"" + std::to_string(m_hall.Port()) + "\"/>\n";
    config += "  <kardohost ip=\"127.0.0.1\" port=\"" + std::to_string(m_exchange.Port()) + "\"/>\n";
    for (const std::string& name : WebPageNames()) {
        // The hall appends the notice's own value to its address.
        config += "  <" + name + " url=\"" + web + "/" + name + (name == "notice" ? "?s1=" : "") + "\"/>\n";
    }
    config += "  <CompanyID data=\"1\"/>\n</config>\n";
    const std::string maintain =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <maintain start=\"false\" tips=\"\"/>\n</config>\n";
    const std::string room =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <handsel ipaddr=\"127.0.0.1\" port=\"" +
        std::to_string(m_jackpot.Port()) + "\"/>\n  <web server=\"" + web + "\" files=\"" + web +
        "/files\"/>\n</config>\n";
    std::vector<std::pair<std::filesystem::path, std::string>> files = {{bin / "Resources" / "hallconfig.xml", config},
                                                                        {bin / "Resources" / "maintain.xml", maintain},
                                                                        {bin / "config.xml", room}};
    if (const std::optional<std::string> accounts = ReadFile(bin / "DeveloperAccounts.xml")) {
        files.emplace_back(bin / "DeveloperAccounts.xml", WithTestPorts(*accounts, m_hall.Port(), m_room.Port()));
    }
    for (const auto& [path, text] : files) {
        // Only the first content seen is kept, and it is read before the write: a second call
        // would otherwise save this platform's own text as the earlier one. The entry is made even
        // if the write then fails, so a restore covers a run that stopped halfway.
        if (std::none_of(m_rewritten.begin(), m_rewritten.end(), [&](const auto& kept) { return kept.first == path; }))
            m_rewritten.emplace_back(path, ReadFile(path));
        if (!WriteFile(path, text)) return false;
    }
    return true;
}

bool Platform::RestoreProductFiles() {
    bool restored = true;
    for (const auto& [path, before] : m_rewritten) {
        std::error_code error;
        if (before) {
            // WriteFile stands first in the test, so one failure does not keep the remaining files
            // from being put back.
            restored = WriteFile(path, *before) && restored;
        } else {
            std::filesystem::remove(path, error);
        }
    }
    m_rewritten.clear();
    return restored;
}

std::vector<std::string> Platform::AccountLines() const {
    std::vector<std::string> lines{"account    password   coins        beans"};
    const std::vector<CannedAccount> accounts = m_book.Accounts();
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
    // Counts by the same test that skips accounts above; a barred account with no password is
    // listed, not counted.
    const size_t developer = static_cast<size_t>(std::count_if(
        accounts.begin(), accounts.end(), [](const CannedAccount& a) { return a.password.empty() && !a.barred; }));
    if (developer != 0) {
        lines.push_back("and the developer sign-in's " + std::to_string(developer) +
                        " accounts (DeveloperAccounts.xml)");
    }
    lines.push_back("any other name or password: login result 1; guests: GUEST0001 and on");
    return lines;
}
