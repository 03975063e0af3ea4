#pragma once
// What every mini-game's handlers work with on the worker thread: the session record, the root
// panel's operations, the room connection's exchange and the picture downloads. Each game's
// requests go through one exchange of its own on the room connection.

#include "core/session/ClientState.h"
#include "core/session/RoomExchange.h"

class PictureQueue;
class RootPanel;

struct GameContext {
    ClientState& state;
    RootPanel& panel;
    RoomExchange& exchange;
    PictureQueue& pictures;

    // The panels' anchor controls: any room role but a plain viewer's.
    int AnchorView() const { return state.userType != 0 ? 1 : 0; }
};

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
