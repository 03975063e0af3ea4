// The jackpot panels in the headless root panel fed by the jackpot link's receive thread from a
// scripted jackpot service on loopback: progress, wins and the top three reach the panels under
// the render lock.
#include "GiftsTestSupport.h"

#include "core/net/JackpotLink.h"
#include "core/state/ClientState.h"
#include "gifts/HandselPanels.h"

#include "RoomService.h"
#include "common/Utilities.h"
#include "TempFolder.h"

#include "KQPPrize2Client.pb.h"
#include "kqprotocol/MessageIds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

using kqpeer::OutFrame;
using namespace KQPReturnsPrize2Client;

class JackpotNet : public ::testing::Test {
protected:
    void SetUp() override {
        rig.root->SetSelfNickName(L"爱丽丝");
        rig.root->ShowRoom(0, 0, 0, 0);
        state.account = "alice";
        state.certificate = "CERT";
        KQPlayerEnterAck entered;
        entered.set_result(0);
        peer.Answer(kqid::KQPlayerEnterReq, {OutFrame::ReplyTo(kqid::KQPlayerEnterReq, entered.SerializeAsString())});
        const std::string config = folder.Narrow() + "config.xml";
        std::ofstream(config) << "<config><handsel ipaddr=\"127.0.0.1\" port=\"" << peer.Port() << "\"/></config>";
        link.Start(config);
        ASSERT_TRUE(peer.WaitFor(kqid::KQPlayerEnterReq).has_value());
    }
    void TearDown() override { link.Stop(); }

    // The receive thread changes the panels under the render lock; the test looks under it too,
    // until `shown` holds or ten seconds passed.
    bool Until(const std::function<bool()>& shown) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            {
                Kite2DRenderLock lock(rig.root.get());
                if (shown()) return true;
            }
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Win(const std::string& nickname, int type, uint32_t coins) {
        KQPUserReturnsPrizeNtf win;
        win.set_nickname(nickname);
        win.set_type(type);
        win.set_coins(coins);
        win.set_timestamp(1700000000);
        peer.Push(OutFrame::Make(kqid::KQPUserReturnsPrizeNtf, win.SerializeAsString()));
    }
    void TopThree(const std::string& first) {
        KQPTopThreeWinnerNtf notice;
        KQPTopThreeWinnerNtf::winner* winner = notice.add_winner_list();
        winner->set_nickname(first);
        winner->set_type(1);
        winner->set_coins(1000);
        peer.Push(OutFrame::Make(kqid::KQPTopThreeWinnerNtf, notice.SerializeAsString()));
    }
    roomscreen::JackpotPanels jackpot() { return roomscreen::Jackpot(*rig.root); }

    RoomUiRig rig;
    TempFolder folder;
    kqpeer::FramePeer peer;
    ClientState state;
    JackpotLink link{state, *rig.root};
};

TEST_F(JackpotNet, ProgressWinsAndTheTopThreeReachThePanels) {
    KQPReturnsPrizeStatNtf progress;
    progress.set_ratecontributions(35);
    progress.set_ratereturnsprize(20);
    peer.Push(OutFrame::Make(kqid::KQPReturnsPrizeStatNtf, progress.SerializeAsString()));
    ASSERT_TRUE(Until([&] { return std::wstring(L"35%") == roomscreen::JackpotPercent(*rig.root).GetText(); }));
    const TAGHandselProgress& bar = *jackpot().progress;
    EXPECT_EQ((bar.GetWindowRect().Width() - 12) * 35 / 100, bar.FilledWidth());
    EXPECT_GT(bar.FilledWidth(), 0);
    EXPECT_TRUE(jackpot().gauge->IsShowWindow());
    EXPECT_EQ(20, jackpot().gauge->Rate());

    // Another user's win goes to the banner, the own win to the award; a prize beyond 32 signed
    // bits shows as it is.
    Win("鲍勃", 1, 3000000000u);
    ASSERT_TRUE(Until([&] { return jackpot().banner->IsShowWindow(); }));
    rig.Timer(100);
    EXPECT_NE(std::wstring::npos, std::wstring(jackpot().banner->Text()).find(L"鲍勃"));
    EXPECT_NE(std::wstring::npos, std::wstring(jackpot().banner->Text()).find(FormatMoney(3000000000LL)));
    EXPECT_FALSE(jackpot().award->IsShowWindow());
    Win("爱丽丝", 2, 500);
    ASSERT_TRUE(Until([&] { return jackpot().award->IsShowWindow(); }));

    // The first top three after the log-in opens no pop-up; the next one does.
    TopThree("一");
    ASSERT_TRUE(Until([&] { return giftstest::Podium(*jackpot().help).at(1) == L"一"; }));
    EXPECT_FALSE(jackpot().result->IsShowWindow());
    TopThree("二");
    EXPECT_TRUE(Until([&] { return jackpot().result->IsShowWindow(); }));
}

}  // namespace
