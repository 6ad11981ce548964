/*
 * Answers path questions and runs small file operations for callers that have only path text. Each
 * call binds a short-lived FileSystemEntry or FileAccessor, or asks the process-wide FileSystem
 * directly, so no state is kept between calls. Functions that use the FileSystem themselves check
 * it for null and then fall back to a plain answer.
 */
#include "Runtime/Files/FilePaths.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <algorithm>

String ToAbsolutePath(const char* path)
{
    FileSystem* fileSystem = GetFileSystem();
    // Without a file system the text comes back unchanged, so the callers below can still bind an
    // entry to it.
    return fileSystem != nullptr ? fileSystem->ToAbsolute(path) : String(path);
}

bool IsPathClaimedByMountedHandler(const char* path)
{
    FileSystem* fileSystem = GetFileSystem();
    // The comparison is with the current root, which is the chain once a data archive is mounted,
    // so paths served by that archive do not count as claimed.
    return fileSystem != nullptr && fileSystem->FindHandler(path) != fileSystem->GetRootHandler();
}

bool IsAbsoluteFilePath(const char* path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->IsAbsolute(path);
}

bool DirectoryExists(const char* path)
{
    FileSystemEntry entry(ToAbsolutePath(path).c_str());
    return entry.IsDirectory();
}

bool FileExists(const char* path)
{
    FileSystemEntry entry(ToAbsolutePath(path).c_str());
    FileSystemHandler* handler = entry.Handler();
    // Exists is true for directories as well, so they have to be ruled out separately.
    return handler != nullptr && !handler->IsDirectory(entry) && handler->Exists(entry);
}

bool PathExists(const char* path)
{
    FileSystemEntry entry(path);
    return entry.Exists();
}

bool IsFileLocked(const char* path)
{
    FileSystemEntry entry(path);
    return entry.IsLocked();
}

uint64_t GetFileLengthAtPath(const char* path)
{
    FileSystemEntry entry(path);
    return entry.GetFileLength();
}

bool SetFileFlags(const char* path, uint32_t mask, uint32_t value)
{
    FileSystemEntry entry(path);
    return entry.SetFileFlags(mask, value);
}

bool DeletePathRecursively(const char* path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->DeletePath(path, true);
}

bool CreateDirectoryAtPath(const char* path)
{
    String absolute = ToAbsolutePath(path);
    FileSystemEntry entry(absolute.c_str());
    if (entry.Handler() == nullptr)
        return false;
    // Something already at the path decides the answer without a creation attempt: true for a
    // directory, false for a file.
    if (entry.Exists())
        return entry.Handler()->IsDirectory(entry);
    if (entry.Handler()->CreateDirectory(entry))
        return true;
    FileSystem* fileSystem = GetFileSystem();
    String reason = fileSystem != nullptr ? fileSystem->GetLastErrorText() : String();
    ConsolePrintf("CreateDirectory '%s' failed: %s\n", absolute.c_str(), reason.c_str());
    return false;
}

bool GetFolderContentsAtPath(const char* path, dynamic_array<String>& outPaths)
{
    FileSystem* fileSystem = GetFileSystem();
    dynamic_array<FileEntryInfo> contents;
    if (fileSystem != nullptr)
        fileSystem->Enumerate(path, contents, false, 0);
    for (const FileEntryInfo& info : contents)
        outPaths.emplace_back(info.path);
    // Paths are appended to whatever outPaths already held, and the whole array is sorted. Sorting
    // must come first because std::unique drops only neighbouring duplicates: b, a, b becomes a,
    // b, b and then a, b, with the leftover tail popped.
    std::sort(outPaths.begin(), outPaths.end());
    String* last = std::unique(outPaths.begin(), outPaths.end());
    while (outPaths.end() != last)
        outPaths.pop_back();
    return true;
}

bool ReadStringFromFile(String& outText, const char* path)
{
    FileSystemEntry entry(path);
    uint64_t length = entry.GetFileLength();
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileRead, 0))
        return false;
    // The size check comes before the cast, so a length that size_t cannot hold is never cut down
    // to a smaller one.
    bool complete = length <= String::max_size() && outText.resize(static_cast<size_t>(length));
    uint64_t count = 0;
    // An empty file needs no read and succeeds with an empty text. Otherwise the count must equal
    // the length taken before opening, so a file that shrank in between fails.
    if (complete && length != 0)
        complete = accessor.Read(length, outText.data(), &count) && count == length;
    accessor.Close();
    if (!complete)
        outText.clear();
    return complete;
}

bool ReadFromFile(const char* path, void* buffer, uint64_t position, uint64_t size)
{
    FileAccessor accessor;
    if (!accessor.OpenPath(path, kFileRead, 0))
        return false;
    uint64_t count = 0;
    // A short read is a failure: asking for 100 bytes at position 950 of a 1000-byte file returns
    // false, though the buffer may already have been written to.
    bool read = accessor.ReadAt(position, size, buffer, &count) && count == size;
    accessor.Close();
    return read;
}

bool WriteBytesToFile(const void* buffer, uint64_t size, const char* path)
{
    FileAccessor accessor;
    if (!accessor.OpenPath(path, kFileWrite, 0))
        return false;
    uint64_t count = 0;
    bool written = accessor.Write(size, buffer, &count);
    accessor.Close();
    return written;
}

void SetCurrentDirectory(const char* path)
{
    // Does nothing without a file system, and drops the previous directory that the FileSystem
    // call returns.
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->SetCurrentDirectory(path);
}

void ResetCurrentDirectory()
{
    SetCurrentDirectory("");
}
