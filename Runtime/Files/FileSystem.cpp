/*
 * Decides which handler serves a path and owns the built-in handlers. A lookup goes through the
 * mounted handlers from newest to oldest, then to the empty bundle handler for asset-bundle paths,
 * and last to the root. The root starts as the local files and becomes a chain once a data archive
 * is mounted. One lock guards the mount list and another the current directory, which is kept
 * outside the object. InitializeFileSystem has to run before entries can be bound to a handler.
 */
#include "Runtime/Files/FileSystem.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/MemoryFileSystem.h"

#include <cstring>

namespace
{
FileSystem* s_FileSystem = nullptr;

// Also with the backslash an entry stores as a slash: handlers are looked up
// by the text as given.
bool IsAssetBundlePath(const char* path)
{
    // The prefix has nine characters, so slash is 8: the first eight must match exactly and the
    // ninth may be either kind of slash. A shorter path already fails in strncmp, so path[slash]
    // is not read beyond its end.
    size_t slash = kAssetBundlePathPrefix.size() - 1;
    return std::strncmp(path, kAssetBundlePathPrefix.data(), slash) == 0 &&
           (path[slash] == '/' || path[slash] == '\\');
}

// Guarded by s_CurrentDirectoryLock: any thread may resolve a relative path.
char s_CurrentDirectory[kFilePathBufferSize] = {};
Mutex s_CurrentDirectoryLock;
} // namespace

// m_Root is set from m_Local, which works because m_Local is declared before it in the class.
FileSystem::FileSystem()
    : m_Local(OrvelNew<LocalFileSystemiPhone>(kMemFile)), m_Root(m_Local),
      m_NoBundles(OrvelNew<ArchiveFileSystem>(kMemFile, kAssetBundlePathPrefix.data())),
      m_Memory(OrvelNew<MemoryFileSystem>(kMemFile, "mem:/")), m_Mounts(kMemFile)
{
}

// Handlers passed to Mount belong to their callers and are not deleted. m_Root is not deleted by
// itself either, since it only points to m_Local or m_Chain.
FileSystem::~FileSystem()
{
    OrvelDelete(m_Memory, kMemFile);
    OrvelDelete(m_NoBundles, kMemFile);
    OrvelDelete(m_DataArchive, kMemFile);
    OrvelDelete(m_Local, kMemFile);
    OrvelDelete(m_Chain, kMemFile);
}

FileSystemHandler* FileSystem::FindHandler(const char* path)
{
    Mutex::AutoLock lock(m_MountLock);
    // The index is tested and then lowered, so three mounts are asked as 2, 1, 0 and an empty list
    // is skipped without the unsigned index wrapping into the loop.
    for (size_t i = m_Mounts.size(); i-- > 0;)
        if (m_Mounts[i]->HandlesPath(path))
            return m_Mounts[i];
    return IsAssetBundlePath(path) ? m_NoBundles : m_Root;
}

void FileSystem::Mount(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    Mutex::AutoLock lock(m_MountLock);
    m_Mounts.push_back(handler);
}

void FileSystem::Unmount(FileSystemHandler* handler)
{
    Mutex::AutoLock lock(m_MountLock);
    size_t kept = 0;
    for (size_t i = 0; i < m_Mounts.size(); ++i)
        if (m_Mounts[i] != handler)
            m_Mounts[kept++] = m_Mounts[i];
    m_Mounts.resize(kept);
}

MemoryFileSystem* FileSystem::MountMemoryFileSystem()
{
    Mutex::AutoLock lock(m_MountLock);
    for (FileSystemHandler* handler : m_Mounts)
        if (handler == m_Memory)
            return m_Memory;
    // The search and the append share one lock, so two threads asking at once cannot mount it
    // twice.
    m_Mounts.push_back(m_Memory);
    return m_Memory;
}

void FileSystem::MountDataArchive(const char* dataFolder, const char* archivePath)
{
    FileSystemEntry archive;
    // SetPathText stores the text without binding a handler and refuses an overlong path without
    // logging; the handler is then attached by hand on the next line.
    if (archivePath == nullptr || !archive.SetPathText(archivePath))
        return;
    FindHandler(archivePath)->Attach(archive);
    // Absence is tested before the check for an earlier mount, so a call with a missing archive
    // stays silent even when one is already mounted.
    if (!archive.Exists())
        return;
    if (m_DataArchive != nullptr)
    {
        ConsolePrintf("Player data archive is already mounted!\n");
        return;
    }
    auto* archiveFiles = OrvelNew<ArchiveFileSystem>(kMemFile, dataFolder);
    if (archiveFiles == nullptr || !archiveFiles->MountArchive(archivePath, nullptr))
    {
        ConsolePrintf("Failed to install Player data archive: %s!\n", archivePath);
        OrvelDelete(archiveFiles, kMemFile);
        return;
    }
    auto* chain = OrvelNew<HandlerChain>(kMemFile);
    if (chain == nullptr)
    {
        OrvelDelete(archiveFiles, kMemFile);
        return;
    }
    chain->Push(m_Local);
    chain->Push(archiveFiles);
    // The chain is filled before the lock is taken, so a FindHandler on another thread gets either
    // the old root or the finished chain. Entries bound earlier keep the handler they had.
    Mutex::AutoLock lock(m_MountLock);
    m_DataArchive = archiveFiles;
    m_Chain = chain;
    m_Root = chain;
}

bool FileSystem::IsAbsolute(const char* path)
{
    // A bundle path counts as absolute even when no bundle is mounted, so it is not resolved
    // against the local files.
    if (IsAssetBundlePath(path))
        return true;
    {
        Mutex::AutoLock lock(m_MountLock);
        for (FileSystemHandler* handler : m_Mounts)
            if (handler->IsAbsolute(path))
                return true;
    }
    return m_Local->IsAbsolute(path);
}

String FileSystem::ToAbsolute(const char* path)
{
    if (IsAssetBundlePath(path))
        return String(path);
    {
        Mutex::AutoLock lock(m_MountLock);
        // The lock covers only this walk through the mounts and is released before the local
        // handler is asked.
        for (FileSystemHandler* handler : m_Mounts)
            if (handler->IsAbsolute(path))
                return String(path);
    }
    return m_Local->ToAbsolute(path);
}

bool FileSystem::Enumerate(const char* path, dynamic_array<FileEntryInfo>& outList, bool recursive,
                           uint32_t filterFlags)
{
    FileSystemEntry entry(path);
    if (entry.Handler() == nullptr)
        return false;
    uint64_t reserved = 0;
    return entry.Handler()->Enumerate(entry, outList, recursive, &reserved, filterFlags);
}

bool FileSystem::DeletePath(const char* path, bool recursive)
{
    FileSystemEntry entry(path);
    return entry.Delete(recursive);
}

String FileSystem::GetCurrentDirectory()
{
    Mutex::AutoLock lock(s_CurrentDirectoryLock);
    return String(s_CurrentDirectory);
}

String FileSystem::SetCurrentDirectory(const char* path)
{
    Mutex::AutoLock lock(s_CurrentDirectoryLock);
    String previous(s_CurrentDirectory);
    // The scan stops at the buffer size, which is enough to recognise an overlong path. Null
    // counts as length 0 and clears the directory.
    size_t length = path != nullptr ? strnlen(path, kFilePathBufferSize) : 0;
    if (length > kMaxFilePathLength)
    {
        ORVEL_LOG_ERROR("Current directory of more than 1039 bytes refused");
        // A refusal returns the same value as a success, the directory before the call, so only
        // the log tells them apart.
        return previous;
    }
    std::memcpy(s_CurrentDirectory, path != nullptr ? path : "", length);
    s_CurrentDirectory[length] = '\0';
    return previous;
}

String FileSystem::GetApplicationFolder()
{
    return m_Local->GetApplicationFolder();
}

String FileSystem::GetLastErrorText()
{
    return m_Local->GetLastErrorText();
}

void InitializeFileSystem()
{
    if (s_FileSystem == nullptr)
        s_FileSystem = OrvelNew<FileSystem>(kMemFile);
}

void CleanupFileSystem()
{
    OrvelDelete(s_FileSystem, kMemFile);
    // Clearing the pointer makes GetFileSystem return null again and lets InitializeFileSystem
    // create a new object.
    s_FileSystem = nullptr;
}

FileSystem* GetFileSystem()
{
    return s_FileSystem;
}
