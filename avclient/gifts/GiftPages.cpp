/*
 * Passes page addresses to WebLinks::OpenChecked with a replaceable opener, which falls back to
 * the browser while none is set.
 */
#include "gifts/GiftPages.h"

#include "core/session/WebLinks.h"

namespace giftui {
namespace {

PageOpener& Opener() {
    static PageOpener opener;
    return opener;
}

}  // namespace

void SetPageOpener(PageOpener opener) { Opener() = std::move(opener); }

void OpenPage(const std::wstring& address, const wchar_t* operation) {
    WebLinks::OpenChecked(Opener() ? Opener() : WebLinks::Opener(WebLinks::OpenInBrowser), address, operation);
}

}  // namespace giftui
