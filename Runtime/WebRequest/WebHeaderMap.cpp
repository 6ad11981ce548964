#include "Runtime/WebRequest/WebHeaderMap.h"

#include <cstring>

namespace
{
unsigned char FoldCase(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}
} // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        unsigned char x = FoldCase(a[i]);
        unsigned char y = FoldCase(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

WebHeaderMap::WebHeaderMap(const StringMap& headers)
{
    for (const auto& [name, value] : headers)
        m_Entries.emplace(name, value);
}

void WebHeaderMap::Set(std::string_view name, std::string_view value)
{
    auto it = m_Entries.find(name);
    if (it != m_Entries.end())
        it->second = value;
    else
        m_Entries.emplace(String(name), String(value));
}

const String* WebHeaderMap::Find(std::string_view name) const
{
    auto it = m_Entries.find(name);
    return it != m_Entries.end() ? &it->second : nullptr;
}

String WebHeaderMap::ToString() const
{
    String text;
    for (const auto& [name, value] : m_Entries)
    {
        text += name.view();
        text += ": ";
        text += value.view();
        text += "\r\n";
    }
    return text;
}

void WebHeaderMap::Parse(const char* text)
{
    if (text != nullptr)
        ParseText(text, std::strlen(text));
}

void WebHeaderMap::ParseText(const char* text, size_t length)
{
    if (text == nullptr)
        return;
    std::string_view all(text, length);
    size_t position = 0;
    while (true)
    {
        while (position < all.size() && IsLineBreak(all[position]))
            ++position;
        size_t colon = all.find_first_of(":\r\n", position);
        if (colon == std::string_view::npos)
            return;
        if (all[colon] != ':')
        {
            position = colon; // a line without a colon
            continue;
        }
        size_t lineEnd = all.find_first_of("\r\n", colon + 1);
        if (lineEnd == std::string_view::npos)
            lineEnd = all.size();
        size_t valueStart = colon + 1;
        while (valueStart < lineEnd && IsBlank(all[valueStart]))
            ++valueStart;
        Set(all.substr(position, colon - position), all.substr(valueStart, lineEnd - valueStart));
        position = lineEnd;
    }
}
