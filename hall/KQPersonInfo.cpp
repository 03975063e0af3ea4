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

constexpr COLORREF kTextColour = 0x383A5A;
constexpr wchar_t kDefaultAvatar[] = L"Other\\avatar.png";

void SetPictures(KQSkinButton& button, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed,
                 const wchar_t* focus) {
    button.SetImageFiles(normal, hover, pressed, focus);
    button.SetCursor(IDC_HAND);
}

}  // namespace

std::wstring KQPersonInfo::GroupDigits(int64_t value) {
    // The magnitude as unsigned, so that the smallest value has one too.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::wstring digits = std::to_wstring(magnitude);
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, L",");
    }
    return value < 0 ? L"-" + digits : digits;
}

LRESULT KQPersonInfo::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    frame_.SetBkColor(0xFFFFFF);
    frame_.SubclassWindow(m_hWnd);
    frame_.SetBkImageFile(L"SysMenu\\person_info_bg.png");
    const HDC back = frame_.GetMemDC();

    notice_.Create(m_hWnd, 0, kNoticeId);
    SetPictures(notice_, L"Button\\notification1.png", L"Button\\notification2.png", L"Button\\notification3.png",
                L"Button\\notification1.png");

    avatar_.Create(m_hWnd, SS_NOTIFY, kAvatarId);
    avatar_.SetImageFile(kDefaultAvatar);
    avatar_.SetCursor(IDC_HAND);

    nickname_.Create(m_hWnd, 0, kNicknameId);
    nickname_.SetLinkColor(kTextColour);
    nickname_.SetHoverColor(kTextColour);
    nickname_.SetVisitedColor(kTextColour);
    nickname_.SetFont(nullptr, 20);
    nickname_.SetText(L"用户昵称");
    nickname_.SetURL(WebSiteOf(state_.web[kPersonInfoUrl]).c_str());

    struct Text {
        KQSkinStatic& control;
        int id;
        const wchar_t* text;
    } texts[] = {{currencyLabel_, 2, L"果币"}, {coinsLabel_, 3, L"游戏币"},       {beansLabel_, 4, L"游戏豆"},
                 {currencyValue_, kCurrencyValueId, L"0"}, {coinsValue_, kCoinsValueId, L"0"},
                 {beansValue_, kBeansValueId, L"0"}};
    for (Text& text : texts) {
        text.control.Create(m_hWnd, 0, text.id);
        text.control.SetParentBackground(1, back);
        text.control.SetFont(nullptr, 17);
        text.control.SetText(text.text, kTextColour);
    }
    avatar_.SetParentBackground(1, back);
    nickname_.SetParentBackground(1, back);

    account_.Create(m_hWnd, 0, kAccountId);
    SetPictures(account_, L"Button\\account_1.png", L"Button\\account_2.png", L"Button\\account_3.png",
                L"Button\\account_1.png");
    recharge_.Create(m_hWnd, 0, kRechargeId);
    SetPictures(recharge_, L"Button\\recharge_1.png", L"Button\\recharge_2.png", L"Button\\recharge_3.png",
                L"Button\\recharge_1.png");
    dealings_.Create(m_hWnd, 0, kDealingsId);
    SetPictures(dealings_, L"Button\\dealwith_1.png", L"Button\\dealwith_2.png", L"Button\\dealwith_3.png",
                L"Button\\dealwith_1.png");
    exchange_.Create(m_hWnd, 0, kExchangeId);
    SetPictures(exchange_, L"Button\\exchange_bean_btn.png", L"Button\\exchange_bean_btn_hover.png",
                L"Button\\exchange_bean_btn_active.png", L"Button\\exchange_bean_btn_active.png");
    for (KQSkinButton* button : {&notice_, &account_, &recharge_, &dealings_, &exchange_}) {
        button->SetParentBackground(1, back);
    }

    struct Place {
        HWND hwnd;
        int x, y, cx, cy;
    } places[] = {
        {avatar_, 0, 0, 100, 100},        {nickname_, 110, 10, 100, 25},     {currencyLabel_, 110, 45, 35, 20},
        {currencyValue_, 135, 45, 100, 20}, {coinsLabel_, 110, 75, 52, 20},  {coinsValue_, 152, 75, 100, 20},
        {beansLabel_, 260, 75, 52, 20},   {beansValue_, 302, 75, 100, 20},   {account_, 0, 100, 66, 35},
        {recharge_, 66, 100, 66, 35},     {dealings_, 132, 100, 66, 35},     {exchange_, 200, 105, 96, 25},
        {notice_, 355, 105, 46, 25},
    };
    for (const Place& place : places) {
        ::MoveWindow(place.hwnd, place.x, place.y, place.cx, place.cy, TRUE);
    }
    return 1;
}

void KQPersonInfo::Refresh() {
    nickname_.SetText(state_.nickname.c_str());
    nickname_.SetURL(WideWebAddress(state_, kPersonInfoUrl).c_str());
    wchar_t currency[32];
    swprintf(currency, 32, L"%lld", static_cast<long long>(state_.platformCurrency));
    currencyValue_.SetText(currency, kTextColour);
    coinsValue_.SetText(GroupDigits(state_.gameCoins).c_str(), kTextColour);
    beansValue_.SetText(GroupDigits(state_.gameBeans).c_str(), kTextColour);
}

std::wstring KQPersonInfo::ValueText(int id) const {
    std::wstring text;
    switch (id) {
    case kCurrencyValueId: currencyValue_.GetText(text); break;
    case kCoinsValueId: coinsValue_.GetText(text); break;
    case kBeansValueId: beansValue_.GetText(text); break;
    case kNicknameId: {
        wchar_t buffer[256] = {};
        ::GetWindowTextW(nickname_.m_hWnd, buffer, 256);
        text = buffer;
        break;
    }
    default: break;
    }
    return text;
}

void KQPersonInfo::SetAvatarFile(const std::wstring& path) {
    if (CImageEx::GetImageType(path.c_str()) == CImageEx::kOther || !avatar_.SetImageFile(path.c_str())) {
        WriteLogLine(L"所下载头像不符合图片要求,显示默认头像!");
        avatar_.SetImageFile(kDefaultAvatar);
    }
    avatar_.Invalidate(TRUE);
}

LRESULT KQPersonInfo::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kAvatarId: host_.OpenPage(WideWebAddress(state_, kChangeLogoUrl)); break;
    case kAccountId: host_.OpenPage(WideWebAddress(state_, kAccountUrl)); break;
    case kRechargeId: host_.OpenPage(WideWebAddress(state_, kRechargeUrl)); break;
    case kDealingsId: host_.OpenPage(WideWebAddress(state_, kDealwithUrl)); break;
    case kExchangeId: OnExchange(); break;
    case kNoticeId: OnNotice(); break;
    default: handled = FALSE; break;
    }
    return 0;
}

void KQPersonInfo::OnExchange() {
    if (state_.guest != 1) {
        host_.doHallPropReq(1);
    }
    KQExchangeBean exchange(state_, host_);
    exchange.DoModal(m_hWnd);
}

// The notice page carries the account and the digest in its query: for a logged-in user only.
void KQPersonInfo::OnNotice() {
    if (state_.guest == 1) {
        return;
    }
    std::wstring account;
    std::wstring digest;
    AnsiToWide(state_.account, &account);
    AnsiToWide(state_.passwordDigest, &digest);
    KQHallSignIn page(host_);
    page.SetPage(810, 700, WideWebAddress(state_, kNoticeUrl) + account + L"&s2=" + digest, L"通知");
    page.DoModal(m_hWnd);
}
