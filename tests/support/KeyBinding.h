#pragma once
// Characters the keyboard map of an X display lacks, bound to its spare keycodes for good.
// xdotool types such a character by binding a spare keycode for the one key press and unbinding
// it right after; a client that reads the map only when it gets to the press, late under load,
// then finds the keycode unbound and the character is lost. With the characters bound before
// typing, xdotool presses keys the map holds and nothing is remapped under the client.

#include <string>

// Binds each character of `text` the map of `display` lacks to a keycode without symbols; the
// server has the new map before this returns. False when the display does not open or too few
// keycodes are spare.
bool BindMissingCharacters(const std::string& display, const std::wstring& text);
