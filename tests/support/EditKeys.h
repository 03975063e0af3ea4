#pragma once
// The keys a user presses in a text field, each with what the field then holds, typed with
// xdotool. A row types "abcd" into the emptied field, goes two characters to the left, presses
// its keys and types "X". A row of the input method types a character by its code (Ctrl+Shift+U,
// the hex digits, space), as GTK's simple input method takes it. None of the keys types a
// control character; Delete removes forward and Backspace back. Nor does a paste: the clipboard
// of a row of its own holds control characters between the letters, and only the letters come.

#include <string>
#include <vector>

struct EditKeyRow {
    std::string keys;             // xdotool key names, blank-separated
    std::string text;             // what the field holds then
    bool dialogKey;               // Escape, Tab or Enter: a key that a dialog (or a page) takes for itself
    std::string clipboard = "5";  // what the test puts on the clipboard first: UTF-8, in the row's letters
};

const std::vector<EditKeyRow>& EditKeyRows();

// The xdotool key names of a row: select all, Backspace, the four characters, Left twice, the
// row's keys and the fifth character. `letters` are the five characters that stand for "abcdX".
std::vector<std::string> EditKeyStrokes(const EditKeyRow& row, const std::string& letters);

// A text of the rows in those letters.
std::string InLetters(const std::string& text, const std::string& letters);
