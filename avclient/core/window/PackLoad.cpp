/*
 * Attaches first and queries the file system only after a refusal, so the log line can give a
 * reason without delaying the normal case.
 */
#include "core/window/PackLoad.h"

#include "common/LogWriter.h"

#include "kite2d/Kite2DDevice.h"

#include "platform/Win32.h"

int LoadPack(Kite2DDevice& device, const std::wstring& path) {
    if (device.Resource_LoadZIP(path.c_str())) {
        return 1;
    }
    const bool missing = GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
    WriteLogLine(L"pack refused: %s (%s)", path.c_str(), missing ? L"no such file" : L"not a readable ZIP archive");
    return 0;
}
