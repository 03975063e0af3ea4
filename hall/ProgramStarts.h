#pragma once
// The command lines with which the hall starts the room client, the outside card game and the
// market window, and the start itself: each child in a process group of its own, with no
// descriptor of the hall, found beside the hall.

#include <string>

struct HallGlobalState;

// Each byte as two upper-case hex digits; an empty text gives an empty argument.
std::string HexArgument(const std::string& bytes);

// The longest room client line the hall writes.
inline constexpr size_t kMaxRoomClientLine = 259;

// "KQAVClient.exe 澜果游戏平台 ViRlo_<account> 0|1[ <anchor>]". False, with a tagged log line, when
// the account or the anchor is empty where needed, holds a blank, a double quote or a control
// character, or the line would be too long.
bool RoomClientCommandLine(const HallGlobalState& state, std::wstring* line);
// "Fenmo.exe " + seven hex arguments, each followed by a blank.
std::string FenmoCommandLine(const HallGlobalState& state);
// "KQWebBrowser.exe <account> - <transaction address>" in hex: the digest goes to the child's
// standard input (DigestStandardInput), never onto a command line.
std::string MarketCommandLine(const HallGlobalState& state);
// "Kardo.exe <account> - <nickname in UTF-8> 30 <poker address> <poker port>" in hex, no blank at
// the end; the digest goes to the child's standard input as for the market window.
std::string PokerCommandLine(const HallGlobalState& state);
// The digest's hex text and a newline, for the standard input of our own programs.
std::string DigestStandardInput(const HallGlobalState& state);

// Starts the line; `standardInput` (when not null) is written to the child's standard input, a
// pipe made for it, which is then closed. 0, or the system error code.
unsigned StartProgram(const std::wstring& line, const std::string* standardInput = nullptr);
