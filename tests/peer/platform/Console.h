#pragma once
// The platform's console commands, one per line:
//   broadcast <seconds> <text>   a system broadcast to every hall
//   offline <reason>             forces every hall off (1 elsewhere, 2 barred, other maintenance)
//   field <novice> <advanced>    the card-game field's players
//   drop                         closes every hall connection
//   quit                         ends the platform

#include "HallService.h"

#include <string>

struct ConsoleReply {
    bool quit = false;
    std::string text;
};

ConsoleReply RunConsoleCommand(HallService& hall, const std::string& line);
