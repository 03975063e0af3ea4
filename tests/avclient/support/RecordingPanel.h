#pragma once
// A root panel that records every call with its arguments and thread, holds the render lock
// during each call as the real panel does, keeps the values the core reads back, and lets a test
// wait for a call. As the root of a 2D tree it records the timer ticks it is handed. Its
// operations follow from the lists in core/view/RootOperations.def.

#include "core/view/RootPanel.h"

#include "kite2d/Kite2DWindows.h"

#include "CallArgs.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct PanelCall {
    std::string name;
    std::string args;  // comma-separated; wide texts as UTF-8
    std::thread::id thread;
};

// A tag type per root operation, to pick what the recording panel keeps of it.
namespace root_op {
#define ROOT_OP(name, params, args) \
    struct name {};
#include "core/view/RootOperations.def"
#undef ROOT_OP
}  // namespace root_op

class RecordingPanel : public Kite2DWindows, public RootPanel {
public:
    void RenderLock() override { m_renderLock.lock(); }
    void RenderUnLock() override { m_renderLock.unlock(); }
    int OnTimer(unsigned int id) override {
        Record("OnTimer", std::to_string(id));
        return 1;
    }

    std::vector<PanelCall> Calls() const;
    // Arguments of every call of that name, in call order.
    std::vector<std::string> ArgsOf(const std::string& name) const;
    size_t CountOf(const std::string& name) const;
    // Waits for the nth (from 1) call of that name; its arguments, or nothing on time-out.
    std::optional<std::string> WaitFor(const std::string& name, size_t nth = 1,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits for a call of that name with exactly these arguments.
    bool WaitForCall(const std::string& name, const std::string& args,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void Clear();

    // Each operation of the list: under the render lock, keeps what the core reads back (Keep)
    // and records the call.
#define ROOT_OP_TAIL(...) __VA_OPT__(, ) __VA_ARGS__
#define ROOT_OP(name, params, args)                                 \
    void name params override {                                     \
        std::lock_guard<std::recursive_mutex> render(m_renderLock); \
        Keep(root_op::name {} ROOT_OP_TAIL args);                   \
        Record(#name, CallArgs::Args args);                         \
    }
#include "core/view/RootOperations.def"
#undef ROOT_OP
#undef ROOT_OP_TAIL

private:
    void Record(const char* name, std::string args);

    // What the recording panel keeps of a call; most operations keep nothing.
    template <typename Op, typename... A>
    void Keep(Op, const A&...) {}
    void Keep(root_op::SetChatTextColor, uint32_t color) { m_chatTextColor = color; }
    void Keep(root_op::GetChatTextColor, uint32_t* color) { *color = m_chatTextColor; }
    void Keep(root_op::SetChatTextHeight, int height) { m_chatTextHeight = height; }
    void Keep(root_op::GetChatTextHeight, int* height) { *height = m_chatTextHeight; }
    void Keep(root_op::SetSelfSeated, int seated) { m_selfSeated = seated; }
    void Keep(root_op::GetSelfSeated, int* seated) { *seated = m_selfSeated; }
    void Keep(root_op::SetSkinID, int id) { m_skinId = id; }
    void Keep(root_op::GetSkinID, int* id) { *id = m_skinId; }
    void Keep(root_op::SetNewPlayerHelp, int flag) { m_newPlayerHelp = flag; }
    void Keep(root_op::GetNewPlayerHelp, int* flag) { *flag = m_newPlayerHelp; }
    // As the car park does: the owners of the parked cars; the out text of an open or a close
    // is the parked car's owner, left alone for another car.
    void Keep(root_op::ClearTransportPark) { m_parkedOwners.clear(); }
    void Keep(root_op::SetTransportTaxi, int mountsId, int, int, int, const std::string&,
              const std::wstring& ownerNickname, int, int) {
        m_parkedOwners[mountsId] = ownerNickname;
    }
    void Keep(root_op::TransportTaxiOpen, int mountsId, std::wstring* ownerNickname) {
        GiveParkedOwner(mountsId, ownerNickname);
    }
    void Keep(root_op::TransportTaxiClose, int mountsId, std::wstring* ownerNickname) {
        GiveParkedOwner(mountsId, ownerNickname);
    }
    void Keep(root_op::TransportTaxiLeave, int mountsId) { m_parkedOwners.erase(mountsId); }
    void GiveParkedOwner(int mountsId, std::wstring* ownerNickname) const {
        const auto parked = m_parkedOwners.find(mountsId);
        if (parked != m_parkedOwners.end()) {
            *ownerNickname = parked->second;
        }
    }

    std::recursive_mutex m_renderLock;
    mutable std::mutex m_callsLock;
    std::condition_variable m_called;
    std::vector<PanelCall> m_calls;
    int m_skinId = 0;
    int m_newPlayerHelp = 0;
    int m_chatTextHeight = 0;
    uint32_t m_chatTextColor = 0;
    int m_selfSeated = 0;
    std::map<int, std::wstring> m_parkedOwners;
};
