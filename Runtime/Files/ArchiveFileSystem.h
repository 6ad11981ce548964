#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFile.h"

#include <sparsehash/dense_hash_map>

#include <functional>
#include <map>
#include <utility>

class ArchiveStorageReader;
struct ArchiveNode;

// The nodes of mounted archives as read-only files. A node is found under
// its reader's mount prefix followed by its path, given either relative or
// after this handler's prefix; when two archives publish the same name, the
// later one wins. Lookups, opens, mounting and enumeration may run on any
// thread at the same time (one mutex guards the tables); reads of an open
// file go straight to the archive reader, which is thread-safe.
class ArchiveFileSystem : public FileSystemHandler
{
public:
    explicit ArchiveFileSystem(const char* prefix);
    ~ArchiveFileSystem() override;
    ArchiveFileSystem(const ArchiveFileSystem&) = delete;
    ArchiveFileSystem& operator=(const ArchiveFileSystem&) = delete;

    // Opens the archive file and publishes its nodes under the mount prefix
    // (none: directly). False when it cannot be opened or that path is
    // already mounted. The handler keeps the reader until it is destroyed.
    bool MountArchive(const char* archivePath, const char* mountPrefix);
    // Publishes an open reader owned by the caller (no reference is taken),
    // and withdraws it again; a name the withdrawn reader had taken over
    // falls back to the archive published before it.
    void AddReader(ArchiveStorageReader* reader);
    void RemoveReader(ArchiveStorageReader* reader);
    bool HasArchives();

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
    bool GetParent(const char* path, String& outParent) override;
    const char* FindFileName(const char* path) override;
    bool IsDirectory(FileSystemEntry& entry) override;
    bool ReservedQuery(FileSystemEntry& entry) override;
    bool IsSymLink(FileSystemEntry& entry) override;
    FileTime GetLastModified(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    bool ReservedUpdate(FileSystemEntry& entry, int32_t value) override;
    bool SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileSystemEntry& entry) override;
    bool ReadSymLink(FileSystemEntry& entry, FileSystemEntry& outEntry) override;
    bool Lock(FileSystemEntry& entry, int32_t operation) override;
    bool Copy(FileSystemEntry& source, FileSystemEntry& destination) override;
    Hash128 GetHash(FileSystemEntry& entry) override;
    bool CheckAccess(FileSystemEntry& entry, uint32_t mode) override;
    bool Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList, bool recursive,
                   uint64_t* reserved, uint32_t filterFlags) override;
    bool ReservedAction(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;

    // The hash of the archive map: 5381, then h * 33 XOR each byte taken as
    // a signed value.
    struct PathHash
    {
        size_t operator()(const String& path) const;
    };

private:
    using PublishedNode = std::pair<ArchiveStorageReader*, const ArchiveNode*>;
    using NodeMap = std::map<String, PublishedNode, std::less<>,
                             LabelledAllocator<std::pair<const String, PublishedNode>, kMemFile>>;
    using ArchiveMap =
        google::dense_hash_map<String, ArchiveStorageReader*, PathHash, std::equal_to<String>,
                               LabelledAllocator<std::pair<const String, ArchiveStorageReader*>, kMemFile>>;

    void PublishLocked(ArchiveStorageReader* reader);
    // The node key a path names.
    std::string_view NodeKey(const char* path) const;
    const PublishedNode* FindLocked(const char* path);

    String m_Prefix;
    dynamic_array<ArchiveStorageReader*> m_Readers;
    ArchiveMap m_Archives;
    NodeMap m_Nodes;
    Mutex m_Mutex;
};

// One node of an archive opened for reading. Holds a reference to the
// reader, so it keeps working after the archive is withdrawn. Used by one
// thread at a time.
class ArchiveReadFile : public IFile
{
public:
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node);
    ~ArchiveReadFile() override;
    ArchiveReadFile(const ArchiveReadFile&) = delete;
    ArchiveReadFile& operator=(const ArchiveReadFile&) = delete;

    bool IsValid() override;
    bool Close() override;
    // At the end: true with count 0; past it: false.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount) override;
    bool Read(uint64_t size, void* buffer, uint64_t* outCount) override;
    bool WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* outCount) override;
    bool Write(uint64_t size, const void* buffer, uint64_t* outCount) override;
    // Only targets inside the node (below its size) are accepted.
    bool Seek(int64_t offset, int32_t origin) override;
    uint64_t GetPosition() override;
    bool SetFileLength(uint64_t length) override;
    uint64_t GetFileLength() override;

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveNode* m_Node;
    uint64_t m_Position = 0;
};
