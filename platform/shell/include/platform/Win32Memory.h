#pragma once
// Global memory blocks. A GMEM_FIXED block's handle is its address; a GMEM_MOVEABLE block is
// reached through GlobalLock. Handles are checked: an unknown one fails instead of crashing.

#include "platform/Win32Types.h"

typedef HANDLE HGLOBAL;
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Null with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL block);
// FALSE once the lock count reaches 0 (GetLastError NO_ERROR then), as on Windows.
BOOL GlobalUnlock(HGLOBAL block);
// Null on success, the handle back on failure.
HGLOBAL GlobalFree(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
