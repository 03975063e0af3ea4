#pragma once
// The few preferences that survive from one run to the next, in a small file per account beside
// the program: <program folder><account>/<program base name>.db, one serialised ConfigInfo.

#include <string>

struct ClientState;
class RootPanel;

class UserSettings {
public:
    // At most this many bytes of the file are read.
    static constexpr int kMaxFileBytes = 102400;

    // `programFolder` ends with a separator; `baseName` is the program's name without extension.
    UserSettings(std::wstring programFolder, std::wstring baseName);

    // The account's folder and file. False when the account cannot name a folder inside the
    // program's folder (a separator, "." or "..", or a control character in it).
    bool PathsFor(const std::string& account, std::wstring* folder, std::wstring* file) const;

    // Applies the file to the panel and the state: 1 when the file is missing or was applied,
    // 0 when it cannot be read or parsed, or the account cannot name a folder.
    int Load(ClientState& state, RootPanel& panel) const;
    // Writes the current values; 1 in every case.
    int Save(const ClientState& state, RootPanel& panel) const;

private:
    std::wstring m_programFolder;
    std::wstring m_baseName;
};

// True when the account can name a folder of its own inside the program's folder.
bool AccountFitsPath(const std::string& account);
