#pragma once
// The payment and exchange pages the gift panel and the payment prompts open in the browser.

#include <functional>
#include <string>

namespace giftui {

using PageOpener = std::function<void(const std::wstring& address)>;

// Tests put a recorder here so that no browser starts; an empty opener puts the browser back.
void SetPageOpener(PageOpener opener);

// Opens the page when its address is a web address; anything else (empty, a file, a program) is
// refused with a log line that names the operation but not the address.
void OpenPage(const std::wstring& address, const wchar_t* operation);

}  // namespace giftui
