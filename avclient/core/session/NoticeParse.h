#pragma once
// The first step every room handler shares: parse the body, or log the failure tagged with the
// operation and change nothing.

#include "common/LogWriter.h"

#include <string>

// `line` is the operation's source line, which the failure is tagged with.
template <typename Message>
bool ParsedOrLogged(Message* message, const std::string& body, const wchar_t* operation, int line,
                    const wchar_t* failure = L"ParseFromString failed.") {
    if (message->ParseFromString(body)) {
        return true;
    }
    WriteLogLineTagged(operation, line, L"%s", failure);
    return false;
}

// A whole handler: parse, then hand the message to `apply`; 1 when parsed, else 0.
template <typename Message, typename Apply>
int HandleParsed(const std::string& body, const wchar_t* operation, int line, const wchar_t* failure, Apply&& apply) {
    Message message;
    if (!ParsedOrLogged(&message, body, operation, line, failure)) {
        return 0;
    }
    apply(message);
    return 1;
}
