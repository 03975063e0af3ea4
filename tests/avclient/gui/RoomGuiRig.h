#pragma once
// The room client program on a private Xvfb display against the scripted room service and a
// stand-in hall, with grabs of its window. The client runs as a copy in a folder of the test's own
// beside the product's libraries and pictures, so that its "config.xml" and the files it writes
// beside itself are the test's alone. Every process it starts (Xvfb, the client, the screenshot
// tools) ends with the rig, and with the test should it die first.

#include "MediaRig.h"
#include "RoomService.h"
#include "Screenshot.h"
#include "StandInHall.h"
#include "TempFolder.h"
#include "Xvfb.h"

#include "peer/FramePeer.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RoomGuiRig {
public:
    // The room window's size, fixed by the client.
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 738;
    // How long a state may take to show, unless a wait says otherwise.
    static constexpr std::chrono::seconds kStateWithin{60};

    RoomGuiRig();
    ~RoomGuiRig();
    RoomGuiRig(const RoomGuiRig&) = delete;
    RoomGuiRig& operator=(const RoomGuiRig&) = delete;

    // The room service, scripted as the canned room at construction; a test changes the script
    // before Start.
    kqpeer::FramePeer& Service() { return *m_service; }
    // Scripts the canned room anew, changed by `change`; the own account stays the test's.
    void ServeRoom(const std::function<void(CannedRoom&)>& change);
    const std::string& Account() const { return m_tag; }
    // The jackpot service, which the client's "config.xml" names once this was called before
    // Start; without it the client runs without the jackpot.
    kqpeer::FramePeer& Jackpot();
    // The stand-in hall, once started: what the client reported to it.
    StandInHall& Hall() { return *m_hall; }
    // The CPU seconds the client's running threads have used so far; -1 when it is gone.
    double ClientCpu() const { return m_client.cpuSoFar(); }
    pid_t ClientPid() const { return m_client.pid(); }
    // The same of the client's X server, which shows (and, given shared memory, copies) its pictures.
    double DisplayCpu() const { return m_xvfb.cpuSoFar(); }
    // A window manager (openbox) manages the display once Start has run, as on a desktop; asked
    // for before Start.
    void ManageWindows() { m_managed = true; }
    // Starts the display, the hall and the client, which visits the canned room's first anchor.
    bool Start();
    // True once the client has entered the room and its table (the room then shows).
    bool AwaitEntered();
    // The room service goes away: its connections close and nobody listens any more.
    void StopService();
    // The room service closes its connections and from now on every new one at once.
    void CloseConnections();
    // The room service closes its connections and stops listening, keeping its port, until
    // ResumeService.
    void RefuseConnections();
    void ResumeService();
    // Grabs the window until `shows` holds for a grab, for up to `within`; the last grab stays
    // as "<shot>.png" in the tests' output folder. False when the state never showed.
    bool AwaitScreen(const std::string& shot, const std::function<bool(const Screenshot&)>& shows,
                     std::chrono::seconds within = kStateWithin);
    // The same for a state that `cause` brings about and that shows only briefly (a notice the
    // room hides again on its next tick): from before `cause` on, at each paint of the display the
    // client is held while a grab reads what that paint drew, and let go again, so a grab slowed
    // by a loaded machine still sees the state.
    bool AwaitPaintedScreen(const std::string& shot, const std::function<void()>& cause,
                            const std::function<bool(const Screenshot&)>& shows,
                            std::chrono::seconds within = kStateWithin);
    // The nth request of that id `peer` received, parsed; none when it did not come in time or
    // does not parse.
    template <class Message>
    static std::optional<Message> ReceivedBy(kqpeer::FramePeer& peer, uint32_t request, size_t nth = 1,
                                             std::chrono::milliseconds within = kStateWithin) {
        const std::optional<kqpeer::Frame> frame = peer.WaitFor(request, nth, within);
        Message message;
        if (!frame || !message.ParseFromString(frame->body)) return std::nullopt;
        return message;
    }
    // The same of the scripted room service.
    template <class Message>
    std::optional<Message> Received(uint32_t request, size_t nth = 1, std::chrono::milliseconds within = kStateWithin) {
        return ReceivedBy<Message>(Service(), request, nth, within);
    }
    // The display the client shows on, once started.
    const std::string& Display() const { return m_display; }
    // The room window's id as xdotool prints it, once it shows; empty when it never does.
    std::string Window();
    // Where the room window's top-left corner stands on the screen (1280 x 800); false when the
    // window cannot be found.
    bool WindowPlace(int* x, int* y);
    // A left click at a point of the room window.
    bool Click(int x, int y);
    // The pointer moved to a point of the room window, without a click.
    bool Point(int x, int y);
    // The left button pressed at a point of the room window; the pointer moved by (dx, dy) from
    // where it is; the left button released where it is.
    bool ButtonDown(int x, int y);
    bool PointerBy(int dx, int dy);
    bool ButtonUp();
    // The pointer moved onto the bare screen beside the room window (left of it, or right where
    // the window leaves no room on its left), as when the user was working elsewhere.
    bool PointOutside();
    // Opens and closes the anchor list from the title bar, which dismisses a new user's help of
    // the list (it lies over the video panel's toolbar) for good. False when the list never showed.
    bool DismissAnchorListHelp();
    // Text typed into the focused window, as the keyboard and the input method deliver it.
    bool Type(const std::string& utf8);
    // A key by its X name ("Return"), pressed and released in the room window.
    bool Key(const std::string& name);
    // Stops the client and lets it go on, as a machine under load may: what it is sent meanwhile
    // waits for it.
    void HoldClient() { Signal(SIGSTOP); }
    void ReleaseClient() { Signal(SIGCONT); }

private:
    bool StartDisplay();
    // A signal to the running client alone; none once it is gone.
    void Signal(int signal);
    // The client's copy in the test's folder, with "config.xml"; its path, empty on failure.
    std::filesystem::path InstallClient();
    void CloseOpenConnections();
    bool Grab(const std::filesystem::path& png);
    int RunOnDisplay(const std::vector<std::string>& argv);
    // The pointer moved to a point of the room window, followed by further xdotool commands.
    bool MovePointer(int x, int y, const std::vector<std::string>& then);
    void EndClient();

    std::string m_tag;
    std::string m_display;
    std::wstring m_caption;
    TempFolder m_folder;
    ChildProcess m_xvfb;
    bool m_managed = false;
    std::unique_ptr<kqtest::WindowManager> m_manager;
    std::unique_ptr<kqpeer::FramePeer> m_service;
    std::unique_ptr<kqpeer::FramePeer> m_jackpot;
    std::unique_ptr<StandInHall> m_hall;
    ChildProcess m_client;
    bool m_clientStarted = false;
};
