/*
 * Runs a small top-level window that hosts one Kite2D control tree. Create registers the class and
 * makes the window; WindowProc ties the object to its handle and passes messages on to
 * HandleMessage, which feeds size, mouse and timer events to the tree. The one-second timer asks
 * the content whether a tip is due and shows or hides the window, starting or stopping the paint
 * timer with it. Painted frames come back through the presenter to Present, which draws them on
 * the window.
 */
#include "ui/RightBottomTipDlg.h"

#include "core/state/ClientState.h"
#include "core/window/DevicePaint.h"
#include "core/window/PackLoad.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32WindowCairo.h"
#include "platform/Win32WindowTypes.h"

#include <cairo.h>

namespace {

constexpr wchar_t kTipClass[] = L"KQAVRightBottomTip";
// The paint tick and the one-second countdown: nothing in the tip's panel answers any other
// period, and each would wake the window thread for nothing.
constexpr unsigned kTimerIds[] = {0, 1000};

// The macros keep the sign, so a point left of or above the window stays negative.
Kite2DPoint PointOf(LPARAM lParam) { return Kite2DPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

}  // namespace

RightBottomTipDlg::RightBottomTipDlg(WentLiveTipList& tips, PanelHost& room, std::wstring programFolder)
    : m_tips(tips), m_folder(std::move(programFolder)), m_content(room) {}

// The object pointer is cleared before the window is destroyed, so WM_DESTROY goes to
// DefWindowProcW and not to HandleMessage, where PostQuitMessage would end the thread's message
// loop.
RightBottomTipDlg::~RightBottomTipDlg() {
    if (m_hwnd) {
        for (unsigned id : kTimerIds) KillTimer(m_hwnd, id);
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
}

// The result of the registration is not checked: when the class is already there the call fails
// without harm, and a real failure shows as a null window. Passing this as the last argument is
// what lets WindowProc find the object.
HWND RightBottomTipDlg::Create() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &RightBottomTipDlg::WindowProc;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kTipClass;
    RegisterClassExW(&windowClass);
    const HWND hwnd = CreateWindowExW(0, kTipClass, L"", WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 265,
                                      168, nullptr, nullptr, nullptr, this);
    if (!hwnd) return nullptr;
    ShowWindow(hwnd, SW_HIDE);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, kWidth, kHeight, SWP_NOMOVE);
    ShowWindow(hwnd, SW_HIDE);
    return hwnd;
}

// WM_NCCREATE comes before WM_CREATE, so m_hwnd is already set when OnCreate runs, still inside
// CreateWindowExW. Messages without an object pointer get the default treatment.
LRESULT CALLBACK RightBottomTipDlg::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* tip = static_cast<RightBottomTipDlg*>(create->lpCreateParams);
        tip->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tip));
    }
    auto* tip = reinterpret_cast<RightBottomTipDlg*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!tip) return DefWindowProcW(hwnd, message, wParam, lParam);
    return tip->HandleMessage(message, wParam, lParam);
}

LRESULT RightBottomTipDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    Kite2DWindows& tree = m_content;
    if (LRESULT answer = 0; AnswerPaintMessage(m_hwnd, m_device, message, &answer)) return answer;
    switch (message) {
    case WM_CREATE: return OnCreate();
    case WM_CLOSE: DestroyWindow(m_hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE:
        // A minimised window reports a size of 0 by 0, which must not reach the device or the
        // layout.
        if (wParam != SIZE_MINIMIZED) {
            m_device.System_Resize(LOWORD(lParam), HIWORD(lParam));
            tree.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
        }
        return 0;
    case WM_TIMER: OnTimer(static_cast<unsigned>(wParam)); return 0;
    // TRUE stops further processing, which would otherwise put the class's arrow back.
    case WM_SETCURSOR: tree.Delivery_SetCursor(); return TRUE;
    case WM_LBUTTONDOWN: tree.Delivery_LButtonDown(PointOf(lParam)); return 0;
    case WM_LBUTTONUP: tree.Delivery_LButtonUp(PointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: tree.Delivery_LButtonDblClk(PointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: tree.Delivery_RButtonDown(PointOf(lParam)); return 0;
    case WM_RBUTTONUP: tree.Delivery_RButtonUp(PointOf(lParam)); return 0;
    case WM_MOUSEMOVE: tree.Delivery_MouseMove(PointOf(lParam)); return 0;
    case WM_MOUSELEAVE: tree.Delivery_MouseLeave(); return 0;
    case WM_MOUSEWHEEL: tree.Delivery_MouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), PointOf(lParam)); return 0;
    default: return DefWindowProcW(m_hwnd, message, wParam, lParam);
    }
}

LRESULT RightBottomTipDlg::OnCreate() {
    m_device.System_SetPresenter([this](const unsigned char* pixels, int width, int height, int stride) {
        Present(pixels, width, height, stride);
    });
    // Without a working device the whole process ends here, not just the tip.
    if (!m_device.System_Initialize(m_hwnd, kWidth, kHeight)) {
        MessageBoxW(nullptr, L"初始化DirectX失败,请更新显卡驱动至最新版本!", L"Error", MB_OK);
        ExitProcess(0);
    }
    LoadPack(m_device, m_folder + L"Resources\\RBTip.pk");
    m_content.SetMasterHwnd(m_hwnd);
    m_content.Create(nullptr, &m_device);
    m_content.MoveWindow(0, 0, kWidth, kHeight);
    // The tool window style keeps the tip off the task bar.
    const LONG style = GetWindowLongW(m_hwnd, GWL_EXSTYLE);
    SetWindowLongW(m_hwnd, GWL_EXSTYLE, (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    // The paint tick runs only while the tip shows: hidden, it has nothing to show its paint on.
    SetTimer(m_hwnd, 1000, 1000, nullptr);
    return 0;
}

void RightBottomTipDlg::OnTimer(unsigned id) {
    if (id == 0) {
        // The timer is stopped while painting and started afresh, so the wait counts from the end
        // of a paint and slow paints don't run back to back. Windows raises the period of 0 to its
        // minimum of 10 ms.
        KillTimer(m_hwnd, 0);
        m_content.Delivery_Paint();
        SetTimer(m_hwnd, 0, 0, nullptr);
        return;
    }
    if (id == 1000) {
        // Runs once a second whether or not the tip shows, as this is also what brings it up.
        // Setting timer 0 while it runs replaces it, so no second one piles up.
        const bool show = m_content.CountDown(m_tips);
        ShowWindow(m_hwnd, show ? SW_SHOWNORMAL : SW_HIDE);
        if (show)
            SetTimer(m_hwnd, 0, 0, nullptr);
        else
            KillTimer(m_hwnd, 0);
    }
    m_content.Delivery_Timer(id);
}

void RightBottomTipDlg::Present(const unsigned char* pixels, int width, int height, int stride) {
    const HDC dc = GetDC(m_hwnd);
    if (cairo_t* cr = platform::window::WindowDcCairo(dc)) {
        // The surface borrows the pixels without copying them, so it is painted and destroyed
        // before the caller gets its buffer back. The cast is there for cairo's signature; the
        // surface serves only as a source.
        cairo_surface_t* frame = cairo_image_surface_create_for_data(const_cast<unsigned char*>(pixels),
                                                                     CAIRO_FORMAT_ARGB32, width, height, stride);
        cairo_set_source_surface(cr, frame, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(frame);
    }
    ReleaseDC(m_hwnd, dc);
}
