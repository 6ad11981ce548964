/*
 * Wraps the path-name helpers so that callers get an engine String of their own; each result
 * passes through a string_view, and nothing here touches the file system.
 */
#include "Runtime/Files/FilePathText.h"

#include "Runtime/Core/Utilities/PathNameUtility.h"

namespace FilePathText
{
String Join(std::string_view a, std::string_view b)
{
    return String(std::string_view(AppendPathName(a, b)));
}

String AppendExtension(std::string_view path, std::string_view extension)
{
    return String(std::string_view(AppendPathNameExtension(path, extension)));
}

String DeleteLastComponent(std::string_view path)
{
    return String(std::string_view(DeleteLastPathNameComponent(path)));
}
} // namespace FilePathText
