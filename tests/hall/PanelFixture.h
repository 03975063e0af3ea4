#pragma once
// What the headless panel tests share: the product's pictures in the skin manager, the hall's
// templates, a 1024 x 738 parent window, the hall's log in a scratch folder, and a host that notes
// every request, tip, page and boss-key change the panels ask of the main window.

#include "HallGlobalState.h"
#include "HallPanelHost.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class RecordingHost : public HallPanelHost {
public:
    void RegisterBossKeyWindow(HWND hwnd) override;
    void UnregisterBossKeyWindow(HWND hwnd) override;
    void doHallGetRoomInfoReq(const std::string& account, int type, int level) override;
    void doHallPropReq(int type) override;
    void doCoin2BeanReq(int64_t amount) override;
    void doBean2CoinReq(int64_t amount) override;
    int ShowTip(const std::wstring& text) override;
    void OpenPage(const std::wstring& address) override;

    std::vector<std::wstring> calls;
    std::vector<HWND> bossKeyWindows;
    // Runs when a dialog puts itself on the boss-key list, inside its set-up.
    std::function<void(HWND)> onRegister;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The hall's log so far.
    std::wstring Log() const;
    // A PNG of `colour` (0xAARRGGBB) with a band of `band` rows in `bandColour` at the top; its path.
    std::wstring Png(const std::string& name, int width, int height, uint32_t colour, uint32_t bandColour = 0,
                     int band = 0);

    TempFolder m_folder;
    HallGlobalState m_state;
    RecordingHost m_host;
    HWND m_parent = nullptr;
};

// Clicks a dialog's control as the user would: its id with BN_CLICKED, posted.
void PostClick(HWND dialog, int id);
