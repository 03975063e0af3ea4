// The process's command line in the Windows form, and the Windows splitting and quoting rules.
#include "CommandLine.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/Win32Kernel.h"
#include "platform/Win32Process.h"
#include "platform/Win32Text.h"

namespace platform {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

struct CommandLineState {
    std::mutex lock;
    bool initialised = false;
    // Each line stays allocated for the life of the process: GetCommandLineW hands out its text.
    const std::wstring* line = nullptr;
};

CommandLineState& State() {
    static auto* state = new CommandLineState;
    return *state;
}

// The program name: up to the next quote when it starts with one, else up to the first blank.
size_t ReadProgramName(const std::wstring& line, std::wstring* name) {
    size_t i = 0;
    if (i < line.size() && line[i] == L'"') {
        size_t end = line.find(L'"', 1);
        *name = line.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
        return end == std::wstring::npos ? line.size() : end + 1;
    }
    while (i < line.size() && !IsBlank(line[i])) ++i;
    *name = line.substr(0, i);
    return i;
}

// One argument from `i`: blanks end it outside quotes; backslashes count only before a quote.
std::wstring ReadArgument(const std::wstring& line, size_t* position) {
    std::wstring argument;
    bool quoted = false;
    size_t i = *position;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
        wchar_t c = line[i];
        if (c == L'\\') {
            size_t count = 0;
            while (i < line.size() && line[i] == L'\\') {
                ++count;
                ++i;
            }
            bool beforeQuote = i < line.size() && line[i] == L'"';
            argument.append(beforeQuote ? count / 2 : count, L'\\');
            if (beforeQuote && count % 2 == 1) {
                argument += L'"';
                ++i;
            }
        } else if (c == L'"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
                argument += L'"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else {
            argument += c;
            ++i;
        }
    }
    *position = i;
    return argument;
}

std::vector<std::wstring> WideArguments(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) arguments.push_back(ToWide(argv[i]));
    return arguments;
}

// The exact line the parent passed, when it is there and still describes these arguments.
bool TakeInheritedLine(const std::vector<std::wstring>& arguments, std::wstring* line) {
    const char* inherited = getenv(kCommandLineVariable);
    if (inherited == nullptr) return false;
    std::wstring candidate = ToWide(inherited);
    if (SplitCommandLine(candidate) != arguments) return false;
    *line = candidate;
    return true;
}

void Store(int argc, char** argv) {
    std::vector<std::wstring> arguments = WideArguments(argc, argv);
    std::wstring line;
    bool exact = TakeInheritedLine(arguments, &line);
    CommandLineState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // A later Initialise from main keeps the exact line taken before main when it still fits.
    if (!exact && state.initialised && SplitCommandLine(*state.line) == arguments) return;
    state.line = new std::wstring(exact ? line : BuildCommandLine(arguments));
    state.initialised = true;
}

// glibc hands every initialiser the process's arguments, so the line is known before main.
__attribute__((constructor)) void InitialiseFromProcess(int argc, char** argv, char**) { Store(argc, argv); }

// Without an initialiser run (not expected with glibc): the arguments from /proc.
void StoreFromProc() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> parts;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        parts.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (auto& part : parts) argv.push_back(part.data());
    argv.push_back(nullptr);
    Store(static_cast<int>(parts.size()), argv.data());
}

}  // namespace

void Initialise(int argc, char** argv) { Store(argc, argv); }

std::wstring QuoteArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            quoted.append(backslashes * 2, L'\\');  // the closing quote must stay a delimiter
            break;
        }
        if (argument[i] == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted += argument[i];
    }
    quoted += L'"';
    return quoted;
}

std::wstring BuildCommandLine(const std::vector<std::wstring>& argv) {
    std::wstring line;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i == 0) {
            // The program name cannot hold a quote; blanks are grouped by quotes alone.
            std::wstring name;
            for (wchar_t c : argv[0])
                if (c != L'"') name += c;
            bool needsQuotes = name.empty() || name.find_first_of(L" \t") != std::wstring::npos;
            line = needsQuotes ? L"\"" + name + L"\"" : name;
        } else {
            line += L' ';
            line += QuoteArgument(argv[i]);
        }
    }
    return line;
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
    std::vector<std::wstring> arguments;
    std::wstring name;
    size_t i = ReadProgramName(commandLine, &name);
    arguments.push_back(name);
    for (;;) {
        while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
        if (i >= commandLine.size()) break;
        arguments.push_back(ReadArgument(commandLine, &i));
    }
    return arguments;
}

}  // namespace platform

LPWSTR GetCommandLineW() {
    platform::CommandLineState& state = platform::State();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.initialised) return const_cast<LPWSTR>(state.line->c_str());
    }
    platform::StoreFromProc();
    std::lock_guard<std::mutex> guard(state.lock);
    return const_cast<LPWSTR>(state.line->c_str());
}

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argc) {
    if (argc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::wstring> arguments;
    if (commandLine == nullptr || *commandLine == 0) {
        wchar_t path[MAX_PATH * 4];
        GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
        arguments.push_back(path);
    } else {
        arguments = platform::SplitCommandLine(commandLine);
    }
    // One block: the pointer array, then the texts, so that one LocalFree releases it.
    size_t units = 0;
    for (const auto& argument : arguments) units += argument.size() + 1;
    size_t pointerBytes = (arguments.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<char*>(malloc(pointerBytes + units * sizeof(wchar_t)));
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto** pointers = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<wchar_t*>(block + pointerBytes);
    for (size_t i = 0; i < arguments.size(); ++i) {
        pointers[i] = text;
        std::memcpy(text, arguments[i].c_str(), (arguments[i].size() + 1) * sizeof(wchar_t));
        text += arguments[i].size() + 1;
    }
    pointers[arguments.size()] = nullptr;
    *argc = static_cast<int>(arguments.size());
    return pointers;
}

HLOCAL LocalFree(HLOCAL memory) {
    free(memory);
    return nullptr;
}
