#pragma once

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/FileSystemHandler.h"

// The application's asset catalog as read-only files: a path that begins
// with the prefix ("res:") names the data asset whose name follows it, with
// any leading "/" dropped ("res:a", "res:/a" and "res://a" are one asset).
// Here the catalog is a folder of the bundle and an asset is a regular file
// below it. A name with a ".." segment, or one whose file resolves outside
// the catalog folder (a symbolic link out included), is refused with a
// message and found nowhere. Writing, directories and enumeration fail.
// Lookups and opens may run on any thread; an open file serves one thread.
class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    // The catalog folder is resolved once, here; a missing folder finds nothing.
    AssetCatalogFileSystemHandler(const char* prefix, const char* catalogFolder);

    bool Open(FileSystemEntry& entry, int32_t mode, int32_t flags) override;
    // Copies what lies between the position and the end; at or past the end nothing, and succeeds.
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                uint64_t* outCount) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* outCount) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* buffer,
                 uint64_t* outCount) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* buffer, uint64_t* outCount) override;
    bool Close(FileSystemEntry& entry) override;
    // Origins 1 (start), 2 (current) and 3 (back from the end); any other
    // origin goes to the start. Targets up to the length are accepted.
    bool Seek(FileSystemEntry& entry, int64_t offset, int32_t origin) override;
    uint64_t GetPosition(FileSystemEntry& entry) override;
    bool SetFileLength(FileSystemEntry& entry, uint64_t length) override;
    // The open file's length, else the length of the asset the path names (0 when none).
    uint64_t GetFileLength(FileSystemEntry& entry) override;

    bool HandlesPath(const char* path) override;
    String ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void Attach(FileSystemEntry& entry) override;
    void Detach(FileSystemEntry& entry) override;
    const char* GetName() override;
    const char* FindFileName(const char* path) override;
    bool IsDirectory(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    // Nothing can change a catalog asset, so every lock is granted.
    bool Lock(FileSystemEntry& entry, int32_t operation) override;
    bool Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList, bool recursive,
                   uint64_t* reserved, uint32_t filterFlags) override;
    bool Exists(FileSystemEntry& entry) override;

    // The asset name a path gives: after the characters it shares with the prefix and any "/".
    const char* AssetName(const char* path) const;

private:
    // The real path of the asset's file; false when the name is refused or no file is there.
    bool FindAsset(const char* path, String& outFile) const;

    String m_Prefix;
    String m_CatalogRoot; // real path with a trailing "/", empty when the folder is missing
};

// The catalog folder inside a bundle folder: "<bundle>/AssetCatalog".
String GetAssetCatalogFolder(const char* bundleFolder);
// Creates the process-wide "res:" handler over the folder and mounts it in
// the file system (InitializeFileSystem must have run); a second call
// replaces the first. Unmount removes and destroys it.
void MountAssetCatalog(const char* catalogFolder);
void UnmountAssetCatalog();
