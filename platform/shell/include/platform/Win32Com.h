#pragma once
// The little COM the product reaches: GUIDs, IUnknown, memory streams over global memory blocks
// (CreateStreamOnHGlobal) and the task allocator. No apartments: CoInitialize only answers S_OK.

#include "platform/Win32Memory.h"
#include "platform/Win32Types.h"

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID, IID, CLSID;
typedef const GUID& REFGUID;
typedef const GUID& REFIID;
typedef const GUID& REFCLSID;
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
#define CLSCTX_INPROC_SERVER 0x1
#define STGM_READ 0x00000000
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
extern const IID IID_IUnknown;
extern const IID IID_IStream;

HRESULT CoInitialize(void* reserved);
void CoUninitialize();
LPVOID CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(LPVOID memory);

// Streams: reading and seeking, as picture loaders use them.
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#define STGTY_STREAM 2
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1

typedef struct tagSTATSTG {
    LPWSTR pwcsName;  // always null: memory streams have no name
    DWORD type;
    ULARGE_INTEGER cbSize;
} STATSTG;

struct IStream : IUnknown {
    // S_OK when all `count` bytes were read, S_FALSE when fewer were left.
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    // A position before the start is refused (STG_E_INVALIDFUNCTION); past the end is allowed.
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

protected:
    ~IStream() = default;
};

// A stream over the bytes of a global block (its current GlobalSize). With a null block a new
// empty one is made. With `deleteOnRelease` the last Release frees the block.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
