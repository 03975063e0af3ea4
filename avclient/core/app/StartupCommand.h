#pragma once
// What the hall (or a developer) asked for on the command line.

#include <string>
#include <vector>

struct StartupCommand {
    enum class Form {
        None,       // no recognised form: the program ends at once with 0
        Room,       // started by the hall
        Developer,  // the developer switch: sign in without the hall first
    };
    Form form = Form::None;
    std::wstring hallTitle;
    std::wstring caption;
    int guest = 0;
    std::string visitAnchor;  // narrow; empty when no anchor was named
};

// The only argument that opens the developer sign-in.
inline constexpr wchar_t kDeveloperSwitch[] = L"pqlanteromx";

// Reads the tokens of the whole command line, token 0 being the program path.
StartupCommand ParseStartupCommand(const std::vector<std::wstring>& tokens);
