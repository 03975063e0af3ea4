// Critical sections (recursive, as on Windows) and interlocked operations.
#include <pthread.h>

#include "platform/Win32Kernel.h"

// Maps critical sections onto pthread mutexes and interlocked operations onto atomic builtins. A
// section has to be initialised before it is entered, and each successful enter, tried or not,
// needs one leave on the same thread. It may be deleted once no thread holds it. The interlocked
// functions use sequentially consistent order and need no section.
void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // With the default type, a thread that enters a section it already holds could block itself;
    // the recursive type counts the entries.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    // The mutex keeps its own settings, so the attributes can go once it is initialised.
    pthread_mutexattr_destroy(&attributes);
}

// The spin count is ignored.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
    InitializeCriticalSection(section);
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(&section->mutex); }

// Never waits. The owning thread succeeds again and adds one level, which needs its own leave.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    return pthread_mutex_trylock(&section->mutex) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(&section->mutex); }

void DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(&section->mutex); }

// Returns the new value, whereas InterlockedExchangeAdd returns the old one.
LONG InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    // On a mismatch the builtin puts the value it found into comparand; on a match comparand
    // already equals it, so the old value is returned in both cases. With 5 stored, comparand 5
    // and exchange 9 store 9 and return 5; with 7 stored nothing changes and 7 is returned.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
