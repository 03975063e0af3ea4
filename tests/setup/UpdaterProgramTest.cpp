// KQUpdate.exe as the product's shortcuts start it, headless, in a product folder of the test's
// own: it starts its copy "_update.exe", which updates against the loopback peer, starts
// "Bin/KQClientHall.exe" (a recording stub) with "start" in the product folder and deletes itself.
// The test adopts the processes its child leaves behind, so it can wait for every one of them.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <future>
#include <iterator>

#include "TempFolder.h"
#include "peer/HttpPeer.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"
#include "update/Crc32.h"
#include "update/UpdateList.h"

extern char** environ;

using kqpeer::HttpPeer;
using kqpeer::HttpRequest;
using kqpeer::HttpResponse;

namespace {

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string CrcOf(const std::string& bytes)
{
    return Crc32Text(Crc32(bytes.data(), bytes.size()));
}

class UpdaterProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        std::filesystem::create_directories(Product() / "Bin");
        std::filesystem::create_directories(home_.Path() / "runtime");
        chmod((home_.Path() / "runtime").c_str(), 0700);
        // This process's window link shares the child's runtime folder, to find its window.
        setenv("KQ_RUNTIME_DIR", (home_.Path() / "runtime").c_str(), 1);
        std::filesystem::copy_file(KQ_STUB_PATH, Product() / "Bin/KQClientHall.exe");
        Write("Bin/data.txt", "old data");
    }

    void TearDown() override { release_.set_value(); }

    std::filesystem::path Product() const { return home_.Path() / "Virlo_Entertainment"; }
    std::string Record() const { return Read(home_.Path() / "record.txt"); }

    void Write(const std::string& relative, const std::string& bytes)
    {
        std::ofstream(Product() / relative, std::ios::binary) << bytes;
    }

    void Publish(const std::string& base, const std::string& data)
    {
        UpdateList list{"v1/", false, "", {{"Bin/", "KQClientHall.exe", 1, CrcOf(Read(KQ_STUB_PATH))},
                                           {"Bin/", "data.txt", static_cast<int>(data.size()), CrcOf(data)}}};
        peer_.Page(base + "update.xml", HttpResponse::Page(WriteUpdateList(list), "text/xml"));
        peer_.Page(base + "v1/Bin/data.txt", HttpResponse::Page(data, "text/plain"));
    }

    // Holds the answer for `path` back until the test ends.
    void Hold(const std::string& path)
    {
        peer_.On(path, [gate = release_.get_future().share()](const HttpRequest&) {
            gate.wait();
            return HttpResponse::Status(404);
        });
    }

    // Starts the installed updater under `name` in the product folder, without a display.
    void Start(const std::string& name)
    {
        std::filesystem::copy_file(KQ_UPDATE_PATH, Product() / name);
        const std::string base = peer_.Url("");
        std::vector<std::string> settings{
            "KQ_UPDATE_SERVER_1=" + base, "KQ_UPDATE_SERVER_2=" + base, "KQ_PRODUCT_SITE=" + base,
            "KQ_QA_SERVER=" + base + "/qa", "KQ_STUB_RECORD=" + (home_.Path() / "record.txt").string(),
            "HOME=" + home_.Path().string(), "XDG_CONFIG_HOME=" + (home_.Path() / "config").string(),
            "XDG_DATA_HOME=" + (home_.Path() / "data").string()};
        std::vector<char*> env;
        for (std::string& s : settings) env.push_back(s.data());
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(*e);
        }
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, Product().c_str());
        const std::string program = (Product() / name).string();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Waits for the child and every process it left behind; true when all ended with 0.
    bool AllEndWithZero()
    {
        bool zero = true;
        int status = 0;
        for (pid_t pid; (pid = waitpid(-1, &status, 0)) > 0 || errno == EINTR;) {
            if (pid > 0) zero = zero && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return zero;
    }

    TempFolder home_;
    HttpPeer peer_;
    std::promise<void> release_;
};

}  // namespace

TEST_F(UpdaterProgram, TheCopyUpdatesStartsTheHallInTheProductFolderAndDeletesItself)
{
    const struct {
        const char* name;
        const char* base;
    } cases[] = {{"KQUpdate.exe", "/ddz/"}, {"KQUpdateQATest.exe", "/qa/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = std::string("new data from ") + c.base;
        Publish(c.base, data);
        Start(c.name);
        EXPECT_TRUE(AllEndWithZero());
        EXPECT_EQ(Read(Product() / "Bin/data.txt"), data);
        EXPECT_EQ(Record(), Product().string() + "\tstart\n");
        EXPECT_FALSE(std::filesystem::exists(Product() / "_update.exe"));
        EXPECT_TRUE(std::filesystem::exists(Product() / c.name));
        std::filesystem::remove(Product() / c.name);
        std::filesystem::remove(home_.Path() / "record.txt");
    }
}

TEST_F(UpdaterProgram, ClosingMidDownloadEndsAtOnceWithoutTheHall)
{
    Publish("/ddz/", "never arrives");
    Hold("/ddz/v1/Bin/data.txt");
    Start("KQUpdate.exe");
    ASSERT_TRUE(peer_.WaitForRequest("/ddz/v1/Bin/data.txt"));
    const std::wstring caption = L"Bin/data.txt:" + platform::ToWide(CrcOf("never arrives"));
    HWND dialog = FindWindowW(nullptr, caption.c_str());
    ASSERT_NE(dialog, nullptr);
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(AllEndWithZero());
    EXPECT_EQ(Read(Product() / "Bin/data.txt"), "old data");
    EXPECT_EQ(Record(), "");
    EXPECT_FALSE(std::filesystem::exists(Product() / "_update.exe"));
}
