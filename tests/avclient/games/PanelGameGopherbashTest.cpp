// The whack-a-mole panel in the real root panel with the real plug-in: sign-up controls, the
// board attached and taken away, the result list sliding in with the prizes by place.
#include "GamePanelRig.h"
#include "RoomScreen.h"

#include "games/PanelGameGopherbash.h"

#include "common/LogWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class PanelGameGopherbashTest : public testing::Test {
protected:
    PanelGameGopherbash& Panel() { return *screen::Find<PanelGameGopherbash>(*rig.root); }
    std::vector<uint32_t> PostedCodes() {
        std::vector<uint32_t> codes;
        for (const auto& [code, body] : rig.TakePosted()) codes.push_back(code);
        return codes;
    }

    GamePanelRig rig{6};
};

TEST_F(PanelGameGopherbashTest, SignUpAndCancelSwapAndPostAndTheAnchorOpensTheSignUp) {
    rig.root->ShowGameGopherbash(0);
    PanelGameGopherbash& p = Panel();
    EXPECT_TRUE(p.Banner()->IsShowWindow());
    EXPECT_EQ("等待主播开启游戏", TextOf(p.StatusLine()));
    EXPECT_FALSE(p.StartSignUpButton()->IsShowWindow());
    rig.root->ShowGopherbashSignUpButton(1);
    rig.root->SetGopherbashSignUpCount(3);
    EXPECT_EQ("已有3人报名参赛", TextOf(p.StatusLine()));
    rig.Click(p.SignUpButton());
    EXPECT_FALSE(p.SignUpButton()->IsShowWindow());
    EXPECT_TRUE(p.CancelButton()->IsShowWindow());
    rig.Click(p.CancelButton());
    EXPECT_TRUE(p.SignUpButton()->IsShowWindow());
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::GopherbashSignUp, PanelCommand::GopherbashCancel}), PostedCodes());

    rig.root->ShowGameGopherbash(1);
    EXPECT_TRUE(p.StartSignUpButton()->IsShowWindow() && p.StartSignUpButton()->IsEnableWindow());
    EXPECT_FALSE(p.SignUpButton()->IsShowWindow());
    rig.Click(p.StartSignUpButton());
    rig.Click(p.QuitButton());
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::GopherbashStart, PanelCommand::GameDestroy}), PostedCodes());
    rig.root->ShowGopherbashAnchorButtons(1, 0);
    EXPECT_FALSE(p.StartSignUpButton()->IsEnableWindow());
    rig.root->ShowGopherbashQuitButton(0, 0);
    EXPECT_FALSE(p.QuitButton()->IsShowWindow());
}

TEST_F(PanelGameGopherbashTest, TheBoardIsAttachedEvenWhenTheGameServerCannotBeReachedAndResultsSlideIn) {
    TempFolder logs;
    const std::string logPath = (logs.Path() / "room.log").string();
    OpenLogFile(logPath.c_str());
    g_RoomState.selfAccount = "alice";
    g_RoomState.selfNickName = L"爱丽丝";
    rig.root->ShowGameGopherbash(1);
    rig.root->SetGopherbashRule({{1, L"100个游戏币"}, {3, L"5朵玫瑰"}, {1, L"200个游戏币"}});
    PanelGameGopherbash& p = Panel();
    rig.root->EnterGopherbashGame("127.0.0.1", 1, 7, "G1");  // nothing listens there
    EXPECT_TRUE(roomscreen::GopherbashBoardShown(*rig.root));
    EXPECT_TRUE(p.Host()->IsShowWindow());
    EXPECT_FALSE(p.Banner()->IsShowWindow());
    EXPECT_FALSE(p.StartSignUpButton()->IsShowWindow());
    rig.Timer(10);  // the board gets the ticks

    rig.root->ExitGopherbashGame({{1, 30, L"甲"}, {2, 20, L"乙"}, {3, 10, L"丙"}});
    EXPECT_EQ(nullptr, p.Host()->Game());
    EXPECT_FALSE(p.Host()->IsShowWindow());
    EXPECT_EQ("等待主播开启游戏", TextOf(p.StatusLine()));
    PanelGameGopherbashGameOver& results = *p.Results();
    ASSERT_TRUE(results.IsShowWindow());
    ASSERT_EQ(3, results.List().GetItemCount());
    std::vector<std::string> prizes;
    for (Kite2DListItem* item : results.List().Items())
        prizes.push_back(TextOf(dynamic_cast<PlayerGameResultItem*>(item)->Prize()));
    EXPECT_EQ((std::vector<std::string>{"200个游戏币", "", "5朵玫瑰"}), prizes);
    auto* first = dynamic_cast<PlayerGameResultItem*>(results.List().Items()[0]);
    EXPECT_EQ("甲", TextOf(first->Nickname()));
    EXPECT_EQ("30个", TextOf(first->Count()));

    EXPECT_EQ(-337, results.SlideOffset());
    rig.Timer(10);
    EXPECT_EQ(-337 + 16, results.SlideOffset());
    rig.Timer(10, 200);
    EXPECT_EQ(-19, results.SlideOffset());

    std::ifstream in(logPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    EXPECT_NE(std::wstring::npos, text.find(L"进入地鼠游戏\r\n"));
    EXPECT_NE(std::wstring::npos, text.find(L"进入地鼠游戏失败"));
    OpenLogFile("");
}

TEST_F(PanelGameGopherbashTest, AutoStartOpensTheNextSignUpOnTheSeventhTickAfterTheResult) {
    rig.root->ShowGameGopherbash(1);
    PanelGameGopherbash& p = Panel();
    rig.Click(p.AutoStart().AutoButton());  // start-sign-up enabled: at once
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::GopherbashStart}), PostedCodes());
    rig.root->ShowGopherbashAnchorButtons(1, 0);
    rig.root->ExitGopherbashGame({});
    rig.Timer(1000, 6);
    EXPECT_TRUE(PostedCodes().empty());
    rig.Timer(1000);
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::GopherbashStart}), PostedCodes());
}

}  // namespace
