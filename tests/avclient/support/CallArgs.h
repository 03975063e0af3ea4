/*
 * Turns the arguments of a panel call into the one text that tests compare. Args joins its
 * arguments and has Arg print each one; the printers for records call Args again on their fields,
 * and the one for lists calls Arg on each element, so nested values need no code of their own.
 * Overload resolution picks the printer by the static type of the argument.
 */
#pragma once
// How the recording panel writes a call's arguments: comma-separated, numbers in decimal, wide
// texts as UTF-8, the games' records in braces and lists in brackets. A root operation with a
// parameter of a new type needs an Arg printer here.

#include "core/view/GameRecords.h"

#include "common/Utilities.h"

#include <string>
#include <type_traits>
#include <vector>

class MessageDispatch;

struct CallArgs {
    static std::string Args() { return ""; }
    template <typename First, typename... Rest>
    static std::string Args(const First& first, const Rest&... rest) {
        // The first argument has no comma and each further one brings its own: 0, 0, 1, 4 becomes
        // "0,0,1,4".
        std::string text = Arg(first);
        ((text += "," + Arg(rest)), ...);
        return text;
    }

    static std::string Arg(const std::string& v) { return v; }
    static std::string Arg(const std::wstring& v) {
        std::string out;
        WideToUtf8(v, &out);
        return out;
    }
    // A fixed word, since the pointer leads to raw data without a known length.
    static std::string Arg(const char*) { return "pixels"; }
    // The target is for the callee to fill, so its content is not read.
    static std::string Arg(std::wstring*) { return "out"; }
    // A number handed out (the Get operations) is recorded as nothing.
    template <typename T>
    requires std::is_arithmetic_v<T>
    static std::string Arg(T*) { return ""; }
    // Just the pointer is tested, so the forward declaration above is enough.
    static std::string Arg(MessageDispatch* v) { return v ? "dispatch" : "null"; }
    // Chosen over the number template for a bool, as a plain function wins on an equal match.
    // Pointers convert to bool as well, so a new pointer type needs its own printer to be recorded
    // as more than 1 or 0.
    static std::string Arg(bool v) { return v ? "1" : "0"; }
    // The order of the fields here is the order that expected texts must use.
    static std::string Arg(const NinePointStake& v) { return "{" + Args(v.stack, v.total) + "}"; }
    static std::string Arg(const NinePointStackBets& v) { return "{" + Args(v.stack, v.users, v.total) + "}"; }
    static std::string Arg(const NinePointStackResult& v) {
        return "{" + Args(v.stack, v.cards, v.points, v.change, v.banker) + "}";
    }
    static std::string Arg(const NinePointResult& v) {
        return "{" + Args(v.stacks, v.returned, v.change, v.left) + "}";
    }
    static std::string Arg(const FingerGuessPlayer& v) { return "{" + Args(v.nickname, v.avatar, v.wins) + "}"; }
    static std::string Arg(const FingerGuessStart& v) { return "{" + Args(v.player1, v.player2) + "}"; }
    static std::string Arg(const FingerGuessHand& v) { return "{" + Args(v.nickname, v.action, v.wins) + "}"; }
    static std::string Arg(const FingerGuessResult& v) {
        return "{" + Args(v.winner, v.player1, v.player2, v.over, v.maxCoins, v.winnerCoins) + "}";
    }
    static std::string Arg(const GopherbashPrizeRule& v) { return "{" + Args(v.place, v.prize) + "}"; }
    static std::string Arg(const GopherbashResult& v) { return "{" + Args(v.place, v.hits, v.nickname) + "}"; }
    static std::string Arg(const GiveCoinsReceiver& v) { return "{" + Args(v.id, v.nickname, v.coins) + "}"; }
    template <typename T>
    static std::string Arg(const std::vector<T>& list) {
        std::string text = "[";
        // The index is 0 for the first element, which gets no comma: 1 and 2 give "[1,2]", and an
        // empty list gives "[]".
        for (size_t i = 0; i < list.size(); ++i) text += (i ? "," : "") + Arg(list[i]);
        return text + "]";
    }
    template <typename T>
    requires std::is_arithmetic_v<T>
    static std::string Arg(T v) { return std::to_string(v); }
};
