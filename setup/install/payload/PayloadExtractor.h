#pragma once
// Unpacks the installer's archive below the product folder and writes WebNeed.xml. Every file is
// written under a temporary name and moved into place once complete, so a running program or a
// good file is never cut short.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "install/payload/MemoryFile.h"

class ExtractionProgress {
public:
    virtual ~ExtractionProgress() = default;
    // After each written entry: written entries ÷ all entries (folders and empty files count).
    virtual void SetProgress(float fraction) = 0;
    // Before an entry's data is written, with its name as the archive gives it.
    virtual void Entering(const std::string& name) { (void)name; }
    // Asked before each entry: true ends the extraction there, the entries before it whole.
    virtual bool Stopping() { return false; }
};

enum class ExtractionResult { Done, Failed, Stopped };

// `productFolder` is a native path ending in '/'. Stops at the first entry that cannot be opened,
// inflated, checked, named safely or written, keeping what was written before it; a stop asked for
// writes no WebNeed.xml.
ExtractionResult ExtractPayload(MemoryFile* archive, int32_t companyId, const std::string& productFolder,
                                ExtractionProgress* progress);

// An entry name that may be written below the product folder: relative, no drive letter, no
// empty, "." or ".." component, no control character, and short enough not to be cut.
bool IsWritableEntryName(const std::string& name);

// Creates every missing level of an absolute folder path below "/"; true when it then exists.
bool CreateFolderTree(const std::string& folder);

// Writes one file below the product folder ("/" or "\" in `name`). A replaced file keeps its mode;
// a new one gets `mode`.
bool WriteExtractedFile(const std::string& productFolder, const std::string& name, const void* data, size_t size,
                        mode_t mode);

bool WriteWebNeedXml(const std::string& productFolder, int32_t companyId);
