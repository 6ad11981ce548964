#include "Runtime/Files/FilePathText.h"

namespace FilePathText
{
String Join(std::string_view a, std::string_view b)
{
    if (b.empty())
        return String(a);
    if (a.empty())
        return String(b);
    String result(a);
    bool aSlash = a.back() == '/';
    bool bSlash = b.front() == '/';
    if (aSlash && bSlash)
        b.remove_prefix(1);
    else if (!aSlash && !bSlash)
        result += '/';
    result += b;
    return result;
}

String AppendExtension(std::string_view path, std::string_view extension)
{
    String result(path);
    if (!extension.empty())
    {
        result += '.';
        result += extension;
    }
    return result;
}

String DeleteLastComponent(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return String();
    std::string_view parent = path.substr(0, slash);
    while (!parent.empty() && parent.back() == '/')
        parent.remove_suffix(1);
    return parent.empty() ? String("/") : String(parent);
}
} // namespace FilePathText
