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
    // A freshly created panel already reads "0" for the coins, before the first Refresh.
    KQPersonInfo info(m_state, m_host);
    ASSERT_NE(nullptr, info.Create(m_parent));
    EXPECT_EQ(L"0", info.ValueText(KQPersonInfo::kCoinsValueId));
    // The cases sit on the edges of the grouping: 999 takes no separator and 1000 takes the first.
    // -123 catches a sign counted as a digit, which would give "-,123". INT64_MIN has no positive
    // counterpart in int64_t, so a formatter that negates first would overflow on it.
    struct Case {
        int64_t value;
        const wchar_t* shown;
    } const cases[] = {{1234567, L"1,234,567"},
                       {999, L"999"},
                       {1000, L"1,000"},
                       {0, L"0"},
                       {-1234567, L"-1,234,567"},
                       {-123, L"-123"},
                       {INT64_MIN, L"-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) {
        // One value goes into all three fields, so a single Refresh shows both forms side by side:
        // 1234567 reads "1,234,567" as coins and beans but "1234567" as currency.
        m_state.gameCoins = c.value;
        m_state.gameBeans = c.value;
        m_state.platformCurrency = c.value;
        info.Refresh();
        EXPECT_EQ(c.shown, info.ValueText(KQPersonInfo::kCoinsValueId)) << c.value;
        EXPECT_EQ(c.shown, info.ValueText(KQPersonInfo::kBeansValueId)) << c.value;
        EXPECT_EQ(std::to_wstring(c.value), info.ValueText(KQPersonInfo::kCurrencyValueId));
    }
    m_state.nickname = L"爱丽丝";
    info.Refresh();
    EXPECT_EQ(L"爱丽丝", info.ValueText(KQPersonInfo::kNicknameId));
    info.DestroyWindow();
}

TEST_F(PanelTest, PersonInfoButtonsOpenTheirPagesAndAFileThatIsNoPictureGivesTheDefault) {
    m_state.web[kChangeLogoUrl] = "http://site/logo";
    m_state.web[kRechargeUrl] = "http://site/pay";
    KQPersonInfo info(m_state, m_host);
    ASSERT_NE(nullptr, info.Create(m_parent));
    // The commands go straight to the panel, as its controls would send them. The avatar reports
    // with the notification of a static control, the recharge entry with that of a button.
    info.SendMessage(WM_COMMAND, MAKEWPARAM(KQPersonInfo::kAvatarId, STN_CLICKED));
    info.SendMessage(WM_COMMAND, MAKEWPARAM(KQPersonInfo::kRechargeId, BN_CLICKED));
    EXPECT_EQ((Calls{L"Open http://site/logo", L"Open http://site/pay"}), m_host.calls);

    // The name ends in .png while the content is HTML, so the refusal has to come from the
    // content. The path is widened byte by byte below, which holds for ASCII paths.
    const std::string notPicture = m_folder.Narrow() + "avatar.png";
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before SetAvatarFile opens it.
    std::ofstream(notPicture) << "<html>not a picture</html>";
    info.SetAvatarFile(std::wstring(notPicture.begin(), notPicture.end()));
    // The fallback is observed through its log line; the drawn picture itself is not compared.
    EXPECT_NE(std::wstring::npos, Log().find(L"所下载头像不符合图片要求,显示默认头像!"));
    info.DestroyWindow();
}

TEST_F(PanelTest, AGuestsNoticeButtonDoesNothing) {
    // For a guest the click must neither reach the host nor register a window. A modal window
    // opened here would keep the SendMessage below from returning, as nothing in this test closes
    // it.
    m_state.guest = 1;
    KQPersonInfo info(m_state, m_host);
    ASSERT_NE(nullptr, info.Create(m_parent));
    info.SendMessage(WM_COMMAND, MAKEWPARAM(KQPersonInfo::kNoticeId, BN_CLICKED));
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_TRUE(m_host.bossKeyWindows.empty());
    info.DestroyWindow();
}

// The notice window: modal, titled "通知", 810 x 710, on the boss-key list exactly while it is open.
TEST_F(PanelTest, AMembersNoticeButtonShowsTheNoticeWindowWhileItIsOpen) {
    m_state.account = "ALICE";
    m_state.web[kNoticeUrl] = "http://site/notice?s1=";
    KQPersonInfo info(m_state, m_host);
    ASSERT_NE(nullptr, info.Create(m_parent));
    std::wstring title;
    RECT window{};
    // The callback must be in place before the click, because the click does not return until the
    // modal window has closed. It is therefore the one spot where the open window can be inspected
    // and told to close.
    m_host.onRegister = [&](HWND dialog) {
        wchar_t text[32] = {};
        GetWindowTextW(dialog, text, 32);
        title = text;
        GetWindowRect(dialog, &window);
        // The list already holds the window when the callback runs, and nothing else is on it.
        EXPECT_EQ(std::vector<HWND>{dialog}, m_host.bossKeyWindows);
        // Posted rather than sent, so the close is handled by the dialog's own message loop after
        // this callback has returned.
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    };
    info.SendMessage(WM_COMMAND, MAKEWPARAM(KQPersonInfo::kNoticeId, BN_CLICKED));
    EXPECT_EQ(L"通知", title);
    EXPECT_EQ(810, window.right - window.left);
    EXPECT_EQ(710, window.bottom - window.top);
    // The click has returned, so the window is closed and must have left the list as well.
    EXPECT_TRUE(m_host.bossKeyWindows.empty());
    info.DestroyWindow();
}

TEST_F(PanelTest, ExchangeSendsTheAmountOrShowsItsTipThenAsksForThePropBag) {
    // The balance is that of the side being given away. A typed amount above it is cut down to it:
    // 500 typed with 300 coins sends 300. Zero or empty input gives the amount tip, and a balance
    // of zero or less gives the shortage tip although 50 or 5 was typed. The prop bag is requested
    // even after a tip, but not for a guest.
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
        // The host is shared by all cases, so the calls of the previous one have to go first.
        m_host.calls.clear();
        // The other side holds 7, so using the wrong balance shows up: with 5000 coins and 300
        // typed, a limit taken from the beans would send 7 instead of 300.
        m_state.gameCoins = c.coinsToBeans ? c.balance : 7;
        m_state.gameBeans = c.coinsToBeans ? 7 : c.balance;
        m_state.guest = c.guest ? 1 : 0;
        // Stays null if the dialog never registers, which would otherwise leave the typing and
        // clicking below silently undone.
        HWND shown = nullptr;
        m_host.onRegister = [&](HWND dialog) {
            shown = dialog;
            SetWindowTextW(GetDlgItem(dialog, KQExchangeBean::kAmountId), c.typed);
            // The dialog opens with coins to beans selected, so the other direction needs its
            // click, and needs it before the confirm.
            if (!c.coinsToBeans) {
                PostClick(dialog, KQExchangeBean::kBeansToCoinsId);
            }
            PostClick(dialog, KQExchangeBean::kConfirmId);
        };
        KQExchangeBean exchange(m_state, m_host);
        // The result is 1 for a sent amount and for a tip alike; the recorded calls tell the two
        // apart.
        EXPECT_EQ(1, exchange.DoModal(m_parent));
        EXPECT_EQ(c.calls, m_host.calls) << c.balance << " " << c.typed;
        EXPECT_TRUE(m_host.bossKeyWindows.empty());
        EXPECT_NE(nullptr, shown);
    }
}

TEST_F(PanelTest, ExchangeDialogShowsThePictureOfTheSelectedDirection) {
    // Proves that the callback ran. Without it the expectations inside could be skipped and the
    // test would still pass.
    bool checked = false;
    m_host.onRegister = [&](HWND dialog) {
        // Pictures 1 and 2 belong to the two directions. The button of the selected direction is
        // hidden and the other one is offered, so each switch turns over both the picture and the
        // buttons.
        EXPECT_TRUE(Shown(GetDlgItem(dialog, 1)));
        EXPECT_FALSE(Shown(GetDlgItem(dialog, KQExchangeBean::kCoinsToBeansId)));
        EXPECT_TRUE(Shown(GetDlgItem(dialog, KQExchangeBean::kBeansToCoinsId)));
        // Sent, not posted, so the switch is complete when the next line looks at the controls.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(KQExchangeBean::kBeansToCoinsId, BN_CLICKED), 0);
        EXPECT_FALSE(Shown(GetDlgItem(dialog, 1)));
        EXPECT_TRUE(Shown(GetDlgItem(dialog, 2)));
        EXPECT_TRUE(Shown(GetDlgItem(dialog, KQExchangeBean::kCoinsToBeansId)));
        checked = true;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    };
    KQExchangeBean exchange(m_state, m_host);
    EXPECT_EQ(1, exchange.DoModal(m_parent));
    EXPECT_TRUE(checked);
    // Closing without a confirm leaves no call at all, not even the prop bag request that follows
    // a confirm.
    EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(PanelTest, CardGameStartsAtTheMinimumAndOnlyTipsBelowIt) {
    // The minimum is inclusive: 1000 beans against 1000 start the game, 999 give the tip. The last
    // number of the room request is 0 for the novice start and 1 for the advanced one.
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
        m_host.calls.clear();
        // The level that is not clicked gets a minimum of 0. Checking the wrong level would let
        // the case with 999 beans start instead of showing the tip.
        m_state.noviceMinimum = c.start == KQDoudizhuDlg::kNoviceStartId ? c.minimum : 0;
        m_state.advancedMinimum = c.start == KQDoudizhuDlg::kAdvancedStartId ? c.minimum : 0;
        m_state.gameBeans = c.beans;
        // The coins exceed every minimum used here, so a check made against coins instead of beans
        // would also miss the shortage.
        m_state.gameCoins = 5000;
        m_state.loggedIn = 1;
        m_state.rememberedCount = 1;
        m_host.onRegister = [&](HWND dialog) { PostClick(dialog, c.start); };
        KQDoudizhuDlg cardGame(m_state, m_host);
        EXPECT_EQ(1, cardGame.DoModal(m_parent));
        EXPECT_EQ(c.calls, m_host.calls);
        EXPECT_TRUE(m_host.bossKeyWindows.empty());
        // The shortage leaves the hall's state alone.
        EXPECT_EQ(c.beans, m_state.gameBeans);
        EXPECT_EQ(5000, m_state.gameCoins);
        EXPECT_EQ(1, m_state.loggedIn);
        EXPECT_EQ(1, m_state.rememberedCount);
    }
}

TEST_F(PanelTest, CardGameShowsTheFieldsValues) {
    m_state.noviceBaseBet = 10;
    m_state.noviceMinimum = 1000;
    m_state.novicePlayers = 3;
    m_state.advancedBaseBet = 20;
    // Larger than 32 bits can hold, so a value narrowed on its way to the control would read
    // differently.
    m_state.advancedMinimum = 5000000000LL;
    m_state.advancedPlayers = 7;
    m_host.onRegister = [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); };
    KQDoudizhuDlg cardGame(m_state, m_host);
    EXPECT_EQ(1, cardGame.DoModal(m_parent));
    // In the order of the value ids 1 to 6: base bet, minimum and players of the novice level,
    // then the same three of the advanced level. The texts are read after DoModal has returned, so
    // ValueText must still answer once the dialog has closed.
    const wchar_t* shown[] = {L"10", L"1000", L"3", L"20", L"5000000000", L"7"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(shown[i], cardGame.ValueText(i + 1));
    }
    EXPECT_TRUE(m_host.calls.empty());
}

TEST_F(PanelTest, ThePokerLineHasSixHexArgumentsWithTheDigestOnStandardInput) {
    m_state.nickname = L"爱";
    m_state.pokerAddress = "127.0.0.1";
    m_state.pokerPort = "20901";
    const std::string line = PokerCommandLine(m_state);
    // Text is passed as the uppercase hex of its UTF-8 bytes: "ALICE" becomes 414C494345, and the
    // single character 爱 becomes the three bytes E788B1. No argument can then contain a space that
    // would split it.
    EXPECT_EQ("Kardo.exe 414C494345 - E788B1 30 3132372E302E302E31 3230393031", line);
    // Searches for the beginning of the text that the next line expects on standard input. A
    // command line can be read by other processes, standard input cannot be read that way.
    EXPECT_EQ(std::string::npos, line.find("3031323334"));  // no digest on the line
    // The newline belongs to the expected text and ends the one line that is handed over.
    EXPECT_EQ("3031323334353637383941424344454630313233343536373839414243444546\n", DigestStandardInput(m_state));
}

TEST_F(PanelTest, TheNoticeStripShowsTheGreetingAndOffersTheAddress) {
    KQAniNtf strip(m_state, m_host);
    ASSERT_NE(nullptr, strip.Create(m_parent));
    // The text is lowercased as a whole, address included, and split where "http" begins. The
    // greeting keeps the space in front of the address: "hello players ".
    strip.ParseUrl(L"HELLO Players http://Example.COM/News?A=1");
    EXPECT_EQ(L"hello players ", m_state.noticeLinkTexts[0]);
    EXPECT_EQ(L"http://example.com/news?a=1", m_state.noticeLinkTexts[1]);
    EXPECT_TRUE(strip.NoticeButton().IsSideButtonShown());
    EXPECT_TRUE(strip.IsWindowVisible());

    // A text without an address must also clear the second slot, or the address of the previous
    // notice would stay behind it.
    strip.ParseUrl(L"NO ADDRESS HERE");
    EXPECT_EQ(L"no address here", m_state.noticeLinkTexts[0]);
    EXPECT_EQ(L"", m_state.noticeLinkTexts[1]);
    EXPECT_FALSE(strip.NoticeButton().IsSideButtonShown());
    EXPECT_NE(std::wstring::npos, Log().find(L"未找到关键字http"));
    strip.DestroyWindow();
}

TEST_F(PanelTest, TheNoticeStripHidesAfterItsSecondsAndTheCounterCarriesOver) {
    KQAniNtf strip(m_state, m_host);
    ASSERT_NE(nullptr, strip.Create(m_parent));
    // Each tick is delivered by hand, so seconds are counted without waiting for them.
    const auto tick = [&] { strip.SendMessage(WM_TIMER, KQAniNtf::kSecondTimer); };
    tick();  // whatever was counted before this test
    // With five seconds, four ticks leave the strip up and the fifth hides it.
    m_state.noticeSeconds = 5;
    strip.ParseUrl(L"five seconds");
    for (int i = 0; i < 4; ++i) {
        tick();
    }
    EXPECT_TRUE(strip.IsWindowVisible());
    tick();
    EXPECT_FALSE(strip.IsWindowVisible());
    EXPECT_EQ(0, m_state.noticePopUp);

    // Closed by the user after two seconds: the next notice has three left.
    strip.ParseUrl(L"again");
    // Two of the five seconds are used up here. Closing by hand does not reset the count, so the
    // third notice is still up after two more ticks and gone after the next: 2 + 3 = 5.
    tick();
    tick();
    strip.SendMessage(WM_COMMAND, MAKEWPARAM(0, BN_CLICKED));  // no part clicked: stays
    EXPECT_TRUE(strip.IsWindowVisible());
    KQSkinButtonNtf& button = strip.NoticeButton();
    const RECT close = button.GetCloseRect();
    // The middle of the close part, in the button's own coordinates, which is what mouse messages
    // carry.
    const LPARAM at = MAKELPARAM((close.left + close.right) / 2, (close.top + close.bottom) / 2);
    button.SendMessage(WM_MOUSEMOVE, 0, at);
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    button.SendMessage(WM_LBUTTONUP, 0, at);
    // Lets whatever the click has posted be handled before the strip is looked at.
    testwin::PumpPending();
    EXPECT_FALSE(strip.IsWindowVisible());
    EXPECT_EQ(0, m_state.noticePopUp);
    strip.ParseUrl(L"third");
    for (int i = 0; i < 2; ++i) {
        tick();
    }
    EXPECT_TRUE(strip.IsWindowVisible());
    tick();
    EXPECT_FALSE(strip.IsWindowVisible());

    // With no seconds to show, the very first tick hides the strip.
    m_state.noticeSeconds = 0;
    strip.ParseUrl(L"none");
    tick();
    EXPECT_FALSE(strip.IsWindowVisible());
    strip.DestroyWindow();
}

TEST_F(PanelTest, SystemSettingsSwitchTheFlagsAndFollowThem) {
    KQSysConfigDlg settings(m_state, m_host);
    ASSERT_NE(nullptr, settings.Create(m_parent));
    // Asks the control itself, so the checks test what the dialog displays and not the flag it was
    // set from.
    const auto checked = [&](int id) {
        return SendDlgItemMessageW(settings.m_hWnd, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    m_state.autoLogin = 1;
    m_state.noQuitDialog = 0;
    m_state.bossKey = 1;
    settings.SyncChecks();
    EXPECT_TRUE(checked(KQSysConfigDlg::kAutoLoginId));
    EXPECT_FALSE(checked(KQSysConfigDlg::kNoQuitDialogId));
    EXPECT_TRUE(checked(KQSysConfigDlg::kBossKeyId));

    // Both flags start at 0 so the coupling is visible: switching automatic login on switches
    // remember on too, while switching it off again leaves remember at 1.
    m_state.autoLogin = 0;
    m_state.remember = 0;
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(KQSysConfigDlg::kAutoLoginId, BN_CLICKED));
    EXPECT_EQ(1, m_state.autoLogin);
    EXPECT_EQ(1, m_state.remember);
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(KQSysConfigDlg::kAutoLoginId, BN_CLICKED));
    EXPECT_EQ(0, m_state.autoLogin);
    EXPECT_EQ(1, m_state.remember);
    // These two start from opposite values, 0 and 1, so one click on each covers both directions
    // of the toggle.
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(KQSysConfigDlg::kNoQuitDialogId, BN_CLICKED));
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(KQSysConfigDlg::kBossKeyId, BN_CLICKED));
    EXPECT_EQ(1, m_state.noQuitDialog);
    EXPECT_EQ(0, m_state.bossKey);

    settings.Show();
    EXPECT_TRUE(settings.IsWindowVisible());
    // The window is on the list although the boss-key flag was just switched to 0; being listed
    // does not depend on that flag.
    EXPECT_EQ(std::vector<HWND>{settings.m_hWnd}, m_host.bossKeyWindows);
    settings.SendMessage(WM_CLOSE);
    EXPECT_FALSE(settings.IsWindowVisible());
    EXPECT_TRUE(m_host.bossKeyWindows.empty());
    // Closing hides the window and takes it off the list but keeps it alive, so the test has to
    // destroy it itself.
    EXPECT_TRUE(settings.IsWindow());
    settings.DestroyWindow();
}

TEST_F(PanelTest, TheSettingsMenuOpensItsPagesAndHidesWhenDeactivated) {
    m_state.web[kRegeditUrl] = "http://site:80/reg?x";
    m_state.web[kHelpUrl] = "http://site/help";
    int systemShown = 0;
    // The system entry calls back instead of opening a page, so it adds to the counter and leaves
    // no host call.
    KQConfigDlg menu(m_state, m_host, [&] { ++systemShown; });
    ASSERT_NE(nullptr, menu.Create(m_parent));
    menu.ShowWindow(SW_SHOW);
    menu.SendMessage(WM_COMMAND, MAKEWPARAM(KQConfigDlg::kPersonalId, BN_CLICKED));
    menu.SendMessage(WM_COMMAND, MAKEWPARAM(KQConfigDlg::kHelpId, BN_CLICKED));
    menu.SendMessage(WM_COMMAND, MAKEWPARAM(KQConfigDlg::kSystemId, BN_CLICKED));
    EXPECT_EQ((Calls{L"Open http://site:80/usercenter/usermanage!detail.action", L"Open http://site/help"}),
              m_host.calls);
    EXPECT_EQ(1, systemShown);
    // A zero in wParam is WA_INACTIVE, the message a window gets when another one is activated.
    menu.SendMessage(WM_ACTIVATE, 0);
    EXPECT_FALSE(menu.IsWindowVisible());
    menu.DestroyWindow();
}

}  // namespace
