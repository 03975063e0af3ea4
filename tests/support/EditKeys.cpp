/*
 * Holds a fixed table of key presses with the text each should leave, and turns a row into the
 * keys to press. Rows are written in the placeholder letters abcdX; EditKeyStrokes and InLetters
 * swap in real ones, so keys and expected text agree only when both get the same `letters`.
 */
#include "EditKeys.h"

#include <sstream>

namespace {

constexpr char kRowLetters[] = "abcdX";

std::vector<EditKeyRow> MakeRows() {
    // The control-character clipboard is split into several literals because a hex escape takes in
    // every hex digit after it: \x01c would be one character.
    std::vector<EditKeyRow> rows = {
        {"Delete", "abXd", false},
        {"BackSpace", "aXcd", false},
        {"Escape", "abXcd", true},
        {"Tab", "abXcd", true},
        {"Return", "abXcd", true},
        {"Home", "Xabcd", false},
        {"End", "abcdX", false},
        {"Left", "aXbcd", false},
        {"Right", "abcXd", false},
        {"Up", "abXcd", false},
        {"Down", "abXcd", false},
        {"Insert", "abXcd", false},
        {"ctrl+a", "X", false},
        {"ctrl+c", "abXcd", false},
        {"ctrl+x", "abXcd", false},
        {"ctrl+v", "ab5Xcd", false},
        // A tab, U+0001, DEL and U+0085 (next line) around the letters.
        {"ctrl+v", "abbcdXcd", false,
         "\tb\x01"
         "c\x7f"
         "d\xc2\x85"},
        {"ctrl+z", "abXcd", false},
        {"ctrl+shift+u 7 f space", "abXcd", false},  // DEL, Delete's character
        {"ctrl+shift+u 1 space", "abXcd", false},    // Ctrl+A's
        {"ctrl+shift+u 1 b space", "abXcd", false},  // Escape's
        {"ctrl+shift+u 8 5 space", "abXcd", false},  // a C1 control: next line
    };
    for (int f = 1; f <= 12; ++f) {
        rows.push_back({"F" + std::to_string(f), "abXcd", false});
    }
    return rows;
}

}  // namespace

const std::vector<EditKeyRow>& EditKeyRows() {
    static const std::vector<EditKeyRow> rows = MakeRows();
    return rows;
}

std::vector<std::string> EditKeyStrokes(const EditKeyRow& row, const std::string& letters) {
    std::vector<std::string> keys{"ctrl+a", "BackSpace"};
    for (size_t i = 0; i < 4; ++i) keys.push_back(letters.substr(i, 1));
    // The caret now stands between the second and third characters, so a row whose keys change
    // nothing ends as abXcd.
    keys.insert(keys.end(), {"Left", "Left"});
    std::istringstream rowKeys(row.keys);
    for (std::string key; rowKeys >> key;) keys.push_back(key);
    keys.push_back(letters.substr(4, 1));
    return keys;
}

std::string InLetters(const std::string& text, const std::string& letters) {
    std::string out;
    for (char c : text) {
        const std::string row(kRowLetters);
        const size_t at = row.find(c);
        // Characters outside abcdX stay: with letters "vwxyz", "ab5Xcd" becomes "vw5zxy".
        out += at == std::string::npos ? std::string(1, c) : letters.substr(at, 1);
    }
    return out;
}
