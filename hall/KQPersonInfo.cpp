/*
 * Fills a dialog with skinned child controls once, in OnInitDialog, showing placeholder texts, and
 * afterwards copies values from the shared HallGlobalState into them whenever Refresh is called.
 * Nothing here watches that state, so code that changes the nickname or a balance has to call
 * Refresh itself, and only after the dialog exists. Clicks come back as WM_COMMAND and are sorted
 * by control id: some open a web page through m_host, the others run a modal dialog.
 */
#include "KQPersonInfo.h"

#include "HallConfigFiles.h"
#include "HallGlobalState.h"
#include "HallPanelHost.h"
#include "KQExchangeBean.h"
#include "KQHallWebPage.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

#include <cwchar>

namespace {

// A COLORREF holds its bytes as 0x00BBGGRR, so this is red 0x5A, green 0x3A, blue 0x38.
constexpr COLORREF kTextColour = 0x383A5A;
constexpr wchar_t kDefaultAvatar[] = L"Other\\avatar.png";

void SetPictures(KQSkinButton& button, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed,
                 const wchar_t* focus) {
    button.SetImageFiles(normal, hover, pressed, focus);
    button.SetCursor(IDC_HAND);
}

}  // namespace

// Works from the right end, so the positions still to be visited don't shift when a comma goes in.
// 1234567 has 7 digits: a comma at 4 gives 1234,567, then one at 1 gives 1,234,567, and at = 1
// ends the loop. Three digits or fewer stay as they are.
std::wstring KQPersonInfo::GroupDigits(int64_t value) {
    // The magnitude as unsigned, so that the smallest value has one too.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::wstring digits = std::to_wstring(magnitude);
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, L",");
    }
    // The sign is added last so that it is never counted as a digit: -123 stays -123 and does not
    // become -,123.
    return value < 0 ? L"-" + digits : digits;
}

LRESULT KQPersonInfo::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    m_frame.SetBkColor(0xFFFFFF);
    m_frame.SubclassWindow(m_hWnd);
    m_frame.SetBkImageFile(L"SysMenu\\person_info_bg.png");
    // This one DC is handed to all thirteen children as their parent background; nothing in this
    // class releases it.
    const HDC back = m_frame.GetMemDC();

    m_notice.Create(m_hWnd, 0, kNoticeId);
    SetPictures(m_notice, L"Button\\notification1.png", L"Button\\notification2.png", L"Button\\notification3.png",
                L"Button\\notification1.png");

    m_avatar.Create(m_hWnd, SS_NOTIFY, kAvatarId);
    m_avatar.SetImageFile(kDefaultAvatar);
    m_avatar.SetCursor(IDC_HAND);

    // The link colours are all the same, so the nickname looks like plain text in every link
    // state. Name and address are provisional until Refresh sets both again.
    m_nickname.Create(m_hWnd, 0, kNicknameId);
    m_nickname.SetLinkColor(kTextColour);
    m_nickname.SetHoverColor(kTextColour);
    m_nickname.SetVisitedColor(kTextColour);
    m_nickname.SetFont(nullptr, 20);
    m_nickname.SetText(L"用户昵称");
    m_nickname.SetURL(WebSiteOf(m_state.web[kPersonInfoUrl]).c_str());

    // The struct holds references, so the loop sets up the member controls themselves. Ids 2 to 4
    // belong to the captions and have no name in ControlId, because neither OnCommand nor
    // ValueText asks for them.
    struct Text {
        KQSkinStatic& control;
        int id;
        const wchar_t* text;
    } texts[] = {{m_currencyLabel, 2, L"果币"},       {m_coinsLabel, 3, L"游戏币"},
                 {m_beansLabel, 4, L"游戏豆"},        {m_currencyValue, kCurrencyValueId, L"0"},
                 {m_coinsValue, kCoinsValueId, L"0"}, {m_beansValue, kBeansValueId, L"0"}};
    for (Text& text : texts) {
        text.control.Create(m_hWnd, 0, text.id);
        text.control.SetParentBackground(1, back);
        text.control.SetFont(nullptr, 17);
        text.control.SetText(text.text, kTextColour);
    }
    m_avatar.SetParentBackground(1, back);
    m_nickname.SetParentBackground(1, back);

    m_account.Create(m_hWnd, 0, kAccountId);
    SetPictures(m_account, L"Button\\account_1.png", L"Button\\account_2.png", L"Button\\account_3.png",
                L"Button\\account_1.png");
    m_recharge.Create(m_hWnd, 0, kRechargeId);
    SetPictures(m_recharge, L"Button\\recharge_1.png", L"Button\\recharge_2.png", L"Button\\recharge_3.png",
                L"Button\\recharge_1.png");
    m_dealings.Create(m_hWnd, 0, kDealingsId);
    SetPictures(m_dealings, L"Button\\dealwith_1.png", L"Button\\dealwith_2.png", L"Button\\dealwith_3.png",
                L"Button\\dealwith_1.png");
    // Here the focus picture is the pressed one; the other four buttons show their normal picture
    // on focus.
    m_exchange.Create(m_hWnd, 0, kExchangeId);
    SetPictures(m_exchange, L"Button\\exchange_bean_btn.png", L"Button\\exchange_bean_btn_hover.png",
                L"Button\\exchange_bean_btn_active.png", L"Button\\exchange_bean_btn_active.png");
    for (KQSkinButton* button : {&m_notice, &m_account, &m_recharge, &m_dealings, &m_exchange}) {
        button->SetParentBackground(1, back);
    }

    // The window handles are read while this array is being initialised, so it has to stay below
    // every Create call. Positions are in client pixels of the panel.
    struct Place {
        HWND hwnd;
        int x, y, cx, cy;
    } places[] = {
        {m_avatar, 0, 0, 100, 100},          {m_nickname, 110, 10, 100, 25},   {m_currencyLabel, 110, 45, 35, 20},
        {m_currencyValue, 135, 45, 100, 20}, {m_coinsLabel, 110, 75, 52, 20},  {m_coinsValue, 152, 75, 100, 20},
        {m_beansLabel, 260, 75, 52, 20},     {m_beansValue, 302, 75, 100, 20}, {m_account, 0, 100, 66, 35},
        {m_recharge, 66, 100, 66, 35},       {m_dealings, 132, 100, 66, 35},   {m_exchange, 200, 105, 96, 25},
        {m_notice, 355, 105, 46, 25},
    };
    for (const Place& place : places) {
        ::MoveWindow(place.hwnd, place.x, place.y, place.cx, place.cy, TRUE);
    }
    // A nonzero answer to WM_INITDIALOG leaves the choice of the first focus to the system.
    return 1;
}

// Reads the state as it is at the moment of the call and keeps no copy, so calling it repeatedly
// does no harm.
void KQPersonInfo::Refresh() {
    m_nickname.SetText(m_state.nickname.c_str());
    m_nickname.SetURL(WideWebAddress(m_state, kPersonInfoUrl).c_str());
    wchar_t currency[32];
    // The currency is shown without digit grouping, unlike coins and beans. The longest 64-bit
    // value takes 20 characters with its sign, so 32 leaves room for the terminator.
    swprintf(currency, 32, L"%lld", static_cast<long long>(m_state.platformCurrency));
    m_currencyValue.SetText(currency, kTextColour);
    m_coinsValue.SetText(GroupDigits(m_state.gameCoins).c_str(), kTextColour);
    m_beansValue.SetText(GroupDigits(m_state.gameBeans).c_str(), kTextColour);
}

// Reads the controls, not the state, so a changed balance appears here only after Refresh. An id
// outside the four cases gives an empty text.
std::wstring KQPersonInfo::ValueText(int id) const {
    std::wstring text;
    switch (id) {
    case kCurrencyValueId: m_currencyValue.GetText(text); break;
    case kCoinsValueId: m_coinsValue.GetText(text); break;
    case kBeansValueId: m_beansValue.GetText(text); break;
    case kNicknameId: {
        // GetWindowTextW cuts the nickname to 255 characters and a terminator.
        wchar_t buffer[256] = {};
        ::GetWindowTextW(m_nickname.m_hWnd, buffer, 256);
        text = buffer;
        break;
    }
    default: break;
    }
    return text;
}

void KQPersonInfo::SetAvatarFile(const std::wstring& path) {
    // The type check comes first, so a file of an unknown type is never given to the control. A
    // file that passes it but fails to load takes the same way to the default picture.
    if (CImageEx::GetImageType(path.c_str()) == CImageEx::kOther || !m_avatar.SetImageFile(path.c_str())) {
        WriteLogLine(L"所下载头像不符合图片要求,显示默认头像!");
        m_avatar.SetImageFile(kDefaultAvatar);
    }
    m_avatar.Invalidate(TRUE);
}

// Only the low word, the control id, is examined; the notification code in the high word makes no
// difference. Ids without a case, such as the nickname's, are marked unhandled and go on to
// further processing.
LRESULT KQPersonInfo::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kAvatarId: m_host.OpenPage(WideWebAddress(m_state, kChangeLogoUrl)); break;
    case kAccountId: m_host.OpenPage(WideWebAddress(m_state, kAccountUrl)); break;
    case kRechargeId: m_host.OpenPage(WideWebAddress(m_state, kRechargeUrl)); break;
    case kDealingsId: m_host.OpenPage(WideWebAddress(m_state, kDealwithUrl)); break;
    case kExchangeId: OnExchange(); break;
    case kNoticeId: OnNotice(); break;
    default: handled = FALSE; break;
    }
    return 0;
}

// A guest skips the request but still gets the dialog. The request goes out before DoModal, which
// does not return until the dialog is closed.
void KQPersonInfo::OnExchange() {
    if (m_state.guest != 1) {
        m_host.doHallPropReq(1);
    }
    KQExchangeBean exchange(m_state, m_host);
    exchange.DoModal(m_hWnd);
}

// The notice page carries the account and the digest in its query: for a logged-in user only.
void KQPersonInfo::OnNotice() {
    if (m_state.guest == 1) {
        return;
    }
    std::wstring account;
    std::wstring digest;
    // The state keeps both values as narrow strings, while the page address is wide.
    AnsiToWide(m_state.account, &account);
    AnsiToWide(m_state.passwordDigest, &digest);
    KQHallSignIn page(m_host);
    page.SetPage(810, 700, WideWebAddress(m_state, kNoticeUrl) + account + L"&s2=" + digest, L"通知");
    page.DoModal(m_hWnd);
}
