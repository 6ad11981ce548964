/*
 * Forwards each file operation to the accessor handler of a private entry copy, looked up again on
 * each call. The entry goes along as the first argument because the handler keeps its open state
 * in the entry's data. Open has to come first, since it supplies the entry that the other calls
 * use.
 */
#include "Runtime/Files/FileAccessor.h"

#include "Runtime/Files/FileAccessorHandler.h"

FileAccessor::~FileAccessor()
{
    // m_IsOpen stays set after Close, so the data decides here: the handler clears it on closing,
    // which keeps a closed file from being closed twice.
    if (m_IsOpen && m_Entry.AccessorHandler() != nullptr && m_Entry.Data() != nullptr)
        m_Entry.AccessorHandler()->Close(m_Entry);
}

bool FileAccessor::Open(const FileSystemEntry& entry, int32_t mode, int32_t flags)
{
    m_Entry.Assign(entry);
    // The copy must not take over an open state from the source entry. A file opened earlier
    // through this object has to be closed before, as its state pointer is dropped here.
    m_Entry.SetData(nullptr);
    // Records the attempt, not its success: Close goes to the handler even after a failed open.
    m_IsOpen = true;
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Open(m_Entry, mode, flags);
}

bool FileAccessor::OpenPath(const char* path, int32_t mode, int32_t flags)
{
    FileSystemEntry entry(path);
    // The local entry may end with this call, because Open keeps its own copy.
    return Open(entry, mode, flags);
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* outCount)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    // Without a handler outCount is not written, so callers should set it to 0 beforehand, as File
    // does.
    return handler != nullptr && handler->Read(m_Entry, size, buffer, outCount);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->ReadAt(m_Entry, position, size, buffer, outCount);
}

bool FileAccessor::ReadPositioned(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    // The file's position may be anywhere afterwards; Seek before going back to Read or Write.
    return handler != nullptr && handler->ReadPositioned(m_Entry, position, size, buffer, outCount);
}

bool FileAccessor::Write(uint64_t size, const void* buffer, uint64_t* outCount)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Write(m_Entry, size, buffer, outCount);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* outCount)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->WriteAt(m_Entry, position, size, buffer, outCount);
}

bool FileAccessor::Seek(int64_t offset, int32_t origin)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::GetPosition()
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    // 0 can mean the start of the file or no handler.
    return handler != nullptr ? handler->GetPosition(m_Entry) : 0;
}

bool FileAccessor::SetFileLength(uint64_t length)
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->SetFileLength(m_Entry, length);
}

uint64_t FileAccessor::GetFileLength()
{
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr ? handler->GetFileLength(m_Entry) : 0;
}

bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    FileAccessorHandler* handler = m_Entry.AccessorHandler();
    return handler != nullptr && handler->Close(m_Entry);
}
