#include "StandInHall.h"

#include "platform/Win32Kernel.h"

namespace {

constexpr wchar_t kClassName[] = L"StandInHallWindow";

}  // namespace

StandInHall::StandInHall(std::wstring title, std::wstring roomCaption, HallStartupInfo member, GuestStartupInfo guest)
    : title_(std::move(title)), roomCaption_(std::move(roomCaption)), member_(std::move(member)),
      guest_(std::move(guest)) {
    thread_ = std::thread(&StandInHall::Run, this);
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return hwnd_ != nullptr; });
}

StandInHall::~StandInHall() {
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
}

void StandInHall::Run() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &StandInHall::Procedure;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    const HWND hwnd = CreateWindowExW(0, kClassName, title_.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
        std::lock_guard<std::mutex> guard(lock_);
        hwnd_ = hwnd;
        threadId_ = GetCurrentThreadId();
    }
    changed_.notify_all();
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
        std::lock_guard<std::mutex> guard(lock_);
        records_.push_back({kind, data != nullptr && data->lpData != nullptr
                                      ? std::string(static_cast<const char*>(data->lpData), data->cbData)
                                      : std::string()});
    }
    changed_.notify_all();
    if (kind != kHallKindInitInfoReq && kind != kHallKindGuestInitInfoReq) {
        return;
    }
    // The hall answers from inside its handler of the request.
    const HWND room = FindWindowW(nullptr, roomCaption_.c_str());
    std::string block = kind == kHallKindInitInfoReq ? EncodeHallStartupBlock(member_) : EncodeGuestStartupBlock(guest_);
    const WPARAM answer = kind == kHallKindInitInfoReq ? kHallKindInitInfoAck : kHallKindGuestInitInfoAck;
    COPYDATASTRUCT reply{0, static_cast<DWORD>(block.size()), block.data()};
    SendMessageW(room, WM_COPYDATA, answer, reinterpret_cast<LPARAM>(&reply));
}

std::vector<StandInHall::Received> StandInHall::Records() {
    std::lock_guard<std::mutex> guard(lock_);
    return records_;
}

bool StandInHall::WaitRecords(size_t count) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return records_.size() >= count; });
}
