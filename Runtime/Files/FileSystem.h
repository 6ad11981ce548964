#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileTypes.h"

#include <string_view>

class ArchiveFileSystem;
class FileSystemHandler;
class HandlerChain;
class LocalFileSystemPosix;
class MemoryFileSystem;

// The files of loaded asset bundles live under this prefix only.
inline constexpr std::string_view kAssetBundlePathPrefix = "archive:/";

// The process-wide file system: every path is bound to the newest mounted
// handler that claims it, else to the root handler (the local file system).
// An asset-bundle path no mounted handler claims is bound to an empty
// archive handler instead: it opens nothing, and never a local file.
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

    // The in-memory files under "mem:/", owned; mounted only on request
    // (once however often asked), and unmounted again by the deletion that
    // leaves nothing but its root.
    MemoryFileSystem* MountMemoryFileSystem();
    MemoryFileSystem* GetMemoryFileSystem() { return m_Memory; }
    // Puts the archive in front of the local files: paths no mounted handler
    // claims are looked up in it first. Done once; an absent archive changes
    // nothing silently, a second or failed mount is reported on the console.
    void MountDataArchive(const char* dataFolder, const char* archivePath);
    ArchiveFileSystem* GetDataArchive() { return m_DataArchive; }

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
    ArchiveFileSystem* m_NoBundles;
    MemoryFileSystem* m_Memory;
    ArchiveFileSystem* m_DataArchive = nullptr;
    HandlerChain* m_Chain = nullptr;
    dynamic_array<FileSystemHandler*> m_Mounts;
    Mutex m_MountLock;
};

// Creates the process-wide object (a second call does nothing).
void InitializeFileSystem();
// Destroys it; no file operation may run afterwards.
void CleanupFileSystem();
// The process-wide object, null before InitializeFileSystem.
FileSystem* GetFileSystem();
