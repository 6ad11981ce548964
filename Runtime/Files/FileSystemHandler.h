#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/FileAccessorHandler.h"
#include "Runtime/Files/FileTypes.h"

// A handler claims paths and performs every path operation on them. The
// operations without a pure declaration have defaults: the queries answer
// false (status 15, not supported, where noted) so a handler implements only
// what it can do. Failures leave the reason in the entry's status.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool HandlesPath(const char* path) = 0;
    virtual String ToAbsolute(const char* path) = 0;
    virtual bool IsAbsolute(const char* path) = 0;
    // Binds the entry: sets its handler and accessor handler (a redirecting
    // handler may rewrite the path and attach the entry elsewhere).
    virtual void Attach(FileSystemEntry& entry) = 0;
    virtual void Detach(FileSystemEntry& entry) = 0;
    virtual const char* GetName() = 0;
    virtual bool GetParent(const char* path, String& outParent);
    virtual const char* FindFileName(const char* path);
    virtual bool IsDirectory(FileSystemEntry& entry) = 0;
    virtual bool ReservedQuery(FileSystemEntry& entry);       // status 15
    virtual bool IsSymLink(FileSystemEntry& entry);           // status 15
    virtual FileTime GetLastModified(FileSystemEntry& entry); // status 15
    // True when another user holds the file (being written, or locked).
    virtual bool IsLocked(FileSystemEntry& entry); // status 15
    virtual bool ReservedUpdate(FileSystemEntry& entry, int32_t value);
    virtual bool SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value);
    virtual bool CreateFile(FileSystemEntry& entry);
    // One directory; parents are not created.
    virtual bool CreateDirectory(FileSystemEntry& entry) = 0;
    virtual bool Delete(FileSystemEntry& entry, bool recursive) = 0;
    // Delete with recursion; answers true whatever Delete answered.
    virtual bool DeleteRecursive(FileSystemEntry& entry);
    virtual bool ReadSymLink(FileSystemEntry& entry, FileSystemEntry& outEntry); // status 15
    // 1 shared, 2 exclusive, 8 unlock; may open the entry.
    virtual bool Lock(FileSystemEntry& entry, int32_t operation) = 0;
    virtual bool Copy(FileSystemEntry& source, FileSystemEntry& destination); // status 15
    virtual bool Move(FileSystemEntry& source, FileSystemEntry& destination); // status 15
    virtual Hash128 GetHash(FileSystemEntry& entry);
    virtual bool CheckAccess(FileSystemEntry& entry, uint32_t mode); // status 15
    // Appends the directory's entries to the list; `reserved` points at a
    // zeroed value no handler uses.
    virtual bool Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList, bool recursive,
                           uint64_t* reserved, uint32_t filterFlags) = 0;
    virtual bool ReservedAction(FileSystemEntry& entry); // status 15
    virtual bool Exists(FileSystemEntry& entry) = 0;

    // True when both entries name the same file of this handler, so that
    // copying one onto the other must not delete it first. The default
    // compares the absolute paths byte for byte.
    virtual bool IsSameFile(FileSystemEntry& a, FileSystemEntry& b);
};
