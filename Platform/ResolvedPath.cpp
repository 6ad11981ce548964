/*
 * Resolves a path through error codes instead of exceptions, handing back the input when it is
 * empty or resolving reports an error.
 */
#include "Platform/ResolvedPath.h"

#include <filesystem>
#include <system_error>

std::string ResolvedPath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? path : resolved.string();
}
