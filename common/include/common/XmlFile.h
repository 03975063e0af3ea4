#pragma once
// Reading the XML files the programs keep beside themselves (skin list, hall configuration,
// remembered accounts, maintenance notice, WebNeed.xml) with bounds far above any real one: a
// file larger than kMaxXmlFileBytes is refused before it is read, and the parser refuses
// elements nested deeper than its own limit (100 levels; the files use 3).

#include <string>

namespace tinyxml2 {
class XMLDocument;
}

inline constexpr long long kMaxXmlFileBytes = 1 << 20;

enum class XmlFileResult { Loaded, Missing, Refused };

// Loads `path` into `document`. A refused file (too large, not well-formed, nested too deep or
// unreadable) is logged once with its name and why.
XmlFileResult LoadXmlFile(const std::string& path, tinyxml2::XMLDocument* document);

// As LoadXmlFile, for a file that other tools may write in another encoding: its bytes are read as
// its byte-order mark or, without one, its declaration names them (UTF-8 when it names none). A
// file in an encoding the system does not know, or not valid in it, is refused and logged.
XmlFileResult LoadDeclaredXmlFile(const std::string& path, tinyxml2::XMLDocument* document);
