#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <sparsehash/dense_hash_map>

#include <functional>

class ArchiveFileSystem;
class ArchiveStorageReader;

// The one handler of "archive:/" paths, the files of loaded asset bundles.
// Mounted in the file system while at least one bundle archive is published;
// every entry it is asked to bind is handed to its archive file system (or
// rewritten through its redirect table), so no entry stays bound to it and
// no "archive:/" path it binds ever reaches the local files (nor, while it
// is unmounted, does the file system bind them locally). Adding and
// removing archives is main-thread work.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    AssetBundleFileSystem();
    ~AssetBundleFileSystem() override;
    AssetBundleFileSystem(const AssetBundleFileSystem&) = delete;
    AssetBundleFileSystem& operator=(const AssetBundleFileSystem&) = delete;

    // Publishes the reader under its mount prefix (no reference is taken):
    // false for a null reader or one whose directory is not ready, which
    // leaves the handler unmounted when nothing else is published.
    bool AddArchive(ArchiveStorageReader* reader);
    // Withdraws the reader; the last one out unmounts the handler.
    void RemoveArchive(ArchiveStorageReader* reader);
    bool IsMounted() const { return m_Mounted; }
    // Null until the first archive is added or the first path bound.
    ArchiveFileSystem* GetArchiveFileSystem() { return m_Archives; }

    bool Open(FileSystemEntry& entry, int32_t mode, int32_t flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                uint64_t* outCount) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* outCount) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* buffer,
                 uint64_t* outCount) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* buffer, uint64_t* outCount) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, int32_t origin) override;
    uint64_t GetPosition(FileSystemEntry& entry) override;
    bool SetFileLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t GetFileLength(FileSystemEntry& entry) override;

    bool HandlesPath(const char* path) override;
    String ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void Attach(FileSystemEntry& entry) override;
    void Detach(FileSystemEntry& entry) override;
    const char* GetName() override;
    bool IsDirectory(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool Lock(FileSystemEntry& entry, int32_t operation) override;
    bool Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList, bool recursive,
                   uint64_t* reserved, uint32_t filterFlags) override;
    bool Exists(FileSystemEntry& entry) override;

    // The redirect table's hash: 5381, then h * 33 XOR each unsigned byte.
    struct KeyHash
    {
        size_t operator()(const String& key) const;
    };

private:
    using RedirectTable =
        google::dense_hash_map<String, String, KeyHash, std::equal_to<String>,
                               LabelledAllocator<std::pair<const String, String>, kMemFile>>;

    void MountSelf();
    void UnmountWhenIdle();
    ArchiveFileSystem& Archives();

    RedirectTable m_Redirects;
    ArchiveFileSystem* m_Archives = nullptr;
    String m_Prefix;
    bool m_Mounted = false;
};

// The process-wide handler, made on first use and destroyed at engine clean-up.
AssetBundleFileSystem& GetAssetBundleFileSystem();
