/*
 * Passes bundle paths on instead of serving them. Attach either rewrites the path through the
 * redirect table and lets the file system choose a handler for the new text, or gives the entry to
 * the archive file system. Because entries are bound elsewhere, the per-file operations here just
 * report failure or zero. AddArchive mounts the handler, and it is unmounted again when a removal
 * or a refused reader leaves neither redirects nor archives.
 */
#include "Runtime/Files/AssetBundleFileSystem.h"

#include "Runtime/Core/Callbacks/RuntimeStatic.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <cstring>

namespace
{
const char* const kPrefix = kAssetBundlePathPrefix.data();

RuntimeStatic<AssetBundleFileSystem> s_AssetBundleFileSystem(kMemFile, alignof(AssetBundleFileSystem), "", "",
                                                             kRuntimeStaticCreateOnDemand);

// strncmp stops at the first difference, so a text shorter than the prefix fails at its
// terminating NUL and is not read further. Case matters.
bool StartsWith(const char* text, std::string_view prefix)
{
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}
} // namespace

AssetBundleFileSystem& GetAssetBundleFileSystem()
{
    return *s_AssetBundleFileSystem.Get();
}

size_t AssetBundleFileSystem::KeyHash::operator()(const String& key) const
{
    // For the single byte "a" (97): 5381 * 33 = 177573, and 177573 XOR 97 = 177604. The cast to
    // uint8_t keeps bytes above 127 from being sign-extended where char is signed, which would
    // flip the upper bits of the hash.
    uint64_t h = 5381;
    for (char c : key.view())
        h = (h * 33) ^ static_cast<uint8_t>(c);
    return static_cast<size_t>(h);
}

AssetBundleFileSystem::AssetBundleFileSystem() : m_Prefix(kPrefix)
{
    // dense_hash_map needs its empty key before the first insertion and its deleted key before the
    // first erase. Both are reserved markers, so neither may be stored as a redirect.
    m_Redirects.set_empty_key(String(""));
    m_Redirects.set_deleted_key(String("<>"));
}

AssetBundleFileSystem::~AssetBundleFileSystem()
{
    // Unmounted before the archives are deleted, so the file system does not keep a handler whose
    // archives are gone.
    if (m_Mounted && GetFileSystem() != nullptr)
        GetFileSystem()->Unmount(this);
    OrvelDelete(m_Archives, kMemFile);
}

ArchiveFileSystem& AssetBundleFileSystem::Archives()
{
    if (m_Archives == nullptr)
        m_Archives = OrvelNew<ArchiveFileSystem>(kMemFile, kPrefix);
    return *m_Archives;
}

bool AssetBundleFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    // Mounting comes before the check, so a refused reader has to go through UnmountWhenIdle,
    // which undoes it unless something else is published.
    MountSelf();
    // Publishing itself cannot fail; only a reader without a directory cannot be published.
    if (reader == nullptr || !reader->IsDirectoryReady())
    {
        UnmountWhenIdle();
        return false;
    }
    Archives().AddReader(reader);
    return true;
}

void AssetBundleFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    if (m_Archives == nullptr)
        return;
    m_Archives->RemoveReader(reader);
    UnmountWhenIdle();
}

void AssetBundleFileSystem::MountSelf()
{
    // With no file system yet, m_Mounted stays false and the next AddArchive tries again.
    if (m_Mounted || GetFileSystem() == nullptr)
        return;
    GetFileSystem()->Mount(this);
    m_Mounted = true;
}

void AssetBundleFileSystem::UnmountWhenIdle()
{
    if (!m_Mounted || !m_Redirects.empty() || (m_Archives != nullptr && m_Archives->HasArchives()))
        return;
    GetFileSystem()->Unmount(this);
    m_Mounted = false;
}

void AssetBundleFileSystem::Attach(FileSystemEntry& entry)
{
    // For example, "archive:/cab/data" is looked up as "cab/data"; extra slashes after the prefix
    // make no difference.
    std::string_view key(entry.Path());
    if (StartsWith(entry.Path(), m_Prefix.view()))
        key.remove_prefix(m_Prefix.size());
    while (!key.empty() && key.front() == '/')
        key.remove_prefix(1);
    auto found = m_Redirects.find(String(key));
    if (found != m_Redirects.end())
    {
        // The text must change first, since FindHandler chooses by the entry's new path. If
        // SetPathText refuses it, no handler is attached here and the archives are not tried.
        if (entry.SetPathText(found->second.c_str()))
            GetFileSystem()->FindHandler(entry.Path())->Attach(entry);
        return;
    }
    // Before any bundle the archive file system is empty: the path then
    // opens nothing, rather than whatever a local folder "archive:" holds.
    Archives().Attach(entry);
}

bool AssetBundleFileSystem::Open(FileSystemEntry&, int32_t, int32_t)
{
    return false;
}

bool AssetBundleFileSystem::ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Read(FileSystemEntry&, uint64_t, void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Write(FileSystemEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetBundleFileSystem::Close(FileSystemEntry&)
{
    return false;
}

bool AssetBundleFileSystem::Seek(FileSystemEntry&, int64_t, int32_t)
{
    return false;
}

uint64_t AssetBundleFileSystem::GetPosition(FileSystemEntry&)
{
    return 0;
}

bool AssetBundleFileSystem::SetFileLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t AssetBundleFileSystem::GetFileLength(FileSystemEntry&)
{
    return 0;
}

bool AssetBundleFileSystem::HandlesPath(const char* path)
{
    return StartsWith(path, m_Prefix.view());
}

String AssetBundleFileSystem::ToAbsolute(const char* path)
{
    return IsAbsolute(path) ? String(path) : String(AppendPathName(m_Prefix.view(), path));
}

bool AssetBundleFileSystem::IsAbsolute(const char* path)
{
    return StartsWith(path, m_Prefix.view());
}

void AssetBundleFileSystem::Detach(FileSystemEntry&)
{
}

const char* AssetBundleFileSystem::GetName()
{
    return "ArchiveRedirect";
}

bool AssetBundleFileSystem::IsDirectory(FileSystemEntry&)
{
    return false;
}

bool AssetBundleFileSystem::CreateDirectory(FileSystemEntry&)
{
    return false;
}

bool AssetBundleFileSystem::Delete(FileSystemEntry&, bool)
{
    return false;
}

bool AssetBundleFileSystem::Lock(FileSystemEntry& entry, int32_t)
{
    entry.SetStatus(kFileStatusNotSupported);
    return false;
}

bool AssetBundleFileSystem::Enumerate(FileSystemEntry&, dynamic_array<FileEntryInfo>&, bool, uint64_t*,
                                      uint32_t)
{
    return false;
}

bool AssetBundleFileSystem::Exists(FileSystemEntry&)
{
    return false;
}
