#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystemHandler.h"

// The device's own files, through stdio and POSIX calls. Every path is
// claimed; an entry's path is used as stored, so a relative path is relative
// to the process's working directory. While open, an entry's data is its
// stdio stream. System errors become statuses: EPERM/EACCES 9, ENOENT 1,
// EXDEV 10, anything else 14.
//
// Recursive enumeration and deletion never follow symbolic links: a link is
// listed (and deleted) as itself, never descended into.
class LocalFileSystemPosix : public FileSystemHandler
{
public:
    ~LocalFileSystemPosix() override = default;

    bool Open(FileSystemEntry& entry, int32_t mode, int32_t flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                uint64_t* outCount) override;
    // pread on the stream's descriptor, after the stream's buffered writes
    // went out; the stream's own position stays where it was.
    bool ReadPositioned(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer,
                        uint64_t* outCount) override;
    // False at the end of the file (status 0) or on an error.
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* outCount) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* buffer,
                 uint64_t* outCount) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* buffer, uint64_t* outCount) override;
    bool Close(FileSystemEntry& entry) override;
    // Origins other than 2 (current) and 3 (end) seek from the start.
    bool Seek(FileSystemEntry& entry, int64_t offset, int32_t origin) override;
    uint64_t GetPosition(FileSystemEntry& entry) override;
    bool SetFileLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t GetFileLength(FileSystemEntry& entry) override;

    bool HandlesPath(const char* path) override;
    // "~" expands to the home folder; a relative path is joined to the file
    // system's current directory.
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
    // True when another holder has the file (or a file below the directory)
    // under an advisory lock, or it cannot be opened for reading.
    bool IsLocked(FileSystemEntry& entry) override;
    bool SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateFile(FileSystemEntry& entry) override;
    bool CreateDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool ReadSymLink(FileSystemEntry& entry, FileSystemEntry& outEntry) override;
    // Shared and exclusive locks open the entry (read-write, creating the
    // file) and keep it open while held; unlocking closes it.
    bool Lock(FileSystemEntry& entry, int32_t operation) override;
    bool Copy(FileSystemEntry& source, FileSystemEntry& destination) override;
    bool Move(FileSystemEntry& source, FileSystemEntry& destination) override;
    bool CheckAccess(FileSystemEntry& entry, uint32_t mode) override;
    // Names that cannot be bound safely (a path longer than 1039 bytes, or a
    // backslash, which binding would turn into a separator) are left out and
    // make the result false with status 14; the other entries are listed.
    bool Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList, bool recursive,
                   uint64_t* reserved, uint32_t filterFlags) override;
    bool Exists(FileSystemEntry& entry) override;
    // Same device and inode.
    bool IsSameFile(FileSystemEntry& a, FileSystemEntry& b) override;

    virtual String GetApplicationPath();
    virtual String GetApplicationFolder();
    String GetManagedFolder();
    String GetDataFolder();
    virtual String GetCachesFolder();
    String GetUserFolder();
    // $HOME/.config/Orvel, created (0700) when missing; empty without $HOME.
    String GetUserConfigFolder();
    String GetLastErrorText();
    int32_t ReservedLocalQuery();

    // $HOME, else the user database's home folder; cached after the first call.
    String GetHomeFolder();

private:
    Mutex m_HomeFolderLock;
    String m_HomeFolder;
};

// The status for a system error number.
FileStatus FileStatusFromErrno(int error);
