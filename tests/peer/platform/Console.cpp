#include "Console.h"

#include <sstream>

namespace {

constexpr const char* kUsage =
    "commands: broadcast <seconds> <text> | offline <reason> | field <novice> <advanced> | drop | quit";

std::string Reached(size_t connections) { return "sent to " + std::to_string(connections) + " hall connection(s)"; }

}  // namespace

ConsoleReply RunConsoleCommand(HallService& hall, const std::string& line) {
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) {
        return {};
    }
    if (command == "quit") {
        return {true, "bye"};
    }
    if (command == "drop") {
        return {false, "closed " + std::to_string(hall.Drop()) + " hall connection(s)"};
    }
    int32_t first = 0;
    int32_t second = 0;
    if (command == "broadcast" && words >> first) {
        std::string text;
        std::getline(words >> std::ws, text);
        if (!text.empty()) {
            return {false, Reached(hall.Broadcast(first, text))};
        }
    } else if (command == "offline" && words >> first) {
        return {false, Reached(hall.Offline(first))};
    } else if (command == "field" && words >> first >> second) {
        return {false, Reached(hall.Field(first, second))};
    }
    return {false, kUsage};
}
