/*
 * Builds and takes down the surroundings the panel tests run in, and records what the panels ask
 * of their host. Requests, tips and opened pages are flattened into lines of text in `calls`, in
 * the order they came, so a test can compare the exchange as plain strings. Set-up goes from fonts
 * and log through skin, controls and dialogs to the parent window; tear-down destroys that window
 * before the skin manager. The remaining helpers draw a test picture into the scratch folder and
 * post a button click.
 */
#include "PanelFixture.h"

#include "HallDialogs.h"
#include "HallRig.h"

#include "skin/SkinManager.h"

#include "common/LogWriter.h"

#include "platform/Win32Controls.h"

#include "GdiFixture.h"
#include "TestWindow.h"

#include <cairo.h>

#include <cstdlib>

void RecordingHost::RegisterBossKeyWindow(HWND hwnd) {
    bossKeyWindows.push_back(hwnd);
    if (onRegister) {
        onRegister(hwnd);
    }
}

// Erases each entry equal to the handle, so one call clears a window registered twice; an unknown
// handle changes nothing.
void RecordingHost::UnregisterBossKeyWindow(HWND hwnd) { std::erase(bossKeyWindows, hwnd); }

void RecordingHost::doHallGetRoomInfoReq(const std::string& account, int type, int level) {
    // The account is widened byte by byte, which suits ASCII names: ALICE, 2 and 1 give "RoomInfo
    // ALICE 2 1".
    calls.push_back(L"RoomInfo " + std::wstring(account.begin(), account.end()) + L" " + std::to_wstring(type) + L" " +
                    std::to_wstring(level));
}

void RecordingHost::doHallPropReq(int type) { calls.push_back(L"PropBag " + std::to_wstring(type)); }
void RecordingHost::doCoin2BeanReq(int64_t amount) { calls.push_back(L"CoinToBean " + std::to_wstring(amount)); }
void RecordingHost::doBean2CoinReq(int64_t amount) { calls.push_back(L"BeanToCoin " + std::to_wstring(amount)); }

int RecordingHost::ShowTip(const std::wstring& text) {
    calls.push_back(L"Tip " + text);
    return 1;
}

void RecordingHost::OpenPage(const std::wstring& address) { calls.push_back(L"Open " + address); }

void PanelTest::SetUp() {
    gditest::PinFonts();
    setenv("KQ_LOG_FOLDER", m_folder.Narrow().c_str(), 1);
    OpenLogFile("hall.log");
    SkinManager::CreateInstance(nullptr);
    SkinManager::GetInstance()->SetResourcePath(KQ_PRODUCT_BIN L"/Resources/");
    SkinManager::GetInstance()->LoadSkinConfig(L"SkinConfig.xml");
    RegisterStandardControls();
    RegisterHallDialogs();
    m_state.account = "ALICE";
    m_state.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
    m_state.roomClientCaption = L"ViRlo_ALICE";
    m_parent = testwin::Make({WS_POPUP | WS_VISIBLE, 0, nullptr, {0, 0, 1024, 738}, L"hall"});
}

void PanelTest::TearDown() {
    DestroyWindow(m_parent);
    SkinManager::DestroyInstance();
}

std::wstring PanelTest::Log() const { return ReadHallLog(m_folder.Narrow() + "hall.log"); }

std::wstring PanelTest::Png(const std::string& name, int width, int height, uint32_t colour, uint32_t bandColour,
                            int band) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const auto paint = [cr](uint32_t argb, double x, double y, double w, double h) {
        // SOURCE replaces pixels instead of blending, so a band with alpha 0 comes out transparent
        // rather than showing `colour` beneath.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                              (argb >> 24) / 255.0);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    };
    paint(colour, 0, 0, width, height);
    // With the default band of 0 this rectangle is empty and fills nothing.
    paint(bandColour, 0, 0, width, band);
    cairo_destroy(cr);
    const std::string path = m_folder.Narrow() + name + ".png";
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return std::wstring(path.begin(), path.end());
}

void PostClick(HWND dialog, int id) {
    // Posted, not sent: a click made during a dialog's set-up waits in the queue until the message
    // loop runs.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
