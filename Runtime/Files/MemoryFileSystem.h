#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <functional>
#include <map>

class MemoryFileData;

// Files that live only in memory, under paths containing the prefix (such as
// "mem:/"). Keys are the paths after the prefix, without leading or trailing
// "/" and lower-cased: names are case-insensitive, and a file needs no parent
// directory. Files the handler creates grow in 8192-byte blocks.
//
// Any thread may use it: the node map and node states are guarded by one
// lock, and open files work on their contents without it. Several readers
// may share a file; a second writer, or a reader while a writer has it open,
// is refused. The node is free again when the last open file over it closes.
class MemoryFileSystem : public FileSystemHandler
{
public:
    struct Node
    {
        MemoryFileData* data = nullptr; // one reference; null for a directory
        FileTime time;
        uint32_t state = kIdle;
    };
    static constexpr uint32_t kOpenForReading = 1;
    static constexpr uint32_t kOpenForWriting = 2;
    static constexpr uint32_t kIdle = 8;

    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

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
    // Files only; onto a missing path or over an idle file.
    bool Move(FileSystemEntry& source, FileSystemEntry& destination) override;
    Hash128 GetHash(FileSystemEntry& entry) override;
    bool CheckAccess(FileSystemEntry& entry, uint32_t mode) override;
    bool Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList, bool recursive,
                   uint64_t* reserved, uint32_t filterFlags) override;
    bool ReservedAction(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;

    // The node's key of a path (see above).
    String MakeKey(const char* path) const;
    // The existing node whatever its kind, else a new directory or empty file.
    Node* GetOrCreateNode(const char* path, bool directory);
    // Null when there is none. The node stays valid only while no other
    // thread deletes or moves it.
    Node* FindNode(const char* path);
    // True when nothing but the root directory is left.
    bool HasOnlyRoot();
    const char* GetPrefix() const { return m_Prefix.c_str(); }

private:
    using NodeMap =
        std::map<String, Node, std::less<>, LabelledAllocator<std::pair<const String, Node>, kMemFile>>;

    Node* GetOrCreateNodeLocked(const String& key, bool directory);
    // Makes a node at the entry's path; false when the path is taken or the
    // file's data cannot be allocated.
    bool CreateNewNode(FileSystemEntry& entry, bool directory);
    void EraseLocked(NodeMap::iterator it);

    String m_Prefix;
    NodeMap m_Nodes;
    Mutex m_Lock;
};
