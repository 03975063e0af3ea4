#include "core/worker/PanelCommands.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "ui/PanelVideo.h"
#include "ui/ToolbarPopups.h"
#include "ui/VideoDisplayDlg.h"
#include "ui/VideoLiveStartDlg.h"
#include "ui/VolumeSet.h"
#include "panel/RoomPanels.h"
#include "kite2d/Kite2DStatic.h"

#include "PtInner.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <utility>

namespace {

std::vector<char> Rgb24(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<char> frame(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < frame.size(); i += 3) {
        frame[i] = static_cast<char>(r);
        frame[i + 1] = static_cast<char>(g);
        frame[i + 2] = static_cast<char>(b);
    }
    return frame;
}

// Blue, green, red, 255 per pixel: `left` on the left half, `right` on the right half (0xRRGGBB).
std::vector<char> Bgra(int width, int height, uint32_t left, uint32_t right) {
    std::vector<char> frame(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t colour = x < width / 2 ? left : right;
            char* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<char>(colour), p[1] = static_cast<char>(colour >> 8);
            p[2] = static_cast<char>(colour >> 16), p[3] = static_cast<char>(0xFF);
        }
    return frame;
}

class VideoRoom : public ::testing::Test {
protected:
    void SetUp() override {
        g_RoomSettings.NewPlayerHelp = 1;  // the anchor-list help would cover the top of the video
        rig.root->ShowRoom(0, 0, 0, 0);
    }
    VideoDisplayDlg* Display() { return rig.root->Video()->Display(); }
    // The texts over the picture: the status line, when it shows.
    std::vector<std::wstring> StatusLine() { return screen::VisibleTexts(*Display()); }
    bool ShowsSpinner() { return screen::ScreenReader(*Display()).ShowsPicture(L"loading_bar.png"); }
    Kite2DWindows& VolumeButton(const wchar_t* picture) {
        return *screen::WithPicture(*screen::Find<VolumeSet>(*rig.root), picture);
    }
    VideoLiveStartDlg& LiveStart() { return *screen::Find<VideoLiveStartDlg>(*rig.root); }
    Kite2DWindows& LiveStartButton(const wchar_t* picture, size_t n = 0) {
        return *screen::AllWithPicture(LiveStart(), picture).at(n);
    }
    void ShowBgra(const std::vector<char>& frame, int width, int height) {
        rig.root->UpdateVideoFrame(frame.data(), width, height, static_cast<int>(VideoDisplayDlg::kBgraFrame));
    }
    // What the display shows a pixel in from its left and right edges, half way down.
    std::pair<uint32_t, uint32_t> Edges() {
        const Kite2DRect& r = Display()->GetWindowRect();
        const int y = (r.top + r.bottom) / 2;
        return {rig.PaintAndSample(r.left + 1, y), rig.PaintAndSample(r.right - 2, y)};
    }
    // A point in the middle of the display.
    Kite2DPoint Middle() {
        const Kite2DRect& r = Display()->GetWindowRect();
        return Kite2DPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::vector<int> PostedVolumes() {
        std::vector<int> values;
        for (const auto& [code, body] : rig.commands.Posted()) {
            EXPECT_EQ(PanelCommand::Volume, code);
            PtInner::VolumeSetValue v;
            EXPECT_TRUE(v.ParseFromString(body));
            values.push_back(v.val());
        }
        return values;
    }
    RoomUiRig rig;
};

struct ColourCase {
    unsigned char r, g, b;
    uint32_t argb;
};

TEST_F(VideoRoom, TestPatternKeepsItsColours) {
    for (const ColourCase& c : {ColourCase{255, 0, 0, 0xFFFF0000}, ColourCase{0, 255, 0, 0xFF00FF00},
                                ColourCase{0, 0, 255, 0xFF0000FF}, ColourCase{0x12, 0x34, 0x56, 0xFF123456}}) {
        const std::vector<char> frame = Rgb24(32, 24, c.r, c.g, c.b);
        rig.root->UpdateVideoFrame(frame.data(), 32, 24, 0);
        const unsigned char* texel = rig.device.Texture_Lock(Display()->Texture());
        EXPECT_EQ(c.b, texel[0]);
        EXPECT_EQ(c.g, texel[1]);
        EXPECT_EQ(c.r, texel[2]);
        EXPECT_EQ(255, texel[3]);
        rig.device.Texture_Unlock(Display()->Texture());
        EXPECT_EQ(c.argb, rig.PaintAndSample(Middle().x, Middle().y));
    }
}

TEST_F(VideoRoom, RowsStayTopToBottom) {
    std::vector<char> frame = Rgb24(4, 2, 255, 0, 0);
    for (int i = 12; i < 24; i += 3) frame[i] = 0, frame[i + 2] = static_cast<char>(255);  // bottom row blue
    rig.root->UpdateVideoFrame(frame.data(), 4, 2, 0);
    const Kite2DRect& r = Display()->GetWindowRect();
    EXPECT_EQ(0xFFFF0000u, rig.PaintAndSample(Middle().x, r.top + 5));
    EXPECT_EQ(0xFF0000FFu, rig.PaintAndSample(Middle().x, r.bottom - 5));
}

// Frames are scaled to the display as they come: the texture has the display's size, whatever
// the frame's, and a new one only when the display's size changes.
TEST_F(VideoRoom, TheTextureFollowsTheDisplaysSize) {
    const std::vector<char> small = Rgb24(16, 16, 255, 0, 0);
    rig.root->UpdateVideoFrame(small.data(), 16, 16, 0);
    HTEXTURE first = Display()->Texture();
    rig.root->UpdateVideoFrame(small.data(), 16, 16, 0);
    EXPECT_EQ(first, Display()->Texture());
    const std::vector<char> big = Rgb24(64, 32, 0, 0, 255);
    rig.root->UpdateVideoFrame(big.data(), 64, 32, 0);
    const Kite2DRect& r = Display()->GetWindowRect();
    EXPECT_EQ(r.Width(), rig.device.Texture_Width(Display()->Texture()));
    EXPECT_EQ(r.Height(), rig.device.Texture_Height(Display()->Texture()));
    EXPECT_EQ(0xFF0000FFu, rig.PaintAndSample(Middle().x, Middle().y));
    {
        Kite2DRenderLock lock(rig.root.get());
        Display()->SetWindowPos(r.left, r.top, r.left + 100, r.top + 80);
    }
    rig.root->UpdateVideoFrame(small.data(), 16, 16, 0);
    EXPECT_EQ(100, rig.device.Texture_Width(Display()->Texture()));
    EXPECT_EQ(80, rig.device.Texture_Height(Display()->Texture()));
    EXPECT_EQ(0xFFFF0000u, rig.PaintAndSample(Middle().x, Middle().y));
}

// Copied pixel for pixel, and the flag is no error: the picture is not tinted.
TEST_F(VideoRoom, AFrameAtTheDisplaysSizeIsShownAsItCame) {
    const Kite2DRect& r = Display()->GetWindowRect();
    ShowBgra(Bgra(r.Width(), r.Height(), 0x123456, 0xFEDCBA), r.Width(), r.Height());
    EXPECT_EQ(std::make_pair(0xFF123456u, 0xFFFEDCBAu), Edges());
}

// A frame made before the display's last move is left out; the picture shown stays.
TEST_F(VideoRoom, AFrameOfAnotherSizeIsLeftOut) {
    const Kite2DRect& r = Display()->GetWindowRect();
    ShowBgra(Bgra(r.Width(), r.Height(), 0xFF0000, 0xFF0000), r.Width(), r.Height());
    struct Size {
        int w, h;
    };
    for (Size s : {Size{r.Width() - 2, r.Height()}, Size{r.Width(), r.Height() + 1}, Size{640, 480}}) {
        const std::vector<char> other = Bgra(s.w, s.h, 0x0000FF, 0x0000FF);
        EXPECT_EQ(0, Display()->UpdateFrame(reinterpret_cast<const unsigned char*>(other.data()), s.w, s.h,
                                            VideoDisplayDlg::kBgraFrame))
            << s.w << "x" << s.h;
        EXPECT_EQ(std::make_pair(0xFFFF0000u, 0xFFFF0000u), Edges()) << s.w << "x" << s.h;
    }
}

// The listener hears the size at once and again at each move, and frames of the new size show.
TEST_F(VideoRoom, TheDisplayTellsItsSizeAtOnceAndAtEachMove) {
    std::vector<std::pair<int, int>> heard;
    Display()->SetSizeListener([&](int width, int height) { heard.emplace_back(width, height); });
    const Kite2DRect r = Display()->GetWindowRect();
    ASSERT_EQ((std::vector<std::pair<int, int>>{{r.Width(), r.Height()}}), heard);
    {
        Kite2DRenderLock lock(rig.root.get());
        Display()->SetWindowPos(r.left, r.top, r.left + 100, r.top + 80);
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{r.Width(), r.Height()}, {100, 80}}), heard);
    ShowBgra(Bgra(100, 80, 0x00FF00, 0x0000FF), 100, 80);
    EXPECT_EQ(std::make_pair(0xFF00FF00u, 0xFF0000FFu), Edges());
}

TEST_F(VideoRoom, FramesOutOfBoundsOrWithoutPixelsChangeNothing) {
    const std::vector<char> frame = Rgb24(8, 8, 255, 0, 0);
    rig.root->UpdateVideoFrame(frame.data(), 8, 8, 0);
    HTEXTURE texture = Display()->Texture();
    struct Size {
        int w, h;
    };
    for (Size s : {Size{0, 8}, Size{8, -1}, Size{VideoDisplayDlg::kMaxFrameSide + 1, 8}, Size{8, 100000}}) {
        EXPECT_EQ(0, Display()->UpdateFrame(reinterpret_cast<const unsigned char*>(frame.data()), s.w, s.h, 0));
        EXPECT_EQ(texture, Display()->Texture());
    }
    EXPECT_EQ(0, Display()->UpdateFrame(nullptr, 8, 8, 0));
    EXPECT_EQ(texture, Display()->Texture());
}

TEST_F(VideoRoom, AStatusWordShowsItsLineOverABlueTintedPicture) {
    const std::vector<char> frame = Rgb24(16, 16, 255, 255, 255);
    rig.root->UpdateVideoFrame(frame.data(), 16, 16, 2);
    EXPECT_EQ((std::vector<std::wstring>{L"音频输入设备不可用,初始化失败!"}), StatusLine());
    EXPECT_EQ(0xFF0000FFu, rig.PaintAndSample(Middle().x, Middle().y));
    rig.root->UpdateVideoFrame(frame.data(), 16, 16, 0);
    EXPECT_TRUE(StatusLine().empty());
    EXPECT_EQ(0xFFFFFFFFu, rig.PaintAndSample(Middle().x, Middle().y));
}

TEST_F(VideoRoom, LoadingStopsAtTheFirstFrameAndClearKeepsTheTexture) {
    EXPECT_FALSE(ShowsSpinner());
    const uint32_t blank = rig.PaintAndSample(Middle().x, Middle().y);
    rig.root->ShowVideoLoading();
    EXPECT_TRUE(ShowsSpinner());
    const std::vector<char> frame = Rgb24(8, 8, 0x12, 0x34, 0x56);
    rig.root->UpdateVideoFrame(frame.data(), 8, 8, 0);
    EXPECT_FALSE(ShowsSpinner());
    EXPECT_EQ(0xFF123456u, rig.PaintAndSample(Middle().x, Middle().y));
    rig.root->AddFlyScreen(L"n", "x");
    rig.root->ClearVideo();
    EXPECT_EQ(blank, rig.PaintAndSample(Middle().x, Middle().y)) << "the cleared display shows no frame";
    EXPECT_NE(nullptr, Display()->Texture());
    EXPECT_TRUE(g_RoomState.flyScreenQueue.empty());
}

TEST_F(VideoRoom, TenSecondsOfLoadingWithoutAFrameAreSaidInWordsOverTheSpinner) {
    const std::vector<char> frame = Rgb24(8, 8, 1, 2, 3);
    for (int round = 0; round < 2; ++round) {
        rig.root->ShowVideoLoading();
        rig.Timer(1000, VideoDisplayDlg::kNoAnswerSeconds - 1);
        EXPECT_TRUE(StatusLine().empty()) << round;
        rig.Timer(1000);
        EXPECT_EQ((std::vector<std::wstring>{VideoDisplayDlg::kNoAnswerText}), StatusLine()) << round;
        EXPECT_TRUE(ShowsSpinner());
        // The first frame ends the wait and its words; the next wait counts from its own start.
        rig.root->UpdateVideoFrame(frame.data(), 8, 8, 0);
        EXPECT_TRUE(StatusLine().empty());
        EXPECT_FALSE(ShowsSpinner());
    }
}

// A stream the media library refuses, or one of sound alone (a report without pixels), is said to
// be so in place of the picture or of the wait, whether it comes while loading or over a playing
// picture; the no-answer words never follow it, and the next frame takes it away.
TEST_F(VideoRoom, AStreamWithNothingToShowIsSaidInWordsInPlaceOfThePictureAndTheWait) {
    const uint32_t blank = rig.PaintAndSample(Middle().x, Middle().y);
    const std::vector<char> frame = Rgb24(8, 8, 0x12, 0x34, 0x56);
    const std::pair<unsigned int, const wchar_t*> reports[] = {
        {VideoDisplayDlg::kRefusedStream, VideoDisplayDlg::kRefusedText},
        {VideoDisplayDlg::kNoPictureStream, VideoDisplayDlg::kNoPictureText}};
    for (const auto& [status, text] : reports) {
        for (const bool playing : {false, true}) {
            SCOPED_TRACE(std::to_string(status) + (playing ? " over a picture" : " while loading"));
            rig.root->ShowVideoLoading();
            if (playing) rig.root->UpdateVideoFrame(frame.data(), 8, 8, 0);
            rig.root->UpdateVideoFrame(nullptr, 0, 0, static_cast<int>(status));
            EXPECT_EQ((std::vector<std::wstring>{text}), StatusLine());
            EXPECT_FALSE(ShowsSpinner());
            EXPECT_EQ(blank, rig.PaintAndSample(Middle().x, Middle().y)) << "the last picture stays on";
            rig.Timer(1000, VideoDisplayDlg::kNoAnswerSeconds + 1);
            EXPECT_EQ((std::vector<std::wstring>{text}), StatusLine());
            rig.root->UpdateVideoFrame(frame.data(), 8, 8, 0);
            EXPECT_TRUE(StatusLine().empty());
            EXPECT_EQ(0xFF123456u, rig.PaintAndSample(Middle().x, Middle().y));
            rig.root->ClearVideo();
        }
    }
}

TEST_F(VideoRoom, VolumeDragWheelAndMutePostTheVolume) {
    VolumeSet* volume = rig.root->Video()->Volume();
    EXPECT_EQ(80, g_RoomState.volume);
    const Kite2DRect& r = volume->GetWindowRect();
    const int x = r.left + 15, y = r.top + 60;
    volume->OnLButtonDown(Kite2DPoint(x, y));
    volume->OnMouseMove(Kite2DPoint(x, y - 10));
    volume->OnMouseMove(Kite2DPoint(x, y - 50));  // past the top of the track
    volume->OnLButtonUp(Kite2DPoint(x, y - 50));
    volume->OnMouseMove(Kite2DPoint(x, y + 50));  // no longer dragging
    volume->OnMouseWheel(-120, Kite2DPoint(x, y));
    volume->OnMouseWheel(120, Kite2DPoint(x, y));
    volume->OnLButtonDown(Kite2DPoint(x, y));
    volume->OnMouseMove(Kite2DPoint(x, y + 500));  // below the bottom
    volume->OnMouseLeave();
    EXPECT_EQ((std::vector<int>{90, 100, 95, 100, 0}), PostedVolumes());
    rig.commands.Clear();

    volume->OnMouseWheel(120, Kite2DPoint(x, y));
    Kite2DWindows& on = VolumeButton(L"vol_btn.png");
    Kite2DWindows& muted = VolumeButton(L"mute_btn.png");
    volume->OnLButtonClk(on.GetIDItem(), 0);
    EXPECT_TRUE(muted.IsShowWindow());
    EXPECT_FALSE(on.IsShowWindow());
    EXPECT_EQ(5, g_RoomState.volume);  // muting keeps the level
    volume->OnLButtonClk(muted.GetIDItem(), 0);
    volume->OnLButtonClk(on.GetIDItem(), 0);
    volume->OnMouseWheel(120, Kite2DPoint(x, y));  // the wheel unmutes
    EXPECT_TRUE(on.IsShowWindow());
    EXPECT_EQ((std::vector<int>{5, 0, 5, 0, 10}), PostedVolumes());
}

// The control starts from the playback volume the worker hands it; the user's next step, and an
// unmute, go on from there rather than from the control's own start value.
TEST_F(VideoRoom, TheVolumeTheWorkerHandsOverIsWhereTheUserGoesOnFrom) {
    struct Case {
        int handed;
        int shown;
        std::vector<int> posted;  // wheel up, then mute and unmute
    };
    VolumeSet* volume = rig.root->Video()->Volume();
    const Kite2DRect& r = volume->GetWindowRect();
    const Kite2DPoint point(r.left + 15, r.top + 60);
    for (const Case& c : {Case{40, 40, {45, 0, 45}}, Case{0, 0, {5, 0, 5}}, Case{100, 100, {100, 0, 100}}}) {
        rig.root->SetVolume(c.handed);
        EXPECT_EQ(c.shown, g_RoomState.volume) << c.handed;
        rig.commands.Clear();
        volume->OnMouseWheel(120, point);
        volume->OnLButtonClk(VolumeButton(L"vol_btn.png").GetIDItem(), 0);
        volume->OnLButtonClk(VolumeButton(L"mute_btn.png").GetIDItem(), 0);
        EXPECT_EQ(c.posted, PostedVolumes()) << c.handed;
    }
}

TEST_F(VideoRoom, VolumeShowsWhileThePointerIsOverTheVideo) {
    VolumeSet* volume = rig.root->Video()->Volume();
    rig.root->Delivery_MouseMove(Middle());
    rig.Timer(300);
    EXPECT_TRUE(volume->IsShowWindow());
    rig.root->Delivery_MouseMove(Kite2DPoint(900, 700));
    rig.Timer(300);
    EXPECT_FALSE(volume->IsShowWindow());
}

PtInner::LiveStart PostedLiveStart(const RoomUiRig& rig) {
    PtInner::LiveStart message;
    const auto posted = rig.commands.Posted();
    EXPECT_EQ(1u, posted.size());
    if (posted.empty()) return message;
    EXPECT_EQ(PanelCommand::LiveStart, posted.back().first);
    EXPECT_TRUE(message.ParseFromString(posted.back().second));
    return message;
}

TEST_F(VideoRoom, LiveStartSendsTheDefaultChoice) {
    rig.root->AddCamera(0, L"cam0");
    rig.root->SetCameraID(0);
    rig.root->ShowLiveStartDlg(1);
    screen::Click(LiveStartButton(L"startlive_btn.png"));
    const PtInner::LiveStart m = PostedLiveStart(rig);
    EXPECT_EQ(0, m.cameraid());
    EXPECT_EQ(0, m.ainputid());
    EXPECT_EQ(1, m.level());
    EXPECT_EQ(0, m.framerate());
    EXPECT_FALSE(LiveStart().IsShowWindow());
}

TEST_F(VideoRoom, LiveStartCyclesDevicesAndKeepsOneChoicePerGroup) {
    for (int i = 0; i < 3; ++i) rig.root->AddCamera(i, L"cam" + std::to_wstring(i));
    rig.root->AddAudioInput(0, L"自动选择");
    rig.root->AddAudioInput(1, L"mic");
    rig.root->ShowLiveStartDlg(1);
    // The camera's line, then the microphone's; the left and right arrows in the same order.
    EXPECT_EQ((std::vector<std::wstring>{L"1: cam0", L"1: 自动选择"}), screen::VisibleTexts(LiveStart()));
    screen::Click(LiveStartButton(L"left_btn.png", 0));
    EXPECT_EQ(2, g_RoomSettings.CameraID);
    EXPECT_EQ((std::vector<std::wstring>{L"3: cam2", L"1: 自动选择"}), screen::VisibleTexts(LiveStart()));
    screen::Click(LiveStartButton(L"right_btn.png", 0));
    EXPECT_EQ(0, g_RoomSettings.CameraID);
    screen::Click(LiveStartButton(L"right_btn.png", 1));
    EXPECT_EQ((std::vector<std::wstring>{L"1: cam0", L"2: mic"}), screen::VisibleTexts(LiveStart()));
    screen::Click(LiveStartButton(L"sav_btn.png"));
    screen::Click(LiveStartButton(L"frame_13_btn.png"));
    EXPECT_TRUE(static_cast<Kite2DButton&>(LiveStartButton(L"avsd_btn.png")).GetEnable());
    screen::Click(LiveStartButton(L"startlive_btn.png"));
    const PtInner::LiveStart m = PostedLiveStart(rig);
    EXPECT_EQ(0, m.cameraid());
    EXPECT_EQ(1, m.ainputid());
    EXPECT_EQ(3, m.level());
    EXPECT_EQ(2, m.framerate());
}

// A device's name is the system's and may be longer than its line: it keeps to the line's one row
// (20 pixels), clear of the microphone's row below it.
TEST_F(VideoRoom, ALongCameraNameKeepsToItsLine) {
    rig.root->AddCamera(0, L"lavfi:testsrc2=size=640x480:rate=15");
    rig.root->ShowLiveStartDlg(1);
    const auto* line =
        dynamic_cast<const Kite2DStatic*>(screen::WithText(LiveStart(), L"1: lavfi:testsrc2=size=640x480:rate=15"));
    ASSERT_NE(nullptr, line);
    const Kite2DRect place = line->GetWindowRect();
    const screen::ScreenReader reader(*rig.root);
    int drawn = 0;
    for (const auto& text : reader.Texts()) {
        if (text.what.rfind(L"1: lavfi", 0) != 0) continue;
        ++drawn;
        EXPECT_GE(text.at.top, place.top);
        EXPECT_LE(text.at.bottom, place.bottom) << "the name runs below its line";
    }
    EXPECT_EQ(1, drawn);
}

TEST_F(VideoRoom, WithoutCamerasTheLineStaysAndTheChoiceFallsBack) {
    rig.root->SetCameraID(4);
    rig.root->ShowLiveStartDlg(0);
    rig.root->ShowLiveStartDlg(1);
    EXPECT_EQ((std::vector<std::wstring>{L"无摄像头", L"无麦克风"}), screen::VisibleTexts(LiveStart()));
    EXPECT_EQ(0, g_RoomSettings.CameraID);
}

// Without a camera nothing could be published, so a click on the start posts nothing: the panel
// stays and its camera line says, whole, why nothing starts. A camera found later starts as usual.
TEST_F(VideoRoom, WithoutACameraTheStartSaysSoAndPostsNothing) {
    rig.root->ShowLiveStartDlg(1);
    screen::Click(LiveStartButton(L"startlive_btn.png"));
    EXPECT_TRUE(rig.commands.Posted().empty());
    EXPECT_TRUE(LiveStart().IsShowWindow());
    const auto* line = dynamic_cast<const Kite2DStatic*>(screen::WithText(LiveStart(), L"无摄像头，不能开始直播"));
    ASSERT_NE(nullptr, line);
    EXPECT_TRUE(screen::ScreenReader(*rig.root).ShowsText(L"无摄像头，不能开始直播"));
    const Kite2DPoint size = rig.device.Render_MeasureText(line->GetText(), line->GetTextHeight());
    EXPECT_LE(size.x, line->GetWindowRect().Width()) << "the words are cut";

    rig.root->AddCamera(0, L"cam0");
    screen::Click(LiveStartButton(L"startlive_btn.png"));
    EXPECT_EQ(0, PostedLiveStart(rig).cameraid());
    EXPECT_FALSE(LiveStart().IsShowWindow());
}

TEST_F(VideoRoom, FinishButtonStopsTheLive) {
    rig.root->ShowLiveStopButton(1);
    Kite2DWindows& finish = *screen::WithPicture(*rig.root->Video(), L"video_finish_button.png");
    screen::Click(finish);
    EXPECT_FALSE(finish.IsShowWindow());
    ASSERT_EQ(1u, rig.commands.Posted().size());
    EXPECT_EQ(PanelCommand::LiveStop, rig.commands.Posted()[0].first);
}

TEST_F(VideoRoom, TheFinishButtonsPictureShowsOnlyWithThePointerNear) {
    const Kite2DRect r = screen::WithPicture(*rig.root->Video(), L"video_finish_button.png")->GetWindowRect();
    const int sampleX = r.left + 5, sampleY = r.top + 5;
    // The display's placeholder picture has the button's colour: without it the skin lies under
    // the button.
    Display()->ShowWindow(0);
    const uint32_t under = rig.PaintAndSample(sampleX, sampleY);
    rig.root->ShowLiveStopButton(1);
    struct Reach {
        int distance;
        bool shows;
    };
    for (const Reach reach : {Reach{150, false}, Reach{50, true}, Reach{150, false}, Reach{99, true}}) {
        rig.root->Delivery_MouseMove(Kite2DPoint(r.right + reach.distance, (r.top + r.bottom) / 2));
        rig.Timer(300);
        EXPECT_EQ(reach.shows, rig.PaintAndSample(sampleX, sampleY) != under) << reach.distance;
    }
    rig.root->Delivery_MouseLeave();
    rig.Timer(300);
    EXPECT_EQ(under, rig.PaintAndSample(sampleX, sampleY));
}

struct AppBoxCase {
    const char* name;
    int selfIsAnchor, gameRunning, anchorLive, choice;
    uint32_t postedGame;  // 0: nothing posted
    std::optional<RoomPopup> shown;
};

class AppBoxChoice : public ::testing::TestWithParam<AppBoxCase> {};

TEST_P(AppBoxChoice, OpensTheRightThing) {
    const AppBoxCase& c = GetParam();
    RoomUiRig rig;
    rig.root->ShowRoom(c.selfIsAnchor, 0, c.gameRunning, 100);
    rig.root->SetAnchorLive(c.anchorLive);
    rig.root->Video()->OnAppBoxChoice(c.choice);
    const auto posted = rig.commands.Posted();
    if (c.postedGame) {
        ASSERT_EQ(1u, posted.size());
        EXPECT_EQ(PanelCommand::GameCreate, posted[0].first);
        PtInner::CreateGame game;
        ASSERT_TRUE(game.ParseFromString(posted[0].second));
        EXPECT_EQ(static_cast<int>(c.postedGame), game.gametype());
    } else {
        EXPECT_TRUE(posted.empty());
    }
    if (c.shown) {
        EXPECT_TRUE(rig.root->Popup(*c.shown)->IsShowWindow());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, AppBoxChoice,
    ::testing::Values(AppBoxCase{"AnchorDice", 1, 0, 0, 3, 3, std::nullopt},
                      AppBoxCase{"AnchorGiftAccumulation", 1, 0, 0, 101, 101, std::nullopt},
                      AppBoxCase{"AnchorFingerGuessGetsHelp", 1, 0, 0, 5, 0, RoomPopup::HelpCQ},
                      AppBoxCase{"AnchorWhackAMoleGetsHelp", 1, 0, 0, 6, 0, RoomPopup::HelpGopherbash},
                      AppBoxCase{"ViewerDiceGetsHelp", 0, 0, 0, 3, 0, RoomPopup::HelpDS},
                      AppBoxCase{"AnchorDuringGameGetsHelp", 1, 1, 0, 4, 0, RoomPopup::HelpYJD},
                      AppBoxCase{"ViewerRedPacketHelpOffAir", 0, 0, 0, -1, 0, RoomPopup::RedPacketHelp},
                      AppBoxCase{"ViewerRedPacketSettingWhileLive", 0, 0, 1, -1, 0, RoomPopup::RedPacketSetting},
                      AppBoxCase{"LiveRedPacketSetting", 1, 0, 1, -1, 0, RoomPopup::RedPacketSetting},
                      AppBoxCase{"CoinToolHelp", 1, 0, 0, 8001, 0, RoomPopup::HelpToolPresent}),
    [](const ::testing::TestParamInfo<AppBoxCase>& info) { return info.param.name; });

TEST(ToolbarPopups, ShareMenuClosesAndPostsItsService) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    SelectShare* share = screen::Find<SelectShare>(*rig.root);
    share->ShowWindow(1);
    screen::Click(*screen::WithPicture(*share, L"weibo_btn.png"));
    EXPECT_FALSE(share->IsShowWindow());
    share->ShowWindow(1);
    share->OnLButtonClk(9999, 0);
    EXPECT_FALSE(share->IsShowWindow());
    ASSERT_EQ(1u, rig.commands.Posted().size());
    EXPECT_EQ(PanelCommand::WeiboShare, rig.commands.Posted()[0].first);
}

TEST(ToolbarPopups, SkinPickerMarksTheChoiceAndTheRootAppliesIt) {
    RoomUiRig rig;
    SelectSkin* picker = screen::Find<SelectSkin>(*rig.root);
    auto choice = [&](int i) {
        return static_cast<Kite2DButton*>(screen::WithPicture(*picker, roomui::Pic(L"Skin\\", i)));
    };
    rig.root->OnLButtonClk(screen::WithPicture(*rig.root, L"skin_normal.png")->GetIDItem(), 0);
    ASSERT_TRUE(picker->IsShowWindow());
    EXPECT_FALSE(choice(0)->GetEnable());
    screen::Click(*choice(5));
    EXPECT_EQ(5, g_RoomSettings.SkinID);
    EXPECT_FALSE(picker->IsShowWindow());
    int skin = -1;
    rig.root->GetSkinID(&skin);
    EXPECT_EQ(5, skin);
    picker->ShowWindow(1);
    for (int i = 0; i < SelectSkin::kSkins; ++i) EXPECT_EQ(i != 5, choice(i)->GetEnable() != 0) << i;
}

TEST(ToolbarPopups, AppBoxStaysOpenOnItsBackgroundAndReportsAButton) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    SelectGameBox* box = screen::Find<SelectGameBox>(*rig.root);
    box->ShowWindow(1);
    box->OnLButtonClk(box->GetIDItem(), 0);
    EXPECT_TRUE(box->IsShowWindow());
    screen::Click(*screen::WithPicture(*box, L"9d_app_button.png"));
    EXPECT_FALSE(box->IsShowWindow());
    EXPECT_EQ(4, box->GetSelected());
    EXPECT_TRUE(rig.root->Popup(RoomPopup::HelpYJD)->IsShowWindow());  // a viewer gets the help
}

// A viewer in a room whose anchor is live makes a red packet: the app box's red-packet entry,
// clicked as the pointer gives it, opens the setting; off the air it opens the rules.
TEST(ToolbarPopups, AViewerReachesTheRedPacketSettingWhileTheAnchorIsLive) {
    for (int live : {1, 0}) {
        RoomUiRig rig;
        g_RoomSettings.NewPlayerHelp = 1;  // the anchor-list help would cover the toolbar
        rig.root->ShowRoom(0, 0, 0, 100);
        rig.root->SetAnchorLive(live);
        screen::Click(*screen::WithPicture(*rig.root, L"avapp_button.png"));
        screen::Click(*screen::WithPicture(*screen::Find<SelectGameBox>(*rig.root), L"hongbao_app_btn.png"));
        EXPECT_EQ(live == 1, rig.root->Popup(RoomPopup::RedPacketSetting)->IsShowWindow()) << live;
        EXPECT_EQ(live == 0, rig.root->Popup(RoomPopup::RedPacketHelp)->IsShowWindow()) << live;
    }
}

// A toolbar button stays disabled while its pop-up shows and comes back once it closed, however the
// room's short periods fall: the window delivers them only while some window asks for them, and
// the 10 ms one may come alone first.
TEST(ToolbarPopups, TheAppButtonComesBackAfterAChoiceWhicheverShortPeriodComesFirst) {
    for (unsigned first : {10u, 20u}) {
        SCOPED_TRACE(first);
        RoomUiRig rig;
        g_RoomSettings.NewPlayerHelp = 1;  // the anchor-list help would cover the toolbar
        rig.root->ShowRoom(0, 0, 0, 100);
        rig.root->SetAnchorLive(1);
        auto& app = static_cast<Kite2DButton&>(*screen::WithPicture(*rig.root, L"avapp_button.png"));
        screen::Click(app);
        EXPECT_FALSE(app.GetEnable());
        screen::Click(*screen::WithPicture(*screen::Find<SelectGameBox>(*rig.root), L"hongbao_app_btn.png"));
        rig.root->Popup(RoomPopup::RedPacketSetting)->ShowWindow(0);
        // The window's tick: each short period only while some window still asks for them.
        for (unsigned id : {first, 30u - first})
            if (rig.root->WantsShortTimers()) rig.Timer(id);
        EXPECT_TRUE(app.GetEnable());
    }
}

// A click on a toolbar pop-up's bare background, as the pointer gives it, is no choice: the app box
// stays open and neither posts nor opens anything (not even the app chosen last), the share menu
// and the skin picker close with nothing posted and the skin kept.
struct BareClickCase {
    const char* name;
    int selfIsAnchor;
    const wchar_t* opener;  // the button that opens the pop-up
    std::function<Kite2DWindows*(AVClientMainDlg&)> popup;
    int spotX, spotY;  // a spot of the pop-up without a button, from its top left
    bool staysOpen;
};

void PrintTo(const BareClickCase& c, std::ostream* out) { *out << c.name; }

class ToolbarPopupBareClick : public ::testing::TestWithParam<BareClickCase> {};

TEST_P(ToolbarPopupBareClick, IsNoChoice) {
    const BareClickCase& c = GetParam();
    RoomUiRig rig;
    g_RoomSettings.NewPlayerHelp = 1;  // the anchor-list help would cover the toolbar
    rig.root->ShowRoom(c.selfIsAnchor, 0, 0, 100);
    AVClientMainDlg& root = *rig.root;
    SelectGameBox& box = *screen::Find<SelectGameBox>(root);
    // First a real choice, as the user makes it: the dice (an anchor creates it, a viewer gets
    // its help), so that a later report would repeat it.
    screen::Click(*screen::WithPicture(root, L"avapp_button.png"));
    ASSERT_TRUE(box.IsShowWindow());
    screen::Click(*screen::WithPicture(box, L"dx_app_button.png"));
    ASSERT_EQ(3, box.GetSelected());
    root.Popup(RoomPopup::HelpDS)->ShowWindow(0);
    rig.Timer(20);  // the toolbar's buttons come back once their pop-ups are gone
    rig.commands.Clear();
    g_RoomSettings.SkinID = 2;

    screen::Click(*screen::WithPicture(root, c.opener));
    Kite2DWindows* popup = c.popup(root);
    ASSERT_TRUE(popup->IsShowWindow());
    const Kite2DRect& r = popup->GetWindowRect();
    const Kite2DPoint spot{r.left + c.spotX, r.top + c.spotY};
    ASSERT_EQ(popup, root.HitTest(spot));
    screen::ClickAt(root, spot);

    EXPECT_EQ(c.staysOpen, popup->IsShowWindow());
    EXPECT_TRUE(rig.commands.Posted().empty());
    EXPECT_FALSE(root.Popup(RoomPopup::HelpDS)->IsShowWindow());
    EXPECT_EQ(2, g_RoomSettings.SkinID);
}

INSTANTIATE_TEST_SUITE_P(
    Popups, ToolbarPopupBareClick,
    ::testing::Values(
        BareClickCase{"AppBoxOfAnAnchor", 1, L"avapp_button.png",
                      [](AVClientMainDlg& root) -> Kite2DWindows* { return screen::Find<SelectGameBox>(root); }, 230,
                      120, true},
        BareClickCase{"AppBoxOfAViewer", 0, L"avapp_button.png",
                      [](AVClientMainDlg& root) -> Kite2DWindows* { return screen::Find<SelectGameBox>(root); }, 230,
                      120, true},
        BareClickCase{"ShareMenu", 0, L"share_btn.png",
                      [](AVClientMainDlg& root) -> Kite2DWindows* { return screen::Find<SelectShare>(root); }, 250, 75,
                      false},
        BareClickCase{"SkinPicker", 0, L"skin_normal.png",
                      [](AVClientMainDlg& root) -> Kite2DWindows* { return screen::Find<SelectSkin>(root); }, 250, 350,
                      false}),
    [](const ::testing::TestParamInfo<BareClickCase>& info) { return info.param.name; });

}  // namespace
