#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileTypes.h"

class FileSystemHandler;
class LocalFileSystemPosix;

// The process-wide file system: every path is bound to the newest mounted
// handler that claims it, else to the root handler (the local file system).
// Mounted handlers are not owned. Lookups may run on any thread while the
// mount list changes: the list is guarded by its own lock.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    FileSystemHandler* FindHandler(const char* path);
    // Appends; null is ignored, duplicates are not checked.
    void Mount(FileSystemHandler* handler);
    // Removes every occurrence, keeping the order of the others.
    void Unmount(FileSystemHandler* handler);

    // The path unchanged when a mounted handler calls it absolute, else the
    // local handler's absolute form.
    String ToAbsolute(const char* path);
    bool IsAbsolute(const char* path);

    bool Enumerate(const char* path, dynamic_array<FileEntryInfo>& outList, bool recursive,
                   uint32_t filterFlags);
    bool DeletePath(const char* path, bool recursive);

    String GetCurrentDirectory();
    // Stores the new directory and returns the previous one. A directory of
    // more than 1039 bytes is refused (logged) and the current one kept.
    String SetCurrentDirectory(const char* path);

    String GetApplicationFolder();
    String GetLastErrorText();
    LocalFileSystemPosix* GetLocalFileSystem() { return m_Local; }
    FileSystemHandler* GetRootHandler() { return m_Root; }

private:
    LocalFileSystemPosix* m_Local;
    FileSystemHandler* m_Root;
    dynamic_array<FileSystemHandler*> m_Mounts;
    Mutex m_MountLock;
};

// Creates the process-wide object (a second call does nothing).
void InitializeFileSystem();
// Destroys it; no file operation may run afterwards.
void CleanupFileSystem();
// The process-wide object, null before InitializeFileSystem.
FileSystem* GetFileSystem();
