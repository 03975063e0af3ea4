// Threads as kernel objects: the handle is signalled when the thread has ended.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <ctime>

#include "EndingObject.h"
#include "MutexObject.h"
#include "platform/KernelObject.h"
#include "platform/Win32Kernel.h"

namespace platform {
namespace {

// Runs each Windows-style thread on a detached pthread, with a shared object that holds its id,
// suspend count and end. CreateThread hands the new thread its own reference, waits for the id if
// the caller wants it, and returns a handle to the same object. The new thread publishes its id,
// waits until it isn't suspended, runs the routine and records the exit code through End. The id
// and suspend count change under the kernel lock, and one condition variable serves both waits, so
// each wait tests its own condition. _beginthreadex goes through CreateThread by way of a small
// adapter.
class ThreadObject final : public EndingObject {
public:
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended)
        : m_start(start), m_parameter(parameter), m_suspendCount(suspended ? 1 : 0) {}

    // Runs on the new thread: waits while suspended, runs the routine, then signals the end.
    void Run() {
        {
            std::unique_lock<std::mutex> lock(KernelLock());
            m_threadId = CurrentThreadId();
            // The id is announced before the wait for resumption; otherwise a creator asking for
            // the id of a suspended thread would wait forever.
            m_started.notify_all();
            m_started.wait(lock, [this] { return m_suspendCount == 0; });
        }
        // The lock is released by now, so the routine can use handles and start threads without
        // holding up others.
        DWORD code = m_start(m_parameter);
        // Runs before End, so a waiter woken by the thread's end finds its mutexes already dealt
        // with.
        AbandonOwnedMutexes();
        std::lock_guard<std::mutex> guard(KernelLock());
        End(code);
    }

    // Under the kernel lock.
    DWORD WaitForId(std::unique_lock<std::mutex>& lock) {
        // The test on the id covers a thread that announced itself before this wait began. The
        // wait releases the lock, which lets Run get in to set the id.
        m_started.wait(lock, [this] { return m_threadId != 0; });
        return m_threadId;
    }

    // Under the kernel lock: the previous suspend count.
    DWORD Resume() {
        DWORD previous = m_suspendCount;
        // Only the step from 1 to 0 wakes the thread. A suspended thread returns 1 at the first
        // call and 0 at later ones, and the count never drops below 0.
        if (m_suspendCount > 0 && --m_suspendCount == 0) m_started.notify_all();
        return previous;
    }

private:
    LPTHREAD_START_ROUTINE m_start;
    LPVOID m_parameter;
    DWORD m_suspendCount;
    DWORD m_threadId = 0;
    std::condition_variable m_started;
};

// Takes over the reference that CreateThread allocated. It keeps the object alive while the thread
// runs, even if the handle is closed first.
void* ThreadEntry(void* argument) {
    auto* holder = static_cast<std::shared_ptr<ThreadObject>*>(argument);
    std::shared_ptr<ThreadObject> thread = std::move(*holder);
    delete holder;
    thread->Run();
    return nullptr;
}

// The stack size asked for, within what pthreads accepts, rounded up to whole pages.
size_t StackSize(SIZE_T requested) {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t minimum = static_cast<size_t>(PTHREAD_STACK_MIN);
    size_t size = requested < minimum ? minimum : requested;
    // Adding page - 1 before the division rounds up: with 4096-byte pages, 20000 becomes 24095 /
    // 4096 = 5 pages, or 20480 bytes.
    return (size + page - 1) / page * page;
}

}  // namespace
}  // namespace platform

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
    using namespace platform;
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<ThreadObject>(start, parameter, (creationFlags & CREATE_SUSPENDED) != 0);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins these threads, so a detached one frees its resources itself; its end is seen
    // through the handle.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    // A size of 0 keeps the pthread default.
    if (stackSize != 0) pthread_attr_setstacksize(&attributes, StackSize(stackSize));
    pthread_t id;
    // The reference goes on the heap because this function may return before the new thread has
    // read it.
    auto* holder = new std::shared_ptr<ThreadObject>(thread);
    int error = pthread_create(&id, &attributes, ThreadEntry, holder);
    pthread_attr_destroy(&attributes);
    // No thread started, so the reference is still owned here and has to be freed.
    if (error != 0) {
        delete holder;
        SetLastError(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : Win32ErrorFromErrno(error));
        return nullptr;
    }
    // The id is known once the new thread has run far enough to set it, so asking for it makes
    // creation wait for that.
    if (threadId != nullptr) {
        std::unique_lock<std::mutex> lock(KernelLock());
        *threadId = thread->WaitForId(lock);
    }
    return AddHandle(thread);
}

namespace {

struct BeginThreadArguments {
    unsigned (*start)(void*);
    void* parameter;
};

// Adapts a routine that returns unsigned to the type CreateThread takes. The arguments are copied
// and freed first, so nothing leaks if the routine never returns.
DWORD BeginThreadEntry(LPVOID argument) {
    BeginThreadArguments arguments = *static_cast<BeginThreadArguments*>(argument);
    delete static_cast<BeginThreadArguments*>(argument);
    return arguments.start(arguments.parameter);
}

}  // namespace

uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* parameter, unsigned initFlags,
                         unsigned* threadId) {
    if (start == nullptr) return 0;
    auto* arguments = new BeginThreadArguments{start, parameter};
    DWORD id = 0;
    // Once the thread runs, it owns the arguments and may have freed them before this call
    // returns, so they can't be used after a success.
    HANDLE handle = CreateThread(nullptr, stackSize, BeginThreadEntry, arguments, initFlags, &id);
    if (handle == nullptr) {
        delete arguments;
        return 0;
    }
    if (threadId != nullptr) *threadId = id;
    return reinterpret_cast<uintptr_t>(handle);
}

DWORD ResumeThread(HANDLE handle) {
    auto thread = platform::LookupHandleAs<platform::ThreadObject>(handle);
    // The failure value differs from any count Resume returns here, which is 0 or 1.
    if (!thread) return static_cast<DWORD>(-1);
    std::lock_guard<std::mutex> guard(platform::KernelLock());
    return thread->Resume();
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    return platform::ReadExitCode<platform::ThreadObject>(handle, exitCode);
}

DWORD GetCurrentThreadId() { return platform::CurrentThreadId(); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    if (milliseconds == INFINITE) {
        // pause returns after a signal handler has run, so the loop goes back to waiting.
        for (;;) pause();
    }
    // 1500 ms becomes 1 second and 500000000 nanoseconds, which keeps the second field below one
    // second as nanosleep requires.
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep stores the time left in the same variable, so
    // the next round sleeps just the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

BOOL SwitchToThread() {
    sched_yield();
    return TRUE;
}
