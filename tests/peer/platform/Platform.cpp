#include "Platform.h"

#include <cstdio>
#include <fstream>

namespace {

// The jackpot speaks once every this many ticks of the room's chat.
constexpr size_t kJackpotEveryTicks = 7;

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

Platform::Platform(PlatformLog& log, PlatformPorts ports, std::chrono::milliseconds tick)
    : log_(log),
      web_(ports.http, log, AccountNames(book_)),
      room_(ports.room, book_, log),
      jackpot_(ports.jackpot, log),
      hall_(ports.hall, book_, log, HallAddresses{room_.Port(), web_.Base()}),
      exchangePort_(ports.exchange),
      tick_(tick),
      clock_([this] { Clock(); }) {}

Platform::~Platform() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    clock_.join();
}

PlatformPorts Platform::Ports() const {
    return PlatformPorts{hall_.Port(), room_.Port(), jackpot_.Port(), web_.Port(), exchangePort_};
}

void Platform::Clock() {
    std::unique_lock lock(mutex_);
    for (size_t turn = 0; !stop_.wait_for(lock, tick_, [this] { return stopping_; }); ++turn) {
        room_.Chat(turn);
        if (turn % kJackpotEveryTicks == kJackpotEveryTicks - 1) {
            jackpot_.Notify(turn / kJackpotEveryTicks);
        }
    }
}

bool Platform::WriteProductFiles(const std::filesystem::path& bin) const {
    const std::string web = web_.Base();
    std::string config = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n";
    config += "  <host ip=\"127.0.0.1\" port=\"" + std::to_string(hall_.Port()) + "\"/>\n";
    config += "  <kardohost ip=\"127.0.0.1\" port=\"" + std::to_string(exchangePort_) + "\"/>\n";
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
    for (const CannedAccount& account : book_.Accounts()) {
        char line[160];
        if (account.barred) {
            std::snprintf(line, sizeof line, "%-10s %-10s (barred: login result 2)", account.name.c_str(), "any");
        } else {
            std::snprintf(line, sizeof line, "%-10s %-10s %-12lld %s", account.name.c_str(), account.password.c_str(),
                          static_cast<long long>(account.coins),
                          account.hasBeans ? std::to_string(account.beans).c_str() : "none");
        }
        lines.push_back(line);
    }
    lines.push_back("any other name or password: login result 1; guests: GUEST0001 and on");
    return lines;
}
