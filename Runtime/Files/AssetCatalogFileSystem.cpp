/*
 * Serves catalog assets from a folder as read-only files. Open, Exists and the length of an
 * unopened entry all go through FindAsset, which turns a name into a resolved path and refuses
 * whatever lies outside the folder. Open then hangs an OpenAsset on the entry; reading, seeking
 * and closing work from that record alone and fail until it is there. The mount functions at the
 * end own the single process-wide handler.
 */
#include "Runtime/Files/AssetCatalogFileSystem.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/OpenBeneath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// State of one open file, held in the entry's data pointer from Open to Close. The length is the
// one measured at open; the position is kept here because pread leaves the descriptor's own offset
// alone.
struct OpenAsset
{
    int fd;
    uint64_t length;
    uint64_t position;
};

OpenAsset* GetOpenAsset(FileSystemEntry& entry)
{
    return static_cast<OpenAsset*>(entry.Data());
}

// Compares whole segments: "a/../b" is caught at its second segment, while "a..b/c" passes. With
// no slash left, substr takes the rest, so a closing ".." is caught too.
bool HasParentSegment(std::string_view name)
{
    while (!name.empty())
    {
        size_t slash = name.find('/');
        if (name.substr(0, slash) == "..")
            return true;
        if (slash == std::string_view::npos)
            break;
        name.remove_prefix(slash + 1);
    }
    return false;
}

AssetCatalogFileSystemHandler* gMountedCatalog = nullptr;
} // namespace

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* prefix, const char* catalogFolder)
    : m_Prefix(prefix)
{
    char resolved[PATH_MAX];
    if (catalogFolder != nullptr && realpath(catalogFolder, resolved) != nullptr)
    {
        m_CatalogRoot = resolved;
        // The trailing slash makes the containment test in FindAsset stop at a folder boundary:
        // with "/app/AssetCatalog/" as root, "/app/AssetCatalogOld/x" does not match.
        if (m_CatalogRoot.view().back() != '/')
            m_CatalogRoot.push_back('/');
    }
}

const char* AssetCatalogFileSystemHandler::AssetName(const char* path) const
{
    const char* name = path;
    const char* prefix = m_Prefix.c_str();
    while (*name != '\0' && *name == *prefix)
    {
        ++name;
        ++prefix;
    }
    while (*name == '/')
        ++name;
    return name;
}

bool AssetCatalogFileSystemHandler::FindAsset(const char* path, String& outFile) const
{
    const char* name = AssetName(path);
    if (m_CatalogRoot.empty())
    {
        ConsolePrintf("Asset catalog is missing (path: \"%s\")\n", path);
        return false;
    }
    // An empty name would resolve to the catalog folder itself, without its trailing slash, and be
    // reported below as leading outside.
    if (name[0] == '\0')
        return false;
    if (HasParentSegment(name))
    {
        ConsolePrintf("Asset catalog refused \"%s\": names may not climb out of the catalog\n", path);
        return false;
    }
    String joined(m_CatalogRoot);
    joined.append(name);
    char resolved[PATH_MAX];
    // Resolves every link, so the prefix test below judges where the file really is. A missing
    // file fails here, without a message.
    if (realpath(joined.c_str(), resolved) == nullptr)
        return false;
    if (std::string_view(resolved).substr(0, m_CatalogRoot.size()) != m_CatalogRoot.view())
    {
        ConsolePrintf("Asset catalog refused \"%s\": it leads outside the catalog\n", path);
        return false;
    }
    struct stat info;
    if (stat(resolved, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    outFile = resolved;
    return true;
}

bool AssetCatalogFileSystemHandler::Open(FileSystemEntry& entry, int32_t mode, int32_t)
{
    String file;
    // The path FindAsset returns begins with m_CatalogRoot, which lets the open below cut off that
    // many bytes to get the relative path.
    if (mode != kFileRead || !FindAsset(entry.Path(), file))
        return false;
    // The resolved path has no links left. Opening it a component at a time
    // beneath the catalog, refusing any link, closes the gap between the
    // check above and the open: a folder swapped for a link meanwhile is not
    // followed.
    int fd = OpenReadOnlyBeneath(m_CatalogRoot.c_str(), file.view().substr(m_CatalogRoot.size()));
    struct stat info;
    // Type and length are taken from the descriptor, so they describe the file that was opened
    // even if the path has since been replaced.
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        if (fd >= 0)
            close(fd);
        return false;
    }
    auto* asset = static_cast<OpenAsset*>(ORVEL_MALLOC(kMemFile, sizeof(OpenAsset)));
    if (asset == nullptr)
    {
        close(fd);
        entry.SetStatus(kFileStatusOtherFailure);
        return false;
    }
    *asset = OpenAsset{fd, static_cast<uint64_t>(info.st_size), 0};
    entry.SetHandlers(this, this);
    entry.SetData(asset);
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size,
                                           void* buffer, uint64_t* outCount)
{
    *outCount = 0;
    OpenAsset* asset = GetOpenAsset(entry);
    if (asset == nullptr)
        return false;
    // With length 100, a read of 20 at 90 wants 10, and one at 100 wants 0. The comparison is
    // needed because at 150 the unsigned subtraction would wrap to a huge count.
    uint64_t wanted = position <= asset->length ? std::min(size, asset->length - position) : 0;
    uint64_t copied = 0;
    // pread may return less than asked, so it is repeated until all is copied, and an interrupted
    // call is retried. After another error the count stays 0 and the position unchanged, though
    // the buffer may be partly filled.
    while (copied < wanted)
    {
        ssize_t count = pread(asset->fd, static_cast<char*>(buffer) + copied,
                              static_cast<size_t>(std::min<uint64_t>(wanted - copied, SSIZE_MAX)),
                              static_cast<off_t>(position + copied));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break; // the file was cut after it was opened
        copied += static_cast<uint64_t>(count);
    }
    *outCount = copied;
    // A positioned read moves the position too, so a following Read goes on from where it ended.
    asset->position = position + copied;
    return true;
}

bool AssetCatalogFileSystemHandler::Read(FileSystemEntry& entry, uint64_t size, void* buffer,
                                         uint64_t* outCount)
{
    OpenAsset* asset = GetOpenAsset(entry);
    if (asset == nullptr)
    {
        *outCount = 0;
        return false;
    }
    return ReadAt(entry, asset->position, size, buffer, outCount);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*,
                                            uint64_t* outCount)
{
    *outCount = 0;
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileSystemEntry&, uint64_t, const void*, uint64_t* outCount)
{
    *outCount = 0;
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileSystemEntry& entry)
{
    OpenAsset* asset = GetOpenAsset(entry);
    if (asset == nullptr)
        return false;
    close(asset->fd);
    ORVEL_FREE(kMemFile, asset);
    // Cleared so that a second Close, or a read after it, fails instead of using the freed record.
    entry.SetData(nullptr);
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileSystemEntry& entry, int64_t offset, int32_t origin)
{
    OpenAsset* asset = GetOpenAsset(entry);
    if (asset == nullptr)
        return false;
    int64_t length = static_cast<int64_t>(asset->length);
    int64_t target;
    if (origin == kSeekBegin)
        target = offset;
    else if (origin == kSeekCurrent)
        target = static_cast<int64_t>(asset->position) + offset;
    else if (origin == kSeekEnd)
        target = length - offset;
    else
        target = 0;
    // The end origin counts backwards: with length 100, offset 10 gives 90, while offset -10 gives
    // 110 and is refused. A refusal leaves the position unchanged.
    if (target < 0 || target > length)
        return false;
    asset->position = static_cast<uint64_t>(target);
    return true;
}

uint64_t AssetCatalogFileSystemHandler::GetPosition(FileSystemEntry& entry)
{
    OpenAsset* asset = GetOpenAsset(entry);
    return asset != nullptr ? asset->position : 0;
}

bool AssetCatalogFileSystemHandler::SetFileLength(FileSystemEntry&, uint64_t)
{
    return false;
}

uint64_t AssetCatalogFileSystemHandler::GetFileLength(FileSystemEntry& entry)
{
    if (OpenAsset* asset = GetOpenAsset(entry))
        return asset->length;
    String file;
    struct stat info;
    if (!FindAsset(entry.Path(), file) || stat(file.c_str(), &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool AssetCatalogFileSystemHandler::HandlesPath(const char* path)
{
    return std::string_view(path).substr(0, m_Prefix.size()) == m_Prefix.view();
}

String AssetCatalogFileSystemHandler::ToAbsolute(const char* path)
{
    return String(AppendPathName(m_Prefix.view(), path));
}

bool AssetCatalogFileSystemHandler::IsAbsolute(const char* path)
{
    return HandlesPath(path);
}

void AssetCatalogFileSystemHandler::Attach(FileSystemEntry& entry)
{
    entry.SetHandlers(this, this);
}

void AssetCatalogFileSystemHandler::Detach(FileSystemEntry&)
{
}

const char* AssetCatalogFileSystemHandler::GetName()
{
    return "AssetCatalog";
}

const char* AssetCatalogFileSystemHandler::FindFileName(const char*)
{
    return nullptr;
}

bool AssetCatalogFileSystemHandler::IsDirectory(FileSystemEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::CreateDirectory(FileSystemEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Delete(FileSystemEntry&, bool)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Lock(FileSystemEntry&, int32_t)
{
    return true;
}

bool AssetCatalogFileSystemHandler::Enumerate(FileSystemEntry&, dynamic_array<FileEntryInfo>&, bool,
                                              uint64_t*, uint32_t)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Exists(FileSystemEntry& entry)
{
    String file;
    return FindAsset(entry.Path(), file);
}

String GetAssetCatalogFolder(const char* bundleFolder)
{
    return String(AppendPathName(bundleFolder != nullptr ? bundleFolder : "", "AssetCatalog"));
}

void MountAssetCatalog(const char* catalogFolder)
{
    // The old handler goes first; otherwise its pointer would be overwritten while it was still
    // mounted.
    UnmountAssetCatalog();
    gMountedCatalog = OrvelNew<AssetCatalogFileSystemHandler>(kMemFile, "res:", catalogFolder);
    GetFileSystem()->Mount(gMountedCatalog);
}

void UnmountAssetCatalog()
{
    if (gMountedCatalog == nullptr)
        return;
    // Unmounted before it is deleted, so the file system keeps no dangling handler. Entries bound
    // to this handler must be finished with by then.
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(gMountedCatalog);
    OrvelDelete(gMountedCatalog, kMemFile);
    gMountedCatalog = nullptr;
}
