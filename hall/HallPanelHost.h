#pragma once
// What the main window's panels and the dialogs they open ask of the main window: the boss-key
// list, the requests to the hall service, the tip box and the user's browser.

#include "platform/Win32Types.h"

#include <cstdint>
#include <string>

class HallPanelHost {
public:
    virtual ~HallPanelHost() = default;

    virtual void RegisterBossKeyWindow(HWND hwnd) = 0;
    virtual void UnregisterBossKeyWindow(HWND hwnd) = 0;
    virtual void doHallGetRoomInfoReq(const std::string& account, int type, int level) = 0;
    virtual void doHallPropReq(int type) = 0;
    virtual void doCoin2BeanReq(int64_t amount) = 0;
    virtual void doBean2CoinReq(int64_t amount) = 0;
    // The modal tip box with the text, over the active window.
    virtual int ShowTip(const std::wstring& text) = 0;
    // Hands a web address to the user's browser (only http:// and https://).
    virtual void OpenPage(const std::wstring& address) = 0;
};
