// Loose files named the Windows way ("Resources\tmpAni\1_2_0.png"): backslashes become slashes and a
// component that does not exist as written is looked up ignoring case.
#pragma once

#include <string>
#include <vector>

namespace kite2d {

std::string ResolvePath(const std::wstring& path);
// Reads a whole file of at most maxBytes; false when missing, unreadable or too large.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<unsigned char>& out);
// The file's size and modification time as one text, which changes when the file is replaced;
// empty when there is no such file.
std::string FileStamp(const std::string& path);

}  // namespace kite2d
