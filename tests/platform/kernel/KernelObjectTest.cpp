// Events, waits, threads, critical sections and mutexes behave as on Windows.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/Win32.h"

namespace {

// Closes the handles of a test however it ends.
struct Handles {
    std::vector<HANDLE> list;
    HANDLE Add(HANDLE handle) {
        list.push_back(handle);
        return handle;
    }
    ~Handles() {
        for (HANDLE handle : list) CloseHandle(handle);
    }
};

struct WaitJob {
    HANDLE event;
    std::atomic<int>* woken;
};

// The count goes up before the thread ends, so whoever has seen the thread's handle signalled also
// sees its increment. A failed wait returns 1 and counts nothing.
DWORD WaitThenCount(LPVOID parameter) {
    auto* job = static_cast<WaitJob*>(parameter);
    if (WaitForSingleObject(job->event, INFINITE) != WAIT_OBJECT_0) return 1;
    ++*job->woken;
    return 0;
}

// Starts `count` threads that each wait once on `event`.
std::vector<HANDLE> StartWaiters(Handles* handles, WaitJob* job, int count) {
    // The threads share the one `job`, which must outlive them. The returned list is for waiting
    // and may shrink, while `handles` keeps every handle for closing.
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i)
        threads.push_back(handles->Add(CreateThread(nullptr, 0, WaitThenCount, job, 0, nullptr)));
    return threads;
}

TEST(Events, AutoResetWakesExactlyOneWaiterPerSet) {
    Handles handles;
    std::atomic<int> woken{0};
    WaitJob job{handles.Add(CreateEventW(nullptr, FALSE, FALSE, nullptr)), &woken};
    std::vector<HANDLE> threads = StartWaiters(&handles, &job, 3);

    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(SetEvent(job.event));
        // A wait for any returns WAIT_OBJECT_0 plus the index of a thread that ended.
        DWORD ended = WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), FALSE, INFINITE);
        ASSERT_LT(ended - WAIT_OBJECT_0, threads.size());
        // A thread that has ended stays signalled, so it must leave the list or the next wait
        // would return at once because of it.
        threads.erase(threads.begin() + (ended - WAIT_OBJECT_0));
        EXPECT_EQ(woken.load(), round);
        if (!threads.empty()) {
            // The others still wait: one set released one of them only.
            EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), FALSE, 30),
                      WAIT_TIMEOUT);
        }
    }
    // Three sets were used up by three waiters, so none may be left over.
    EXPECT_EQ(WaitForSingleObject(job.event, 0), WAIT_TIMEOUT);
}

TEST(Events, ManualResetWakesEveryWaiterAndStaysSet) {
    Handles handles;
    std::atomic<int> woken{0};
    WaitJob job{handles.Add(CreateEventW(nullptr, TRUE, FALSE, nullptr)), &woken};
    std::vector<HANDLE> threads = StartWaiters(&handles, &job, 4);

    ASSERT_TRUE(SetEvent(job.event));
    ASSERT_EQ(WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE),
              WAIT_OBJECT_0);
    EXPECT_EQ(woken.load(), 4);
    // Waiting does not reset this kind of event, so it is still set after four threads have
    // passed.
    EXPECT_EQ(WaitForSingleObject(job.event, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(job.event));
    EXPECT_EQ(WaitForSingleObject(job.event, 0), WAIT_TIMEOUT);
}

TEST(Waits, WaitAnyReturnsTheLowestSignalledIndex) {
    Handles handles;
    HANDLE events[4];
    for (HANDLE& event : events) event = handles.Add(CreateEventW(nullptr, FALSE, FALSE, nullptr));

    EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_TIMEOUT);
    // The higher index is set first, so the result shows that the position in the array decides
    // and not the order of setting.
    SetEvent(events[3]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    // Only the event that was taken is reset.
    EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, INFINITE), WAIT_OBJECT_0 + 3);
    EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 20), WAIT_TIMEOUT);
}

TEST(Waits, WaitAllTakesAllOrNothing) {
    Handles handles;
    HANDLE events[2] = {handles.Add(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
                        handles.Add(CreateEventW(nullptr, FALSE, FALSE, nullptr))};
    SetEvent(events[0]);
    // Only one of the two is set, so the wait has to give up without touching it.
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0) << "a failed wait-all must not consume the first event";

    SetEvent(events[0]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, INFINITE), WAIT_OBJECT_0);
    // The successful wait-all must have reset both events; one still set would end this wait at
    // once.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), WAIT_TIMEOUT);
}

TEST(Waits, BadHandlesAndArgumentsFail) {
    // The event starts out set, so a wait on it could succeed if the closed handle were still
    // accepted.
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(WaitForMultipleObjects(0, nullptr, FALSE, 0), WAIT_FAILED);

    HANDLE twice[2] = {CreateEventW(nullptr, FALSE, TRUE, nullptr), nullptr};
    // The same handle twice is refused for a wait-all. Although the event is set and the timeout
    // is infinite, the call must fail at once.
    twice[1] = twice[0];
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(twice[0]);
}

DWORD ReportOwnId(LPVOID parameter) {
    *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
    return 42;
}

TEST(Threads, HandleIsSignalledAtTheEndWithTheExitCode) {
    DWORD seenId = 0;
    DWORD createdId = 0;
    // The thread starts suspended so that its running state can be examined before its routine
    // gets to run.
    HANDLE thread = CreateThread(nullptr, 0, ReportOwnId, &seenId, CREATE_SUSPENDED, &createdId);
    ASSERT_NE(thread, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT) << "a suspended thread must not run";

    // ResumeThread returns the suspend count from before the call, so 1 means that this call set
    // the thread going.
    EXPECT_EQ(ResumeThread(thread), 1u);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    // `seenId` may be read only now, because the wait on the handle guarantees that the thread has
    // written it.
    EXPECT_EQ(seenId, createdId);
    EXPECT_NE(seenId, GetCurrentThreadId());
    CloseHandle(thread);
}

struct SectionJob {
    CRITICAL_SECTION* section;
    BOOL entered;
};

DWORD TryToEnter(LPVOID parameter) {
    auto* job = static_cast<SectionJob*>(parameter);
    // TryEnterCriticalSection does not block, so this thread ends even when the section is held.
    // If it does get in, it leaves again, so the caller finds the section as it was.
    job->entered = TryEnterCriticalSection(job->section);
    if (job->entered) LeaveCriticalSection(job->section);
    return 0;
}

// The question needs a second thread, because the owner can enter its own section again at any
// time. `job` lives on this stack, which the wait before the return makes possible.
BOOL EnteredFromAnotherThread(CRITICAL_SECTION* section) {
    SectionJob job{section, FALSE};
    HANDLE thread = CreateThread(nullptr, 0, TryToEnter, &job, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return job.entered;
}

TEST(CriticalSections, AreRecursiveAndExcludeOtherThreads) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // This is the third entry. Two leaves bring the count down to 1, so others are still kept out
    // until the third one.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    EXPECT_FALSE(EnteredFromAnotherThread(&section)) << "still held once";
    LeaveCriticalSection(&section);
    EXPECT_TRUE(EnteredFromAnotherThread(&section));
    DeleteCriticalSection(&section);
}

// The thread ends without a release, so the mutex is left to a dead owner. The result of the wait
// becomes the exit code.
DWORD TakeMutexAndEnd(LPVOID parameter) { return WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE); }

DWORD ReleaseForeignMutex(LPVOID parameter) {
    // The last error belongs to the thread that made the call, so it travels back as the exit
    // code.
    return ReleaseMutex(static_cast<HANDLE>(parameter)) ? 0 : GetLastError();
}

// Runs one routine to its end on a new thread and returns its exit code. The caller waits
// meanwhile, so the tests need no further locking.
DWORD RunThread(LPTHREAD_START_ROUTINE routine, HANDLE parameter) {
    HANDLE thread = CreateThread(nullptr, 0, routine, parameter, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

TEST(Mutexes, AreRecursiveAndOnlyTheOwnerReleases) {
    // The mutex is created already owned, and the wait below makes it held twice. Two releases
    // therefore succeed and the third finds no owner.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(RunThread(ReleaseForeignMutex, mutex), static_cast<DWORD>(ERROR_NOT_OWNER));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    // Another thread can take the mutex only if the two releases really freed it; otherwise this
    // infinite wait would never end.
    EXPECT_EQ(RunThread(TakeMutexAndEnd, mutex), WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST(Mutexes, AThreadThatEndsHoldingOneAbandonsIt) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    ASSERT_EQ(RunThread(TakeMutexAndEnd, mutex), WAIT_OBJECT_0);
    // WAIT_ABANDONED still makes the caller the owner, so it has to be released like a normal
    // wait.
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_ABANDONED);
    // Now it is ours, no longer abandoned.
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(Mutexes, AWaitForOneHeldElsewhereTimesOut) {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    // The wait runs on another thread because the owner's own wait would succeed at once by
    // recursion.
    EXPECT_EQ(
        RunThread([](LPVOID parameter) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(parameter), 1); },
                  mutex),
        WAIT_TIMEOUT);
    CloseHandle(mutex);
}

TEST(Time, ClocksMoveForwardAndAgree) {
    LARGE_INTEGER frequency, before, after;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    ULONGLONG ticks = GetTickCount64();
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    Sleep(2);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    EXPECT_GT(after.QuadPart, before.QuadPart);
    // The tick count may be too coarse to show a sleep of 2 ms, so it only must not go back, while
    // the finer counter has to advance.
    EXPECT_GE(GetTickCount64(), ticks);
    LARGE_INTEGER split;
    // The value is 1 times 2^32 plus 2, so the high half reads 1 and the low half 2 if the parts
    // overlay the 64-bit value in the right order.
    split.QuadPart = 0x100000002LL;
    EXPECT_EQ(split.LowPart, 2u);
    EXPECT_EQ(split.HighPart, 1);

    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_GE(local.wYear, 2024);
    EXPECT_TRUE(local.wMonth >= 1 && local.wMonth <= 12 && local.wDay >= 1 && local.wDay <= 31);
    EXPECT_LE(local.wHour, 23);
    EXPECT_LE(local.wMilliseconds, 999);
}

}  // namespace
