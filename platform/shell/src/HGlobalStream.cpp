// A read stream over a global memory block. The block stays movable: every read locks it, copies
// and unlocks, so the stream always sees the block's current size.

#include <algorithm>
#include <cstring>

#include "ComObject.h"
#include "platform/Win32Com.h"

namespace {

class HGlobalStream final : public IStream {
public:
    HGlobalStream(HGLOBAL block, bool freeBlock) : m_block(block), m_freeBlock(freeBlock) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IStream) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IStream*>(this);
        // The caller gets a reference of its own, to be given back with Release.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_references.add(); }
    ULONG Release() override { return m_references.release(this); }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (!buffer && count > 0) return STG_E_INVALIDPOINTER;
        SIZE_T size = GlobalSize(m_block);
        // Testing the position first keeps the unsigned subtraction from wrapping after a seek
        // past the end. With 10 bytes, position 8 and count 4, n is 2: the read returns S_FALSE,
        // and the next one copies nothing.
        ULONG n = m_position >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(count, size - m_position));
        if (n > 0) {
            const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(m_block));
            // *read is still 0 and the position unmoved here.
            if (!bytes) return E_FAIL;
            memcpy(buffer, bytes + m_position, n);
            GlobalUnlock(m_block);
            m_position += n;
        }
        if (read) *read = n;
        return n == count ? S_OK : S_FALSE;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        LONGLONG base;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
        case STREAM_SEEK_END: base = static_cast<LONGLONG>(GlobalSize(m_block)); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        // Refuses a target before the start: from the end of a 10-byte block, -4 leads to 6, but
        // -12 fails with the position unchanged. Going past the end is allowed; Read then delivers
        // nothing.
        if (move.QuadPart < 0 && base < -move.QuadPart) return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(base + move.QuadPart);
        if (position) position->QuadPart = m_position;
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = GlobalSize(m_block);
        return S_OK;
    }

private:
    // The destructor is private, so the stream can be deleted only through its reference count.
    friend class platform::com::ReferenceCount<HGlobalStream>;
    ~HGlobalStream() {
        if (m_freeBlock) GlobalFree(m_block);
    }

    platform::com::ReferenceCount<HGlobalStream> m_references;
    HGLOBAL m_block;
    bool m_freeBlock;
    ULONGLONG m_position = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    if (!block) {
        // No block given: start with one of size 0, whose handle is still valid.
        block = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!block) return E_OUTOFMEMORY;
    } else if (!GlobalLock(block)) {
        return E_INVALIDARG;  // not a block of ours
    } else {
        // The lock only tested the handle; undo it to keep the block's lock count.
        GlobalUnlock(block);
    }
    *stream = new HGlobalStream(block, deleteOnRelease);
    return S_OK;
}
