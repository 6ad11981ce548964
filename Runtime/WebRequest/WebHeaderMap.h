#pragma once

#include "Runtime/Core/Containers/StringMap.h"
#include "Runtime/Core/Strings/String.h"

#include <cstddef>
#include <map>
#include <string_view>

// Header-name order: byte by byte as unsigned values, with only 'A' to 'Z'
// folded onto 'a' to 'z'; a proper prefix orders first.
struct CaseInsensitiveLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Request or response headers: names that differ only in the case of ASCII
// letters are one entry, which keeps the spelling it was first given.
// Parsing header text takes "Name: value" lines; a later value of a name
// wins. No locks: one thread at a time.
class WebHeaderMap
{
public:
    using Entries = std::map<String, String, CaseInsensitiveLess>;

    WebHeaderMap() = default;
    // The entries in the map's order; of two names that differ only in
    // case, the first stays and the second is dropped.
    explicit WebHeaderMap(const StringMap& headers);

    // Replaces the value of an entry of that name, or adds the entry.
    void Set(std::string_view name, std::string_view value);
    // Null when there is no entry of that name.
    const String* Find(std::string_view name) const;
    // "Name: value\r\n" per entry in order; empty for no entries.
    String ToString() const;
    // Lines without a colon are skipped; the name runs from the line start to
    // the colon untrimmed, the value from the first non-blank after it to the
    // line end (trailing blanks kept).
    void Parse(const char* text);
    void ParseText(const char* text, size_t length);

    const Entries& GetEntries() const { return m_Entries; }
    size_t size() const { return m_Entries.size(); }
    void clear() { m_Entries.clear(); }

private:
    Entries m_Entries;
};
