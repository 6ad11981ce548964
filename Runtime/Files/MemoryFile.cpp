/*
 * Adapts reference-counted memory contents to the file interface, adding a mode check and a
 * current position. Sequential calls go through ReadAt and WriteAt, which pass the bytes to the
 * contents object and leave the position just after them. The view holds one reference from
 * construction until Close; after that, reads, writes and seeks fail.
 */
#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFileData.h"

MemoryFile::MemoryFile(int32_t label, MemoryFileData* data, int32_t mode)
    : m_Data(data), m_Mode(mode), m_Label(label)
{
    // Given contents gain a reference here, while the caller keeps its own. Contents made here are
    // not retained, because their initial reference already belongs to this view.
    if (m_Data != nullptr)
        m_Data->Retain();
    else
        m_Data =
            OrvelNew<MultiBlocksMemoryFileData>(label, label, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::IsValid()
{
    return m_Data != nullptr;
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
        m_Data->ReleaseWithLabel(m_Label);
    // Clearing the pointer makes a second Close, such as the destructor's, harmless.
    m_Data = nullptr;
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* outCount)
{
    if (m_Data == nullptr || (m_Mode != kFileRead && m_Mode != kFileReadWrite))
        return false;
    *outCount = 0;
    // Reading at or past the end succeeds with a count of 0 and leaves the position alone.
    if (position >= m_Data->GetSize())
        return true;
    uint64_t count = m_Data->Read(position, size, buffer);
    m_Position = position + count;
    *outCount = count;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* outCount)
{
    return ReadAt(m_Position, size, buffer, outCount);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* buffer, uint64_t* outCount)
{
    if (m_Data == nullptr || m_Mode == kFileRead)
        return false;
    uint64_t count = m_Data->Write(position, size, buffer);
    m_Position = position + count;
    *outCount = count;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* buffer, uint64_t* outCount)
{
    return WriteAt(m_Position, size, buffer, outCount);
}

bool MemoryFile::Seek(int64_t offset, int32_t origin)
{
    if (m_Data == nullptr)
        return false;
    uint64_t size = m_Data->GetSize();
    int64_t target;
    if (origin == kSeekEnd)
        target = static_cast<int64_t>(size) - offset;
    else if (origin == kSeekCurrent)
        target = static_cast<int64_t>(m_Position) + offset;
    else
        target = offset;
    // With 100 bytes, origin 3 and offset 10 give 90, while offset -1 gives 101 and is refused.
    // The end itself is allowed, so appending works; a refused seek keeps the old position.
    if (target < 0 || static_cast<uint64_t>(target) > size)
        return false;
    m_Position = static_cast<uint64_t>(target);
    return true;
}

uint64_t MemoryFile::GetPosition()
{
    return m_Position;
}

bool MemoryFile::SetFileLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFileRead)
        return false;
    m_Data->SetSize(length);
    return true;
}

uint64_t MemoryFile::GetFileLength()
{
    return m_Data != nullptr ? m_Data->GetSize() : 0;
}

FileSystemEntry CreateMemoryFileEntry(int32_t label, int32_t mode, void* memory, uint64_t size,
                                      bool takeOwnership)
{
    auto* data = OrvelNew<SingleBlockMemoryFileData>(label, label, memory, size, takeOwnership);
    if (data == nullptr)
        return FileSystemEntry();
    auto* file = OrvelNew<MemoryFile>(label, label, data, mode);
    // The view now has its own reference, so the creator's is dropped. If the view could not be
    // made, this frees the contents.
    data->ReleaseWithLabel(label);
    if (file == nullptr)
        return FileSystemEntry();
    return CreateIFileAdapterEntry(label, file, true);
}
