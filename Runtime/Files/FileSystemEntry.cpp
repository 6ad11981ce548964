/*
 * Binds a path to the handler that serves it and forwards file operations to that handler. Set
 * stores the text, looks the handler up and attaches the entry; Reset and the destructor detach it
 * again, so attach and detach stay paired. An entry without a handler is valid: its operations
 * return false or 0. Handlers leave the reason for a failure in the entry's status, which callers
 * read afterwards.
 */
#include "Runtime/Files/FileSystemEntry.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/MemoryFileSystem.h"

#include <cstdio>
#include <cstring>

namespace
{
// Copies at most kMaxFilePathLength bytes; answers whether the whole text fit.
bool CopyPathText(char* destination, const char* source)
{
    // The scan is limited to the buffer size, so even a very long source is read only as far as
    // needed to see that it does not fit.
    size_t length = strnlen(source, kFilePathBufferSize);
    bool fits = length <= kMaxFilePathLength;
    if (!fits)
        length = kMaxFilePathLength;
    std::memcpy(destination, source, length);
    destination[length] = '\0';
    return fits;
}
} // namespace

FileSystemEntry::FileSystemEntry(const char* path)
{
    Set(path);
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other)
{
    Assign(other);
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

FileSystemEntry::~FileSystemEntry()
{
    Detach();
}

void FileSystemEntry::Detach()
{
    if (m_Handler != nullptr)
        m_Handler->Detach(*this);
}

void FileSystemEntry::Reset()
{
    // Detaching comes first because the handler receives this entry and must still find its path
    // and data in place.
    Detach();
    m_Path[0] = '\0';
    m_Handler = nullptr;
    m_AccessorHandler = nullptr;
    m_Data = nullptr;
    m_Status = kFileStatusNone;
}

void FileSystemEntry::Set(const char* path)
{
    Reset();
    if (path == nullptr)
        return;
    if (!CopyPathText(m_Path, path))
    {
        char message[128];
        snprintf(message, sizeof(message), "Path of more than %zu bytes refused: %.48s...",
                 kMaxFilePathLength, path);
        ORVEL_LOG_ERROR(message);
        m_Status = kFileStatusOtherFailure;
        // The entry stays without a handler and keeps the shortened path, so later operations fail
        // instead of acting on a different, truncated name.
        return;
    }
    for (char* c = m_Path; *c != '\0'; ++c)
        if (*c == '\\')
            *c = '/';
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->FindHandler(path)->Attach(*this);
}

// The handler data is not copied; the Attach at the end lets the handler set up this entry on its
// own. The status is dropped too, except for that of a refused path. The other entry must not be
// this one, since Reset would empty the path before it is copied.
void FileSystemEntry::Assign(const FileSystemEntry& other)
{
    Reset();
    CopyPathText(m_Path, other.m_Path);
    m_Handler = other.m_Handler;
    m_AccessorHandler = other.m_AccessorHandler;
    if (other.m_Handler == nullptr && other.m_AccessorHandler == nullptr &&
        other.m_Status == kFileStatusOtherFailure)
        m_Status = kFileStatusOtherFailure;
    if (m_Handler != nullptr)
        m_Handler->Attach(*this);
}

// Replaces only the text: the handler, data and status stay, and backslashes are kept. A path that
// is too long leaves the entry unchanged.
bool FileSystemEntry::SetPathText(const char* path)
{
    char buffer[kFilePathBufferSize];
    if (!CopyPathText(buffer, path))
        return false;
    std::memcpy(m_Path, buffer, sizeof(buffer));
    return true;
}

// The result points into m_Path and lasts only while the path does. "a/b.txt" gives "b.txt", and a
// path ending in a slash gives an empty name. Backslashes count only when there is no slash, which
// can occur after SetPathText.
const char* FileSystemEntry::FileName() const
{
    const char* slash = std::strrchr(m_Path, '/');
    if (slash != nullptr)
        return slash + 1;
    const char* backslash = std::strrchr(m_Path, '\\');
    return backslash != nullptr ? backslash + 1 : m_Path;
}

bool FileSystemEntry::Exists()
{
    return m_Handler != nullptr && m_Handler->Exists(*this);
}

bool FileSystemEntry::IsDirectory()
{
    return m_Handler != nullptr && m_Handler->IsDirectory(*this) && m_Handler->Exists(*this);
}

bool FileSystemEntry::CreateDirectory()
{
    return m_Handler != nullptr && m_Handler->CreateDirectory(*this);
}

bool FileSystemEntry::CreateFile()
{
    return m_Handler != nullptr && m_Handler->CreateFile(*this);
}

bool FileSystemEntry::IsLocked()
{
    return m_Handler != nullptr && m_Handler->IsLocked(*this);
}

bool FileSystemEntry::SetFileFlags(uint32_t mask, uint32_t value)
{
    return m_Handler != nullptr && m_Handler->SetFileFlags(*this, mask, value);
}

uint64_t FileSystemEntry::GetFileLength()
{
    // The length comes from the accessor handler, not from m_Handler as elsewhere; 0 may mean an
    // empty file or an entry without that handler.
    return m_AccessorHandler != nullptr ? m_AccessorHandler->GetFileLength(*this) : 0;
}

bool FileSystemEntry::Delete(bool recursive)
{
    if (m_Handler == nullptr)
        return false;
    bool deleted = m_Handler->Delete(*this, recursive);
    // The memory file system stays mounted only while it holds something.
    FileSystem* fileSystem = GetFileSystem();
    // The check runs whether or not this delete succeeded. After the unmount, "mem:/" paths are no
    // longer bound to this handler until MountMemoryFileSystem is called again.
    if (fileSystem != nullptr && m_Handler == fileSystem->GetMemoryFileSystem() &&
        fileSystem->GetMemoryFileSystem()->HasOnlyRoot())
        fileSystem->Unmount(fileSystem->GetMemoryFileSystem());
    return deleted;
}

bool FileSystemEntry::Lock(int32_t operation)
{
    return m_Handler != nullptr && m_Handler->Lock(*this, operation);
}
