#pragma once
// What a panel of the room window asks of the room: posts to the worker, tips and the private
// chat, and the room's shared pop-ups. The room window implements it and hands it to each panel it
// creates; a panel reaches neither the room window nor another panel, and its rows and cells report
// to the panel itself.

#include "kite2d/Kite2DTypes.h"

#include <cstdint>
#include <functional>
#include <string>

class Kite2DWindows;

// The room's pop-ups that panels open: each is placed by the room.
enum class RoomPopup {
    Garage,
    CardBag,
    ToolPresent,
    HelpPK,
    HelpDS,
    HelpYJD,
    HelpGopherbash,
    HelpCQ,
    HelpFull,
    HelpToolPresent,
    RedPacketSetting,
    RedPacketHelp,
};

class PanelHost {
public:
    virtual ~PanelHost() = default;

    // Posts (code, body) to the worker while the room window has a master window; 1 when posted.
    virtual int PostCommand(uint32_t code, const std::string& body = std::string()) = 0;
    // A tip line in the public chat.
    virtual void ShowTip(const std::wstring& text) = 0;
    // The private chat shown and addressed to that user.
    virtual void OpenPrivateChat(const std::string& account, const std::wstring& nickname) = 0;
    // Shows one of the room's pop-ups where the room places it (the helps centred on the room).
    virtual void ShowPopup(RoomPopup popup) = 0;
    // The viewer list (or the ranking) dropped from a toolbar button: hides by itself, its right
    // edge at `right`, its top at `top`.
    virtual void DropPlayerList(bool ranking, int right, int top) = 0;
    // The payment prompt of the senders and seat bids at `at`; over `dialog`, which stays open
    // beneath and is active again when the prompt closes, unless `dialog` is null.
    virtual void ShowPayment(const Kite2DRect& at, Kite2DWindows* dialog) = 0;
    // The prompt is the active pop-up: the dialog that opened it keeps showing.
    virtual bool PaymentActive() = 0;
    // The room window's rectangle: pop-ups placed by panels stay inside it.
    virtual Kite2DRect RoomRect() = 0;
    // The user can see the room: its window shows on the screen (not minimised, not hidden by the
    // hall) and no shade of the room's covers it.
    virtual bool RoomInSight() = 0;
    // Runs `work` under the room window's render lock, as a window outside the room's tree must
    // to read the room state.
    virtual void WithRoomLocked(const std::function<void()>& work) = 0;
};

// Where a row or cell of a panel sends its posts; the panel passes them on to its host.
using RowPost = std::function<int(uint32_t code, const std::string& body)>;

inline RowPost PostsThrough(PanelHost& host) {
    return [&host](uint32_t code, const std::string& body) { return host.PostCommand(code, body); };
}

// What a row naming a user reports to its panel: its posts (a chat ban, the family page) and the
// private chat opened with the user.
struct UserRowReports {
    RowPost post;
    std::function<void(const std::string& account, const std::wstring& nickname)> openPrivateChat;
};

inline UserRowReports ReportsThrough(PanelHost& host) {
    return {PostsThrough(host), [&host](const std::string& account, const std::wstring& nickname) {
                host.OpenPrivateChat(account, nickname);
            }};
}
