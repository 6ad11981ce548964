#include "Runtime/Files/Archive/ArchiveFileAccessorSource.h"

#include "Runtime/Files/FileTypes.h"

ArchiveFileAccessorSource::~ArchiveFileAccessorSource()
{
    Close();
}

bool ArchiveFileAccessorSource::Open(const char* path)
{
    Close();
    m_Entry.Set(path);
    if (!m_Accessor.Open(m_Entry, kFileRead, 0))
        return false;
    m_Open = true;
    m_Locked = m_Entry.Lock(kFileLockExclusive);
    return true;
}

void ArchiveFileAccessorSource::Close()
{
    if (m_Locked)
        m_Entry.Lock(kFileUnlock);
    m_Locked = false;
    if (m_Open)
        m_Accessor.Close();
    m_Open = false;
}

bool ArchiveFileAccessorSource::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& count)
{
    count = 0;
    return m_Open && m_Accessor.ReadAt(position, size, buffer, &count);
}

bool ArchiveFileAccessorSource::GetFinalSize(uint64_t& size)
{
    if (!m_Open)
        return false;
    size = m_Accessor.GetFileLength();
    return true;
}
