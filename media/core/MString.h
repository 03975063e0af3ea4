#pragma once

#include <cstddef>
#include <list>
#include <string>

class MStringList;

// Text and binary byte runs alike; zero bytes are ordinary content.
class MString {
public:
    MString() = default;
    MString(const char* text);  // NOLINT: converts like the text it holds
    MString(const void* bytes, size_t length);
    MString(std::string bytes);
    MString(const MString&) = default;
    MString& operator=(const MString&) = default;
    MString(MString&&) noexcept = default;
    MString& operator=(MString&&) noexcept = default;
    virtual ~MString() = default;

    const std::string& bytes() const { return m_bytes; }
    const char* data() const { return m_bytes.data(); }
    size_t length() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.empty(); }
    bool contains(const MString& separator) const;

    // Appends printf-style text, at most 1,023 bytes of it.
    MString& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // Pieces between occurrences of the separator; empty pieces are left out.
    MStringList split(const MString& separator) const;

    bool operator==(const MString& other) const { return m_bytes == other.m_bytes; }

private:
    std::string m_bytes;
};

class MStringList {
public:
    size_t size() const { return m_items.size(); }
    // An empty string for an index past the end.
    const MString& at(size_t index) const;
    void append(const MString& item) { m_items.push_back(item); }
    void appendAll(const MStringList& other);

private:
    std::list<MString> m_items;
};
