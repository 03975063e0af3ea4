#pragma once
// Turns the build's product folder into one installer file: the bare installer program, then the
// product as a ZIP archive, then the trailer (archive length, CompanyID).

#include <cstdint>
#include <string>
#include <vector>

// The files of the product folder that the build itself puts there, as "/" names relative to it:
// the programs at the top, and below "Bin/" the programs, libraries, configuration and font files
// and "Resources/". Left out: what a run leaves behind (logs, per-user folders, downloaded and
// cached pictures, files readable by their owner alone, hidden and staged files) and the
// developer sign-in's accounts. Sorted.
std::vector<std::string> ProductFiles(const std::string& productFolder);

// The 8 trailing bytes: `archiveLength` and `companyId`, each 32-bit little-endian.
std::string InstallerTrailer(uint32_t archiveLength, int32_t companyId);

// Writes `output` (mode 0755): `program`, the archive of ProductFiles with their modes, and the
// trailer. A product folder without "Bin/Resources/WebNeed.xml" gets one for `companyId`.
// False, with nothing left at `output`, on any failure.
bool WriteInstaller(const std::string& program, const std::string& productFolder, int32_t companyId,
                    const std::string& output);
