#pragma once
// The text of an XML file written by other tools, as UTF-8: a byte-order mark names its encoding,
// else its declaration does, else it is UTF-8, as XML reads it. The conversion is iconv's.

#include <string>

// Converts `text` in place; false, with why in *why, when the encoding is unknown to the system or
// the bytes are not valid in it.
bool XmlTextToUtf8(std::string* text, std::string* why);
