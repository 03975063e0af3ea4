/*
 * Turns the command line's wide tokens into decoded start-up values. Both readers check the token
 * count, narrow the tokens they need through NarrowTokens, then decode each by its position. The
 * output is written only after these checks pass.
 */
#include "StartArguments.h"

#include <initializer_list>

#include "common/Utilities.h"

namespace {

// Both counts include the program's own token.
constexpr size_t kPokerTokens = 7;
constexpr size_t kMarketTokens = 4;

// The narrow text of each listed token; false when one of them is empty.
bool NarrowTokens(const std::vector<std::wstring>& tokens, std::initializer_list<size_t> indexes,
                  std::vector<std::string>* narrow) {
    // Slots keep the tokens' own indexes, so narrow[5] is token 5; unlisted ones stay empty.
    narrow->assign(tokens.size(), std::string());
    for (size_t index : indexes) {
        WideToAnsi(tokens[index], &(*narrow)[index]);
        if ((*narrow)[index].empty()) return false;
    }
    return true;
}

std::wstring DecodedWide(const std::string& bytes) {
    std::wstring wide;
    AnsiToWide(bytes, &wide);
    return wide;
}

}  // namespace

std::wstring InstanceMutexName(const std::wstring& programPath) {
    std::wstring name;
    // Walks back from the end to the last separator of either kind; a path ending in one gives an
    // empty name.
    for (size_t i = programPath.size(); i > 0; --i) {
        const wchar_t c = programPath[i - 1];
        if (c == L'\\' || c == L'/') break;
        name += c;
    }
    return name;
}

bool ReadPokerArguments(const std::vector<std::wstring>& tokens, const DigestLineSource& digestLine,
                        PokerArguments* out) {
    std::vector<std::string> narrow;
    // The size test must come first, since NarrowTokens indexes the tokens unchecked. Token 4 is
    // not listed and may be empty.
    if (tokens.size() < kPokerTokens || !NarrowTokens(tokens, {1, 2, 3, 5, 6}, &narrow)) return false;
    out->account = DecodedArgument(narrow[1]);
    out->digest = DecodedDigest(narrow[2], digestLine);
    out->nickname = DecodedArgument(narrow[3]);
    out->address = DecodedArgument(narrow[5]);
    out->port = DecodedArgument(narrow[6]);
    return true;
}

bool ReadMarketArguments(const std::vector<std::wstring>& tokens, const DigestLineSource& digestLine,
                         MarketArguments* out) {
    std::vector<std::string> narrow;
    if (tokens.size() != kMarketTokens || !NarrowTokens(tokens, {1, 2, 3}, &narrow)) return false;
    out->page = DecodedWide(DecodedArgument(narrow[3]));
    out->account = DecodedWide(DecodedArgument(narrow[1]));
    out->digest = DecodedWide(DecodedDigest(narrow[2], digestLine));
    return true;
}
