#pragma once
// The installer's own file: the program, then the product as a ZIP archive of L bytes, then an
// 8-byte trailer: L (unsigned 32-bit little-endian) and the CompanyID (signed 32-bit
// little-endian). Only positions counted back from the end are used.

#include <cstdint>
#include <string>

#include "install/payload/MemoryFile.h"
#include "platform/Win32Memory.h"

// Copies the archive once into one zeroed block, which the installer keeps until it ends (others
// may take its handle in `block` to free it). False, with nothing kept, when the file cannot be
// read or the trailer is refused: the file must be longer than 8 bytes, 22 <= L <= size - 8, and a
// ZIP signature must start the archive.
bool ReadPayload(const std::string& path, MemoryFile* archive, int32_t* companyId, HGLOBAL* block = nullptr);

// "WebNeed.xml", which hands the CompanyID to the installed hall: exactly these bytes, TAB and
// CR LF included, nothing after "</config>".
std::string WebNeedXmlText(int32_t companyId);
