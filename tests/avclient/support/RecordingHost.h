#pragma once
// A panel host that records what panels ask of the room, each call as "Name(args)", and the
// posts with their bodies apart. Panels under test are created on a plain window of their own,
// so nothing of the room window is there for them to reach.

#include "panel/PanelHost.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DWindows.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class RecordingHost : public PanelHost {
public:
    int PostCommand(uint32_t code, const std::string& body) override {
        posts.emplace_back(code, body);
        return 1;
    }
    void ShowTip(const std::wstring& text) override { calls.push_back("ShowTip(" + Utf8(text) + ")"); }
    void OpenPrivateChat(const std::string& account, const std::wstring& nickname) override {
        calls.push_back("OpenPrivateChat(" + account + "," + Utf8(nickname) + ")");
    }
    void ShowPopup(RoomPopup popup) override {
        calls.push_back("ShowPopup(" + std::to_string(static_cast<int>(popup)) + ")");
    }
    void DropPlayerList(bool ranking, int right, int top) override {
        calls.push_back("DropPlayerList(" + std::to_string(ranking) + "," + std::to_string(right) + "," +
                        std::to_string(top) + ")");
    }
    void ShowPayment(const Kite2DRect& at, Kite2DWindows* dialog) override {
        calls.push_back("ShowPayment(" + Rect(at) + (dialog ? ",over" : "") + ")");
    }
    bool PaymentActive() override { return false; }
    Kite2DRect RoomRect() override { return room; }
    bool RoomInSight() override { return true; }
    void WithRoomLocked(const std::function<void()>& work) override { work(); }

    static std::string Popup(RoomPopup popup) { return "ShowPopup(" + std::to_string(static_cast<int>(popup)) + ")"; }
    static std::string Rect(const Kite2DRect& r) {
        return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
               std::to_string(r.bottom);
    }

    std::vector<std::string> calls;
    std::vector<std::pair<uint32_t, std::string>> posts;
    Kite2DRect room{0, 0, 1024, 738};

private:
    static std::string Utf8(const std::wstring& text) {
        std::string out;
        WideToUtf8(text, &out);
        return out;
    }
};
