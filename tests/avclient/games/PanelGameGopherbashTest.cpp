// The whack-a-mole panel in the real root panel with the real plug-in: sign-up controls, the
// board attached and taken away, the result list sliding in with the prizes by place.
#include "GamePanelRig.h"

#include "games/PanelGameGopherbash.h"

#include "common/LogWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class PanelGameGopherbashTest : public testing::Test {
protected:
    PanelGameGopherbash& Panel() { return *screen::Find<PanelGameGopherbash>(*rig.root); }
    // Taking the posted commands empties the queue, so each call returns only what was posted
    // since the last one. The bodies are dropped, as these tests check just the order of the
    // codes.
    std::vector<uint32_t> PostedCodes() {
        std::vector<uint32_t> codes;
        for (const auto& [code, body] : rig.TakePosted()) codes.push_back(code);
        return codes;
    }

    PanelGameGopherbashAPI& Board() { return *screen::Find<PanelGameGopherbashAPI>(Panel()); }
    PanelGameGopherbashGameOver& Results() { return *screen::Find<PanelGameGopherbashGameOver>(Panel()); }
    Kite2DButton* Button(const wchar_t* picture) { return screen::FindPictured<Kite2DButton>(Panel(), picture); }
    bool Reads(std::wstring_view text) { return ::Reads(Panel(), text); }
    // How far the result list lies above its place: its background slides down into it.
    int SlideOffset() {
        // Negative while the background is still above its place. Both tops come from window
        // rectangles, so the panel's own position cancels out.
        return screen::FindPictured<Kite2DStatic>(Results(), L"gameover_bg.png")->GetWindowRect().top -
               Results().GetWindowRect().top;
    }
    // What each result row shows: its place badge, then the texts of its nick name, hits and prize.
    std::vector<std::vector<std::wstring>> ResultRows() {
        std::vector<std::vector<std::wstring>> rows;
        for (PlayerGameResultItem* row : screen::All<PlayerGameResultItem>(Results())) {
            std::vector<std::wstring> shown;
            // The row itself is skipped if the search returns it, compared through the common base
            // class. A part with a picture gives the picture's name and any other part gives its
            // text, so a place without a prize yields an empty string.
            for (Kite2DStatic* part : screen::All<Kite2DStatic>(*row))
                if (part != static_cast<Kite2DWindows*>(row))
                    shown.push_back(screen::PictureOf(*part).empty() ? screen::TextOf(*part)
                                                                     : screen::PictureOf(*part));
            rows.push_back(std::move(shown));
        }
        return rows;
    }

    static constexpr const wchar_t* kWaiting = L"等待主播开启游戏";
    static constexpr const wchar_t* kStartSignUp = L"startregist_btn.png";
    static constexpr const wchar_t* kQuit = L"quitgame_btn.png";
    static constexpr const wchar_t* kSignUp = L"userregist_btn.png";
    static constexpr const wchar_t* kCancel = L"cancel_apply_btn.png";
    static constexpr const wchar_t* kBanner = L"dishu_baoming_top_bg.png";

    GamePanelRig rig{6};
};

TEST_F(PanelGameGopherbashTest, SignUpAndCancelSwapAndPostAndTheAnchorOpensTheSignUp) {
    rig.root->ShowGameGopherbash(0);
    EXPECT_TRUE(screen::FindPictured<Kite2DStatic>(Panel(), kBanner)->IsShowWindow());
    EXPECT_TRUE(Reads(kWaiting));
    EXPECT_FALSE(Button(kStartSignUp)->IsShowWindow());
    rig.root->ShowGopherbashSignUpButton(1);
    rig.root->SetGopherbashSignUpCount(3);
    EXPECT_TRUE(Reads(L"已有3人报名参赛"));
    EXPECT_FALSE(Reads(kWaiting));
    // No notice is fed in between the click and the checks: the panel swaps the two buttons by
    // itself and does not wait for the service to confirm.
    rig.Click(Button(kSignUp));
    EXPECT_FALSE(Button(kSignUp)->IsShowWindow());
    EXPECT_TRUE(Button(kCancel)->IsShowWindow());
    rig.Click(Button(kCancel));
    EXPECT_TRUE(Button(kSignUp)->IsShowWindow());
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::GopherbashSignUp, PanelCommand::GopherbashCancel}), PostedCodes());

    // The same panel is shown again in the anchor's role, which must also put away the sign-up
    // button left over from the viewer's part.
    rig.root->ShowGameGopherbash(1);
    EXPECT_TRUE(Button(kStartSignUp)->IsShowWindow() && Button(kStartSignUp)->IsEnableWindow());
    EXPECT_FALSE(Button(kSignUp)->IsShowWindow());
    rig.Click(Button(kStartSignUp));
    rig.Click(Button(kQuit));
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::GopherbashStart, PanelCommand::GameDestroy}), PostedCodes());
    rig.root->ShowGopherbashAnchorButtons(1, 0);
    EXPECT_FALSE(Button(kStartSignUp)->IsEnableWindow());
    rig.root->ShowGopherbashQuitButton(0, 0);
    EXPECT_FALSE(Button(kQuit)->IsShowWindow());
}

TEST_F(PanelGameGopherbashTest, TheBoardIsAttachedEvenWhenTheGameServerCannotBeReachedAndResultsSlideIn) {
    TempFolder logs;
    const std::string logPath = (logs.Path() / "room.log").string();
    OpenLogFile(logPath.c_str());
    g_RoomState.selfAccount = "alice";
    g_RoomState.selfNickName = L"爱丽丝";
    rig.root->ShowGameGopherbash(1);
    // Place 1 is listed twice and place 2 not at all. The rows below expect the later entry, 200,
    // to win for place 1, and an empty prize for place 2.
    rig.root->SetGopherbashRule({{1, L"100个游戏币"}, {3, L"5朵玫瑰"}, {1, L"200个游戏币"}});
    EXPECT_FALSE(DrawsBoard(Board()));
    // The failed connection must not stop the board from being attached: it shows and draws, the
    // sign-up controls go, and the failure is only written to the log read at the end.
    rig.root->EnterGopherbashGame("127.0.0.1", 1, 7, "G1");  // nothing listens there
    EXPECT_TRUE(Board().IsShowWindow());
    EXPECT_TRUE(DrawsBoard(Board()));
    EXPECT_FALSE(screen::FindPictured<Kite2DStatic>(Panel(), kBanner)->IsShowWindow());
    EXPECT_FALSE(Button(kStartSignUp)->IsShowWindow());
    rig.Timer(10);  // the board gets the ticks

    rig.root->ExitGopherbashGame({{1, 30, L"甲"}, {2, 20, L"乙"}, {3, 10, L"丙"}});
    EXPECT_FALSE(Board().IsShowWindow());
    Board().ShowWindow(1);  // shown again, the window draws no board: the game is taken away
    EXPECT_FALSE(DrawsBoard(Board()));
    Board().ShowWindow(0);
    // The status line, hidden under the results, is back to waiting for the next sign-up.
    EXPECT_NE(nullptr, screen::WithText(Panel(), kWaiting));
    ASSERT_TRUE(Results().IsShowWindow());
    EXPECT_EQ((std::vector<std::vector<std::wstring>>{{L"Pic\\playertop_lv1.png", L"甲", L"30个", L"200个游戏币"},
                                                      {L"Pic\\playertop_lv2.png", L"乙", L"20个", L""},
                                                      {L"Pic\\playertop_lv3.png", L"丙", L"10个", L"5朵玫瑰"}}),
              ResultRows());

    EXPECT_EQ(-337, SlideOffset());
    rig.Timer(10);
    // One tick of the 10 ms timer moves the list down by 16 pixels, from -337 to -321.
    EXPECT_EQ(-337 + 16, SlideOffset());
    // Far more ticks than the slide needs, to show that it stops. Nineteen steps reach -33 and a
    // twentieth would reach -17, so the resting place of -19 is a limit of its own and not a
    // multiple of the step.
    rig.Timer(10, 200);
    EXPECT_EQ(-19, SlideOffset());

    std::ifstream in(logPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text;
    // The log is read as 16-bit units, low byte first, after two leading bytes. Building each
    // character from its pair works whatever the size of wchar_t, and the unsigned casts keep
    // bytes above 127 from being sign-extended. The bound leaves out an odd last byte.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    // The line end is part of the search: the failure line starts with the same words and would
    // otherwise satisfy this check too.
    EXPECT_NE(std::wstring::npos, text.find(L"进入地鼠游戏\r\n"));
    EXPECT_NE(std::wstring::npos, text.find(L"进入地鼠游戏失败"));
    OpenLogFile("");
}

TEST_F(PanelGameGopherbashTest, AutoStartOpensTheNextSignUpOnTheSeventhTickAfterTheResult) {
    rig.root->ShowGameGopherbash(1);
    rig.Click(AutoStartButton(Panel()));  // start-sign-up enabled: at once
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::GopherbashStart}), PostedCodes());
    // The start button is disabled again before the result, so the next start command has to come
    // from the countdown and not from the immediate path taken above.
    rig.root->ShowGopherbashAnchorButtons(1, 0);
    // An empty result list is accepted and still begins the countdown: six one-second ticks post
    // nothing and the seventh posts the start.
    rig.root->ExitGopherbashGame({});
    rig.Timer(1000, 6);
    EXPECT_TRUE(PostedCodes().empty());
    rig.Timer(1000);
    EXPECT_EQ((std::vector<uint32_t>{PanelCommand::GopherbashStart}), PostedCodes());
}

}  // namespace
