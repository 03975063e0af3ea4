// The personal info, the exchange, the card-game dialog, the notice strip and the settings,
// headless against a recording host.
#include "PanelFixture.h"

#include "KQAniNtf.h"
#include "KQConfigDlg.h"
#include "KQExchangeBean.h"
#include "KQGameBoxDlg.h"
#include "KQPersonInfo.h"
#include "ProgramStarts.h"

#include "platform/Win32Controls.h"
#include "platform/Win32Dialog.h"

#include "TestWindow.h"

#include <fstream>

namespace {

using Calls = std::vector<std::wstring>;

// Shown by its own style (its dialog may not be shown yet).
bool Shown(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

TEST_F(PanelTest, PersonInfoGroupsTheBalancesButNotTheCurrency) {
    KQPersonInfo info(state_, host_);
    ASSERT_NE(nullptr, info.Create(parent_));
    EXPECT_EQ(L"0", info.ValueText(KQPersonInfo::kCoinsValueId));
    struct Case {
        int64_t value;
        const wchar_t* shown;
    } const cases[] = {{1234567, L"1,234,567"}, {999, L"999"},   {1000, L"1,000"},
                       {0, L"0"},               {-1234567, L"-1,234,567"}, {-123, L"-123"},
                       {INT64_MIN, L"-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) {
        state_.gameCoins = c.value;
        state_.gameBeans = c.value;
        state_.platformCurrency = c.value;
        info.Refresh();
        EXPECT_EQ(c.shown, info.ValueText(KQPersonInfo::kCoinsValueId)) << c.value;
        EXPECT_EQ(c.shown, info.ValueText(KQPersonInfo::kBeansValueId)) << c.value;
        EXPECT_EQ(std::to_wstring(c.value), info.ValueText(KQPersonInfo::kCurrencyValueId));
    }
    state_.nickname = L"爱丽丝";
    info.Refresh();
    EXPECT_EQ(L"爱丽丝", info.ValueText(KQPersonInfo::kNicknameId));
    info.DestroyWindow();
}

TEST_F(PanelTest, PersonInfoButtonsOpenTheirPagesAndAFileThatIsNoPictureGivesTheDefault) {
    state_.web[kChangeLogoUrl] = "http://site/logo";
    state_.web[kRechargeUrl] = "http://site/pay";
    KQPersonInfo info(state_, host_);
    ASSERT_NE(nullptr, info.Create(parent_));
    info.SendMessage(WM_COMMAND, MAKEWPARAM(KQPersonInfo::kAvatarId, STN_CLICKED));
    info.SendMessage(WM_COMMAND, MAKEWPARAM(KQPersonInfo::kRechargeId, BN_CLICKED));
    EXPECT_EQ((Calls{L"Open http://site/logo", L"Open http://site/pay"}), host_.calls);

    const std::string notPicture = folder_.Narrow() + "avatar.png";
    std::ofstream(notPicture) << "<html>not a picture</html>";
    info.SetAvatarFile(std::wstring(notPicture.begin(), notPicture.end()));
    EXPECT_NE(std::wstring::npos, Log().find(L"所下载头像不符合图片要求,显示默认头像!"));
    info.DestroyWindow();
}

TEST_F(PanelTest, AGuestsNoticeButtonDoesNothing) {
    state_.guest = 1;
    KQPersonInfo info(state_, host_);
    ASSERT_NE(nullptr, info.Create(parent_));
    info.SendMessage(WM_COMMAND, MAKEWPARAM(KQPersonInfo::kNoticeId, BN_CLICKED));
    EXPECT_TRUE(host_.calls.empty());
    EXPECT_TRUE(host_.bossKeyWindows.empty());
    info.DestroyWindow();
}

// The notice window: modal, titled "通知", 810 x 710, on the boss-key list exactly while it is open.
TEST_F(PanelTest, AMembersNoticeButtonShowsTheNoticeWindowWhileItIsOpen) {
    state_.account = "ALICE";
    state_.web[kNoticeUrl] = "http://site/notice?s1=";
    KQPersonInfo info(state_, host_);
    ASSERT_NE(nullptr, info.Create(parent_));
    std::wstring title;
    RECT window{};
    host_.onRegister = [&](HWND dialog) {
        wchar_t text[32] = {};
        GetWindowTextW(dialog, text, 32);
        title = text;
        GetWindowRect(dialog, &window);
        EXPECT_EQ(std::vector<HWND>{dialog}, host_.bossKeyWindows);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    };
    info.SendMessage(WM_COMMAND, MAKEWPARAM(KQPersonInfo::kNoticeId, BN_CLICKED));
    EXPECT_EQ(L"通知", title);
    EXPECT_EQ(810, window.right - window.left);
    EXPECT_EQ(710, window.bottom - window.top);
    EXPECT_TRUE(host_.bossKeyWindows.empty());
    info.DestroyWindow();
}

TEST_F(PanelTest, ExchangeSendsTheAmountOrShowsItsTipThenAsksForThePropBag) {
    struct Case {
        bool coinsToBeans;
        int64_t balance;
        const wchar_t* typed;
        bool guest;
        Calls calls;
    } const cases[] = {
        {true, 5000, L"300", false, {L"CoinToBean 300", L"PropBag 1"}},
        {true, 300, L"500", false, {L"CoinToBean 300", L"PropBag 1"}},
        {true, 300, L"300", false, {L"CoinToBean 300", L"PropBag 1"}},
        {false, 800, L"800", false, {L"BeanToCoin 800", L"PropBag 1"}},
        {true, 300, L"0", false, {L"Tip 亲：兑换数量不能为0哦", L"PropBag 1"}},
        {true, 300, L"", false, {L"Tip 亲：兑换数量不能为0哦", L"PropBag 1"}},
        {true, 0, L"50", false, {L"Tip 亲：您游戏币不足，请充值", L"PropBag 1"}},
        {false, 0, L"50", false, {L"Tip 亲：您当前游戏豆数量为0", L"PropBag 1"}},
        {false, 800, L"0", false, {L"Tip 亲：兑换数量不能为0哦", L"PropBag 1"}},
        {true, -20, L"5", false, {L"Tip 亲：您游戏币不足，请充值", L"PropBag 1"}},
        {true, 5000, L"300", true, {L"CoinToBean 300"}},
    };
    for (const Case& c : cases) {
        host_.calls.clear();
        state_.gameCoins = c.coinsToBeans ? c.balance : 7;
        state_.gameBeans = c.coinsToBeans ? 7 : c.balance;
        state_.guest = c.guest ? 1 : 0;
        HWND shown = nullptr;
        host_.onRegister = [&](HWND dialog) {
            shown = dialog;
            SetWindowTextW(GetDlgItem(dialog, KQExchangeBean::kAmountId), c.typed);
            if (!c.coinsToBeans) {
                PostClick(dialog, KQExchangeBean::kBeansToCoinsId);
            }
            PostClick(dialog, KQExchangeBean::kConfirmId);
        };
        KQExchangeBean exchange(state_, host_);
        EXPECT_EQ(1, exchange.DoModal(parent_));
        EXPECT_EQ(c.calls, host_.calls) << c.balance << " " << c.typed;
        EXPECT_TRUE(host_.bossKeyWindows.empty());
        EXPECT_NE(nullptr, shown);
    }
}

TEST_F(PanelTest, ExchangeDialogShowsThePictureOfTheSelectedDirection) {
    bool checked = false;
    host_.onRegister = [&](HWND dialog) {
        EXPECT_TRUE(Shown(GetDlgItem(dialog, 1)));
        EXPECT_FALSE(Shown(GetDlgItem(dialog, KQExchangeBean::kCoinsToBeansId)));
        EXPECT_TRUE(Shown(GetDlgItem(dialog, KQExchangeBean::kBeansToCoinsId)));
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(KQExchangeBean::kBeansToCoinsId, BN_CLICKED), 0);
        EXPECT_FALSE(Shown(GetDlgItem(dialog, 1)));
        EXPECT_TRUE(Shown(GetDlgItem(dialog, 2)));
        EXPECT_TRUE(Shown(GetDlgItem(dialog, KQExchangeBean::kCoinsToBeansId)));
        checked = true;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    };
    KQExchangeBean exchange(state_, host_);
    EXPECT_EQ(1, exchange.DoModal(parent_));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(host_.calls.empty());
}

TEST_F(PanelTest, CardGameStartsAtTheMinimumAndOnlyTipsBelowIt) {
    struct Case {
        int start;
        int64_t minimum;
        int64_t beans;
        Calls calls;
    } const cases[] = {
        {KQDoudizhuDlg::kNoviceStartId, 1000, 1000, {L"RoomInfo ALICE 2 0"}},
        {KQDoudizhuDlg::kAdvancedStartId, 2000, 2000, {L"RoomInfo ALICE 2 1"}},
        {KQDoudizhuDlg::kNoviceStartId, 1000, 999, {L"Tip 亲：游戏豆不足，请兑换"}},
        {KQDoudizhuDlg::kAdvancedStartId, 0, 0, {L"RoomInfo ALICE 2 1"}},  // no card-game field
    };
    for (const Case& c : cases) {
        host_.calls.clear();
        state_.noviceMinimum = c.start == KQDoudizhuDlg::kNoviceStartId ? c.minimum : 0;
        state_.advancedMinimum = c.start == KQDoudizhuDlg::kAdvancedStartId ? c.minimum : 0;
        state_.gameBeans = c.beans;
        state_.gameCoins = 5000;
        state_.loggedIn = 1;
        state_.rememberedCount = 1;
        host_.onRegister = [&](HWND dialog) { PostClick(dialog, c.start); };
        KQDoudizhuDlg cardGame(state_, host_);
        EXPECT_EQ(1, cardGame.DoModal(parent_));
        EXPECT_EQ(c.calls, host_.calls);
        EXPECT_TRUE(host_.bossKeyWindows.empty());
        // The shortage leaves the hall's state alone.
        EXPECT_EQ(c.beans, state_.gameBeans);
        EXPECT_EQ(5000, state_.gameCoins);
        EXPECT_EQ(1, state_.loggedIn);
        EXPECT_EQ(1, state_.rememberedCount);
    }
}

TEST_F(PanelTest, CardGameShowsTheFieldsValues) {
    state_.noviceBaseBet = 10;
    state_.noviceMinimum = 1000;
    state_.novicePlayers = 3;
    state_.advancedBaseBet = 20;
    state_.advancedMinimum = 5000000000LL;
    state_.advancedPlayers = 7;
    host_.onRegister = [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); };
    KQDoudizhuDlg cardGame(state_, host_);
    EXPECT_EQ(1, cardGame.DoModal(parent_));
    const wchar_t* shown[] = {L"10", L"1000", L"3", L"20", L"5000000000", L"7"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shown[i], cardGame.ValueText(i + 1));
    }
    EXPECT_TRUE(host_.calls.empty());
}

TEST_F(PanelTest, ThePokerLineHasSixHexArgumentsWithTheDigestOnStandardInput) {
    state_.nickname = L"爱";
    state_.pokerAddress = "127.0.0.1";
    state_.pokerPort = "20901";
    const std::string line = PokerCommandLine(state_);
    EXPECT_EQ("Kardo.exe 414C494345 - E788B1 30 3132372E302E302E31 3230393031", line);
    EXPECT_EQ(std::string::npos, line.find("3031323334"));  // no digest on the line
    EXPECT_EQ("3031323334353637383941424344454630313233343536373839414243444546\n", DigestStandardInput(state_));
}

TEST_F(PanelTest, TheNoticeStripShowsTheGreetingAndOffersTheAddress) {
    KQAniNtf strip(state_, host_);
    ASSERT_NE(nullptr, strip.Create(parent_));
    strip.ParseUrl(L"HELLO Players http://Example.COM/News?A=1");
    EXPECT_EQ(L"hello players ", state_.noticeLinkTexts[0]);
    EXPECT_EQ(L"http://example.com/news?a=1", state_.noticeLinkTexts[1]);
    EXPECT_TRUE(strip.NoticeButton().IsSideButtonShown());
    EXPECT_TRUE(strip.IsWindowVisible());

    strip.ParseUrl(L"NO ADDRESS HERE");
    EXPECT_EQ(L"no address here", state_.noticeLinkTexts[0]);
    EXPECT_EQ(L"", state_.noticeLinkTexts[1]);
    EXPECT_FALSE(strip.NoticeButton().IsSideButtonShown());
    EXPECT_NE(std::wstring::npos, Log().find(L"未找到关键字http"));
    strip.DestroyWindow();
}

TEST_F(PanelTest, TheNoticeStripHidesAfterItsSecondsAndTheCounterCarriesOver) {
    KQAniNtf strip(state_, host_);
    ASSERT_NE(nullptr, strip.Create(parent_));
    const auto tick = [&] { strip.SendMessage(WM_TIMER, KQAniNtf::kSecondTimer); };
    tick();  // whatever was counted before this test
    state_.noticeSeconds = 5;
    strip.ParseUrl(L"five seconds");
    for (int i = 0; i < 4; ++i) {
        tick();
    }
    EXPECT_TRUE(strip.IsWindowVisible());
    tick();
    EXPECT_FALSE(strip.IsWindowVisible());
    EXPECT_EQ(0, state_.noticePopUp);

    // Closed by the user after two seconds: the next notice has three left.
    strip.ParseUrl(L"again");
    tick();
    tick();
    strip.SendMessage(WM_COMMAND, MAKEWPARAM(0, BN_CLICKED));  // no part clicked: stays
    EXPECT_TRUE(strip.IsWindowVisible());
    KQSkinButtonNtf& button = strip.NoticeButton();
    const RECT close = button.GetCloseRect();
    const LPARAM at = MAKELPARAM((close.left + close.right) / 2, (close.top + close.bottom) / 2);
    button.SendMessage(WM_MOUSEMOVE, 0, at);
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    button.SendMessage(WM_LBUTTONUP, 0, at);
    testwin::PumpPending();
    EXPECT_FALSE(strip.IsWindowVisible());
    EXPECT_EQ(0, state_.noticePopUp);
    strip.ParseUrl(L"third");
    for (int i = 0; i < 2; ++i) {
        tick();
    }
    EXPECT_TRUE(strip.IsWindowVisible());
    tick();
    EXPECT_FALSE(strip.IsWindowVisible());

    state_.noticeSeconds = 0;
    strip.ParseUrl(L"none");
    tick();
    EXPECT_FALSE(strip.IsWindowVisible());
    strip.DestroyWindow();
}

TEST_F(PanelTest, SystemSettingsSwitchTheFlagsAndFollowThem) {
    KQSysConfigDlg settings(state_, host_);
    ASSERT_NE(nullptr, settings.Create(parent_));
    const auto checked = [&](int id) {
        return SendDlgItemMessageW(settings.m_hWnd, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    state_.autoLogin = 1;
    state_.noQuitDialog = 0;
    state_.bossKey = 1;
    settings.SyncChecks();
    EXPECT_TRUE(checked(KQSysConfigDlg::kAutoLoginId));
    EXPECT_FALSE(checked(KQSysConfigDlg::kNoQuitDialogId));
    EXPECT_TRUE(checked(KQSysConfigDlg::kBossKeyId));

    state_.autoLogin = 0;
    state_.remember = 0;
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(KQSysConfigDlg::kAutoLoginId, BN_CLICKED));
    EXPECT_EQ(1, state_.autoLogin);
    EXPECT_EQ(1, state_.remember);
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(KQSysConfigDlg::kAutoLoginId, BN_CLICKED));
    EXPECT_EQ(0, state_.autoLogin);
    EXPECT_EQ(1, state_.remember);
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(KQSysConfigDlg::kNoQuitDialogId, BN_CLICKED));
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(KQSysConfigDlg::kBossKeyId, BN_CLICKED));
    EXPECT_EQ(1, state_.noQuitDialog);
    EXPECT_EQ(0, state_.bossKey);

    settings.Show();
    EXPECT_TRUE(settings.IsWindowVisible());
    EXPECT_EQ(std::vector<HWND>{settings.m_hWnd}, host_.bossKeyWindows);
    settings.SendMessage(WM_CLOSE);
    EXPECT_FALSE(settings.IsWindowVisible());
    EXPECT_TRUE(host_.bossKeyWindows.empty());
    EXPECT_TRUE(settings.IsWindow());
    settings.DestroyWindow();
}

TEST_F(PanelTest, TheSettingsMenuOpensItsPagesAndHidesWhenDeactivated) {
    state_.web[kRegeditUrl] = "http://site:80/reg?x";
    state_.web[kHelpUrl] = "http://site/help";
    int systemShown = 0;
    KQConfigDlg menu(state_, host_, [&] { ++systemShown; });
    ASSERT_NE(nullptr, menu.Create(parent_));
    menu.ShowWindow(SW_SHOW);
    menu.SendMessage(WM_COMMAND, MAKEWPARAM(KQConfigDlg::kPersonalId, BN_CLICKED));
    menu.SendMessage(WM_COMMAND, MAKEWPARAM(KQConfigDlg::kHelpId, BN_CLICKED));
    menu.SendMessage(WM_COMMAND, MAKEWPARAM(KQConfigDlg::kSystemId, BN_CLICKED));
    EXPECT_EQ((Calls{L"Open http://site:80/usercenter/usermanage!detail.action", L"Open http://site/help"}),
              host_.calls);
    EXPECT_EQ(1, systemShown);
    menu.SendMessage(WM_ACTIVATE, 0);
    EXPECT_FALSE(menu.IsWindowVisible());
    menu.DestroyWindow();
}

}  // namespace
