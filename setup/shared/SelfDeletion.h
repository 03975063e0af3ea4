#pragma once
// A setup tool deleting its own program file at its end: handed to the command processor's
// stand-in as `/c del /q "<path>"`, which deletes that one file.

#include <string>

void DeleteOwnFile(const std::string& path);
