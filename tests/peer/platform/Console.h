#pragma once
// The platform's console commands, one per line; `help` lists them (kConsoleHelp).

#include "Platform.h"

#include <string>

struct ConsoleReply {
    bool quit = false;
    std::string text;
};

extern const char* const kConsoleHelp;

ConsoleReply RunConsoleCommand(Platform& platform, const std::string& line);
