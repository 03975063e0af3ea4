// The window buttons against a real window of the platform layer (no display needed): what they
// send to the room window and which of maximise and restore shows.
#include "RoomUiRig.h"
#include "ScreenQuery.h"
#include "chat/PanelChatMsg.h"
#include "ui/LeaveClientDetention.h"
#include "ui/VideoLiveStartDlg.h"

#include "core/worker/PanelCommands.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowTypes.h"

#include "DeflatedPack.h"
#include "PictureBombs.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<WPARAM> g_commands;

LRESULT CALLBACK RoomWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND) g_commands.push_back(wParam & 0xFFF0);
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) return 0;  // the window stays for the test
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowButtons : public ::testing::Test {
protected:
    WindowButtons() {
        g_commands.clear();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &RoomWindowProc;
        windowClass.lpszClassName = L"RoomUiTestWindow";
        RegisterClassExW(&windowClass);
        hwnd =
            CreateWindowExW(0, L"RoomUiTestWindow", L"", WS_POPUP, 0, 0, 1024, 738, nullptr, nullptr, nullptr, nullptr);
        rig.root->SetMasterHwnd(hwnd);
    }
    ~WindowButtons() override {
        rig.root->SetMasterHwnd(nullptr);
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    void Click(Kite2DWindows* control) { rig.root->OnLButtonClk(control->GetIDItem(), 0); }
    RoomUiRig rig;
    HWND hwnd = nullptr;
};

TEST_F(WindowButtons, MaximiseAndRestoreToggleTheWindow) {
    ASSERT_NE(nullptr, hwnd);
    Kite2DWindows* maximise = screen::WithPicture(*rig.root, L"header_zoom.png");
    Kite2DWindows* restore = screen::WithPicture(*rig.root, L"header_zoomout_normal.png");
    EXPECT_TRUE(maximise->IsShowWindow());
    EXPECT_FALSE(restore->IsShowWindow());
    Click(screen::WithPicture(*rig.root, L"header_minimum.png"));
    Click(maximise);
    EXPECT_TRUE(restore->IsShowWindow());
    EXPECT_FALSE(maximise->IsShowWindow());
    ASSERT_EQ(2u, g_commands.size());
    EXPECT_EQ(static_cast<WPARAM>(SC_MINIMIZE), g_commands[0]);
    EXPECT_EQ(static_cast<WPARAM>(SC_MAXIMIZE), g_commands[1]);

    ShowWindow(hwnd, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(hwnd));
    rig.root->ShowRoom(0, 0, 0, 0);  // the frame buttons follow the window's state
    EXPECT_TRUE(restore->IsShowWindow());
    EXPECT_FALSE(maximise->IsShowWindow());
    Click(restore);
    EXPECT_EQ(static_cast<WPARAM>(SC_RESTORE), g_commands.back());
    EXPECT_TRUE(maximise->IsShowWindow());
}

TEST_F(WindowButtons, CloseLeavesAtOnceOnlyInDeveloperMode) {
    Click(screen::WithPicture(*rig.root, L"header_close.png"));
    EXPECT_TRUE(g_commands.empty());
    screen::Click(*screen::WithPicture(*screen::Find<LeaveClientDetention>(*rig.root), L"vipenter_normal.png"));
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(static_cast<WPARAM>(SC_CLOSE), g_commands[0]);
    rig.root->SetDeveloperMode(1);
    Click(screen::WithPicture(*rig.root, L"header_close.png"));
    EXPECT_EQ(2u, g_commands.size());
}

// The leave question has the keyboard, whatever had it before: Enter answers it as its leave button
// does, Escape as its stay button.
TEST_F(WindowButtons, EnterLeavesFromTheLeaveQuestionAndEscapeStays) {
    rig.root->ShowRoom(0, 0, 0, 0);
    for (const unsigned key : {0x1Bu, 0x0Du}) {  // Escape, Enter
        SCOPED_TRACE(key);
        Click(screen::WithPicture(*rig.root, L"header_close.png"));
        LeaveClientDetention& leave = *screen::Find<LeaveClientDetention>(*rig.root);
        ASSERT_TRUE(leave.IsShowWindow());
        rig.root->Delivery_KeyDown(key);
        EXPECT_EQ(key == 0x1B ? std::vector<WPARAM>{} : std::vector<WPARAM>{SC_CLOSE}, g_commands);
        EXPECT_EQ(key == 0x0D, leave.IsShowWindow());
        leave.ShowWindow(0);
    }
}

// A pack's bytes with each entry's unpacked size, in its local header and in the index, made 64 MiB
// over its few real bytes.
std::string Claiming(std::string bytes) {
    for (const auto& [signature, at] : {std::pair<std::string, size_t>{"PK\3\4", 22}, {"PK\1\2", 24}})
        for (size_t header = bytes.find(signature); header != std::string::npos;
             header = bytes.find(signature, header + 4))
            for (int i = 0; i < 4; ++i) bytes[header + at + i] = static_cast<char>((64u << 20) >> (8 * i));
    return bytes;
}

// The packs of the product in a folder of their own, `damaged` among them with its entries claiming
// far more than they hold.
void PacksWithOneClaiming(const TempFolder& packs, const std::string& damaged) {
    for (const auto& entry : std::filesystem::directory_iterator(KQ_TEST_BIN "/Resources")) {
        if (entry.path().extension() != ".pk") continue;
        if (entry.path().filename() != damaged) {
            std::filesystem::create_symlink(entry.path(), packs.Path() / entry.path().filename());
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ofstream(packs.Path() / damaged, std::ios::binary)
            << Claiming(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
}

// A Btn.pk whose entries claim 64 MiB each over their few real bytes, hold 64 MiB each in
// well-formed deflate streams, or have broken local headers: the room's panels are made all the
// same (none of those entries inflated), a line in the chat names the damaged file, and the
// window's own minimise, maximise and close, whose pictures are lost, are drawn plainly and work,
// as does the leave confirmation behind the close. With the pack whole none of that shows.
TEST(DamagedButtonPack, TheRoomOpensSaysSoAndKeepsItsWindowButtons) {
    enum class Damage { None, Claims, Holds, LocalHeaders };
    for (const Damage damage : {Damage::None, Damage::Claims, Damage::Holds, Damage::LocalHeaders}) {
        SCOPED_TRACE(static_cast<int>(damage));
        const bool damaged = damage != Damage::None;
        TempFolder packs;
        for (const auto& entry : std::filesystem::directory_iterator(KQ_TEST_BIN "/Resources"))
            if (entry.path().extension() == ".pk" && !(damaged && entry.path().filename() == "Btn.pk"))
                std::filesystem::create_symlink(entry.path(), packs.Path() / entry.path().filename());
        std::ifstream in(KQ_TEST_BIN "/Resources/Btn.pk", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (damage == Damage::Claims) std::ofstream(packs.Path() / "Btn.pk", std::ios::binary) << Claiming(bytes);
        if (damage == Damage::LocalHeaders) {
            // Each entry's local header loses its signature; the index stays whole.
            for (size_t header = bytes.find("PK\3\4"); header != std::string::npos;
                 header = bytes.find("PK\3\4", header + 4))
                bytes[header + 3] = 9;
            std::ofstream(packs.Path() / "Btn.pk", std::ios::binary) << bytes;
        }
        if (damage == Damage::Holds) {
            const DeflatedEntry huge = DeflatedZeros("", 64u << 20);
            std::vector<DeflatedEntry> entries;
            for (const std::string& name : PackEntryNames(KQ_TEST_BIN "/Resources/Btn.pk")) {
                entries.push_back(huge);
                entries.back().name = name;
            }
            ASSERT_GT(entries.size(), 100u);
            ASSERT_TRUE(WriteDeflatedPack((packs.Path() / "Btn.pk").string(), {}, entries));
        }
        picturetest::RefusalLines refusals;
        g_commands.clear();
        RoomUiRig rig(true, packs.Narrow());
        // Every button picture asked for was refused by the pack, by what its entry declares,
        // none once it had been inflated.
        EXPECT_EQ(damaged, !refusals.Lines().empty());
        for (const std::string& line : refusals.Lines()) EXPECT_EQ(0u, line.find("pack entry refused (")) << line;
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &RoomWindowProc;
        windowClass.lpszClassName = L"RoomUiDamagedPackWindow";
        RegisterClassExW(&windowClass);
        const HWND hwnd = CreateWindowExW(0, L"RoomUiDamagedPackWindow", L"", WS_POPUP, 0, 0, 1024, 738, nullptr,
                                          nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, hwnd);
        rig.root->SetMasterHwnd(hwnd);
        rig.root->ShowRoom(0, 0, 0, 0);
        rig.root->AddChatWelcome("1");  // the chat as a room entry leaves it
        EXPECT_EQ(damaged, screen::WithText(*rig.root, L"资源文件已损坏:Btn.pk") != nullptr);
        for (const wchar_t* sign : {L"—", L"□", L"×"}) {
            Kite2DWindows* button = screen::WithText(*rig.root, sign);
            EXPECT_EQ(damaged, button != nullptr && button->IsShowWindow()) << sign;
            if (damaged && button) screen::Click(*button);
        }
        if (damaged) {
            Kite2DWindows* leave = screen::WithText(*rig.root, L"离开");
            ASSERT_NE(nullptr, leave);
            EXPECT_TRUE(leave->IsShowWindow());
            screen::Click(*leave);
            EXPECT_EQ((std::vector<WPARAM>{SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}), g_commands);
        }
        rig.root->SetMasterHwnd(nullptr);
        DestroyWindow(hwnd);
    }
}

// The chat names a damaged pack, whichever it is, as soon as the room shows (its welcome may never
// come) and again after each welcome's clear; the line is told while the chat is still being made,
// before its list has a place.
TEST(DamagedPacks, TheChatNamesTheDamagedPackFromTheStart) {
    for (const char* pack : {"Btn.pk", "Gift.pk", "Skin.pk"}) {
        SCOPED_TRACE(pack);
        TempFolder packs;
        PacksWithOneClaiming(packs, pack);
        RoomUiRig rig(true, packs.Narrow());
        std::wstring told = L"资源文件已损坏:";
        for (const char* c = pack; *c; ++c) told += static_cast<wchar_t>(*c);
        rig.root->ShowRoom(0, 0, 0, 0);
        for (const char* when : {"as the room shows", "after the welcome"}) {
            SCOPED_TRACE(when);
            const std::vector<std::wstring> texts = screen::VisibleTexts(*rig.root->Chat());
            EXPECT_EQ(1, std::count(texts.begin(), texts.end(), told));
            EXPECT_EQ(0, std::count(texts.begin(), texts.end(), std::wstring(L"禁言中")));
            rig.root->AddChatWelcome("1");
        }
    }
}

// With the button pictures lost, the live-start panel's start button and device arrows are drawn
// plainly with words and still work: the anchor can choose a camera and start the live.
TEST(DamagedPacks, TheLiveStartPanelKeepsItsButtons) {
    TempFolder packs;
    PacksWithOneClaiming(packs, "Btn.pk");
    RoomUiRig rig(true, packs.Narrow());
    for (int i : {0, 1}) rig.root->AddCamera(i, L"cam" + std::to_wstring(i));
    rig.root->ShowRoom(1, 0, 0, 0);
    rig.root->ShowLiveStartDlg(1);
    VideoLiveStartDlg& panel = *screen::Find<VideoLiveStartDlg>(*rig.root);
    ASSERT_TRUE(panel.IsVisible());
    Kite2DWindows* next = screen::WithText(panel, L">");
    ASSERT_NE(nullptr, next);
    screen::Click(*next);
    EXPECT_NE(nullptr, screen::WithText(panel, L"2: cam1"));
    Kite2DWindows* start = screen::WithText(panel, L"开始直播");
    ASSERT_NE(nullptr, start);
    ASSERT_TRUE(start->IsVisible());
    rig.commands.Clear();
    screen::Click(*start);
    std::vector<uint32_t> posted;
    for (const auto& [code, body] : rig.commands.Posted()) posted.push_back(code);
    EXPECT_EQ(std::vector<uint32_t>{PanelCommand::LiveStart}, posted);
    EXPECT_FALSE(panel.IsShowWindow());
}

}  // namespace
