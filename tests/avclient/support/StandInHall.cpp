/*
 * Runs a small popup window on its own thread and plays the hall's side of the WM_COPYDATA
 * exchange with the room window. The constructor starts Run and waits for the window, Run pumps
 * messages into Procedure, and Procedure hands each record to OnCopyData. That notes the record
 * and answers the two start-up requests. The window thread and the test's thread share the records
 * under m_lock, and m_changed wakes whoever waits for them.
 */
#include "StandInHall.h"

#include "platform/Win32Kernel.h"

namespace {

constexpr wchar_t kClassName[] = L"StandInHallWindow";

}  // namespace

StandInHall::StandInHall(std::wstring title, std::wstring roomCaption, HallStartupInfo member, GuestStartupInfo guest)
    : m_title(std::move(title)),
      m_roomCaption(std::move(roomCaption)),
      m_member(std::move(member)),
      m_guest(std::move(guest)) {
    // Started in the body, not the initialiser list, because Run uses m_lock and m_changed, which
    // are declared after m_thread and so constructed later.
    m_thread = std::thread(&StandInHall::Run, this);
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_hwnd != nullptr; });
}

StandInHall::~StandInHall() {
    // Only the thread that created a window may destroy it, so the close is posted: WM_CLOSE
    // destroys the window, WM_DESTROY posts the quit, the loop in Run ends and join returns.
    PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
    m_thread.join();
}

void StandInHall::Run() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &StandInHall::Procedure;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    const HWND hwnd =
        CreateWindowExW(0, kClassName, m_title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Messages sent during CreateWindowExW arrive before this pointer is stored, which is why
    // Procedure tests it for null.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hwnd = hwnd;
        m_threadId = GetCurrentThreadId();
    }
    m_changed.notify_all();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK StandInHall::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hall = reinterpret_cast<StandInHall*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_COPYDATA && hall != nullptr) {
        hall->OnCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return 1;
    }
    if (message == WM_CLOSE) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void StandInHall::OnCopyData(WPARAM kind, const COPYDATASTRUCT* data) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Copied because the sender's data is valid only while WM_COPYDATA is handled; a null
        // pointer becomes an empty record.
        m_records.push_back({kind, data != nullptr && data->lpData != nullptr
                                       ? std::string(static_cast<const char*>(data->lpData), data->cbData)
                                       : std::string()});
    }
    m_changed.notify_all();
    if (kind != kHallKindInitInfoReq && kind != kHallKindGuestInitInfoReq) {
        return;
    }
    // The hall answers from inside its handler of the request.
    const HWND room = FindWindowW(nullptr, m_roomCaption.c_str());
    std::string block =
        kind == kHallKindInitInfoReq ? EncodeHallStartupBlock(m_member) : EncodeGuestStartupBlock(m_guest);
    const WPARAM answer = kind == kHallKindInitInfoReq ? kHallKindInitInfoAck : kHallKindGuestInitInfoAck;
    COPYDATASTRUCT reply{0, static_cast<DWORD>(block.size()), block.data()};
    // Sent without m_lock held, so readers are not blocked while the room handles the answer.
    // SendMessageW returns only after that, which keeps `block` alive long enough.
    SendMessageW(room, WM_COPYDATA, answer, reinterpret_cast<LPARAM>(&reply));
}

std::vector<StandInHall::Received> StandInHall::Records() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records;
}

bool StandInHall::WaitRecords(size_t count) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_records.size() >= count; });
}
