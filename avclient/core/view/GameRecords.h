#pragma once
// The values the mini-game handlers hand to the root panel in one piece: copied into each call, so
// neither side keeps a reference into the other's state. Nick names of the finger-guess game are
// in the system's narrow code page as the service sends them; the others are wide.

#include <cstdint>
#include <string>
#include <vector>

// Nine points: the own stake on a stack at round start.
struct NinePointStake {
    int stack = 0;
    int total = 0;
};

// Nine points: a stack's players and bet sum in a status.
struct NinePointStackBets {
    int stack = 0;
    int users = 0;
    int total = 0;
};

// Nine points: one stack of a result, at most three cards.
struct NinePointStackResult {
    int stack = 0;
    std::vector<int> cards;
    int points = 0;
    int change = 0;
    bool banker = false;
};

struct NinePointResult {
    std::vector<NinePointStackResult> stacks;  // at most three
    uint32_t returned = 0;
    int32_t change = 0;
    int64_t left = 0;
};

// Finger guessing: a player of the start notification.
struct FingerGuessPlayer {
    std::string nickname;
    std::string avatar;
    int wins = 0;
};

struct FingerGuessStart {
    FingerGuessPlayer player1;
    FingerGuessPlayer player2;
};

// Finger guessing: a player's finger in a result (1 rock, 2 scissors, 3 paper).
struct FingerGuessHand {
    std::string nickname;
    int action = 0;
    int wins = 0;
};

struct FingerGuessResult {
    std::string winner;
    FingerGuessHand player1;
    FingerGuessHand player2;
    int over = 0;
    int maxCoins = 0;
    int winnerCoins = 0;
};

// Whack-a-mole: the prize text of a place.
struct GopherbashPrizeRule {
    int32_t place = 0;
    std::wstring prize;
};

// Whack-a-mole: a player's row of the result list.
struct GopherbashResult {
    int32_t place = 0;
    int32_t hits = 0;
    std::wstring nickname;
};

// Coin giving: one receiver of the list.
struct GiveCoinsReceiver {
    uint32_t id = 0;
    std::wstring nickname;
    int32_t coins = 0;
};
