// Runs protoc --encode on a schema file of the source tree, so that tests compare our bytes with an
// encoder that is not our generated code.
#pragma once

#include <string>

// Encodes `text` (protobuf text format) as the message `type` (full name) of `file`.
// Returns false, with protoc's message in `error`, when protoc fails.
bool ProtocEncode(const std::string& file, const std::string& type, const std::string& text, std::string& bytes,
                  std::string& error);

// Lower-case hex with a space between bytes, for readable failures.
std::string ToHex(const std::string& bytes);
// The bytes of "0a 01 ff" (spaces optional).
std::string FromHex(const std::string& hex);
