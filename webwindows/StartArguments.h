#pragma once
// The start-up checks both web windows make before anything else: the single-instance mutex's
// name, and the command line's tokens (token 0 is the program), checked and decoded.

#include <string>
#include <vector>

#include "HexArgument.h"

// The program's file name reversed character by character ("Kardo.exe" gives "exe.odraK"), so
// that a copy under another name runs beside it.
std::wstring InstanceMutexName(const std::wstring& programPath);

// The poker window: account, digest, nickname, token 4 unread, exchange address and port.
struct PokerArguments {
    std::string account;
    std::string digest;
    std::string nickname;
    std::string address;
    std::string port;
};

// At least seven tokens (more are ignored) and tokens 1, 2, 3, 5 and 6 non-empty, else false: the
// program ends with -1. A token that does not decode gives an empty value.
bool ReadPokerArguments(const std::vector<std::wstring>& tokens, const DigestLineSource& digestLine,
                        PokerArguments* out);

// The market window: account, digest, market page address.
struct MarketArguments {
    std::wstring account;
    std::wstring digest;
    std::wstring page;
};

// Exactly four tokens, each non-empty, else false.
bool ReadMarketArguments(const std::vector<std::wstring>& tokens, const DigestLineSource& digestLine,
                         MarketArguments* out);
