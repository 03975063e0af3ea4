/*
 * Builds a throwaway product folder with a stub hall, fills a loopback peer with update lists and
 * files, and runs the real updater between the two. Publish and Hold belong before Start, because
 * the started program asks for its list on its own. Start's environment leads the updater to the
 * peer and the stub to the record file, which Record reads back. The destructor opens the held
 * answers and ends whatever still runs.
 */
#include "UpdaterRig.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "Adopted.h"
#include "PrivateRuntimeFolder.h"
#include "update/Crc32.h"
#include "update/UpdateList.h"

extern char** environ;

using kqpeer::HttpRequest;
using kqpeer::HttpResponse;

std::string CrcOf(const std::string& bytes) { return Crc32Text(Crc32(bytes.data(), bytes.size())); }

// A file that can't be opened gives an empty string, so an empty Record() also covers a hall that
// was not started at all.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

UpdaterRig::UpdaterRig() : m_released(m_release.get_future().share()) {
    AdoptOrphans();
    // Taken before the rig starts anything, so that the destructor can spare children that belong
    // to the test, such as its X server.
    for (pid_t child : Children()) m_before.insert(child);
    std::filesystem::create_directories(Product() / "Bin");
    // This process's window link shares the children's runtime folder, to find their windows.
    kqtest::UsePrivateRuntimeFolder();
    std::filesystem::copy_file(KQ_STUB_PATH, Product() / "Bin/KQClientHall.exe");
}

UpdaterRig::~UpdaterRig() {
    // The gate opens first: handlers blocked in Hold can then return, and the members, the peer
    // among them, are destroyed only after this body.
    m_release.set_value();
    EndChildren(m_before);
}

std::string UpdaterRig::Record() const { return ReadFile(m_home.Path() / "record.txt"); }

void UpdaterRig::Write(const std::string& relative, const std::string& bytes) {
    std::ofstream(Product() / relative, std::ios::binary) << bytes;
}

void UpdaterRig::Publish(const std::string& base, const std::vector<File>& files) {
    UpdateList list{"v1/", false, "", {}};
    for (const File& f : files) {
        // Size and checksum come from the very bytes served below, so list and page agree. With
        // base "/ddz/", path "Bin/" and name "data.txt", the page is "/ddz/v1/Bin/data.txt".
        list.files.push_back({f.path, f.name, static_cast<int>(f.bytes.size()), CrcOf(f.bytes)});
        m_peer.Page(base + "v1/" + f.path + f.name, HttpResponse::Page(f.bytes, "application/octet-stream"));
    }
    m_peer.Page(base + "update.xml", HttpResponse::Page(WriteUpdateList(list), "text/xml"));
}

void UpdaterRig::Hold(const std::string& path) {
    // The handler keeps its own copy of the shared future, so several held requests can wait on
    // one gate. Once released they get a 404, not the published bytes.
    m_peer.On(path, [gate = m_released](const HttpRequest&) {
        gate.wait();
        return HttpResponse::Status(404);
    });
}

pid_t UpdaterRig::Start(const std::string& name, const std::string& display) {
    std::filesystem::copy_file(KQ_UPDATE_PATH, Product() / name, std::filesystem::copy_options::overwrite_existing);
    const std::string base = m_peer.Url("");
    std::vector<std::string> settings{"KQ_UPDATE_SERVER_1=" + base,
                                      "KQ_UPDATE_SERVER_2=" + base,
                                      "KQ_PRODUCT_SITE=" + base,
                                      "KQ_QA_SERVER=" + base + "/qa",
                                      "KQ_STUB_RECORD=" + (m_home.Path() / "record.txt").string(),
                                      "HOME=" + m_home.Path().string(),
                                      "XDG_CONFIG_HOME=" + (m_home.Path() / "config").string(),
                                      "XDG_DATA_HOME=" + (m_home.Path() / "data").string(),
                                      "FONTCONFIG_FILE=" KQ_FONTS_CONF};
    if (!display.empty()) settings.push_back("DISPLAY=" + display);
    // These pointers reach into the strings of `settings`, so `settings` must be complete before
    // this and must outlive the spawn.
    std::vector<char*> env;
    for (std::string& s : settings) env.push_back(s.data());
    // Inherited entries go after the rig's own, so a lookup that takes the first match, as getenv
    // does, finds the rig's HOME. The caller's displays are dropped to keep the updater off a real
    // desktop.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(*e);
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child only; the test process stays where it is.
    posix_spawn_file_actions_addchdir_np(&actions, Product().c_str());
    const std::string program = (Product() / name).string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The leading :: is needed: without it the name would find this member and call itself without
// end.
bool UpdaterRig::ChildrenEndWithZero(const std::set<pid_t>& others) { return ::ChildrenEndWithZero(others); }
