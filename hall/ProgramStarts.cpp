/*
 * Turns fields of HallGlobalState into command lines for other programs, and launches a finished
 * line. The room client's line is plain wide text, so its account and anchor are checked first;
 * the other lines are narrow strings whose values are written in hex, which needs no quoting.
 * StartProgram takes a wide line, so those narrow ones must be widened before the call. It does
 * not wait for the program to finish.
 */
#include "ProgramStarts.h"

#include "HallGlobalState.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

#include "platform/Win32File.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Process.h"

#include <cwctype>

namespace {

// The hall's window title, by which the room client finds the hall.
constexpr wchar_t kHallTitle[] = L"澜果游戏平台";

// A token of the room client's line: it comes from the server, and must stay one token.
bool IsSafeToken(const std::wstring& text) {
    for (const wchar_t c : text) {
        // A blank would split the token in two, and a quote would change how the rest of the line
        // is split. An empty text passes, so a caller that needs a value must test for that
        // itself.
        if (c == L' ' || c == L'"' || c < 0x20 || c == 0x7F || std::iswspace(static_cast<wint_t>(c))) {
            return false;
        }
    }
    return true;
}

// With a blank as separator, "A" and "0" give "41 30", and one more blank at the end if trailing
// is set.
std::string HexArguments(std::initializer_list<std::string> arguments, const char* separator, bool trailing) {
    std::string line;
    bool first = true;
    for (const std::string& argument : arguments) {
        // Testing whether the line is still empty would not do: an empty first argument adds no
        // digits, yet its separator must be written to keep the later ones in place.
        if (!first) {
            line += separator;
        }
        line += HexArgument(argument);
        first = false;
    }
    if (trailing) {
        line += separator;
    }
    return line;
}

}  // namespace

std::string HexArgument(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE6 is negative and would index outside the digit
        // table.
        const unsigned char byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

bool RoomClientCommandLine(const HallGlobalState& state, std::wstring* line) {
    std::wstring account;
    AnsiToWide(state.account, &account);
    // The account is required, while an empty anchor is accepted and simply left out below. On
    // every refusal *line keeps its old content.
    if (account.empty() || !IsSafeToken(account) || !IsSafeToken(state.visitAnchor)) {
        WriteLogLineTagged(L"KQHallMainDlg::OpenVideoGameExe", __LINE__, L"拒绝启动视频场:名字不合法");
        return false;
    }
    // Any guest value other than 1 is written as 0.
    std::wstring text = std::wstring(L"KQAVClient.exe ") + kHallTitle + L" " + state.roomClientCaption + L" " +
                        (state.guest == 1 ? L"1" : L"0");
    if (!state.visitAnchor.empty()) {
        text += L" " + state.visitAnchor;
    }
    // The limit counts the whole line with the program name; exactly 259 characters still pass.
    if (text.size() > kMaxRoomClientLine) {
        WriteLogLineTagged(L"KQHallMainDlg::OpenVideoGameExe", __LINE__, L"拒绝启动视频场:命令行过长");
        return false;
    }
    *line = text;
    return true;
}

std::string FenmoCommandLine(const HallGlobalState& state) {
    // The arguments are told apart by position alone, so their order is fixed. Numbers become
    // decimal text first and hex after that: port 80 is written as 3830.
    return "Fenmo.exe " + HexArguments({state.account, state.passwordDigest, state.certificate, state.roomServerAddress,
                                        std::to_string(state.roomServerPort), std::to_string(state.roomRequestType),
                                        std::to_string(state.roomRequestLevel)},
                                       " ", true);
}

std::string MarketCommandLine(const HallGlobalState& state) {
    return "KQWebBrowser.exe " + HexArgument(state.account) + " - " + HexArgument(state.web[kTransactionUrl]);
}

std::string PokerCommandLine(const HallGlobalState& state) {
    std::string nickname;
    // HexArgument works on bytes, so the wide nickname needs a byte form first: 用 becomes E7 94 A8
    // and is written as E794A8.
    WideToUtf8(state.nickname, &nickname);
    return "Kardo.exe " + HexArgument(state.account) + " - " +
           HexArguments({nickname, "0", state.pokerAddress, state.pokerPort}, " ", false);
}

// Hex digits never include a newline, so the one added here clearly marks the end of the value.
std::string DigestStandardInput(const HallGlobalState& state) { return HexArgument(state.passwordDigest) + "\n"; }

unsigned StartProgram(const std::wstring& line, const std::string* standardInput) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag the system ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = 1;  // SW_SHOWNORMAL
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (standardInput != nullptr) {
        if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) {
            return GetLastError();
        }
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = readEnd;
    }
    // CreateProcessW may write into the command line buffer, so it gets a copy of its own. As no
    // program name is passed separately, the first word of the line names the program.
    std::wstring commandLine = line;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                                        nullptr, nullptr, &startup, &process);
    // Saved at once, because the calls that follow can overwrite the last error.
    const unsigned error = started ? 0 : GetLastError();
    if (readEnd != nullptr) {
        CloseHandle(readEnd);
    }
    if (writeEnd != nullptr) {
        if (started) {
            DWORD written = 0;
            WriteFile(writeEnd, standardInput->data(), static_cast<DWORD>(standardInput->size()), &written, nullptr);
        }
        CloseHandle(writeEnd);
    }
    // Closing these handles does not end the program; it only gives up the hall's hold on it.
    if (started) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return error;
}
