/*
 * Joins, splits and normalises paths purely as text, without touching the file system. The
 * splitting functions know only the forward slash, so paths with backslashes must go through
 * ConvertSeparatorsToForwardSlash first. Most functions return new strings; the converters work in
 * place and SkipPathPrefix returns a pointer into its argument.
 */
#include "Runtime/Core/Utilities/PathNameUtility.h"

#include "Runtime/Core/Strings/String.h"

#include <cstring>

std::string AppendPathName(std::string_view a, std::string_view b)
{
    if (b.empty())
        return std::string(a);
    if (a.empty())
        return std::string(b);
    bool aSlash = a.back() == '/';
    bool bSlash = b.front() == '/';
    std::string result;
    result.reserve(a.size() + b.size() + 1);
    result.append(a);
    // Leaves one slash at the joint: "a/" with "/b" and "a" with "b" both give "a/b". Only one is
    // dropped, so "a/" with "//b" gives "a//b".
    if (aSlash && bSlash)
        b.remove_prefix(1);
    else if (!aSlash && !bSlash)
        result.push_back('/');
    result.append(b);
    return result;
}

std::string AppendPathNameExtension(std::string_view path, std::string_view extension)
{
    std::string result(path);
    if (!extension.empty())
    {
        result.push_back('.');
        result.append(extension);
    }
    return result;
}

namespace
{
// Position of the "." that starts the extension of the last component, or npos.
size_t ExtensionDot(std::string_view path)
{
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // In "dir.d/file" the last dot is at 3 and the slash at 5, so the dot belongs to a directory
    // and there is no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
        return std::string_view::npos;
    return dot;
}
} // namespace

std::string GetPathNameExtension(std::string_view path)
{
    size_t dot = ExtensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string DeletePathNameExtension(std::string_view path)
{
    size_t dot = ExtensionDot(path);
    return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::string DeleteLastPathNameComponent(std::string_view path)
{
    // Recorded before the slashes are stripped, since "/" or "//" becomes empty below and must
    // still give "/".
    bool rooted = !path.empty() && path.front() == '/';
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return rooted ? std::string("/") : std::string();
    path = path.substr(0, slash);
    // "/a//b/" is "/a/" at this point and ends as "/a". For "/a" nothing is left, which means the
    // parent is the root.
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return path.empty() ? std::string("/") : std::string(path);
}

std::string GetLastPathNameComponent(std::string_view path)
{
    size_t slash = path.rfind('/');
    // A trailing slash counts here: "a/b/" gives an empty string, whereas
    // DeleteLastPathNameComponent ignores it.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DeleteFirstPathNameComponent(std::string_view path)
{
    size_t slash = path.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
}

std::string StripLeadingSlash(std::string_view path)
{
    // A lone "/" and a path starting with "//" stay as they are.
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        path.remove_prefix(1);
    return std::string(path);
}

void ConvertSeparatorsToForwardSlash(char* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (bytes[i] == '\\')
            bytes[i] = '/';
    }
}

void ConvertSeparatorsToForwardSlash(std::string& path)
{
    ConvertSeparatorsToForwardSlash(path.data(), path.size());
}

void ConvertSeparatorsToForwardSlash(String& path)
{
    ConvertSeparatorsToForwardSlash(path.data(), path.size());
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool atStart)
{
    const char* position = path;
    if (atStart)
    {
        if (strncmp(path, prefix, prefixLength) == 0)
            position = path + prefixLength;
    }
    else
    {
        std::string_view text(path);
        size_t found = text.find(std::string_view(prefix, prefixLength));
        if (found != std::string_view::npos)
            position = path + found + prefixLength;
    }
    // Runs without a match too, so leading slashes go in either case. With atStart false,
    // "/x/data/a.txt" and prefix "data" give "a.txt".
    while (*position == '/')
        ++position;
    return position;
}
