#pragma once
// The heart-beat's proof: the counter as decimal text, followed by a nine-character suffix that
// the room service shares, hashed with MD5 into 32 lower-case hex digits.

#include <cstdint>
#include <string>

inline constexpr char kHeartBeatProofSuffix[] = "kQaV!r00m";
static_assert(sizeof kHeartBeatProofSuffix == 10, "the suffix has nine characters");

// key2 of the heart-beat whose key1 is `counterText`; empty when hashing fails.
std::string HeartBeatProof(const std::string& counterText);
