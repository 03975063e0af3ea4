#pragma once
// Page addresses from outside (the exchange service, the hall's configuration) and what the web
// windows do with them: only http and https pages are loaded, a logged address carries no query
// or fragment (a login token may ride there), and form values are URL-encoded.

#include <string>

// True for an address that starts with "http://" or "https://" (the scheme in any case).
bool IsWebAddress(const std::wstring& address);

// The address up to its first '?' or '#'.
std::wstring LoggedAddress(const std::wstring& address);

// Letters, digits, '_', '-' and '.' as they are, every other byte as %XX.
std::string UrlEncodeFormValue(const std::string& value);

// "s1=<account>&s2=<digest>", each value URL-encoded: the market page's form.
std::string MarketFormBody(const std::string& account, const std::string& digest);
