#pragma once
// What every mini-game's handlers work with on the worker thread is what the room session's areas
// work with: the session record, the root panel's operations, an exchange on the room connection
// and the picture downloads. Each game's requests go through one exchange of its own.

#include "core/session/RoomContext.h"

using GameContext = RoomContext;

// The texts of a game request: the usual failure lines, the send failure with its code.
inline ExchangeTexts GameTexts(const wchar_t* operation, int line, std::wstring requestLine,
                               const wchar_t* refusalFormat) {
    ExchangeTexts texts{operation, line, std::move(requestLine), refusalFormat};
    texts.sendFailureFormat = L"请求失败Error:%d";
    return texts;
}

// The texts of the coin tool's and the finger guess's requests, which report error codes.
inline ExchangeTexts ErrorCodeTexts(const wchar_t* operation, int line, std::wstring requestLine) {
    ExchangeTexts texts{operation, line, std::move(requestLine), L"返回应答失败 ErrorCode:[%d]"};
    texts.sendFailureFormat = L"请求失败 ErrorCode:[%d]";
    texts.serializeFailure = L"Serialize Error";
    texts.parseFailure = L"Parse Error";
    return texts;
}
