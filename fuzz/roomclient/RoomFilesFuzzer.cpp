// The files the room client reads from beside itself: "config.xml", "DeveloperAccounts.xml" and the
// per-user ".db". The first byte picks the file, the rest is written as its content and read back
// the way the program reads it.
#include "core/app/DeveloperSignIn.h"
#include "core/app/UserSettings.h"
#include "core/state/ClientState.h"
#include "core/session/WebLinks.h"

#include "RecordingPanel.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "room-files-fuzz-XXXXXX").string();
        std::filesystem::path made = mkdtemp(pattern.data());
        std::filesystem::create_directories(made / "alice");
        return made;
    }();
    return folder;
}

void Write(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::filesystem::path& folder = Folder();
    switch (data[0] % 3) {
    case 0: {
        Write(folder / "config.xml", data + 1, size - 1);
        WebLinks links;
        links.SetOpener([](const std::wstring&) {});
        links.LoadServers((folder / "config.xml").string());
        break;
    }
    case 1: {
        Write(folder / "DeveloperAccounts.xml", data + 1, size - 1);
        DeveloperConfig config;
        ReadDeveloperConfig((folder / "DeveloperAccounts.xml").string(), &config);
        break;
    }
    default: {
        Write(folder / "alice" / "KQAVClient.db", data + 1, size - 1);
        static RecordingPanel panel;
        ClientState state;
        state.account = "alice";
        UserSettings settings(folder.wstring() + L"/", L"KQAVClient");
        settings.Load(state, panel);
        panel.Clear();
        break;
    }
    }
    return 0;
}
