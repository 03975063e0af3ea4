/*
 * Keeps each account's settings as a protobuf list of text keys and values, in a folder named
 * after the account. Load hands the values to the panel and the client state; Save collects them
 * from both and writes the whole file anew. Both get their paths from PathsFor, which refuses
 * account names that could lead out of the program folder. Numbers are stored as decimal text and
 * held at the 32-bit limits when read back.
 */
#include "core/app/UserSettings.h"

#include "core/state/ClientState.h"
#include "core/state/PlaybackVolume.h"
#include "core/view/RootPanel.h"
#include "core/state/TextValues.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "platform/Win32Path.h"

#include "PtInner.pb.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

// The C library's decimal reading: leading blanks and a sign, digits up to the first other
// character, nothing gives 0, out of range is held at the limits.
int32_t ReadSigned(const std::string& text) {
    // strtoll itself stops at the 64-bit limits, so even longer digit strings reach the checks
    // below: "99999999999" gives 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

uint32_t ReadUnsigned(const std::string& text) {
    // A minus sign is accepted and wraps in 64 bits, so "-1" becomes a huge value and is held at
    // 4294967295.
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// Null means the key is absent, which differs from an empty value that reads as 0. The pointer is
// into the map and lasts only as long as the map does.
const std::string* Find(const std::map<std::string, std::string>& items, const char* key) {
    const auto found = items.find(key);
    return found == items.end() ? nullptr : &found->second;
}

}  // namespace

// Refuses names that would change the directory or hold control characters: "a/b" and ".." fail,
// "a..b" passes. An empty name passes too, and PathsFor then yields the program folder itself.
bool AccountFitsPath(const std::string& account) {
    if (account == "." || account == "..") {
        return false;
    }
    // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative, fall
    // below 0x20 and get every non-ASCII name refused.
    for (const unsigned char c : account) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

UserSettings::UserSettings(std::wstring programFolder, std::wstring baseName)
    : m_programFolder(std::move(programFolder)), m_baseName(std::move(baseName)) {}

// For the program folder "C:/Room/", account "abc" and base name "cfg" this gives "C:/Room/abc/"
// and "C:/Room/abc/cfg.db". On refusal neither output is written.
bool UserSettings::PathsFor(const std::string& account, std::wstring* folder, std::wstring* file) const {
    if (!AccountFitsPath(account)) {
        return false;
    }
    *folder = m_programFolder + WideFromAnsi(account) + L"/";
    *file = *folder + m_baseName + L".db";
    return true;
}

// Returns 0 when the account is refused or the file cannot be read or parsed; state and panel are
// then untouched, the volume included. A missing file is the normal first run and counts as
// success with defaults.
int UserSettings::Load(ClientState& state, RootPanel& panel) const {
    std::wstring folder;
    std::wstring file;
    if (!PathsFor(state.account, &folder, &file)) {
        WriteLogLineTagged(L"KQAVClientDlg::LoadConfig", __LINE__, L"帐号不能用作目录名:%S", state.account.c_str());
        return 0;
    }
    if (FileExists(file.c_str())) {
        std::vector<char> bytes(kMaxFileBytes);
        // Goes in as the buffer's capacity and comes back as the bytes read, which bounds the
        // parse below.
        int count = kMaxFileBytes;
        if (!ReadFileBytes(file.c_str(), bytes.data(), &count, 0)) {
            WriteLogLineTagged(L"KQAVClientDlg::LoadConfig", __LINE__, L"读取配置文件失败:%s", file.c_str());
            return 0;
        }
        PtInner::ConfigInfo config;
        if (!config.ParseFromArray(bytes.data(), count)) {
            WriteLogLineTagged(L"KQAVClientDlg::LoadConfig", __LINE__, L"配置文件已损坏:%s", file.c_str());
            return 0;
        }
        std::map<std::string, std::string> items;
        for (const PtInner::ConfigInfo::Item& item : config.listcfg()) {
            // emplace keeps the first of two items with the same key.
            items.emplace(item.key(), item.value());
        }
        // An absent key leaves the panel at its own setting; the same holds for the next three.
        if (const std::string* value = Find(items, "SkinID")) {
            panel.SetSkinID(ReadSigned(*value));
        }
        if (const std::string* value = Find(items, "NewPlayerHelp")) {
            panel.SetNewPlayerHelp(ReadSigned(*value));
        }
        if (const std::string* value = Find(items, "ChatTextHeight")) {
            panel.SetChatTextHeight(ReadSigned(*value));
        }
        if (const std::string* value = Find(items, "ChatTextColor")) {
            panel.SetChatTextColor(ReadUnsigned(*value));
        }
        const std::string* camera = Find(items, "CameraID");
        // Unlike the panel-only settings, the state always gets a value, 0 when the key is absent,
        // so nothing from before the load survives. The panel is told only of a stored choice.
        state.cameraId = camera ? ReadSigned(*camera) : 0;
        if (camera) {
            panel.SetCameraID(state.cameraId);
        }
        const std::string* microphone = Find(items, "AudioInputID");
        state.audioInputId = microphone ? ReadSigned(*microphone) : 0;
        if (microphone) {
            panel.SetAudioInputID(state.audioInputId);
        }
        const std::string* startNumber = Find(items, "StartNumber");
        state.startNumber = startNumber ? ReadSigned(*startNumber) : 0;
    } else {
        state.cameraId = 0;
        state.audioInputId = 0;
        state.startNumber = 0;
    }
    // The volume is not stored in the file, so each successful load starts from the default.
    state.volume = kDefaultVolume;
    return 1;
}

int UserSettings::Save(const ClientState& state, RootPanel& panel) const {
    std::wstring folder;
    std::wstring file;
    if (!PathsFor(state.account, &folder, &file)) {
        WriteLogLineTagged(L"KQAVClientDlg::SaveConfig", __LINE__, L"帐号不能用作目录名:%S", state.account.c_str());
        return 1;
    }
    int skin = 0;
    int help = 0;
    panel.GetSkinID(&skin);
    panel.GetNewPlayerHelp(&help);
    std::map<std::string, std::string> items;
    items["SkinID"] = std::to_string(skin);
    items["NewPlayerHelp"] = std::to_string(help);
    // The file is rebuilt from this map alone, so for userType 0 these four keys are left out of
    // it, even if an earlier save stored them.
    if (state.userType != 0) {
        int height = 0;
        uint32_t color = 0;
        panel.GetChatTextHeight(&height);
        panel.GetChatTextColor(&color);
        items["ChatTextHeight"] = std::to_string(height);
        items["ChatTextColor"] = std::to_string(color);
        items["CameraID"] = std::to_string(state.cameraId);
        items["AudioInputID"] = std::to_string(state.audioInputId);
    }
    // Each save counts one start more than was loaded: 4 is written as 5. The sum is 64-bit so
    // that 2147483647 cannot overflow; it is written as 2147483648 and ReadSigned brings it back
    // to 2147483647.
    items["StartNumber"] = std::to_string(static_cast<int64_t>(state.startNumber) + 1);
    PtInner::ConfigInfo config;
    for (const auto& [key, value] : items) {
        PtInner::ConfigInfo::Item* item = config.add_listcfg();
        item->set_key(key);
        item->set_value(value);
    }
    std::string bytes;
    if (!config.SerializeToString(&bytes)) {
        return 1;
    }
    // The account's folder and file are the user's alone, corrected when an older run left them
    // open. Without an account the folder is the program's own, which stays as installed.
    if (!state.account.empty() && !platform::MakePrivateFolder(platform::ResolvePath(folder))) {
        WriteLogLineTagged(L"KQAVClientDlg::SaveConfig", __LINE__, L"帐号目录不可用:%s", folder.c_str());
        return 1;
    }
    // The length is passed because serialized protobuf data can contain zero bytes. The folder has
    // to exist by now, which is why it is prepared first.
    WritePrivateFileBytes(file.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    return 1;
}
