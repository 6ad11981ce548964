/*
 * Works out the library, caches and bundle folders and keeps each for the life of the process. The
 * executable's path and name and the user's home are gathered once; ResolveApplicationFolder
 * combines them with environment variables, and ResolveUserFolder picks the first absolute base.
 * The getters keep their results in function-local statics, so the returned pointers stay valid
 * and later changes to the environment do not reach them.
 */
#include "Platform/Folders.h"
#include "Platform/Linux/XdgFolders.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace
{
// Null and empty strings count as not absolute, so an unset variable falls through to the next
// choice.
bool IsAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// Joins the parts with slashes into out; false (out empty) when they do not fit.
bool JoinPath(char* out, size_t outSize, std::initializer_list<const char*> parts)
{
    size_t used = 0;
    for (const char* part : parts)
    {
        size_t length = strlen(part);
        size_t separator = used == 0 ? 0 : 1;
        // The >= leaves room for the terminating zero: joining "/a" and "b" counts 2 + 1 + 1 = 4,
        // so out needs at least 5 bytes.
        if (used + separator + length >= outSize)
        {
            out[0] = '\0';
            return false;
        }
        if (separator != 0)
            out[used++] = '/';
        memcpy(out + used, part, length);
        used += length;
    }
    out[used] = '\0';
    return true;
}

// The struct lets a path array be returned by value and kept in a static. Zero-filled, it reads as
// an empty string until something is written.
struct KeptPath
{
    char path[PATH_MAX] = {};
};

struct ProcessFacts
{
    KeptPath executable;
    const char* name = "orvel";
    KeptPath home;
};

const ProcessFacts& GetProcessFacts()
{
    static const ProcessFacts facts = []
    {
        ProcessFacts result;
        char* executable = result.executable.path;
        // readlink writes no terminating zero, so one byte is held back for it.
        ssize_t length = readlink("/proc/self/exe", executable, sizeof(result.executable.path) - 1);
        if (length > 0)
        {
            executable[length] = '\0';
            result.name = strrchr(executable, '/') + 1;
        }
        const char* home = getenv("HOME");
        passwd entry;
        passwd* found = nullptr;
        char buffer[1024];
        // The password database is asked only when HOME is unset or relative. Its strings lie in
        // the local buffer, so the path must be copied into result before the lambda returns.
        if (!IsAbsolute(home) && getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 &&
            found != nullptr)
            home = found->pw_dir;
        if (IsAbsolute(home))
            JoinPath(result.home.path, sizeof(result.home.path), {home});
        return result;
    }();
    return facts;
}

KeptPath ResolveFromEnvironment(const char* overrideVariable, const char* xdgVariable,
                                const char* homeRelativeBase)
{
    KeptPath result;
    // The return value can be dropped because a failure leaves the path empty; the folder getters
    // then return "" rather than null.
    ResolveApplicationFolder(overrideVariable, xdgVariable, homeRelativeBase, nullptr, result.path,
                             sizeof(result.path));
    return result;
}
} // namespace

std::string BundleFolderName(std::string_view identifier)
{
    if (identifier.empty())
        return "unidentified";
    std::string name(identifier);
    for (size_t i = 0; i < name.size(); ++i)
    {
        // The test for a preceding dot sees bytes already rewritten: "a..b" becomes "a._b", and
        // "../a" becomes "_._a".
        const char c = name[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        // A dot may not lead nor follow another, so "." and ".." never come out.
        const bool dot = c == '.' && i > 0 && name[i - 1] != '.';
        if (!plain && !dot)
            name[i] = '_';
    }
    return name;
}

bool ResolveUserFolder(const UserFolderSources& sources, char* out, size_t outSize)
{
    // An override is the complete folder: unlike the two bases below, it gets no application name
    // appended.
    if (IsAbsolute(sources.overridePath))
        return JoinPath(out, outSize, {sources.overridePath});
    if (IsAbsolute(sources.xdgBase))
        return JoinPath(out, outSize, {sources.xdgBase, sources.applicationName});
    if (IsAbsolute(sources.home))
        return JoinPath(out, outSize, {sources.home, sources.homeRelativeBase, sources.applicationName});
    out[0] = '\0';
    return false;
}

bool ResolveBundleFolder(const char* overridePath, const char* executablePath, char* out, size_t outSize)
{
    if (IsAbsolute(overridePath))
        return JoinPath(out, outSize, {overridePath});
    // "/opt/game/run" has its last slash at index 9, which gives "/opt/game"; for "/run" the
    // length is 1, which gives "/".
    const char* slash = IsAbsolute(executablePath) ? strrchr(executablePath, '/') : nullptr;
    // The root folder keeps its slash.
    size_t length = slash == nullptr          ? 0
                    : slash == executablePath ? 1
                                              : static_cast<size_t>(slash - executablePath);
    if (length == 0 || length >= outSize)
    {
        out[0] = '\0';
        return false;
    }
    memcpy(out, executablePath, length);
    out[length] = '\0';
    return true;
}

bool ResolveApplicationFolder(const char* overrideVariable, const char* xdgVariable,
                              const char* homeRelativeBase, const char* subfolder, char* out, size_t outSize)
{
    const ProcessFacts& facts = GetProcessFacts();
    KeptPath application;
    if (subfolder != nullptr)
        JoinPath(application.path, sizeof(application.path), {facts.name, subfolder});
    UserFolderSources sources{getenv(overrideVariable), getenv(xdgVariable), facts.home.path,
                              homeRelativeBase, subfolder != nullptr ? application.path : facts.name};
    return ResolveUserFolder(sources, out, outSize);
}

const char* GetLibraryFolder()
{
    static const KeptPath folder =
        ResolveFromEnvironment("ORVEL_LIBRARY_DIR", "XDG_STATE_HOME", ".local/state");
    return folder.path;
}

const char* GetSystemCachesFolder()
{
    static const KeptPath folder = ResolveFromEnvironment("ORVEL_CACHES_DIR", "XDG_CACHE_HOME", ".cache");
    return folder.path;
}

const char* GetMainBundlePath()
{
    static const KeptPath folder = []
    {
        KeptPath result;
        ResolveBundleFolder(getenv("ORVEL_BUNDLE_DIR"), GetProcessFacts().executable.path, result.path,
                            sizeof(result.path));
        return result;
    }();
    return folder.path;
}
