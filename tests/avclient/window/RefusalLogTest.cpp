// A file the room client cannot use is named in the log with the reason, once.
#include "core/net/JackpotLink.h"
#include "core/state/ClientState.h"
#include "core/session/WebLinks.h"
#include "core/state/TextValues.h"
#include "core/window/PackLoad.h"

#include "LogFile.h"
#include "RecordingPanel.h"
#include "TempFolder.h"

#include "common/LogWriter.h"

#include "kite2d/Kite2DDevice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Hits may overlap, as the search resumes one character past the last one: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Each case gets a folder, a log and a path of its own, hands the path to one loader and then
// reads the log back.
TEST(RefusalLog, EachUnusableFileGetsOneLineNamingItAndWhy) {
    struct Case {
        const char* name;
        std::string fileText;  // empty: no file
        std::function<void(const std::string& path)> use;
        std::string reason;
    };
    // A failed EXPECT in here does not end the case, so the log is still checked after a wrong
    // return value.
    const auto loadPack = [](const std::string& path) {
        Kite2DDevice device;
        EXPECT_EQ(0, LoadPack(device, WideFromUtf8(path)));
    };
    const auto loadWebLinks = [](const std::string& path) {
        WebLinks links;
        EXPECT_FALSE(links.LoadServers(path));
    };
    // Nothing is returned to check here, so the refusal shows only in the log.
    const auto startJackpot = [](const std::string& path) {
        ClientState state;
        RecordingPanel panel;
        JackpotLink link(state, panel);
        link.Start(path);
        link.Stop();
    };
    const Case cases[] = {
        {"missing pack", "", loadPack, "(no such file)"},
        {"damaged pack", "PK\x03\x04 cut short", loadPack, "(not a readable ZIP archive)"},
        {"web links of a config that does not parse", "<config><web", loadWebLinks, "(XML_ERROR_"},
        {"jackpot of a config that does not parse", "<config><handsel", startJackpot, "(XML_ERROR_"},
        {"jackpot of a config without its address", "<config/>", startJackpot, "(no config/handsel"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::filesystem::path log = folder.Path() / "room.log";
        // The log shares the folder with the refused file but is called room.log, so its own path
        // never matches the one counted below.
        OpenLogFile(log.c_str());
        const std::string path = folder.Narrow() + "file";
        // Writing nothing is what makes the pack missing.
        if (!c.fileText.empty()) {
            folder.Write("file", c.fileText);
        }
        c.use(path);
        const std::string text = kqtest::ReadLogFile(log);
        EXPECT_EQ(1u, Count(text, path)) << c.name << "\n" << text;
        // With the count above also 1, the single mention of the path is the one followed by a
        // space and the reason. A reason may be just the start of the logged text, as
        // "(XML_ERROR_" is.
        EXPECT_EQ(1u, Count(text, path + " " + c.reason)) << c.name << "\n" << text;
    }
}

}  // namespace
