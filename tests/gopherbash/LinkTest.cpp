// One program with the room client's schemas and the plug-in library: both sets of schema files
// register in the one protobuf pool, and each side writes its own log.

#include "gopherbash/GopherbashAPI.h"

#include "PtInner.pb.h"
#include "common/LogWriter.h"
#include "platform/Win32.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A null module handle makes GetModuleFileNameA return the path of the running program;
// parent_path then drops the file name. The test looks for both logs in this folder.
std::filesystem::path ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// The log's text without its byte-order mark (the tests' texts are all in the basic plane).
std::wstring LogText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text;
    // Starts at 2 to skip the two bytes of the mark, then joins two bytes a step, low byte first:
    // 41 00 becomes 0x0041. An empty or absent file gives empty text, and an odd last byte is left
    // out. The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the
    // other half.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text +=
            static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return text;
}

TEST(PlugInLibrary, BesideTheRoomClientsSchemasAndLog) {
    const google::protobuf::DescriptorPool* pool = google::protobuf::DescriptorPool::generated_pool();
    // Both schema files are called PtInner.proto, so they can share the pool only because they are
    // registered under different paths; the pool identifies a file by its full registered name.
    EXPECT_NE(pool->FindFileByName("PtInner.proto"), nullptr);
    EXPECT_NE(pool->FindFileByName("gopherbash/PtInner.proto"), nullptr);
    EXPECT_NE(pool->FindMessageTypeByName("PtInner.HoleInfo"), nullptr);
    EXPECT_NE(pool->FindMessageTypeByName("KQPGame_Dartvole_Client.KQDVGamePlayerAuthReq"), nullptr);

    PtInner::GameChipUpdate chips;
    chips.set_chips(1234);
    PtInner::GameChipUpdate parsed;
    ASSERT_TRUE(parsed.ParseFromString(chips.SerializeAsString()));
    EXPECT_EQ(parsed.chips(), 1234);

    const std::filesystem::path ownLog = ProgramFolder() / "gopherbash_link_test.log";
    // The program's own log is opened before the plug-in object exists and written again after it
    // is gone, so the checks below cover both its construction and its destruction.
    OpenLogFile(ownLog.c_str());
    WriteLogLine(L"room side line");
    {
        GopherbashAPI game;
        EXPECT_EQ(game.DoSetCursor(), 0);
    }
    WriteLogLine(L"room side again");

    const std::wstring plugIn = LogText(ProgramFolder() / "GopherbashAPI.log");
    const size_t header = plugIn.find(L"---------------------------------\r\n");
    // Stops here when the header is absent, because the searches below start at its position and
    // would find nothing from npos.
    ASSERT_NE(header, std::wstring::npos);
    const size_t dashes = plugIn.find(L" ----\r\n", header);
    const size_t compiled = plugIn.find(L" CompileAt:", header);
    const size_t starting = plugIn.find(L" GopherbashAPI Starting...\r\n", header);
    EXPECT_LT(header, dashes);
    EXPECT_LT(dashes, compiled);
    EXPECT_LT(compiled, starting);
    // Needed besides the comparisons above: npos is the largest size_t, so "compiled < starting"
    // would also hold if the starting line were missing.
    EXPECT_NE(starting, std::wstring::npos);
    EXPECT_NE(plugIn.find(L"NuNetClient::NuNetClient() 构造"), std::wstring::npos);
    // Each log is searched for the other side's text, here and at the end, so a line written to
    // the wrong file fails the test.
    EXPECT_EQ(plugIn.find(L"room side"), std::wstring::npos);

    const std::wstring own = LogText(ownLog);
    EXPECT_NE(own.find(L"room side line"), std::wstring::npos);
    EXPECT_NE(own.find(L"room side again"), std::wstring::npos);
    EXPECT_EQ(own.find(L"NuNetClient"), std::wstring::npos);
}

}  // namespace
