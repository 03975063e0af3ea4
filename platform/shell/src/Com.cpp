// COM's few process-wide pieces: interface ids and the task allocator.

#include <cstdlib>

#include "platform/Win32Com.h"

const IID IID_IUnknown = {0x2f7d4c10, 0x8b1e, 0x4a53, {0xb1, 0x0c, 0x5e, 0x61, 0x7a, 0x20, 0x00, 0x01}};
const IID IID_IStream = {0x2f7d4c10, 0x8b1e, 0x4a53, {0xb1, 0x0c, 0x5e, 0x61, 0x7a, 0x20, 0x00, 0x02}};

HRESULT CoInitialize(void*) { return S_OK; }

void CoUninitialize() {}

LPVOID CoTaskMemAlloc(SIZE_T size) { return malloc(size ? size : 1); }

void CoTaskMemFree(LPVOID memory) { free(memory); }
