#include "gifts/GiftPages.h"

#include "common/LogWriter.h"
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
    if (!IsWebAddress(address)) {
        WriteLogLineTagged(operation, __LINE__, L"not a web address");
        return;
    }
    if (Opener()) Opener()(address);
    else OpenInBrowser(address);
}

}  // namespace giftui
