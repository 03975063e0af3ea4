/*
 * Compares a text with the keyboard map fetched from the server and gives each character without a
 * keycode an empty one, searching from the highest keycode down.
 */
#include "KeyBinding.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <memory>
#include <set>

namespace {

// The keysym X gives a character: Latin-1 as itself, the rest as Unicode keysyms.
KeySym KeysymOf(wchar_t c) {
    const auto code = static_cast<unsigned long>(c);
    // The euro sign, U+20AC, becomes 0x010020AC.
    return code < 0x100 ? code : 0x01000000 | code;
}

bool Unbound(const KeySym* symbols, int perKeycode) {
    for (int i = 0; i < perKeycode; ++i) {
        if (symbols[i] != NoSymbol) return false;
    }
    return true;
}

}  // namespace

bool BindMissingCharacters(const std::string& display, const std::wstring& text) {
    const std::unique_ptr<Display, int (*)(Display*)> x(XOpenDisplay(display.c_str()), XCloseDisplay);
    if (!x) return false;
    int first = 0;
    int last = 0;
    XDisplayKeycodes(x.get(), &first, &last);
    int perKeycode = 0;
    const std::unique_ptr<KeySym, int (*)(void*)> map(
        XGetKeyboardMapping(x.get(), static_cast<KeyCode>(first), last - first + 1, &perKeycode), XFree);
    if (!map) return false;
    int code = last;
    // The set gives each character once, so a repeated one cannot use up two keycodes.
    for (wchar_t c : std::set<wchar_t>(text.begin(), text.end())) {
        KeySym symbol = KeysymOf(c);
        if (XKeysymToKeycode(x.get(), symbol) != 0) continue;
        while (code >= first && !Unbound(map.get() + (code - first) * perKeycode, perKeycode)) --code;
        if (code < first) return false;
        // The same symbol with and without Shift.
        KeySym both[] = {symbol, symbol};
        XChangeKeyboardMapping(x.get(), code, 2, both, 1);
        // `map` is a copy that does not show the new binding, so step past this keycode or the
        // next character would overwrite it.
        --code;
    }
    XSync(x.get(), False);
    return true;
}
