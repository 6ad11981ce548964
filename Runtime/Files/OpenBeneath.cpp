/*
 * Walks a relative path from an open folder, opening each component against the descriptor of the
 * one before. Only one descriptor is kept between steps, and the last one goes to the caller, who
 * must close it. Links in the folder's own path are followed; the refusal starts beneath it.
 */
#include "Runtime/Files/OpenBeneath.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
// The next component of the path and what follows it; empty components skipped.
std::string_view NextComponent(std::string_view& rest)
{
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    // "a//b" gives "a" and leaves "//b"; the next call skips those slashes.
    size_t slash = rest.find('/');
    std::string_view component = rest.substr(0, slash);
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash);
    return component;
}

bool OnlySlashes(std::string_view rest)
{
    return rest.find_first_not_of('/') == std::string_view::npos;
}
} // namespace

int OpenReadOnlyBeneath(const char* folder, std::string_view relativePath)
{
    if (!relativePath.empty() && relativePath.front() == '/')
    {
        errno = EACCES;
        return -1;
    }
    int current = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string_view rest = relativePath;
    while (current >= 0)
    {
        std::string_view component = NextComponent(rest);
        if (component.empty())
            return current; // the path named the folder itself
        if (component == ".")
            continue;
        if (component == "..")
        {
            close(current);
            errno = EACCES;
            return -1;
        }
        // Trailing slashes do not count, so in "a/b//" the last component is "b".
        bool last = OnlySlashes(rest);
        int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last ? O_NONBLOCK : O_DIRECTORY);
        int next = openat(current, std::string(component).c_str(), flags);
        // close may change errno, so openat's error is kept across it.
        int error = errno;
        close(current);
        errno = error;
        if (last)
            return next;
        current = next;
    }
    return -1;
}
