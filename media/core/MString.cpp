/*
 * Byte strings and lists of them: split() cuts a string into an MStringList, whose pieces at()
 * then hands out by index.
 */
#include "MString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

MString::MString(const char* text) : m_bytes(text ? text : "") {}

MString::MString(const void* bytes, size_t length)
    : m_bytes(bytes ? std::string(static_cast<const char*>(bytes), length) : std::string()) {}

MString::MString(std::string bytes) : m_bytes(std::move(bytes)) {}

bool MString::contains(const MString& separator) const { return m_bytes.find(separator.m_bytes) != std::string::npos; }

MString& MString::format(const char* fmt, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    int written = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (written > 0)  // vsnprintf cuts at the buffer; the cut text is what is kept
        m_bytes.append(buffer, std::min<size_t>(size_t(written), sizeof buffer - 1));
    return *this;
}

// Splitting "a,,b," at "," gives "a" and "b": from goes 0, 2, 3, 5, and a piece is kept only where
// the match lies beyond from.
MStringList MString::split(const MString& separator) const {
    MStringList pieces;
    const std::string& sep = separator.m_bytes;
    // An empty separator would match without moving from, so the loop would never end.
    if (sep.empty()) return pieces;
    size_t from = 0;
    for (size_t at; (at = m_bytes.find(sep, from)) != std::string::npos; from = at + sep.size()) {
        if (at > from) pieces.append(MString(m_bytes.substr(from, at - from)));
    }
    if (from < m_bytes.size()) pieces.append(MString(m_bytes.substr(from)));
    return pieces;
}

const MString& MStringList::at(size_t index) const {
    static const MString none;
    // The shared empty string outlives the call, so the returned reference stays valid.
    if (index >= m_items.size()) return none;
    return *std::next(m_items.begin(), std::ptrdiff_t(index));
}

void MStringList::appendAll(const MStringList& other) {
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}
