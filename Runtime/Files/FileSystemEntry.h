#pragma once

#include "Runtime/Files/FileTypes.h"

#include <cstdint>

class FileAccessorHandler;
class FileSystemHandler;

// A path bound to the handler that claims it. Entries hold the path inline
// and are copied by value; binding allocates nothing. Operations on an entry
// without a handler answer false (or 0).
//
// A path of more than 1039 bytes is refused: the entry keeps no handler, so
// nothing can be opened or deleted through a cut path, and its status is 14.
// Backslashes are stored as "/", but the handler is chosen by the path as given.
class FileSystemEntry
{
public:
    FileSystemEntry() = default;
    explicit FileSystemEntry(const char* path);
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();

    void Set(const char* path);
    // Copies path and handlers (data null, status 0) and re-attaches. A refused
    // entry stays refused (status 14).
    void Assign(const FileSystemEntry& other);

    const char* Path() const { return m_Path; }
    // The text after the last "/", else after the last backslash, else the path.
    const char* FileName() const;

    bool Exists();
    bool IsDirectory();
    bool CreateDirectory();
    bool CreateFile();
    bool IsLocked();
    bool SetFileFlags(uint32_t mask, uint32_t value);
    uint64_t GetFileLength();
    bool Delete(bool recursive);
    bool Lock(int32_t operation);

    // Used by handlers.
    FileSystemHandler* Handler() const { return m_Handler; }
    FileAccessorHandler* AccessorHandler() const { return m_AccessorHandler; }
    void SetHandlers(FileSystemHandler* handler, FileAccessorHandler* accessor)
    {
        m_Handler = handler;
        m_AccessorHandler = accessor;
    }
    void* Data() const { return m_Data; }
    void SetData(void* data) { m_Data = data; }
    FileStatus Status() const { return m_Status; }
    void SetStatus(FileStatus status) { m_Status = status; }
    // Replaces the stored path without rebinding (redirecting handlers). False
    // and unchanged when it does not fit.
    bool SetPathText(const char* path);

private:
    void Reset();
    void Detach();

    char m_Path[kFilePathBufferSize] = {};
    FileSystemHandler* m_Handler = nullptr;
    FileAccessorHandler* m_AccessorHandler = nullptr;
    void* m_Data = nullptr;
    FileStatus m_Status = kFileStatusNone;
};
