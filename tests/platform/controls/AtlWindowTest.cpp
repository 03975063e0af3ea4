// The window-implementation layer: subclassing keeps the previous procedure, the latest
// implementation sees a message first, a handler ends a message or passes it on, chained maps
// run the base's handlers first, created windows and dialogs bind their objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWindow.h"
#include "platform/Win32AtlControls.h"

using namespace testwin;

namespace {

// The handlers' names in the order they ran. It is global, so SetUp and the tests clear it before
// a new sequence.
std::vector<std::string> g_trace;

// Records WM_USER+1 and keeps it when `keep`, else passes it on.
class Recorder : public CWindowImpl<Recorder, CButton> {
public:
    Recorder(std::string name, bool keep) : m_name(std::move(name)), m_keep(keep) {}

    BEGIN_MSG_MAP(Recorder)
    MESSAGE_HANDLER(WM_USER + 1, OnProbe)
    END_MSG_MAP()

    LRESULT OnProbe(UINT, WPARAM, LPARAM, BOOL& handled) {
        g_trace.push_back(m_name);
        // FALSE passes the message on to the next handler or the previous procedure, and the 7
        // below is then not the final result. TRUE ends the message here with 7.
        handled = m_keep;
        return 7;
    }

private:
    std::string m_name;
    bool m_keep;
};

// A hall-style extension: its handler for the same message runs after the base's.
class Extended : public Recorder {
public:
    // The base must not keep the message, or the chain would end in Recorder and OnLater would
    // never run.
    Extended() : Recorder("base", false) {}
    BEGIN_MSG_MAP(Extended)
    CHAIN_MSG_MAP(Recorder)
    MESSAGE_HANDLER(WM_USER + 1, OnLater)
    END_MSG_MAP()
    LRESULT OnLater(UINT, WPARAM, LPARAM, BOOL&) {
        g_trace.push_back("derived");
        // Leaves the handled flag alone, which counts as handled, so the message ends here and the
        // sender gets 9.
        return 9;
    }
};

class Panel : public CWindowImpl<Panel> {
public:
    DECLARE_WND_CLASS(L"KQTestPanel")
    BEGIN_MSG_MAP(Panel)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    END_MSG_MAP()
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
        created = m_hWnd;
        return 0;
    }
    // Keeps the handle from the argument, to be compared after the window is gone and m_hWnd is
    // null.
    void OnFinalMessage(HWND hwnd) override { finalWindow = hwnd; }
    HWND created = nullptr;
    HWND finalWindow = nullptr;
};

constexpr int kTestDialog = 4711;
const DialogTemplate kTemplate{
    L"Test", WS_POPUP, 0,       0, 0,
    200,     100,      nullptr, 0, {{WC_BUTTONW, L"Go", 1001, BS_AUTOCHECKBOX | WS_VISIBLE, 0, 10, 10, 80, 20}}};

class TestDialog : public CDialogImpl<TestDialog> {
public:
    // CDialogImpl finds its template by IDD, so this must be the number SetUp registers kTemplate
    // under.
    enum { IDD = kTestDialog };
    BEGIN_MSG_MAP(TestDialog)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInit)
    MESSAGE_HANDLER(WM_USER + 2, OnEnd)
    END_MSG_MAP()
    LRESULT OnInit(UINT, WPARAM, LPARAM lParam, BOOL&) {
        initParam = lParam;
        // 42 marks the modal run. The message is posted, not sent, so that OnEnd runs from the
        // modal loop after initialisation is over. The modeless dialog passes 3 and so never
        // reaches EndDialog.
        if (lParam == 42) PostMessage(WM_USER + 2);
        return TRUE;
    }
    LRESULT OnEnd(UINT, WPARAM, LPARAM, BOOL&) {
        // The value becomes the result of DoModal.
        EndDialog(5);
        return 0;
    }
    LPARAM initParam = 0;
};

class Atl : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardControls();
        platform::controls::RegisterDialogTemplate(kTestDialog, &kTemplate);
        m_top = Make(Options{});
        m_button = CreateWindowExW(0, WC_BUTTONW, L"b", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 50, 20, m_top,
                                   nullptr, nullptr, nullptr);
        g_trace.clear();
    }
    HWND m_top = nullptr;
    HWND m_button = nullptr;
};

}  // namespace

TEST_F(Atl, TheLatestSubclassSeesAMessageFirstAndPassingOnReachesTheControl) {
    // Read before any subclassing, to show at the end that every layer has been taken off again.
    auto original = GetWindowLongPtrW(m_button, GWLP_WNDPROC);
    {
        // Destroyed in reverse order at the end of the block: second hands the window back to
        // first's procedure, then first hands it back to the button's own. Swapping the
        // declarations without the SubclassWindow calls would break that nesting.
        Recorder first("first", false), second("second", false);
        ASSERT_TRUE(first.SubclassWindow(m_button));
        ASSERT_TRUE(second.SubclassWindow(m_button));
        EXPECT_FALSE(second.SubclassWindow(m_button)) << "one window per object";
        SendMessageW(m_button, WM_USER + 1, 0, 0);
        EXPECT_EQ(g_trace, (std::vector<std::string>{"second", "first"}));

        // Messages the maps do not name reach the standard button through both layers.
        second.SetCheck(BST_CHECKED);
        // Both objects wrap the same window, so a check set through one is read through the other.
        EXPECT_EQ(first.GetCheck(), BST_CHECKED);

        // A kept message stops at the layer that keeps it.
        Recorder keeper("keeper", true);
        ASSERT_TRUE(keeper.SubclassWindow(m_button));
        g_trace.clear();
        EXPECT_EQ(SendMessageW(m_button, WM_USER + 1, 0, 0), 7);
        EXPECT_EQ(g_trace, std::vector<std::string>{"keeper"});
        // The keeper is the outermost layer here, so it comes off before the two below it.
        EXPECT_EQ(keeper.UnsubclassWindow(), m_button);
        EXPECT_EQ(keeper.m_hWnd, nullptr);
    }
    // Objects gone before their window give the window its procedure back.
    EXPECT_EQ(GetWindowLongPtrW(m_button, GWLP_WNDPROC), original);
    g_trace.clear();
    SendMessageW(m_button, WM_USER + 1, 0, 0);
    EXPECT_TRUE(g_trace.empty());
    // The check belongs to the control, not to the objects that wrapped it, and so outlives them.
    EXPECT_EQ(SendMessageW(m_button, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Atl, AChainedBaseMapRunsBeforeTheDerivedHandlers) {
    Extended extended;
    ASSERT_TRUE(extended.SubclassWindow(m_button));
    // SubclassWindow is inherited through Recorder, yet the map that runs is Extended's: the
    // chained base records "base" and passes on, then OnLater records "derived" and its 9 is the
    // answer.
    EXPECT_EQ(SendMessageW(m_button, WM_USER + 1, 0, 0), 9);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"base", "derived"}));
}

TEST_F(Atl, ACreatedWindowIsBoundFromItsFirstMessagesToItsLast) {
    Panel panel;
    // Styles of 0 leave the choice to the class's defaults, which must include WS_CHILD and
    // WS_VISIBLE as checked below. The last argument is the control id.
    HWND hwnd = panel.Create(m_top, RECT{0, 0, 40, 30}, nullptr, 0, 0, 7);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(panel.created, hwnd) << "WM_CREATE already reaches the object";
    EXPECT_EQ(GetDlgCtrlID(hwnd), 7);
    EXPECT_EQ(panel.GetStyle() & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    EXPECT_STREQ(name, L"KQTestPanel");
    DestroyWindow(hwnd);
    EXPECT_EQ(panel.finalWindow, hwnd);
    EXPECT_EQ(panel.m_hWnd, nullptr);
}

TEST_F(Atl, DialogsComeFromTheirRegisteredTemplateModelessOrModal) {
    TestDialog modeless;
    HWND dialog = modeless.Create(m_top, 3);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(modeless.initParam, 3);
    // 1001 is the id of the button in kTemplate, so finding it shows that the template's controls
    // were made.
    CButton check(modeless.GetDlgItem(1001));
    EXPECT_TRUE(check.IsWindow());
    DestroyWindow(dialog);
    EXPECT_EQ(modeless.m_hWnd, nullptr);

    TestDialog modal;
    // Returns only because OnInit posts the ending message for 42; with another parameter nothing
    // here would end the loop.
    EXPECT_EQ(modal.DoModal(m_top, 42), 5);
    EXPECT_EQ(modal.m_hWnd, nullptr);
}
