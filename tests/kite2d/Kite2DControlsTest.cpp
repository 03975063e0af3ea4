#include "EditKeys.h"
#include "Kite2DTestSupport.h"
#include "TempFolder.h"
#include "kite2d/Kite2D.h"
#include "platform/Win32Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace k2dtest;
using ::testing::ElementsAre;

namespace {

constexpr uint32_t kBack = 0xFF101010;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// The root panel of the tests: records what its children report.
class Panel : public Kite2DDialog {
public:
    int OnLButtonClk(unsigned int id, intptr_t) override {
        clicks.push_back(id);
        return 1;
    }
    int OnEditChange(unsigned int id) override {
        edits.push_back(id);
        return 1;
    }
    int OnKeyDown(unsigned int key) override {
        keys.push_back(key);
        return 1;
    }
    int OnVScroll(unsigned int id, int pos) override {
        scrolls.push_back(pos);
        return Kite2DDialog::OnVScroll(id, pos);
    }
    std::vector<unsigned int> clicks, edits, keys;
    std::vector<int> scrolls;
};

class Row : public Kite2DListBoxItem {
public:
    explicit Row(int* deleted = nullptr) : m_deleted(deleted) {}
    ~Row() override {
        if (m_deleted) ++*m_deleted;
    }

private:
    int* m_deleted;
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, device.System_Initialize(nullptr, 400, 300));
        std::string pack = dir.Narrow() + "Btn.pk";
        ASSERT_TRUE(WritePack(pack, {{"Btn\\n.png", FlatPng(10, 10, kRed)},
                                     {"Btn\\h.png", FlatPng(10, 10, kGreen)},
                                     {"Btn\\p.png", FlatPng(10, 10, kBlue)},
                                     {"FaceSmall\\1.png", FlatPng(30, 30, kGreen)}}));
        ASSERT_EQ(1, device.Resource_LoadZIP(std::wstring(pack.begin(), pack.end()).c_str()));
        ASSERT_EQ(1, panel.Create(nullptr, &device));
        panel.MoveWindow(0, 0, 400, 300);
        panel.SetBgColor(kBack);
    }
    void Click(int x, int y) {
        panel.Delivery_LButtonDown(Kite2DPoint{x, y});
        panel.Delivery_LButtonUp(Kite2DPoint{x, y});
    }
    void Type(const std::wstring& text) {
        for (wchar_t ch : text) panel.Delivery_IMEChar(ch);
    }
    Kite2DDevice device;
    TempFolder dir;
    Panel panel;
};

TEST_F(ControlsTest, ButtonShowsItsStatesAndReportsClicksOnlyWhenEnabled) {
    Kite2DButton button;
    button.Create(&panel);
    button.MoveWindow(100, 100, 40, 20);
    button.SetBtnPic(L"Btn\\n.png", L"Btn\\h.png", L"Btn\\p.png");
    panel.Delivery_Paint();
    EXPECT_EQ(kRed, PixelAt(device, 110, 110));
    panel.Delivery_MouseMove(Kite2DPoint{110, 110});
    panel.Delivery_Paint();
    EXPECT_EQ(kGreen, PixelAt(device, 110, 110));
    panel.Delivery_LButtonDown(Kite2DPoint{110, 110});
    panel.Delivery_Paint();
    EXPECT_EQ(kBlue, PixelAt(device, 110, 110));
    panel.Delivery_LButtonUp(Kite2DPoint{110, 110});
    EXPECT_THAT(panel.clicks, ElementsAre(button.GetIDItem()));
    button.SetEnable(0);
    EXPECT_EQ(0, button.GetEnable());
    panel.Delivery_Paint();
    EXPECT_EQ(kBlue, PixelAt(device, 110, 110));  // disabled look
    Click(110, 110);
    EXPECT_EQ(1u, panel.clicks.size());
    button.SetEnable(1);
    button.ShowWindow(0);
    Click(110, 110);
    EXPECT_EQ(1u, panel.clicks.size());
}

TEST_F(ControlsTest, ButtonStateWithoutPictureShowsTheNormalOne) {
    Kite2DButton button;
    button.Create(&panel);
    button.MoveWindow(100, 100, 40, 20);
    button.SetBtnPic(L"Btn\\n.png", L"", nullptr);
    panel.Delivery_MouseMove(Kite2DPoint{110, 110});
    panel.Delivery_Paint();
    EXPECT_EQ(kRed, PixelAt(device, 110, 110));
    button.SetEnable(0);
    panel.Delivery_Paint();
    EXPECT_EQ(kRed, PixelAt(device, 110, 110));
}

TEST_F(ControlsTest, ButtonWithoutPicturesIsAnInvisibleClickArea) {
    Kite2DButton area;
    area.Create(&panel);
    area.MoveWindow(10, 10, 50, 50);
    panel.Delivery_Paint();
    EXPECT_EQ(kBack, PixelAt(device, 30, 30));
    Click(30, 30);
    EXPECT_THAT(panel.clicks, ElementsAre(area.GetIDItem()));
}

TEST_F(ControlsTest, StaticDrawsPictureAndTextAndMeasures) {
    Kite2DStatic label;
    label.Create(&panel);
    label.MoveWindow(20, 20, 120, 40);
    EXPECT_EQ(1, label.SetBgPic(L"btn/N.png"));
    EXPECT_EQ(0, label.SetBgPic(L"Btn\\none.png"));
    label.SetBgPic(L"Btn\\n.png");
    panel.Delivery_Paint();
    EXPECT_EQ(kRed, PixelAt(device, 139, 59));  // stretched over the whole static
    Kite2DStatic text;
    text.Create(&panel);
    text.MoveWindow(200, 100, 150, 60);
    text.SetText(L"押注人数押注人数押注人数");
    text.SetTextColor(0xFFFFFFFF);
    text.SetTextHeight(16);
    panel.Delivery_Paint();
    Kite2DRect ink = InkBox(device, kBack);
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.right, 300);  // text drawn in the second static
    int one = text.GetWidthLimitHeight(16);
    EXPECT_GT(one, 150);
    EXPECT_GT(text.GetHeightLimitWidth(60), text.GetHeightLimitWidth(400));
}

TEST_F(ControlsTest, PopDialogHidesWhenTheActivationLeavesIt) {
    Kite2DPopDialog pop;
    pop.Create(&panel);
    pop.MoveWindow(50, 50, 100, 100);
    pop.ShowWindow(0);
    Kite2DButton inside;
    inside.Create(&pop);
    inside.MoveWindow(60, 60, 20, 20);
    pop.ShowWindow(1);
    EXPECT_TRUE(pop.IsActiveWindow());
    Click(65, 65);  // a child of the pop-up: it stays
    EXPECT_TRUE(pop.IsShowWindow());
    panel.Delivery_Timer(10);
    EXPECT_TRUE(pop.IsShowWindow());
    Click(300, 250);  // elsewhere
    EXPECT_FALSE(pop.IsShowWindow());
    pop.ShowWindow(1);
    panel.SetWndActive(&panel);
    EXPECT_FALSE(pop.IsShowWindow());
}

// A pop-up's bare background is no choice for its parent: the pop-up hears that click itself;
// a plain dialog's bare background still reports to the parent with the dialog's id.
TEST_F(ControlsTest, APopDialogHearsClicksOnItsOwnBackground) {
    struct HeardPop : Kite2DPopDialog {
        int OnLButtonClk(unsigned int id, intptr_t) override {
            heard.push_back(id);
            return 1;
        }
        std::vector<unsigned int> heard;
    } pop;
    Kite2DDialog plain;
    Kite2DButton button;
    pop.Create(&panel);
    pop.MoveWindow(50, 50, 100, 100);
    button.Create(&pop);
    button.MoveWindow(60, 60, 20, 20);
    plain.Create(&panel);
    plain.MoveWindow(200, 50, 100, 100);
    pop.ShowWindow(1);
    Click(140, 140);  // the pop-up's bare background
    Click(65, 65);    // its button
    EXPECT_EQ((std::vector<unsigned int>{pop.GetIDItem(), button.GetIDItem()}), pop.heard);
    EXPECT_TRUE(panel.clicks.empty());
    Click(250, 100);
    EXPECT_EQ((std::vector<unsigned int>{plain.GetIDItem()}), panel.clicks);
}

// What the service pushes at the user (a win, a notice) never costs the user's open dialog: a press
// on it leaves the activation where it is, and while it would lie over the dialog it is held back,
// neither drawn nor hit, until the dialog closes.
TEST_F(ControlsTest, APushedWindowKeepsOffTheUsersDialogAndTakesNoActivation) {
    struct Case {
        const char* what;
        bool popup;  // the pushed window is a pop-up
        int left;    // where it shows: over the dialog, or beside it
        bool heldBack;
    } cases[] = {
        {"a panel over the dialog", false, 70, true},
        {"a pop-up over the dialog", true, 70, true},
        {"a panel beside the dialog", false, 200, false},
        {"a pop-up beside the dialog", true, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kite2DPopDialog dialog;  // the user's: an amount being typed, a button to send it
        Kite2DLineEdit amount;
        Kite2DButton send;
        Kite2DDialog plain;
        Kite2DPopDialog popup;
        Kite2DDialog& pushed = c.popup ? popup : plain;
        Kite2DButton close;
        dialog.Create(&panel);
        dialog.MoveWindow(50, 50, 120, 120);
        amount.Create(&dialog);
        amount.MoveWindow(60, 60, 80, 20);
        send.Create(&dialog);
        send.MoveWindow(100, 100, 40, 20);
        pushed.Create(&panel);  // created later: it would lie above the dialog
        pushed.SetBgColor(kGreen);
        pushed.SetPushed(true);
        pushed.ShowWindow(0);
        pushed.MoveWindow(c.left, 70, 100, 100);
        close.Create(&pushed);
        close.MoveWindow(c.left + 80, 150, 20, 20);
        Click(65, 65);
        Type(L"12");
        ASSERT_TRUE(amount.IsActiveWindow());
        panel.clicks.clear();

        pushed.ShowWindow(1);
        EXPECT_TRUE(pushed.IsShowWindow());
        EXPECT_EQ(c.heldBack, pushed.IsHeld());
        panel.Delivery_Timer(10);
        // The press aimed at the dialog's button reaches it, and the typed amount stays.
        Click(110, 110);
        EXPECT_THAT(panel.clicks, ElementsAre(send.GetIDItem()));
        EXPECT_TRUE(dialog.IsShowWindow());
        EXPECT_EQ(std::wstring(L"12"), amount.GetText());
        // That press was outside a pop-up shown beside the dialog: it went. One held back waits.
        EXPECT_EQ(!c.popup || c.heldBack, pushed.IsShowWindow());
        pushed.ShowWindow(1);
        // A press on the pushed window leaves the activation with the user's dialog.
        amount.ActiveWindow(1);
        if (!c.heldBack) {
            panel.Delivery_Paint();
            EXPECT_EQ(kGreen, PixelAt(device, c.left + 50, 120));
            Click(c.left + 50, 120);
            EXPECT_TRUE(amount.IsActiveWindow());
            EXPECT_TRUE(dialog.IsShowWindow());
            EXPECT_TRUE(pushed.IsShowWindow()) << "a press on it is no press outside it";
        }
        // Once the dialog closes, the pushed window shows where it was put, and takes its clicks.
        dialog.ShowWindow(0);
        EXPECT_FALSE(pushed.IsHeld());
        panel.Delivery_Paint();
        EXPECT_EQ(kGreen, PixelAt(device, c.left + 10, 110));
        panel.clicks.clear();
        Click(c.left + 85, 155);
        ASSERT_FALSE(panel.clicks.empty());
        EXPECT_EQ(close.GetIDItem(), panel.clicks.back());
        // A user's dialog opened over it holds it back again.
        dialog.ShowWindow(1);
        EXPECT_EQ(c.heldBack, pushed.IsHeld());
        dialog.ShowWindow(0);
        // A pushed pop-up goes at the next press outside it; a pushed panel stays.
        Click(300, 250);
        EXPECT_EQ(!c.popup, pushed.IsShowWindow());
    }
}

// Enter clicks the dialog's confirming button and Escape its cancelling one, as the pointer would,
// from whatever is active inside the dialog; a pushed dialog, which never holds the activation,
// hears Escape unless a dialog with keys holds it, and Enter that nothing else took.
TEST_F(ControlsTest, DialogKeysConfirmAndCancelTheDialogTheyReach) {
    Kite2DPopDialog dialog;
    Kite2DLineEdit amount;
    Kite2DButton send, confirm, cancel, close;
    dialog.Create(&panel);
    dialog.MoveWindow(20, 20, 150, 150);
    amount.Create(&dialog);
    amount.MoveWindow(30, 30, 80, 20);
    for (Kite2DButton* b : {&send, &confirm, &cancel, &close}) b->Create(&dialog);
    confirm.ShowWindow(0);  // shows only when the dialog asks a question
    cancel.ShowWindow(0);
    dialog.SetDialogKeys({&send, &confirm}, {&cancel, &close});
    Kite2DDialog award;
    Kite2DButton awardClose;
    award.Create(&panel);
    award.MoveWindow(250, 20, 100, 100);
    awardClose.Create(&award);
    award.SetPushed(true);
    award.SetDialogKeys({&awardClose}, {&awardClose});
    award.ShowWindow(0);
    Kite2DPopDialog result;  // no buttons: the keys put it away
    result.Create(&panel);
    result.MoveWindow(250, 150, 100, 100);
    result.SetPushed(true);
    result.SetDialogKeys({}, {});
    result.ShowWindow(0);
    Kite2DLineEdit chat;  // a window that keeps every key it gets, as the chat input
    chat.Create(&panel);
    chat.MoveWindow(200, 260, 100, 20);

    struct Case {
        const char* what;
        Kite2DWindows* active;  // where the key comes from; the dialog is open when inside it
        bool question;          // the dialog shows confirm and cancel
        bool awardOpen, resultOpen;
        unsigned key;
        Kite2DWindows* clicked;  // the button the key clicks, or null
        bool resultAfter;
    } cases[] = {
        {"Enter in the amount sends", &amount, false, false, false, K2D_VK_RETURN, &send, false},
        {"Enter on the question confirms", &amount, true, false, false, K2D_VK_RETURN, &confirm, false},
        {"Escape from the dialog closes it", &dialog, false, false, false, K2D_VK_ESCAPE, &close, false},
        {"Escape on the question cancels", &amount, true, false, false, K2D_VK_ESCAPE, &cancel, false},
        {"Escape goes to the user's dialog first", &amount, false, true, true, K2D_VK_ESCAPE, &close, true},
        {"Escape from the chat puts the result away", &chat, false, true, true, K2D_VK_ESCAPE, nullptr, false},
        {"Escape from the chat closes the award", &chat, false, true, false, K2D_VK_ESCAPE, &awardClose, false},
        {"Enter the chat keeps is not the award's", &chat, false, true, true, K2D_VK_RETURN, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog.ShowWindow(c.active == &amount || c.active == &dialog);
        confirm.ShowWindow(c.question);
        cancel.ShowWindow(c.question);
        send.ShowWindow(!c.question);
        award.ShowWindow(c.awardOpen);
        result.ShowWindow(c.resultOpen);
        panel.SetWndActive(c.active);
        panel.clicks.clear();
        panel.Delivery_KeyDown(c.key);
        if (c.clicked)
            EXPECT_THAT(panel.clicks, ElementsAre(c.clicked->GetIDItem()));
        else
            EXPECT_TRUE(panel.clicks.empty());
        EXPECT_EQ(c.resultAfter, result.IsShowWindow());
    }
}

// What the service pushes lies above panels, game sprites and animations, whatever their order in
// the tree, and a tooltip above it; a dialog of the user's holds it back. Drawn and hit: the
// pointer reaches the pushed window's button where the others lie beneath it, and them beside it.
TEST_F(ControlsTest, APushedWindowLiesAbovePanelsSpritesAndAnimationsAndBeneathTooltips) {
    // An animation drawing its sprite in the top pass, over the whole of its place.
    struct Sprite : Kite2DWindows {
        int OnPaintTop() override {
            GetKite2DEV()->Render_Fill(GetWindowRect(), kRed);
            return 1;
        }
    };
    Kite2DDialog award, board, tip;
    Kite2DButton close;
    Sprite dice;
    award.Create(&panel);  // made first: the others lie above it in the tree's order
    award.SetPushed(true);
    award.SetBgColor(kGreen);
    award.MoveWindow(100, 100, 100, 100);
    close.Create(&award);
    close.MoveWindow(170, 110, 20, 20);
    board.Create(&panel);
    board.SetBgColor(kRed);
    dice.Create(&panel);
    tip.Create(&panel);
    tip.SetTooltip(true);
    tip.SetBgColor(kBlue);
    tip.MoveWindow(150, 150, 100, 100);
    tip.ShowWindow(0);
    struct Case {
        const char* what;
        Kite2DWindows* under;
    } cases[] = {{"a panel", &board}, {"a sprite of the top pass", &dice}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board.ShowWindow(c.under == &board);
        dice.ShowWindow(c.under == &dice);
        c.under->MoveWindow(50, 50, 300, 200);
        panel.Delivery_Paint();
        EXPECT_EQ(kGreen, PixelAt(device, 120, 150));
        EXPECT_EQ(kRed, PixelAt(device, 60, 60)) << "beside the pushed window";
        EXPECT_EQ(&close, panel.HitTest({175, 115}));
        EXPECT_EQ(&award, panel.HitTest({120, 150}));
        EXPECT_EQ(c.under, panel.HitTest({60, 60}));
        // A tooltip shown for a control beside it lies above it; the pointer goes through the tip.
        tip.ShowWindow(1);
        panel.Delivery_Paint();
        EXPECT_EQ(kBlue, PixelAt(device, 160, 160));
        EXPECT_EQ(kGreen, PixelAt(device, 120, 150));
        EXPECT_EQ(&award, panel.HitTest({160, 160}));
        tip.ShowWindow(0);
    }
    // A dialog of the user's over it holds it back: what lies beneath shows, and takes the pointer.
    Kite2DDialog dialog;
    dialog.Create(&panel);
    dialog.SetUserDialog(true);
    dialog.MoveWindow(180, 180, 60, 60);
    dialog.ShowWindow(1);
    EXPECT_TRUE(award.IsHeld());
    panel.Delivery_Paint();
    EXPECT_EQ(kRed, PixelAt(device, 120, 150));
    EXPECT_NE(&close, panel.HitTest({175, 115}));
}

// A dialog the user opened lies above every other window of the tree, whatever their order in it:
// panels, animations, pushed windows and tooltips made after it are drawn beneath it and take the
// pointer only beside it. Of two dialogs, the one shown last lies on top.
TEST_F(ControlsTest, TheUsersDialogsLieAboveEveryOtherWindowTheLastShownOnTop) {
    Kite2DDialog holder;  // a panel holding a dialog of its own, as the video panel its cards
    holder.Create(&panel);
    holder.MoveWindow(0, 0, 400, 300);
    Kite2DDialog dialog, other;
    Kite2DButton send;
    dialog.Create(&holder);
    dialog.SetUserDialog(true);
    dialog.SetBgColor(kBlue);
    dialog.MoveWindow(50, 50, 100, 100);
    send.Create(&dialog);
    send.MoveWindow(60, 60, 40, 40);
    other.Create(&panel);
    other.SetUserDialog(true);
    other.SetBgColor(kGreen);
    other.MoveWindow(120, 50, 100, 100);
    // Made later, so lying above in the tree's order.
    Kite2DDialog animation, tip, pushed;
    for (Kite2DDialog* w : {&animation, &tip, &pushed}) {
        w->Create(&panel);
        w->SetBgColor(kRed);
        w->MoveWindow(40, 40, 60, 60);
    }
    tip.SetTooltip(true);
    pushed.SetPushed(true);
    struct Case {
        const char* what;
        Kite2DDialog* over;
    } cases[] = {{"an animation", &animation}, {"a tooltip", &tip}, {"a pushed window", &pushed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog.ShowWindow(0);
        dialog.ShowWindow(1);
        other.ShowWindow(0);
        for (Kite2DDialog* w : {&animation, &tip, &pushed}) w->ShowWindow(w == c.over);
        panel.Delivery_Paint();
        EXPECT_EQ(kBlue, PixelAt(device, 55, 55));
        EXPECT_EQ(&send, panel.HitTest({65, 65}));
        if (c.over == &pushed) {
            EXPECT_TRUE(pushed.IsHeld()) << "a pushed window waits off the dialog";
            continue;
        }
        EXPECT_EQ(kRed, PixelAt(device, 45, 45)) << "beside the dialog it shows";
        EXPECT_EQ(c.over == &tip ? static_cast<Kite2DWindows*>(&holder) : c.over, panel.HitTest({45, 45}));
    }
    other.ShowWindow(1);  // shown last: on top where the two meet
    panel.Delivery_Paint();
    EXPECT_EQ(kGreen, PixelAt(device, 130, 80));
    EXPECT_EQ(&other, panel.HitTest({130, 80}));
    dialog.ShowWindow(0);
    dialog.ShowWindow(1);
    panel.Delivery_Paint();
    EXPECT_EQ(kBlue, PixelAt(device, 130, 80));
    EXPECT_EQ(&dialog, panel.HitTest({130, 80}));
    // Inside its panel it lies in the panel's place: hidden with it.
    holder.ShowWindow(0);
    panel.Delivery_Paint();
    EXPECT_NE(kBlue, PixelAt(device, 55, 55));
    EXPECT_NE(&send, panel.HitTest({65, 65}));
}

// A child reaching out of its parent (a part sliding in from above) is drawn and hit only inside
// the parent.
TEST_F(ControlsTest, AChildIsDrawnAndHitOnlyInsideItsParent) {
    Kite2DDialog parent, child;
    parent.Create(&panel);
    parent.MoveWindow(100, 100, 100, 100);
    child.Create(&parent);
    child.SetBgColor(kGreen);
    child.MoveWindow(120, 60, 60, 80);  // 40 px above the parent
    panel.Delivery_Paint();
    EXPECT_EQ(kBack, PixelAt(device, 150, 80));
    EXPECT_EQ(kGreen, PixelAt(device, 150, 120));
    EXPECT_EQ(&panel, panel.HitTest({150, 80}));
    EXPECT_EQ(&child, panel.HitTest({150, 120}));
}

// A tooltip takes no pointer and goes as soon as the window under the pointer changes: the pointer
// left its control, or the control went; and when a dialog or a pushed window comes up.
TEST_F(ControlsTest, ATooltipGoesWithThePointerAndWhenSomethingComesUp) {
    struct TipControl : Kite2DButton {
        Kite2DWindows* tip = nullptr;
        int OnMouseMove(Kite2DPoint point) override {
            Kite2DButton::OnMouseMove(point);
            tip->ShowWindow(1);
            return 1;
        }
    };
    Kite2DDialog tip, popup, pushed;
    tip.Create(&panel);
    tip.SetTooltip(true);
    tip.MoveWindow(100, 100, 100, 50);
    for (Kite2DDialog* w : {&popup, &pushed}) {
        w->Create(&panel);
        w->MoveWindow(300, 200, 50, 50);
        w->ShowWindow(0);
    }
    popup.SetUserDialog(true);
    pushed.SetPushed(true);
    Kite2DButton beside;
    beside.Create(&panel);
    beside.MoveWindow(250, 20, 50, 50);
    struct Case {
        const char* what;
        std::function<void(std::unique_ptr<TipControl>&)> leave;
    } cases[] = {
        {"the pointer moved off",
         [&](auto&) {
             panel.Delivery_MouseMove({260, 30});
         }},
        {"the pointer left the window", [&](auto&) { panel.Delivery_MouseLeave(); }},
        {"dragged off and let go",
         [&](auto&) {
             panel.Delivery_LButtonDown({20, 20});
             panel.Delivery_MouseMove({260, 30});
             panel.Delivery_LButtonUp({260, 30});
         }},
        {"the control went", [&](auto& control) { control.reset(); }},
        {"a dialog came up", [&](auto&) { popup.ShowWindow(1); }},
        {"a pushed window came up", [&](auto&) { pushed.ShowWindow(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto control = std::make_unique<TipControl>();
        control->tip = &tip;
        control->Create(&panel);
        control->MoveWindow(10, 10, 40, 40);
        panel.Delivery_MouseMove({20, 20});
        ASSERT_TRUE(tip.IsShowWindow());
        panel.Delivery_MouseMove({21, 20});
        EXPECT_TRUE(tip.IsShowWindow()) << "the pointer rests on its control";
        EXPECT_NE(&tip, panel.HitTest({120, 120}));
        c.leave(control);
        EXPECT_FALSE(tip.IsShowWindow());
        popup.ShowWindow(0);
        pushed.ShowWindow(0);
    }
}

// A window in use (a game taking bets) keeps pushed windows off it as the user's dialogs do.
TEST_F(ControlsTest, AWindowInUseKeepsPushedWindowsOff) {
    Kite2DDialog board, award;
    board.Create(&panel);
    board.MoveWindow(50, 50, 200, 200);
    award.Create(&panel);
    award.SetPushed(true);
    award.MoveWindow(100, 100, 100, 100);
    board.SetInUse(true);
    EXPECT_TRUE(award.IsHeld());
    EXPECT_EQ(&board, panel.HitTest({150, 150}));
    board.SetInUse(false);
    EXPECT_FALSE(award.IsHeld());
    EXPECT_EQ(&award, panel.HitTest({150, 150}));
    award.ShowWindow(0);
    board.SetInUse(true);
    award.ShowWindow(1);
    EXPECT_TRUE(award.IsHeld());
}

// Every dialog the user opens has the dialog keys without naming them: it takes the keyboard as it
// shows, into its first field with what the field held chosen, Escape hides it and gives the
// keyboard back, Enter it leaves alone.
TEST_F(ControlsTest, AUsersDialogTakesTheKeyboardAndEscapeHidesIt) {
    Kite2DLineEdit chat;
    chat.Create(&panel);
    chat.MoveWindow(200, 260, 100, 20);
    Kite2DDialog dialog;
    Kite2DStatic label;
    Kite2DLineEdit amount;
    dialog.Create(&panel);
    dialog.SetUserDialog(true);
    dialog.MoveWindow(20, 20, 150, 150);
    label.Create(&dialog);
    amount.Create(&dialog);
    amount.MoveWindow(30, 30, 80, 20);
    amount.SetNumberOnly(1);
    amount.SetText(L"100");
    dialog.ShowWindow(0);
    Click(210, 270);
    ASSERT_TRUE(chat.IsActiveWindow());
    dialog.ShowWindow(1);
    EXPECT_TRUE(amount.IsActiveWindow());
    Type(L"5000");
    EXPECT_EQ(std::wstring(L"5000"), amount.GetText());
    panel.keys.clear();
    panel.Delivery_KeyDown(K2D_VK_RETURN);
    EXPECT_TRUE(dialog.IsShowWindow());
    EXPECT_THAT(panel.keys, ElementsAre(K2D_VK_RETURN)) << "Enter went on to whatever takes it";
    panel.Delivery_KeyDown(K2D_VK_ESCAPE);
    EXPECT_FALSE(dialog.IsShowWindow());
    EXPECT_TRUE(chat.IsActiveWindow());
}

// A dialog whose close button, and cancel button where it names one, hides it.
template <class Base>
class Closable : public Base {
public:
    int OnCreate() override {
        Base::OnCreate();
        close.Create(this);
        cancel.Create(this);
        return 1;
    }
    int OnLButtonClk(unsigned int id, intptr_t) override {
        if (id == close.GetIDItem() || id == cancel.GetIDItem()) this->ShowWindow(0);
        return 1;
    }
    Kite2DButton close, cancel;
};

// An opener that toggles: while its dialog shows, the button in its place closes it; the dialog's
// closed notice puts the opening button back.
class Toggle : public Kite2DWindows {
public:
    int OnCreate() override {
        open.Create(this);
        shut.Create(this);
        shut.ShowWindow(0);
        return 1;
    }
    int OnMoveWindow() override {
        open.MoveWindow(GetWindowRect());
        shut.MoveWindow(GetWindowRect());
        return 1;
    }
    int OnLButtonClk(unsigned int id, intptr_t) override {
        if (id == open.GetIDItem()) {
            open.ShowWindow(0);
            shut.ShowWindow(1);
            dialog->ShowWindow(1);
        } else if (id == shut.GetIDItem()) {
            dialog->ShowWindow(0);
        }
        return 1;
    }
    // Opens `opened` from now on, which is closed.
    void Opens(Kite2DDialog* opened) {
        dialog = opened;
        opened->SetClosedNotice([this] { Closed(); });
        Closed();
    }
    void Closed() {
        open.ShowWindow(1);
        shut.ShowWindow(0);
    }
    Kite2DButton open, shut;
    Kite2DDialog* dialog = nullptr;
};

// However a dialog closes, its opener hears it as from the close button: a toggle that opened it
// opens it again at the next click. A key the dialog leaves alone closes nothing.
TEST_F(ControlsTest, ADialogsOpenerHearsItCloseWhicheverWayItCloses) {
    Closable<Kite2DDialog> plain, named;
    Closable<Kite2DPopDialog> popup;
    for (Kite2DDialog* d : std::initializer_list<Kite2DDialog*>{&plain, &named, &popup}) d->Create(&panel);
    for (auto* d : {&plain, &named}) {
        d->SetUserDialog(true);
        d->MoveWindow(20, 20, 150, 150);
        d->close.MoveWindow(150, 20, 20, 20);
        d->cancel.MoveWindow(30, 140, 40, 20);
        d->ShowWindow(0);
    }
    popup.MoveWindow(20, 20, 150, 150);
    popup.close.MoveWindow(150, 20, 20, 20);
    popup.ShowWindow(0);
    named.SetDialogKeys({}, {&named.cancel});
    Toggle toggle;
    toggle.Create(&panel);
    toggle.MoveWindow(300, 250, 60, 30);
    const auto key = [&](unsigned k) { return [this, k] { panel.Delivery_KeyDown(k); }; };
    struct Case {
        const char* what;
        Kite2DDialog* dialog;
        std::function<void()> close;
        bool closes;
    } cases[] = {
        {"its close button", &plain, [&] { Click(160, 30); }, true},
        {"Escape, nothing named", &plain, key(K2D_VK_ESCAPE), true},
        {"Escape clicks the cancel it names", &named, key(K2D_VK_ESCAPE), true},
        {"Escape in a pop-up", &popup, key(K2D_VK_ESCAPE), true},
        {"a click elsewhere puts the pop-up away", &popup, [&] { Click(250, 100); }, true},
        {"Enter, which it leaves alone", &plain, key(K2D_VK_RETURN), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        toggle.Opens(c.dialog);
        Click(330, 265);
        ASSERT_TRUE(c.dialog->IsShowWindow());
        c.close();
        EXPECT_EQ(!c.closes, c.dialog->IsShowWindow());
        Click(330, 265);  // opens it again, or closes it where it stayed open
        EXPECT_EQ(c.closes, c.dialog->IsShowWindow());
        c.dialog->ShowWindow(0);
    }
}

TEST_F(ControlsTest, PopDialogStaysOpenUnderAPromptOpenedOverIt) {
    Kite2DPopDialog dialog, prompt;
    Kite2DButton close;
    dialog.Create(&panel);
    dialog.MoveWindow(50, 50, 100, 100);
    prompt.Create(&panel);
    prompt.MoveWindow(50, 50, 100, 100);  // right over the dialog
    close.Create(&prompt);
    close.MoveWindow(60, 60, 20, 20);
    dialog.ShowWindow(0);
    prompt.ShowWindow(0);
    struct Case {
        int x, y;           // the click after the prompt opened
        bool closeClicked;  // it hides the prompt by its own button
        bool dialogAfter;
    } cases[] = {{65, 65, true, true}, {300, 250, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        dialog.ShowWindow(1);
        prompt.SetOwner(&dialog);
        prompt.ShowWindow(1);
        EXPECT_TRUE(prompt.IsActiveWindow());
        panel.Delivery_Timer(10);
        EXPECT_TRUE(dialog.IsShowWindow());
        Click(c.x, c.y);
        if (c.closeClicked) {
            ASSERT_FALSE(panel.clicks.empty());
            EXPECT_EQ(close.GetIDItem(), panel.clicks.back());
            prompt.ShowWindow(0);  // what the prompt's own close button does
        }
        panel.Delivery_Timer(10);
        EXPECT_FALSE(prompt.IsShowWindow());
        EXPECT_EQ(c.dialogAfter, dialog.IsShowWindow());
    }
}

TEST_F(ControlsTest, LineEditTypingCaretSelectionAndClipboard) {
    Kite2DLineEdit edit;
    edit.Create(&panel);
    edit.MoveWindow(10, 10, 200, 24);
    Click(15, 15);
    ASSERT_TRUE(edit.IsActiveWindow());
    Type(L"abc好");
    EXPECT_STREQ(L"abc好", edit.GetText());
    EXPECT_EQ(4, edit.GetCaret());
    panel.Delivery_KeyDown(K2D_VK_LEFT);
    panel.Delivery_KeyDown(K2D_VK_LEFT);
    Type(L"X");
    EXPECT_STREQ(L"abXc好", edit.GetText());
    Type(std::wstring(1, wchar_t(8)));  // backspace
    EXPECT_STREQ(L"abc好", edit.GetText());
    panel.Delivery_KeyDown(K2D_VK_DELETE);
    EXPECT_STREQ(L"ab好", edit.GetText());
    panel.Delivery_KeyDown(K2D_VK_SHIFT);
    panel.Delivery_KeyDown(K2D_VK_HOME);
    panel.Delivery_KeyUp(K2D_VK_SHIFT);
    int start = -1, end = -1;
    edit.GetSel(&start, &end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(2, end);
    Type(std::wstring(1, wchar_t(24)));  // cut
    EXPECT_STREQ(L"好", edit.GetText());
    panel.Delivery_KeyDown(K2D_VK_END);
    Type(std::wstring(1, wchar_t(22)));  // paste
    EXPECT_STREQ(L"好ab", edit.GetText());
    EXPECT_EQ(9u, panel.edits.size());  // every change reported: 5 typed, 2 deleted, cut, paste
    EXPECT_EQ(edit.GetIDItem(), panel.edits.back());
    panel.Delivery_KeyDown(13);                               // Enter is the parent's
    EXPECT_THAT(panel.keys, ElementsAre(K2D_VK_SHIFT, 13u));  // keys the edit does not use
}

TEST_F(ControlsTest, LineEditLimitsAndNumbers) {
    Kite2DLineEdit edit;
    edit.Create(&panel);
    edit.MoveWindow(10, 10, 200, 24);
    edit.SetNumberOnly(1);
    edit.SetMaxLength(7);
    edit.ActiveWindow(1);
    Type(L"12a3b456789");
    EXPECT_STREQ(L"1234567", edit.GetText());
    edit.SetReadOnly(1);
    Type(L"9");
    EXPECT_STREQ(L"1234567", edit.GetText());
    struct Case {
        const wchar_t* text;
        int number;
    } cases[] = {{L"123", 123}, {L"", 0}, {L"0010", 10}, {L"99999999999", INT_MAX}};
    Kite2DLineEdit plain;
    plain.Create(&panel);
    for (const Case& c : cases) {
        plain.SetText(c.text);
        EXPECT_EQ(c.number, plain.GetTextAsInt()) << c.number;
    }
    plain.SetText(L"-5");
    EXPECT_EQ(-5, plain.GetTextAsInt());
    edit.SetText(L"x1y2");  // the digits-only rule holds for set texts too
    EXPECT_STREQ(L"12", edit.GetText());
}

// Each paste of the keys' table (EditKeys.h) into each kind of edit holding "ab|cd": only the
// clipboard's letters come, as only letters type.
TEST_F(ControlsTest, APasteBringsNoControlCharacter) {
    Kite2DLineEdit plain, digits, password;
    Kite2DRichEdit rich;
    digits.SetNumberOnly(1);
    password.SetPasswordChar(L'*');
    const auto setLine = [](Kite2DLineEdit& edit) {
        return [&edit](const std::wstring& text) {
            edit.SetText(text.c_str());
            edit.SetSel(2, 2);
        };
    };
    const auto lineText = [](Kite2DLineEdit& edit) { return [&edit] { return std::wstring(edit.GetText()); }; };
    const struct {
        const char* kind;
        Kite2DWindows& edit;
        std::string letters;  // what it types for a, b, c, d and X
        std::function<void(const std::wstring&)> set;
        std::function<std::wstring()> text;
    } kinds[] = {
        {"line", plain, "abcdX", setLine(plain), lineText(plain)},
        {"digits", digits, "12349", setLine(digits), lineText(digits)},
        {"password", password, "abcdX", setLine(password), lineText(password)},
        {"rich", rich, "abcdX",
         [&rich](const std::wstring& text) {
             rich.SetEmpty();
             rich.AddText(text.c_str());
             rich.SetSel(2, 2);
         },
         [&rich] {
             int type = -1;
             const wchar_t* text = rich.GetContent(0, &type);
             return std::wstring(text ? text : L"");
         }},
    };
    for (const auto& k : kinds) {
        k.edit.Create(&panel);
        k.edit.MoveWindow(10, 10, 200, 24);
        k.edit.ActiveWindow(1);
        for (const EditKeyRow& row : EditKeyRows()) {
            if (row.keys != "ctrl+v") continue;
            SCOPED_TRACE(std::string(k.kind) + ": " + row.text);
            k.set(platform::ToWide(k.letters.substr(0, 4)));
            device.Clipboard_Set(platform::ToWide(InLetters(row.clipboard, k.letters)));
            Type(std::wstring(1, wchar_t(22)));  // paste
            Type(platform::ToWide(k.letters.substr(4)));
            EXPECT_EQ(platform::ToWide(InLetters(row.text, k.letters)), k.text());
        }
        k.edit.ActiveWindow(0);
    }
}

// Pixels of a colour's hue (mostly green, little red or blue) inside an area of the back buffer.
int GreenPixels(Kite2DDevice& device, const Kite2DRect& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            uint32_t p = PixelAt(device, x, y);
            if (((p >> 8) & 0xFF) > 0x60 && ((p >> 16) & 0xFF) < 0x30 && (p & 0xFF) < 0x30) ++count;
        }
    return count;
}

TEST_F(ControlsTest, RichEditShowsItsHintOnlyWhileEmptyAndInactive) {
    Kite2DRichEdit rich;
    rich.Create(&panel);
    rich.MoveWindow(10, 10, 200, 40);
    rich.SetTextHeight(16);
    rich.SetTextColor(kRed);
    rich.SetDefaultText(L"输入文字内容", kGreen);
    const Kite2DRect area(10, 10, 210, 50);
    struct Case {
        const char* state;
        std::function<void()> set;
        bool hint;
    };
    const Case cases[] = {
        {"empty", [] {}, true},
        {"active", [&] { Click(20, 20); }, false},
        {"typed into", [&] { Type(L"好"); }, false},
        {"holding text, left", [&] { Click(300, 200); }, false},
        {"emptied, left", [&] { rich.SetEmpty(); }, true},
        {"holding a picture", [&] { rich.AddImage(L"Btn\\n.png"); }, false},
        {"holding a header",
         [&] {
             rich.SetEmpty();
             rich.SetHeader(L"主播", 1);
         },
         false},
    };
    for (const Case& c : cases) {
        c.set();
        panel.Delivery_Paint();
        EXPECT_EQ(c.hint, rich.ShowsDefaultText()) << c.state;
        EXPECT_EQ(c.hint, GreenPixels(device, area) > 20) << c.state;
    }
}

TEST_F(ControlsTest, RichEditKeepsTextAndPicturesAsPieces) {
    Kite2DRichEdit rich;
    rich.Create(&panel);
    rich.MoveWindow(10, 100, 200, 60);
    rich.SetHeader(L"小明", 1);
    rich.AddText(L"你好");
    rich.AddImage(L"FaceSmall\\1.png");
    rich.AddText(L"!");
    rich.Refresh();
    std::vector<std::pair<int, std::wstring>> pieces;
    int type = -1;
    for (int i = 0; const wchar_t* piece = rich.GetContent(i, &type); ++i) pieces.emplace_back(type, piece);
    EXPECT_THAT(pieces, ElementsAre(std::make_pair(0, std::wstring(L"小明：你好")),
                                    std::make_pair(1, std::wstring(L"FaceSmall\\1.png")),
                                    std::make_pair(0, std::wstring(L"!"))));
    EXPECT_STREQ(L"小明", rich.GetHeader());
    rich.ActiveWindow(1);
    Type(L"吗");
    EXPECT_STREQ(L"!吗", rich.GetContent(2, &type));
    for (int i = 0; i < 10; ++i) Type(std::wstring(1, wchar_t(8)));  // the locked header stays
    EXPECT_STREQ(L"小明：", rich.GetContent(0, &type));
    EXPECT_EQ(nullptr, rich.GetContent(1, &type));
    rich.SetEmpty();
    rich.SetHeader(L"", 0);
    EXPECT_EQ(nullptr, rich.GetContent(0, &type));
    rich.SetTextHeight(20);
    for (int i = 0; i < 6; ++i) {
        rich.AddText(L"礼物赠送给主播");
        rich.AddImage(L"FaceSmall\\1.png");
    }
    int height = 0;
    int widest = rich.GetMaxWidth(&height);
    EXPECT_GT(widest, 6 * 30);
    EXPECT_GE(height, 30);
    EXPECT_GT(rich.GetHeightLimitWidth(120), 3 * height);
    EXPECT_GE(rich.GetHeightLimitWidth(120), rich.GetHeightLimitWidth(240));
    panel.Delivery_Paint();
    Kite2DRect ink = InkBox(device, kBack);  // the long content stays inside the edit
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 210);
    EXPECT_GE(ink.top, 100);
    EXPECT_LE(ink.bottom, 160);
}

TEST_F(ControlsTest, RichEditSelectsCopiesCutsAndPastes) {
    Kite2DRichEdit rich;
    rich.Create(&panel);
    rich.MoveWindow(10, 100, 300, 60);
    rich.ActiveWindow(1);
    Type(L"你好ab");
    panel.Delivery_KeyDown(K2D_VK_SHIFT);
    panel.Delivery_KeyDown(K2D_VK_LEFT);
    panel.Delivery_KeyDown(K2D_VK_LEFT);
    panel.Delivery_KeyUp(K2D_VK_SHIFT);
    int start = -1, end = -1;
    rich.GetSel(&start, &end);
    EXPECT_EQ(2, start);
    EXPECT_EQ(4, end);
    Type(std::wstring(1, wchar_t(3)));  // copy
    EXPECT_EQ(L"ab", device.Clipboard_Get());
    Type(L"X");  // typing replaces the selection
    int type = -1;
    EXPECT_STREQ(L"你好X", rich.GetContent(0, &type));
    Type(std::wstring(1, wchar_t(22)));  // paste
    EXPECT_STREQ(L"你好Xab", rich.GetContent(0, &type));
    rich.AddImage(L"FaceSmall\\1.png");
    Type(std::wstring(1, wchar_t(1)));   // select all
    Type(std::wstring(1, wchar_t(24)));  // cut: pictures go as their names
    EXPECT_EQ(L"你好XabFaceSmall\\1.png", device.Clipboard_Get());
    EXPECT_EQ(nullptr, rich.GetContent(0, &type));
    EXPECT_FALSE(panel.edits.empty());
    EXPECT_EQ(rich.GetIDItem(), panel.edits.back());
}

TEST_F(ControlsTest, ListBoxFindDeleteRefreshAndLimit) {
    Kite2DListBox list;
    list.Create(&panel);
    list.MoveWindow(0, 0, 200, 100);
    list.SetItemInterval(5, 2);
    int deleted = 0;
    std::vector<Row*> rows;
    for (int i = 0; i < 4; ++i) {
        Row* row = new Row(&deleted);
        ASSERT_EQ(1, list.PushBack(row));
        row->SetFindKey("user" + std::to_string(i));
        row->SetHeight(20 + i);
        rows.push_back(row);
    }
    list.Refresh();
    EXPECT_EQ(Kite2DRect(5, 0, 195, 20).top, rows[0]->GetWindowRect().top);
    EXPECT_EQ(5, rows[0]->GetWindowRect().left);
    EXPECT_EQ(190, rows[0]->GetWindowRect().Width());
    EXPECT_EQ(22, rows[1]->GetWindowRect().top);
    EXPECT_EQ(45, rows[2]->GetWindowRect().top);
    EXPECT_EQ(rows[2], list.Find("user2"));
    EXPECT_EQ(nullptr, list.Find("nobody"));
    EXPECT_EQ(1, list.DelItem("user1"));
    EXPECT_EQ(0, list.DelItem("user1"));
    EXPECT_EQ(1, deleted);
    list.Refresh();
    EXPECT_EQ(22, rows[2]->GetWindowRect().top);
    list.SetLimitLine(2);
    list.PushBack(new Row(&deleted));  // 4 rows: the two oldest go
    EXPECT_EQ(3, deleted);
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_EQ(nullptr, list.Find("user0"));
    list.DelItemAll();
    EXPECT_EQ(5, deleted);
    EXPECT_EQ(0, list.GetItemCount());
}

TEST_F(ControlsTest, ListBoxAutoScrollFollowsTheEndUntilTheUserScrollsUp) {
    Kite2DListBox list;
    list.Create(&panel);
    list.MoveWindow(0, 0, 200, 100);
    list.SetAutoScroll(1);
    std::vector<Row*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(new Row);
        list.PushBack(rows.back());
        rows.back()->SetHeight(30);
        list.Refresh();
    }
    EXPECT_EQ(200, list.GetScrollPos());
    EXPECT_EQ(70, rows[9]->GetWindowRect().top);       // the last row ends at the bottom
    EXPECT_EQ(189, rows[9]->GetWindowRect().Width());  // the scroll bar takes its strip
    // A row scrolled out of view is neither hit nor drawn.
    EXPECT_NE(rows[0], panel.HitTest(Kite2DPoint{50, rows[0]->GetWindowRect().top + 5}));
    panel.Delivery_MouseMove(Kite2DPoint{50, 50});
    panel.Delivery_MouseWheel(120, Kite2DPoint{50, 50});
    EXPECT_EQ(160, list.GetScrollPos());
    EXPECT_EQ(0, list.IsAutoScroll());
    list.PushBack(new Row);
    list.Refresh();
    EXPECT_EQ(160, list.GetScrollPos());  // stays where the user put it
    for (int i = 0; i < 5; ++i) panel.Delivery_MouseWheel(-120, Kite2DPoint{50, 50});
    EXPECT_EQ(1, list.IsAutoScroll());
    // Sorting the rows leaves the list's own scroll bar out of the predicate.
    list.Sort([](Kite2DWindows* a, Kite2DWindows* b) {
        EXPECT_NE(nullptr, dynamic_cast<Kite2DListBoxItem*>(a));
        EXPECT_NE(nullptr, dynamic_cast<Kite2DListBoxItem*>(b));
        return a > b;
    });
}

// A row that counts each time the list or a repaint request reaches it.
class CountedRow : public Kite2DListBoxItem {
public:
    explicit CountedRow(int* visits) : m_visits(visits) {}
    int OnMoveWindow() override {
        ++*m_visits;
        return Kite2DListBoxItem::OnMoveWindow();
    }

protected:
    Kite2DRect PaintBounds() override {
        ++*m_visits;
        return Kite2DListBoxItem::PaintBounds();
    }

private:
    int* m_visits;
};

// Every shown row in view stands where a layout of all rows from the top puts it, and no other
// row stands in the view.
void ExpectLaidOutFromScratch(Kite2DListBox& list, int gap, const std::string& step) {
    const Kite2DRect& view = list.GetWindowRect();
    int y = view.top - list.GetScrollPos();
    for (Kite2DListItem* item : list.Items()) {
        auto* row = static_cast<Kite2DListBoxItem*>(item);
        if (!row->IsShowWindow()) continue;
        const Kite2DRect& r = row->GetWindowRect();
        const bool inView = y < view.bottom && y + row->GetHeight() > view.top;
        if (inView) {
            EXPECT_EQ(y, r.top) << step;
            EXPECT_EQ(row->GetHeight(), r.Height()) << step;
        } else {
            EXPECT_TRUE(view.Intersect(r).IsEmpty()) << step << ": a row out of view stands at " << r.top;
        }
        y += row->GetHeight() + gap;
    }
}

TEST_F(ControlsTest, ListBoxLaysOutAtACostThatDoesNotGrowWithTheRowsKept) {
    // Rows reached by appends to a full list followed by a repaint of its panel, as the room's
    // chat flood does, for two numbers of rows kept.
    std::vector<int> reached;
    for (int kept : {100, 2000}) {
        Kite2DListBox list;
        list.Create(&panel);
        list.MoveWindow(0, 0, 200, 100);
        list.SetItemInterval(1, 3);
        list.SetLimitLine(kept);
        list.SetAutoScroll(1);
        int visits = 0;
        for (int i = kept; i > 0; --i) {
            auto* row = new CountedRow(&visits);
            list.PushBack(row);
            row->SetHeight(20 + i % 7);
        }
        list.Refresh();
        visits = 0;
        for (int i = 0; i < 20; ++i) {
            auto* row = new CountedRow(&visits);
            list.PushBack(row);
            row->SetHeight(20 + i % 5);
            list.Refresh();
            panel.InvalidateTree();
        }
        EXPECT_EQ(kept, list.GetItemCount());
        ExpectLaidOutFromScratch(list, 3, "after the appends");
        reached.push_back(visits);
    }
    EXPECT_EQ(reached[0], reached[1]);

    // And the layout kept that way is the one a layout from the top gives, whatever changes.
    {
        Kite2DListBox list;
        list.Create(&panel);
        list.MoveWindow(0, 0, 200, 100);
        list.SetItemInterval(1, 2);
        list.SetLimitLine(30);
        list.SetAutoScroll(1);
        int visits = 0;
        std::vector<CountedRow*> rows;
        auto push = [&](int height) {
            rows.push_back(new CountedRow(&visits));
            list.PushBack(rows.back());
            rows.back()->SetFindKey("r" + std::to_string(rows.size() - 1));
            rows.back()->SetHeight(height);
            list.Refresh();
        };
        for (int i = 0; i < 45; ++i) push(15 + i % 4 * 5);
        ExpectLaidOutFromScratch(list, 2, "flood with the oldest dropped");
        rows[43]->SetHeight(40);
        list.Refresh();
        ExpectLaidOutFromScratch(list, 2, "a row in view grows");
        rows[42]->ShowWindow(0);
        list.Refresh();
        ExpectLaidOutFromScratch(list, 2, "a row in view is hidden");
        rows[42]->ShowWindow(1);
        rows[20]->SetHeight(50);
        list.Refresh();
        ExpectLaidOutFromScratch(list, 2, "rows shown again and changed out of view");
        EXPECT_EQ(1, list.DelItem("r40"));
        list.Refresh();
        ExpectLaidOutFromScratch(list, 2, "a row in view deleted");
        panel.Delivery_MouseMove(Kite2DPoint{50, 50});
        panel.Delivery_MouseWheel(120 * 3, Kite2DPoint{50, 50});
        push(25);
        ExpectLaidOutFromScratch(list, 2, "appended while the user reads higher up");
        list.Sort([](Kite2DWindows* a, Kite2DWindows* b) {
            return static_cast<Kite2DListBoxItem*>(a)->GetHeight() < static_cast<Kite2DListBoxItem*>(b)->GetHeight();
        });
        list.Refresh();
        ExpectLaidOutFromScratch(list, 2, "sorted");
        list.MoveWindow(10, 20, 150, 80);
        ExpectLaidOutFromScratch(list, 2, "moved and narrowed");
        list.DelItemAll();
        rows.clear();
        push(30);
        push(30);
        EXPECT_EQ(0, rows[0]->GetWindowRect().top - 20);
        ExpectLaidOutFromScratch(list, 2, "emptied and filled again");
    }
}

// A panel that narrows the clipping in its paint and leaves it so.
class Clipper : public Kite2DDialog {
public:
    int OnPaint() override {
        Kite2DRect tiny(0, 0, 1, 1);
        GetKite2DEV()->Render_SetClipping(&tiny);
        return Kite2DDialog::OnPaint();
    }
};

TEST_F(ControlsTest, PaintKeepsClippingPerWindowAndListsClipTheirRows) {
    Clipper clipper;
    clipper.Create(&panel);
    clipper.MoveWindow(0, 0, 10, 10);
    Kite2DDialog after;
    after.Create(&panel);
    after.MoveWindow(300, 0, 50, 50);
    after.SetBgColor(kRed);
    Kite2DListBox list;
    list.Create(&panel);
    list.MoveWindow(100, 100, 150, 60);
    std::vector<Row*> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(new Row);
        list.PushBack(rows.back());
        rows.back()->SetHeight(30);
        rows.back()->SetBgColor(kGreen);
    }
    list.SetScrollPos(45);
    list.Refresh();
    ASSERT_EQ(55, rows[0]->GetWindowRect().top);  // scrolled half out above the list
    panel.Delivery_Paint();
    EXPECT_EQ(kRed, PixelAt(device, 320, 20));   // the sibling after the clipper still paints
    EXPECT_EQ(kBack, PixelAt(device, 120, 90));  // the row's part above the list is cut
    EXPECT_EQ(kGreen, PixelAt(device, 120, 100));
    EXPECT_EQ(kBack, PixelAt(device, 120, 165));
    EXPECT_NE(static_cast<Kite2DWindows*>(rows[0]), panel.HitTest(Kite2DPoint{120, 90}));
}

TEST_F(ControlsTest, ListCtrlLaysCellsOutInAGridAndFramesTheHoveredCell) {
    Kite2DListCtrl grid;
    grid.Create(&panel);
    grid.MoveWindow(10, 10, 300, 200);
    grid.SetItemSize(60, 40);
    grid.SetItemInterval(6, 4);
    grid.SetEdge(3, 2, 0, 0);
    grid.SetColumn(3);
    std::vector<Kite2DListCtrlItem*> cells;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(new Kite2DListCtrlItem);
        ASSERT_EQ(1, grid.AddItem(cells.back()));
        cells.back()->SetFindKey(std::to_string(100 + i));
        cells.back()->SetBtnPic(L"", L"Btn\\h.png", L"");
    }
    grid.Refresh();
    struct Case {
        int index, left, top;
    } cases[] = {{0, 13, 12}, {1, 79, 12}, {2, 145, 12}, {3, 13, 56}, {4, 79, 56}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.left, cells[c.index]->GetWindowRect().left) << c.index;
        EXPECT_EQ(c.top, cells[c.index]->GetWindowRect().top) << c.index;
        EXPECT_EQ(60, cells[c.index]->GetWindowRect().Width());
    }
    EXPECT_EQ(cells[4], grid.Find("104"));
    panel.Delivery_MouseMove(Kite2DPoint{85, 60});
    panel.Delivery_Paint();
    EXPECT_EQ(kGreen, PixelAt(device, 85, 60));
    EXPECT_EQ(kBack, PixelAt(device, 20, 60));  // only the hovered cell has a frame
    Click(85, 60);
    EXPECT_THAT(panel.clicks, ElementsAre(cells[4]->GetIDItem()));
}

TEST_F(ControlsTest, ProgressBarCoversItsShareOfA64BitRange) {
    Kite2DProgressCtrl progress;
    progress.Create(&panel);
    progress.MoveWindow(0, 200, 200, 10);
    struct Case {
        int64_t min, max, pos;
        int width;
    } cases[] = {
        {0, 600, 300, 100},
        {0, 600, 0, 0},
        {0, 600, 900, 200},
        {0, 600, -5, 0},
        {10, 10, 10, 0},
        {INT64_MIN, INT64_MAX, 0, 100},
        {0, 8000000000LL, 2000000000LL, 50},
    };
    for (const Case& c : cases) {
        progress.SetRange(c.min, c.max);
        progress.SetPos(c.pos);
        EXPECT_EQ(c.width, progress.GetBarWidth()) << c.pos;
    }
    progress.SetRange(0, 100);
    progress.SetPos(30);
    progress.SetBgColor(0xFFFFFFFF);
    progress.SetBarColor(kRed);
    panel.Delivery_Paint();
    EXPECT_EQ(kRed, PixelAt(device, 59, 205));
    EXPECT_EQ(0xFFFFFFFFu, PixelAt(device, 61, 205));
}

TEST_F(ControlsTest, ScrollBarStepsPagesAndDragsAndReportsToItsParent) {
    Kite2DScrollBar bar;
    bar.Create(&panel);
    bar.MoveWindow(380, 0, 12, 200);
    bar.SetRange(1000);
    bar.SetPage(100);
    bar.SetLineStep(10);
    Click(385, 195);  // down arrow
    EXPECT_EQ(10, bar.GetPos());
    Click(385, 5);  // up arrow
    EXPECT_EQ(0, bar.GetPos());
    Click(385, 150);  // track below the thumb: a page
    EXPECT_EQ(100, bar.GetPos());
    Kite2DScrollBar::Layout l = bar.GetLayout();
    int grab = (l.thumbStart + l.thumbEnd) / 2;
    panel.Delivery_LButtonDown(Kite2DPoint{385, grab});
    panel.Delivery_MouseMove(Kite2DPoint{385, 400});  // far below: clamped at the end
    panel.Delivery_LButtonUp(Kite2DPoint{385, 400});
    EXPECT_EQ(1000, bar.GetPos());
    EXPECT_THAT(panel.scrolls, ElementsAre(10, 0, 100, 1000));
}

}  // namespace
