/*
 * Accepts a node path if it is relative, has no backslash or zero byte, fits the length limit and
 * contains no "." or ".." part.
 */
#include "Runtime/Files/ArchiveNodePath.h"

#include "Runtime/Files/FileTypes.h"

bool IsSafeNodePath(std::string_view path, size_t folderLength)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    // The added 1 is the joining slash: folder 10 and path 5 count as 16.
    if ((folderLength != 0 ? folderLength + 1 : 0) + path.size() > kMaxFilePathLength)
        return false;
    for (size_t start = 0; start <= path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}
