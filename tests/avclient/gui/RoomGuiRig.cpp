#include "RoomGuiRig.h"

#include "KeyBinding.h"
#include "PaintWatch.h"
#include "PrivateRuntimeFolder.h"
#include "ReadableReport.h"

#include "common/HallRecords.h"

#include "kqprotocol/MessageIds.h"

#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

constexpr auto kEndWithin = std::chrono::seconds(15);
// The room entry's heart-beats: the last follows the table entry, when the room shows.
constexpr size_t kEntryHeartBeats = 5;
constexpr char kVisitAnchor[] = "anchor001";

std::string Narrow(const std::wstring& wide) { return std::string(wide.begin(), wide.end()); }

}  // namespace

RoomGuiRig::RoomGuiRig() : m_tag("roomgui" + std::to_string(getpid())) {
    kqtest::UsePrivateRuntimeFolder();
    m_caption = L"Room " + std::wstring(m_tag.begin(), m_tag.end());
    m_service = std::make_unique<kqpeer::FramePeer>();
    ServeRoom([](CannedRoom&) {});
}

void RoomGuiRig::ServeRoom(const std::function<void(CannedRoom&)>& change) {
    CannedRoom room;
    room.account = m_tag;
    room.nickname = "画面测试";
    change(room);
    ServeCannedRoom(*m_service, room);
}

RoomGuiRig::~RoomGuiRig() {
    EndClient();
    if (m_clientStarted && readable::Watching()) readable::FailForEachReported(m_folder.Path() / "readable.txt");
    m_hall.reset();
    m_jackpot.reset();
    m_service.reset();
    m_manager.reset();
    m_xvfb.kill(SIGTERM);
}

kqpeer::FramePeer& RoomGuiRig::Jackpot() {
    if (!m_jackpot) m_jackpot = std::make_unique<kqpeer::FramePeer>();
    return *m_jackpot;
}

std::filesystem::path RoomGuiRig::InstallClient() {
    namespace fs = std::filesystem;
    const fs::path installed = m_folder.Path() / "Bin";
    const fs::path program(KQ_ROOM_CLIENT_PATH);
    std::error_code error;
    fs::create_directory(installed, error);
    // The program finds its folder by its own path: a link to it would lead back to the build's.
    fs::create_hard_link(program, installed / program.filename(), error);
    if (error) fs::copy_file(program, installed / program.filename(), error);
    if (error) return {};
    // The product's libraries, pictures and settings beside it; not the logs and account folders
    // other runs left there.
    for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path())) {
        const fs::path name = entry.path().filename();
        const bool library = name.string().find(".so") != std::string::npos;
        const bool shipped = name == "Resources" || name == "fonts.conf" || name == "DeveloperAccounts.xml";
        if ((library || shipped) && name != program.filename()) {
            fs::create_symlink(entry.path(), installed / name, error);
            if (error) return {};
        }
    }
    std::ofstream config(installed / "config.xml");
    config << "<config>";
    if (m_jackpot) config << "<handsel ipaddr=\"127.0.0.1\" port=\"" << m_jackpot->Port() << "\"/>";
    config << "</config>";
    return config.good() ? installed / program.filename() : fs::path();
}

bool RoomGuiRig::StartDisplay() {
    // Xvfb picks a free display and writes its number once it accepts clients.
    if (!m_xvfb.start({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"}, {},
                      {})) {
        return false;
    }
    std::string number;
    for (char c = 0; m_xvfb.readOutput(&c, 1) && c != '\n';) {
        number += c;
    }
    m_display = ":" + number;
    return !number.empty();
}

bool RoomGuiRig::Start() {
    if (!StartDisplay()) {
        return false;
    }
    if (m_managed) {
        m_manager = std::make_unique<kqtest::WindowManager>(m_display);
        if (!m_manager->Running()) {
            return false;
        }
    }
    HallStartupInfo member;
    member.account = m_tag;
    member.certificate = "CERT";
    member.roomAddress = "127.0.0.1";
    member.roomPort = m_service->Port();
    member.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
    const std::wstring hallTitle = L"Hall " + std::wstring(m_tag.begin(), m_tag.end());
    m_hall = std::make_unique<StandInHall>(hallTitle, m_caption, member, GuestStartupInfo{});
    const std::filesystem::path client = InstallClient();
    if (client.empty()) {
        return false;
    }
    // The client writes its working files where it runs: in the test's own folder.
    m_clientStarted = true;
    return m_client.start({"env", "-C", m_folder.Narrow(), readable::PreloadSetting(),
                           readable::ReportSetting(m_folder.Path() / "readable.txt"), client.string(),
                           Narrow(hallTitle), Narrow(m_caption), "0", kVisitAnchor},
                          {{"DISPLAY", m_display}, {"GDK_BACKEND", "x11"}}, m_folder.Path() / "client.out");
}

bool RoomGuiRig::AwaitEntered() {
    return m_service && m_service->WaitFor(kqid::KQAVRoomHeartBeatReq, kEntryHeartBeats, kStateWithin).has_value();
}

void RoomGuiRig::StopService() { m_service.reset(); }

void RoomGuiRig::CloseConnections() {
    m_service->SetAcceptMode(kqpeer::FramePeer::AcceptMode::CloseAtOnce);
    CloseOpenConnections();
}

void RoomGuiRig::RefuseConnections() {
    m_service->SetAcceptMode(kqpeer::FramePeer::AcceptMode::Refuse);
    CloseOpenConnections();
}

void RoomGuiRig::ResumeService() { m_service->SetAcceptMode(kqpeer::FramePeer::AcceptMode::Serve); }

void RoomGuiRig::CloseOpenConnections() {
    for (size_t i = 0; i < m_service->ConnectionCount(); ++i) {
        m_service->WaitForConnection(i)->Close();
    }
}

int RoomGuiRig::RunOnDisplay(const std::vector<std::string>& argv) {
    // xdotool's --sync waits for ever when the window never comes, so every tool is bounded.
    std::vector<std::string> bounded = {"timeout", "30"};
    bounded.insert(bounded.end(), argv.begin(), argv.end());
    ChildProcess tool;
    int status = 0;
    rusage usage{};
    if (!tool.start(bounded, {{"DISPLAY", m_display}}, m_folder.Path() / "tools.out") ||
        !tool.waitWithUsage(&status, &usage)) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RoomGuiRig::Grab(const std::filesystem::path& png) {
    return RunOnDisplay({"bash", KQ_XVFB_SHOT, "--display", m_display, "--title", "^" + Narrow(m_caption) + "$",
                         "--out", png.string(), "--timeout", "20"}) == 0;
}

bool RoomGuiRig::AwaitScreen(const std::string& shot, const std::function<bool(const Screenshot&)>& shows,
                             std::chrono::seconds within) {
    const std::filesystem::path grab = m_folder.Path() / "grab.png";
    const std::filesystem::path kept = std::filesystem::path(KQ_ROOMGUI_SHOTS) / (shot + ".png");
    std::filesystem::create_directories(kept.parent_path());
    const auto limit = std::chrono::steady_clock::now() + within;
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < limit && m_client.alive()) {
        if (Grab(grab)) {
            const Screenshot screen(grab);
            shown = screen.Valid() && shows(screen);
        }
    }
    // The last grab stays either way: a failure is easiest read from the picture.
    std::error_code ignored;
    std::filesystem::copy_file(grab, kept, std::filesystem::copy_options::overwrite_existing, ignored);
    return shown;
}

bool RoomGuiRig::AwaitPaintedScreen(const std::string& shot, const std::function<void()>& cause,
                                    const std::function<bool(const Screenshot&)>& shows, std::chrono::seconds within) {
    PaintWatch paints(m_display);
    if (!paints.Valid()) return false;
    const std::filesystem::path grab = m_folder.Path() / "grab.png";
    const std::filesystem::path kept = std::filesystem::path(KQ_ROOMGUI_SHOTS) / (shot + ".png");
    std::filesystem::create_directories(kept.parent_path());
    const auto limit = std::chrono::steady_clock::now() + within;
    cause();
    bool shown = false;
    while (!shown && m_client.alive() &&
           paints.AwaitPaint(
               std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()))) {
        HoldClient();
        paints.Forget();
        if (Grab(grab)) {
            const Screenshot screen(grab);
            shown = screen.Valid() && shows(screen);
        }
        ReleaseClient();
    }
    std::error_code ignored;
    std::filesystem::copy_file(grab, kept, std::filesystem::copy_options::overwrite_existing, ignored);
    return shown;
}

std::string RoomGuiRig::Window() { return kqtest::FindWindow(m_display, "^" + Narrow(m_caption) + "$"); }

bool RoomGuiRig::WindowPlace(int* x, int* y) {
    const std::filesystem::path answer = m_folder.Path() / "place.txt";
    if (RunOnDisplay({"sh", "-c",
                      "xdotool search --sync --onlyvisible --name \"$1\" getwindowgeometry --shell %1 > \"$2\"", "sh",
                      "^" + Narrow(m_caption) + "$", answer.string()}) != 0) {
        return false;
    }
    std::ifstream lines(answer);
    bool haveX = false, haveY = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("X=", 0) == 0) haveX = (*x = std::stoi(line.substr(2)), true);
        if (line.rfind("Y=", 0) == 0) haveY = (*y = std::stoi(line.substr(2)), true);
    }
    return haveX && haveY;
}

bool RoomGuiRig::MovePointer(int x, int y, const std::vector<std::string>& then) {
    std::vector<std::string> actions = {"mousemove", "--window", "%1", std::to_string(x), std::to_string(y)};
    actions.insert(actions.end(), then.begin(), then.end());
    return kqtest::OnWindow(m_display, "^" + Narrow(m_caption) + "$", actions) == 0;
}

bool RoomGuiRig::Click(int x, int y) { return MovePointer(x, y, {"click", "1"}); }

bool RoomGuiRig::Point(int x, int y) { return MovePointer(x, y, {}); }

bool RoomGuiRig::ButtonDown(int x, int y) { return MovePointer(x, y, {"mousedown", "1"}); }

bool RoomGuiRig::PointerBy(int dx, int dy) {
    return RunOnDisplay({"xdotool", "mousemove_relative", "--sync", "--", std::to_string(dx), std::to_string(dy)}) == 0;
}

bool RoomGuiRig::ButtonUp() { return RunOnDisplay({"xdotool", "mouseup", "1"}) == 0; }

bool RoomGuiRig::PointOutside() {
    int left = 0, top = 0;
    if (!WindowPlace(&left, &top)) return false;
    const int x = left >= 40 ? left - 20 : left + kWidth + 20;
    return RunOnDisplay({"xdotool", "mousemove", std::to_string(x), std::to_string(top + kHeight / 2)}) == 0;
}

bool RoomGuiRig::DismissAnchorListHelp() {
    // The title bar's anchor-list button, (365, 0), 130 x 40, and its pair that closes the list.
    constexpr int kButtonX = 365 + 65, kButtonY = 20;
    // The open list shows its white search box at the top left, where the closed one shows the
    // ranking's tabs (the button's open and closed pictures share their fill).
    // On a loaded machine the window may still be laying the room out when the first click comes
    // and drop it: a click is given again while the list still shows closed.
    const auto opened = [&](const Screenshot& s) { return s.Count(0xFFFFFF, 40, 55, 200, 75) > 2000; };
    bool shown = false;
    for (int attempt = 0; attempt < 4 && !shown; ++attempt) {
        shown = Click(kButtonX, kButtonY) && AwaitScreen("anchor-list-help", opened, std::chrono::seconds(15));
    }
    if (!shown) {
        return false;
    }
    // Moved a little: the button that took the place gets the pointer. That click can come while
    // the button is still taking its place, and be lost: it is given again while the list shows.
    const auto closed = [&](const Screenshot& s) { return !opened(s); };
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (Click(kButtonX + 10, kButtonY) && AwaitScreen("anchor-list-closed", closed, std::chrono::seconds(5))) {
            return true;
        }
    }
    return false;
}

bool RoomGuiRig::Type(const std::string& utf8) {
    // Bound first, so that xdotool remaps no key while the client may still be reading the last.
    if (!BindMissingCharacters(m_display, platform::ToWide(utf8))) return false;
    return kqtest::OnWindow(m_display, "^" + Narrow(m_caption) + "$",
                            {"windowfocus", "--sync", "%1", "type", "--delay", "40", utf8}) == 0;
}

void RoomGuiRig::Signal(int signal) {
    const pid_t client = m_client.pid();
    if (client > 0) ::kill(client, signal);
}

bool RoomGuiRig::Key(const std::string& name) {
    return kqtest::OnWindow(m_display, "^" + Narrow(m_caption) + "$", {"windowfocus", "--sync", "%1", "key", name}) ==
           0;
}

// Ends the client as the hall does; one that does not go in time is killed.
void RoomGuiRig::EndClient() {
    if (!m_client.alive()) {
        return;
    }
    const HWND roomWindow = FindWindowW(nullptr, m_caption.c_str());
    if (roomWindow != nullptr) {
        COPYDATASTRUCT end{0, 0, nullptr};
        SendMessageW(roomWindow, WM_COPYDATA, kHallKindEnd, reinterpret_cast<LPARAM>(&end));
    }
    const auto limit = std::chrono::steady_clock::now() + kEndWithin;
    while (m_client.alive() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_client.kill(SIGKILL);
}
