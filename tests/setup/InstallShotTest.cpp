// The packaged installer tried as a new user would, on an X server: the guards and refusals before
// anything is installed, then the quick path held mid-extraction, the finish page's start-now
// button running the installed updater against an update list with one file changed, the
// installed hall and room client running from the install folder, and the uninstaller, started
// through its link, removing it all again. Shots are kept in the build tree.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <sstream>

#include "Adopted.h"
#include "PayloadFiles.h"
#include "ProductProcesses.h"
#include "SetupHome.h"
#include "SetupShots.h"
#include "WrittenFile.h"
#include "Xvfb.h"
#include "install/package/InstallerPackage.h"
#include "install/payload/Payload.h"
#include "peer/HttpPeer.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Process.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

namespace fs = std::filesystem;
using kqtest::Screenshot;

namespace {

const char* const kPageTitle = "^澜果娱乐平台$";
const char* const kHallTitle = "^澜果游戏平台$";
const char* const kRoomTitle = "^ViRlo_GUEST0001$";
constexpr uint32_t kBarColour = 0x6A5E9E;  // RGB(106, 94, 158)
constexpr uint32_t kRed = 0xFF0000;
constexpr int kTipWidth = 369;
constexpr int kPageWidth = 520;

// A started program: waits for its end and gives its exit code.
using Ending = std::function<int()>;

// Reddish pixels in the rectangle [left, right) x [top, bottom) of a shot.
int RedPixels(const Screenshot& shot, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) count += kqtest::Near(shot.Pixel(x, y), kRed, 60) ? 1 : 0;
    }
    return count;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pipe a held worker waits on; opening it for writing returns once the worker has arrived, and
// closing it lets the worker go on.
class HoldGate {
public:
    HoldGate(const fs::path& fifo, const std::string& point) : fifo_(fifo)
    {
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        setenv("KQ_SETUP_HOLD_AT", point.c_str(), 1);
        setenv("KQ_SETUP_HOLD_GATE", fifo.c_str(), 1);
    }
    ~HoldGate()
    {
        Release();
        unsetenv("KQ_SETUP_HOLD_AT");
        unsetenv("KQ_SETUP_HOLD_GATE");
        unlink(fifo_.c_str());
    }
    // False when the worker does not arrive within the limit.
    bool AwaitArrival(std::chrono::seconds limit = std::chrono::seconds(60))
    {
        std::future<int> opened = std::async(std::launch::async, [this] { return open(fifo_.c_str(), O_WRONLY | O_CLOEXEC); });
        if (opened.wait_for(limit) != std::future_status::ready) {
            // A reader of our own lets the blocked open return.
            close(open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            close(opened.get());
            return false;
        }
        fd_ = opened.get();
        return fd_ >= 0;
    }
    void Release()
    {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    fs::path fifo_;
    int fd_ = -1;
};

// The argument list of a running process.
std::vector<std::string> CommandLineOf(pid_t pid)
{
    const std::string text = ReadText("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        args.push_back(text.substr(start, end - start));
    }
    return args;
}

// The files of a running process's mappings whose name ends in `/name`.
std::set<fs::path> MappedFiles(pid_t pid, const std::string& name)
{
    std::set<fs::path> files;
    std::istringstream maps(ReadText("/proc/" + std::to_string(pid) + "/maps"));
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.size() >= name.size() + 1 &&
            line.compare(line.size() - name.size() - 1, std::string::npos, "/" + name) == 0) {
            files.insert(line.substr(path));
        }
    }
    return files;
}

// The room window is laid out and its user's corner of the title bar (blank while loading) drawn.
bool RoomDrawn(const Screenshot& shot)
{
    std::set<uint32_t> colours;
    for (int y = 0; y < 36; y += 2) {
        for (int x = 680; x < 920; x += 2) colours.insert(shot.Pixel(x, y));
    }
    return shot.Width() == 1024 && colours.size() > 8;
}

fs::path SleepProgram()
{
    return fs::exists("/usr/bin/sleep") ? fs::path("/usr/bin/sleep") : fs::path("/bin/sleep");
}

class InstallShots : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(x_.Name().empty()) << "Xvfb did not start";
        AdoptOrphans();
        setenv("DISPLAY", x_.Name().c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        setenv("FONTCONFIG_FILE", KQ_FONTS_CONF, 1);
        setenv("KQ_STATISTICS_HOST", statistics_.Url("").c_str(), 1);
        for (const char* server : {"KQ_UPDATE_SERVER_1", "KQ_UPDATE_SERVER_2", "KQ_PRODUCT_SITE"}) {
            setenv(server, updates_.Url("").c_str(), 1);
        }
        installer_ = home_.Root() / "download/KQInstall.exe";
        fs::create_directories(installer_.parent_path());
        kqtest::ChildProcess make({KQ_MAKE_INSTALLER, KQ_BARE_INSTALLER, KQ_PRODUCT_FOLDER, "1111", installer_.string()},
                                  {}, false);
        ASSERT_EQ(make.wait(), 0);
    }

    fs::path Product() const { return home_.Data() / "Virlo_Entertainment"; }
    fs::path UninstallLink() const { return home_.Programs() / "Virlo_Entertainment/卸载澜果.lnk"; }

    // Clicks the visible window whose title matches at a point of its client area.
    int ClickOn(const char* title, int left, int top) const
    {
        return kqtest::RunOn({"xdotool", "search", "--sync", "--onlyvisible", "--name", title, "mousemove",
                              "--window", "%1", std::to_string(left), std::to_string(top), "click", "1"},
                             x_.Name());
    }

    int Click(int left, int top) const { return ClickOn(kPageTitle, left, top); }

    int Keys(const std::vector<std::string>& keys) const
    {
        std::vector<std::string> command{"xdotool", "key", "--delay", "20"};
        command.insert(command.end(), keys.begin(), keys.end());
        return kqtest::RunOn(command, x_.Name());
    }

    Ending StartInstaller() const
    {
        auto child = std::make_shared<kqtest::ChildProcess>(std::vector<std::string>{installer_.string()},
                                                            std::vector<std::string>{}, false);
        return [child] { return child->wait(); };
    }

    // Opened through the link as the shell would: the target in its folder.
    Ending StartThroughLink(const fs::path& link) const
    {
        const std::wstring file = platform::ToWide(link.string());
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = L"open";
        info.lpFile = file.c_str();
        EXPECT_TRUE(ShellExecuteExW(&info)) << link;
        HANDLE process = info.hProcess;
        return [process] {
            DWORD code = 0xFFFFFFFF;
            if (!process) return -1;
            WaitForSingleObject(process, INFINITE);
            GetExitCodeProcess(process, &code);
            CloseHandle(process);
            return static_cast<int>(code);
        };
    }

    // Starts a setup program until its first page shows. Room clients of other tests may run
    // meanwhile: their question is answered no, which ends the program without touching them, and
    // it starts again once they have ended.
    Ending StartPastQuestion(const std::function<Ending()>& start, const std::string& shotName, Screenshot* shot) const
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            Ending ending = start();
            if (!ShootUntil(x_.Name(), kPageTitle, shotName, shot, [](const Screenshot& s) {
                    return s.Width() == kPageWidth || s.Width() == kTipWidth;
                })) {
                return nullptr;
            }
            if (shot->Width() == kPageWidth) return ending;
            AnswerNo();
            EXPECT_EQ(ending(), 0);
            if (!AwaitNoProductProcess(std::chrono::seconds(120))) return nullptr;
        }
        return nullptr;
    }

    void AnswerNo() const { Click(185 + 60, 145 + 20); }

    // The development platform starts the installed hall: its register link carries the installed
    // CompanyID, a guest logs in, and the video button opens the room in the installed room client.
    // Closing the hall ends the room client and the platform.
    void MeetThePlatform()
    {
        const fs::path platformProgram = home_.Root() / "platform/kq_platform";
        fs::create_directories(platformProgram.parent_path());
        fs::copy_file(KQ_PLATFORM_PROGRAM, platformProgram);  // its log stays beside it
        const fs::path opened = home_.Root() / "opened.txt";
        const fs::path browser = home_.Root() / "bin/xdg-open";
        fs::create_directories(browser.parent_path());
        WriteBytes(browser,
                   "#!/bin/sh\nprintf '%s\\n' \"$*\" > '" + opened.string() + ".new' && mv '" + opened.string() +
                       ".new' '" + opened.string() + "'\n",
                   0755);
        kqtest::ChildProcess platform({platformProgram.string(), "--run-hall", "--no-stream", "--base-port", "0",
                                       "--product", (Product() / "Bin").string()},
                                      {"PATH=" + browser.parent_path().string() + ":" + std::getenv("PATH")});
        ASSERT_NE("", platform.awaitPart("kq_platform: hall started"));
        const std::string login = kqtest::FindWindow(x_.Name(), kHallTitle);
        ASSERT_NE("", login);

        ASSERT_EQ(ClickOn(kHallTitle, 190 + 52, 360 + 22), 0) << "the register button";
        const std::string address = kqtest::ReadWhenWritten(opened);
        EXPECT_NE(address.find("/regedit1111"), std::string::npos) << address;

        ASSERT_EQ(ClickOn(kHallTitle, 50 + 66, 360 + 22), 0) << "enter as a guest";
        ASSERT_NE("", platform.awaitPart("out 0x0805100E"));  // the last reply of the login sequence
        ASSERT_TRUE(kqtest::AwaitViewable(x_.Name(), login, false));
        const std::string hall = kqtest::FindWindow(x_.Name(), kHallTitle);
        ASSERT_NE("", hall);
        ASSERT_EQ(ClickOn(kHallTitle, 450, 20), 0) << "the video button";
        ASSERT_NE("", kqtest::FindWindow(x_.Name(), kRoomTitle));
        ASSERT_NE("", platform.awaitPart("KQAVRoomGuestEnterReq"));
        Screenshot room({});
        EXPECT_TRUE(ShootUntil(x_.Name(), kRoomTitle, "installed-room.png", &room,
                               [](const Screenshot& s) { return RoomDrawn(s); }));

        ASSERT_EQ(kqtest::RunOn({"xdotool", "windowraise", hall}, x_.Name()), 0);
        ASSERT_EQ(ClickOn(kHallTitle, 1004, 20), 0) << "the hall's close button";
        ASSERT_EQ(ClickOn("^关闭提示$", 92, 278), 0) << "quit";
        ASSERT_NE("", platform.awaitPart("kq_platform: the hall ended"));
        EXPECT_EQ(platform.wait(), 0);
    }

    // The update servers' list: the installed product with one file changed, as the update-list
    // tool writes it; only the changed file is served.
    void PublishUpdate(const std::string& changed, const std::string& bytes)
    {
        const fs::path release = home_.Root() / "release";
        for (const auto& entry : fs::recursive_directory_iterator(Product())) {
            const fs::path to = release / fs::relative(entry.path(), Product());
            if (entry.is_directory()) fs::create_directories(to);
            else fs::create_hard_link(entry.path(), to);
        }
        fs::remove(release / changed);
        WriteBytes(release / changed, bytes);
        const std::string command = std::string(KQ_UPDATE_LIST_TOOL) + " --version v1/ '" + release.string() + "'";
        FILE* tool = popen(command.c_str(), "r");
        ASSERT_NE(tool, nullptr);
        std::string list;
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, tool)) > 0;) list.append(buffer, got);
        ASSERT_EQ(pclose(tool), 0);
        updates_.Page("/ddz/update.xml", kqpeer::HttpResponse::Page(list, "text/xml"));
        updates_.Page("/ddz/v1/" + changed, kqpeer::HttpResponse::Page(bytes, "application/octet-stream"));
    }

    kqtest::XvfbDisplay x_{"1280x1024x24"};  // room for the hall and the room window
    SetupHome home_;
    kqpeer::HttpPeer statistics_;
    kqpeer::HttpPeer updates_;
    fs::path installer_;
};

}  // namespace

TEST_F(InstallShots, GuardsAndRefusalsInstallNothing)
{
    Screenshot shot({});
    {
        // A hall of the user's runs: the installer asks first, and "no" keeps it and installs nothing.
        const fs::path hall = home_.Root() / "running/KQClientHall.exe";
        fs::create_directories(hall.parent_path());
        fs::copy_file(SleepProgram(), hall);
        kqtest::ChildProcess running({hall.string(), "infinity"}, {}, false);
        const Ending installer = StartInstaller();
        ASSERT_TRUE(ShootUntil(x_.Name(), kPageTitle, "install-tip.png", &shot,
                               [](const Screenshot& s) { return s.Width() == kTipWidth; }));
        EXPECT_EQ(shot.Height(), 225);
        AnswerNo();
        EXPECT_EQ(installer(), 0);
        EXPECT_EQ(kill(running.pid(), 0), 0) << "the hall still runs";
    }

    const Ending installer = StartPastQuestion([this] { return StartInstaller(); }, "install-licence.png", &shot);
    ASSERT_TRUE(installer);
    EXPECT_EQ(shot.Height(), 360);
    const int agreeBox[4] = {19, 322, 19 + 130, 322 + 20};
    EXPECT_EQ(RedPixels(shot, agreeBox[0], agreeBox[1], agreeBox[2], agreeBox[3]), 0);

    {
        // A second installer only says that one runs.
        const Ending second = StartInstaller();
        const std::string box = kqtest::FindWindow(x_.Name(), "^Error$");
        ASSERT_FALSE(box.empty()) << "the second installer's box";
        Screenshot boxShot({});
        EXPECT_TRUE(ShootUntil(x_.Name(), "^Error$", "install-second-box.png", &boxShot,
                               [](const Screenshot&) { return true; }));
        ASSERT_EQ(kqtest::RunOn({"xdotool", "windowfocus", "--sync", box, "key", "Return"}, x_.Name()), 0);
        EXPECT_EQ(second(), 0);
    }

    ASSERT_EQ(Click(19 + 10, 322 + 10), 0) << "the agree box, unticked";
    ASSERT_EQ(Click(137 + 122, 225 + 22), 0) << "the install button";
    EXPECT_TRUE(ShootUntil(x_.Name(), kPageTitle, "install-licence-red.png", &shot, [&](const Screenshot& s) {
        return RedPixels(s, agreeBox[0], agreeBox[1], agreeBox[2], agreeBox[3]) > 20;
    })) << "the agree text turns red";

    ASSERT_EQ(Click(19 + 10, 322 + 10), 0) << "the agree box, ticked again";
    ASSERT_EQ(Click(394 + 54, 311 + 16), 0) << "the choose-folder button";
    const int message[4] = {150, 75, 150 + 130, 75 + 20};
    ASSERT_TRUE(ShootUntil(x_.Name(), kPageTitle, "install-folder.png", &shot, [&](const Screenshot& s) {
        return s.Pixel(5, 200) == 0x000000;  // the folder page's black background
    }));
    ASSERT_EQ(Click(20 + 300, 105 + 12), 0) << "into the folder edit";
    ASSERT_EQ(Keys({"End"}), 0);
    ASSERT_EQ(kqtest::RunOn({"xdotool", "key", "--repeat", "300", "--delay", "5", "BackSpace"}, x_.Name()), 0);
    ASSERT_EQ(kqtest::RunOn({"xdotool", "type", "--delay", "20", "games"}, x_.Name()), 0);
    ASSERT_EQ(Click(413 + 44, 310 + 16), 0) << "the folder page's install button";
    EXPECT_TRUE(ShootUntil(x_.Name(), kPageTitle, "install-folder-refused.png", &shot, [&](const Screenshot& s) {
        return RedPixels(s, message[0], message[1], message[2], message[3]) > 20;
    })) << "a relative folder gives 请检查安装路径 in red";
    EXPECT_FALSE(fs::exists(Product()));
    EXPECT_FALSE(fs::exists(home_.Root() / "home/games"));
}

TEST_F(InstallShots, QuickPathStartNowUpdatesAndTheUninstallLinkRemovesIt)
{
    Screenshot shot({});
    // Held before the middle entry of the archive, which lists the product files in order.
    const std::vector<std::string> packed = ProductFiles(KQ_PRODUCT_FOLDER);
    const std::string middle = packed[packed.size() / 2];
    std::unique_ptr<HoldGate> gate = std::make_unique<HoldGate>(home_.Root() / "install-gate", middle);
    const Ending installer = StartPastQuestion([this] { return StartInstaller(); }, "install-licence.png", &shot);
    ASSERT_TRUE(installer);

    ASSERT_EQ(Click(137 + 122, 225 + 22), 0) << "the install button";
    ASSERT_TRUE(gate->AwaitArrival()) << "the extraction reaches " << middle;
    EXPECT_FALSE(fs::exists(Product() / middle)) << "held before that entry";
    EXPECT_TRUE(fs::exists(Product() / packed.front()));
    ASSERT_TRUE(ShootUntil(x_.Name(), kPageTitle, "install-progress.png", &shot,
                           [](const Screenshot& s) { return BarFill(s, kBarColour) > 0.4; }));
    EXPECT_NEAR(BarFill(shot, kBarColour), 0.5, 0.05) << "half of the entries written";
    gate.reset();

    const auto report = statistics_.WaitForRequest("/pc/clientstat!installstat.action", 1, std::chrono::seconds(60));
    ASSERT_TRUE(report) << "the report follows the finish page";
    EXPECT_EQ(report->body, "downtype=1111&guid=" + platform::ToUtf8(platform::shell::MachineUuid()));
    ASSERT_TRUE(ShootUntil(x_.Name(), kPageTitle, "install-finish.png", &shot,
                           [](const Screenshot& s) { return BarFill(s, kBarColour) == 0; }));

    std::map<std::string, TreeFile> expected;
    for (const std::string& name : packed) {
        const fs::path packed = fs::path(KQ_PRODUCT_FOLDER) / name;
        expected[name] = {ReadBytes(packed), ModeOf(packed) & 0755};  // a new entry gets at most 0755
    }
    expected["Bin/Resources/WebNeed.xml"] = {WebNeedXmlText(1111), 0644};
    EXPECT_TRUE(TreeOf(Product()) == expected) << "the installed tree is the packaged one";
    EXPECT_TRUE(fs::exists(home_.Desktop() / "澜果视频秀.desktop"));
    EXPECT_TRUE(fs::exists(home_.Programs() / "Virlo_Entertainment/卸载澜果.desktop"));
    EXPECT_TRUE(fs::exists(home_.EntryValues()));

    // Start now: the installed updater takes the changed file and starts the installed hall.
    const std::string fonts = ReadBytes(Product() / "Bin/fonts.conf") + "<!-- the next release -->\n";
    PublishUpdate("Bin/fonts.conf", fonts);
    ASSERT_EQ(Click(25 + 112, 260 + 22), 0) << "the start-now button";
    EXPECT_EQ(installer(), 0);
    const pid_t hall = AwaitChildRunning(Product() / "Bin/KQClientHall.exe", {x_.Pid()});
    ASSERT_GT(hall, 0) << "the updater and its copy end with 0 and leave the hall running";
    const std::vector<std::string> hallArguments = CommandLineOf(hall);
    EXPECT_EQ(std::vector<std::string>(hallArguments.begin() + (hallArguments.empty() ? 0 : 1), hallArguments.end()),
              std::vector<std::string>{"start"});
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(hall) + "/cwd"), Product());
    EXPECT_EQ(ReadBytes(Product() / "Bin/fonts.conf"), fonts);
    EXPECT_EQ(ModeOf(Product() / "Bin/fonts.conf"), expected["Bin/fonts.conf"].mode);
    EXPECT_FALSE(fs::exists(Product() / "_update.exe"));
    EXPECT_EQ(updates_.Requests().size(), 2u) << "the list and the one changed file";

    {
        // The room client started from there loads the installed libraries, not the build's. Its
        // developer switch finds no accounts in the installed product and says so in a box.
        kqtest::ChildProcess room({(Product() / "Bin/KQAVClient.exe").string(), "pqlanteromx"}, {}, false);
        ASSERT_FALSE(kqtest::FindWindow(x_.Name(), "^错误$").empty());
        for (const char* library : {"libVidlink.so", "libKite2D.so"}) {
            EXPECT_EQ(MappedFiles(room.pid(), library), std::set<fs::path>{Product() / "Bin" / library}) << library;
        }
    }
    kill(hall, SIGKILL);
    waitpid(hall, nullptr, 0);
    MeetThePlatform();

    // "卸载澜果" through its link: confirm, progress held before the links go, finish.
    gate = std::make_unique<HoldGate>(home_.Root() / "uninstall-gate", "links");
    const Ending uninstaller =
        StartPastQuestion([this] { return StartThroughLink(UninstallLink()); }, "uninstall-confirm.png", &shot);
    ASSERT_TRUE(uninstaller);
    ASSERT_EQ(Click(22 + 97, 280 + 22), 0) << "the uninstall button";
    ASSERT_TRUE(gate->AwaitArrival()) << "the uninstaller reaches the links";
    EXPECT_FALSE(fs::exists(Product() / "Bin"));
    EXPECT_TRUE(fs::exists(home_.EntryValues())) << "the links and the key go after the files";
    EXPECT_TRUE(ShootUntil(x_.Name(), kPageTitle, "uninstall-progress.png", &shot,
                           [](const Screenshot& s) { return BarFill(s, kBarColour) > 0.9; }));
    gate->Release();
    ASSERT_TRUE(ShootUntil(x_.Name(), kPageTitle, "uninstall-finish.png", &shot, [&](const Screenshot& s) {
        return BarFill(s, kBarColour) == 0 && !fs::exists(home_.EntryValues());
    }));
    EXPECT_FALSE(fs::exists(home_.Desktop() / "澜果视频秀.desktop"));
    EXPECT_FALSE(fs::exists(home_.Programs() / "Virlo_Entertainment"));
    ASSERT_EQ(Click(196 + 63, 280 + 22), 0) << "the finish button";
    EXPECT_EQ(uninstaller(), 0);
    EXPECT_FALSE(fs::exists(Product())) << "the program file and then its folder are gone";
}
