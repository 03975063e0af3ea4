/*
 * Checks, shortens and encodes text for the web windows. The functions keep no state, and
 * MarketFormBody builds on UrlEncodeFormValue.
 */
#include "WebAddress.h"

#include <cwctype>

namespace {

// Only `text` is lower-cased, so `prefix` must be given in lower case.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool KeptInForm(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

}  // namespace

bool IsWebAddress(const std::wstring& address) {
    return StartsWithNoCase(address, L"http://") || StartsWithNoCase(address, L"https://");
}

// With neither character present, find_first_of gives npos and substr keeps the whole address.
std::wstring LoggedAddress(const std::wstring& address) { return address.substr(0, address.find_first_of(L"?#")); }

std::string UrlEncodeFormValue(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The unsigned type keeps the table index within 0-15 for bytes above 0x7F: 0xE9 becomes
    // "%E9". An '&' becomes "%26", so it cannot split the form.
    for (unsigned char c : value) {
        if (KeptInForm(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

std::string MarketFormBody(const std::string& account, const std::string& digest) {
    return "s1=" + UrlEncodeFormValue(account) + "&s2=" + UrlEncodeFormValue(digest);
}
