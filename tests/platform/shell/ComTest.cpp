// Global memory blocks, memory streams over them and the module's embedded resources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Win32Com.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Resource.h"

namespace {

// Checks three things that are reached through handles: global blocks, streams laid over such
// blocks, and resources taken through a find, load and lock chain. BlockWith fills a block and
// returns it unlocked; the stream tests hand it to CreateStreamOnHGlobal, and ReadAll drains a
// stream from wherever its position stands. The flag given at creation decides who frees the
// block: the test after FALSE, the stream's last release after TRUE. GlobalSize doubles as the
// probe for a block's life, since it answers 0 once the block is freed.
HGLOBAL BlockWith(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size());
    EXPECT_NE(block, nullptr);
    memcpy(GlobalLock(block), text.data(), text.size());
    GlobalUnlock(block);
    return block;
}

// The chunk must not exceed the 64 bytes of the buffer. A short read returns S_FALSE, which
// SUCCEEDED accepts, so the end is recognised by a count of zero: from position 6 of ten bytes,
// chunks of 3 give "678", "9", then nothing.
std::string ReadAll(IStream* stream, ULONG chunk) {
    std::string out;
    char buffer[64];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, chunk, &read)) && read > 0) out.append(buffer, read);
    return out;
}

TEST(GlobalMemory, MovableBlocksAreZeroedLockedAndFreedOnce) {
    HGLOBAL block = GlobalAlloc(GHND, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(static_cast<void*>(bytes), block) << "a movable block is reached through its handle";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(GlobalLock(block), bytes) << "locks nest";
    // Two locks are held here. The first unlock returns TRUE because one lock remains; the second
    // returns FALSE with NO_ERROR, which means the count reached zero and is not a failure.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(GlobalFree(block), nullptr);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(block), block) << "a second free is refused";
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);

    HGLOBAL fixed = GlobalAlloc(GPTR, 4);
    EXPECT_EQ(GlobalLock(fixed), fixed) << "a fixed block is its own address";
    EXPECT_EQ(static_cast<unsigned char*>(fixed)[3], 0);
    EXPECT_EQ(GlobalFree(fixed), nullptr);

    int local = 0;
    EXPECT_EQ(GlobalLock(&local), nullptr) << "not a block";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(MemoryStream, ReadsSeeksAndReportsItsSize) {
    HGLOBAL block = BlockWith("0123456789");
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);

    char buffer[16] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(std::string(buffer, read), "0123");
    LARGE_INTEGER move{};
    ULARGE_INTEGER at{};
    // Two back from the end of ten bytes is position 8, so the 16-byte read below gets just "89".
    move.QuadPart = -2;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 8u);
    EXPECT_EQ(stream->Read(buffer, 16, &read), S_FALSE) << "fewer bytes than asked";
    EXPECT_EQ(std::string(buffer, read), "89");
    EXPECT_EQ(stream->Read(buffer, 16, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    // 10 - 11 would be position -1.
    move.QuadPart = -11;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &at), STG_E_INVALIDFUNCTION) << "before the start";
    move.QuadPart = 3;
    // The same offset serves twice: 3 from the start, then 3 more from there, which is 6.
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_CUR, &at), S_OK);
    EXPECT_EQ(at.QuadPart, 6u);
    EXPECT_EQ(ReadAll(stream, 3), "6789");
    // 7 is none of the three seek origins.
    EXPECT_EQ(stream->Seek(move, 7, nullptr), STG_E_INVALIDFUNCTION);

    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 10u);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));

    IUnknown* unknown = nullptr;
    // QueryInterface adds a reference, so the object now has two and the releases count down to 1
    // and 0.
    ASSERT_EQ(stream->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(unknown->Release(), 0u);
    EXPECT_EQ(GlobalSize(block), 10u) << "the block outlives a stream that does not own it";
    GlobalFree(block);
}

TEST(MemoryStream, OwningStreamFreesItsBlockOnTheLastRelease) {
    HGLOBAL block = BlockWith("abc");
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    // The count goes from 1 to 2 and back, which must not free the block.
    stream->AddRef();
    stream->Release();
    EXPECT_EQ(GlobalSize(block), 3u);
    EXPECT_EQ(ReadAll(stream, 1), "abc");
    stream->Release();
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalFree(block), block) << "already freed";

    // Given no block, the stream allocates its own.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    EXPECT_EQ(ReadAll(stream, 4), "") << "a fresh block is empty";
    stream->Release();

    int local = 0;
    EXPECT_EQ(CreateStreamOnHGlobal(&local, TRUE, &stream), E_INVALIDARG);
    // The variable still held the released stream, so null here shows that a failed call clears
    // it.
    EXPECT_EQ(stream, nullptr);
}

// The test program's resources come from this folder's CMakeLists.txt.
TEST(Resources, EmbeddedFilesAreFoundByIdOrNameAndTypeIgnoringCase) {
    struct Case {
        LPCWSTR name;
        LPCWSTR type;
        const char* text;
    };
    const Case found[] = {
        {MAKEINTRESOURCEW(203), L"PNG", "resource two hundred three\n"},
        {MAKEINTRESOURCEW(203), L"png", "resource two hundred three\n"},
        {MAKEINTRESOURCEW(204), L"PNG", "resource two hundred four\n"},
        {L"Licence", L"TEXT", "resource named\n"},
        {L"LICENCE", L"text", "resource named\n"},
    };
    for (const Case& c : found) {
        HRSRC resource = FindResourceW(nullptr, c.name, c.type);
        ASSERT_NE(resource, nullptr) << c.text;
        HGLOBAL loaded = LoadResource(nullptr, resource);
        ASSERT_NE(loaded, nullptr);
        // The length comes from SizeofResource, so the comparison needs no terminator after the
        // data.
        EXPECT_EQ(std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, resource)),
                  c.text);
        FreeResource(loaded);
    }
    EXPECT_NE(FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(203), L"PNG"), nullptr);

    const Case missing[] = {
        {MAKEINTRESOURCEW(205), L"PNG", "no such id"},
        {MAKEINTRESOURCEW(203), L"BMP", "no such type"},
        {L"203", L"PNG", "a text name is not the id"},
        {L"Licence", L"PNG", "name under another type"},
    };
    for (const Case& c : missing) {
        // Cleared so that the code left by the previous case cannot satisfy the check.
        SetLastError(0);
        EXPECT_EQ(FindResourceW(nullptr, c.name, c.type), nullptr) << c.text;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << c.text;
    }
    // Another module's resources are its own.
    HMODULE libc = platform::ModuleOfAddress(reinterpret_cast<const void*>(&strlen));
    // The lookup below proves something only if strlen lives in a module other than the test
    // program.
    ASSERT_NE(libc, GetModuleHandleW(nullptr));
    EXPECT_EQ(FindResourceW(libc, MAKEINTRESOURCEW(203), L"PNG"), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
}

}  // namespace
