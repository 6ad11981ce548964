/*
 * Builds create, delete and move helpers out of single FileSystemEntry operations, so the handler
 * bound to each path does the disk work. The helpers mostly look first and act second, which lets
 * them treat a target that is already there as success or refusal before anything is changed.
 * Nothing is kept between calls.
 */
#include "Runtime/Files/FolderOperations.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Services/UUID.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FilePathText.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <cstdio>

namespace
{
void LogWarningWithPath(const char* format, const char* path)
{
    // The extra 128 bytes hold the fixed text around a path of full length; snprintf cuts anything
    // longer.
    char message[kFilePathBufferSize + 128];
    snprintf(message, sizeof(message), format, path);
    ORVEL_LOG_WARNING(message);
}
} // namespace

String CreateUniqueTempDirectory(const char* basePath, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        UUID uuid;
        if (!GenerateUUID(uuid))
        {
            LogWarningWithPath("Failed to create temporary cache directory '%s'", basePath);
            continue;
        }
        // No separator is added: base "/tmp/x-" gives "/tmp/x-" plus the UUID, so a base that
        // means a folder must end with "/".
        String path(basePath);
        path += UUIDToString(uuid);
        FileSystemEntry entry(path.c_str());
        if (entry.Exists())
        {
            LogWarningWithPath("Temporary cache directory '%s' exists", path.c_str());
            continue;
        }
        if (entry.CreateDirectory())
            return path;
        LogWarningWithPath("Failed to create temporary cache directory '%s'", path.c_str());
    }
    return String();
}

bool CreateDirectoryRecursive(const char* path)
{
    if (path[0] == '\0' || DirectoryExists(path))
        return true;
    String parent = FilePathText::DeleteLastComponent(path);
    FileSystemEntry entry(path);
    if (parent.empty() || DirectoryExists(parent.c_str()))
        return !FileExists(path) && entry.CreateDirectory();
    // The root is its own parent: when even it is missing (no file system is
    // mounted) there is nothing to climb to.
    if (parent.view() == std::string_view(path))
        return false;
    // Climbs to the nearest existing folder and creates on the way back. With just "/a" present,
    // "/a/b/c" recurses into "/a/b", which is created under "/a", and then "c" is made.
    return CreateDirectoryRecursive(parent.c_str()) && entry.CreateDirectory();
}

bool CreateDirectoryIfMissing(const char* path)
{
    FileSystemEntry entry(path);
    if (entry.Exists())
        return entry.IsDirectory();
    return entry.CreateDirectory();
}

bool CreateFileIfMissing(const char* path)
{
    FileSystemEntry entry(path);
    if (entry.Exists())
        return !entry.IsDirectory();
    return entry.CreateFile();
}

bool DeleteFileOrDirectoryIfExists(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    if (!entry.Exists())
        return false;
    return entry.Delete(recursive);
}

bool MoveFileReplacing(const char* sourcePath, const char* destinationPath)
{
    String parent = FilePathText::DeleteLastComponent(destinationPath);
    if (!parent.empty() && !DirectoryExists(parent.c_str()))
        return false;
    FileSystemEntry source(sourcePath);
    FileSystemEntry destination(destinationPath);
    // Compares the stored paths, in which backslashes are already "/". A move onto itself ends
    // here and does not enter the replacing move.
    if (source.Path() == std::string_view(destination.Path()))
        return source.Exists();
    if (DirectoryExists(destinationPath))
        return false;
    return MoveFileOrDirectory(source, destination, kMoveKeepBackup);
}

String GetApplicationContentsPath()
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->GetApplicationFolder() : String();
}
