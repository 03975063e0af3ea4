#pragma once
// What every area of the room session works with on the worker thread: the session record, the
// root panel's operations, the room connection's exchange and the picture downloads. The areas
// hold it by value; it names objects that outlive them. The log is the process's own.

#include "core/state/ClientState.h"
#include "core/session/RoomExchange.h"

#include <string>

class PictureQueue;
class RootPanel;

struct RoomContext {
    ClientState& state;
    RootPanel& panel;
    RoomExchange& exchange;
    PictureQueue& pictures;

    // The panels' anchor controls: any room role but a plain viewer's.
    int AnchorView() const { return state.userType != 0 ? 1 : 0; }
    // A guest is stopped before member-only requests: the register reminder, nothing sent.
    bool StopsGuest() const;
    // The own user's nickname; an empty one names nobody.
    bool IsOwnNickname(const std::wstring& nickname) const { return !nickname.empty() && nickname == state.nickname; }
};
