/*
 * Keeps the recorded calls in one list under m_callsLock, which Record appends to and the queries
 * copy from or search. The waits check the whole list at each wake-up, so a call made before the
 * wait began counts as well, until Clear drops it.
 */
#include "RecordingPanel.h"

std::vector<PanelCall> RecordingPanel::Calls() const {
    std::lock_guard<std::mutex> guard(m_callsLock);
    return m_calls;
}

std::vector<std::string> RecordingPanel::ArgsOf(const std::string& name) const {
    std::lock_guard<std::mutex> guard(m_callsLock);
    std::vector<std::string> found;
    for (const PanelCall& call : m_calls) {
        if (call.name == name) {
            found.push_back(call.args);
        }
    }
    return found;
}

// Must not be called with m_callsLock held, since ArgsOf takes it and the mutex is not recursive.
size_t RecordingPanel::CountOf(const std::string& name) const { return ArgsOf(name).size(); }

std::optional<std::string> RecordingPanel::WaitFor(const std::string& name, size_t nth,
                                                   std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(m_callsLock);
    std::optional<std::string> found;
    m_called.wait_for(guard, timeout, [&] {
        // Counting restarts at each check because the whole list is searched again; nth 0 never
        // matches and runs into the time-out.
        size_t seen = 0;
        for (const PanelCall& call : m_calls) {
            if (call.name == name && ++seen == nth) {
                found = call.args;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool RecordingPanel::WaitForCall(const std::string& name, const std::string& args, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(m_callsLock);
    return m_called.wait_for(guard, timeout, [&] {
        for (const PanelCall& call : m_calls) {
            if (call.name == name && call.args == args) {
                return true;
            }
        }
        return false;
    });
}

void RecordingPanel::Clear() {
    std::lock_guard<std::mutex> guard(m_callsLock);
    m_calls.clear();
}

void RecordingPanel::Record(const char* name, std::string args) {
    {
        std::lock_guard<std::mutex> guard(m_callsLock);
        // The thread id is taken here, on the caller's own thread, so a test can tell which thread
        // made the call.
        m_calls.push_back(PanelCall{name, std::move(args), std::this_thread::get_id()});
    }
    m_called.notify_all();
}
