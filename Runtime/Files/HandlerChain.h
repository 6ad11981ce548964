#pragma once

#include "Runtime/Files/FileSystemHandler.h"

// Several handlers serving the same paths as one: each operation is asked of
// the handlers newest first. Queries go to the first handler where the entry
// exists; actions to handlers in turn until one succeeds; enumeration to all
// of them. Files opened through the chain are driven by the handler that
// opened them, never by the chain. The handlers are not owned; the list is
// filled once before the chain is used and never changes, so the chain is as
// safe for concurrent use as its handlers.
class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain();
    HandlerChain(const HandlerChain&) = delete;
    HandlerChain& operator=(const HandlerChain&) = delete;

    // Later pushes are asked earlier.
    void Push(FileSystemHandler* handler);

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
    bool Move(FileSystemEntry& source, FileSystemEntry& destination) override;
    Hash128 GetHash(FileSystemEntry& entry) override;
    bool CheckAccess(FileSystemEntry& entry, uint32_t mode) override;
    // Every handler appends to the list; answers false.
    bool Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList, bool recursive,
                   uint64_t* reserved, uint32_t filterFlags) override;
    bool ReservedAction(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;

private:
    template <typename Call> bool FirstSuccess(Call call);
    // The newest handler where the entry exists, or null.
    FileSystemHandler* FirstExisting(FileSystemEntry& entry);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
