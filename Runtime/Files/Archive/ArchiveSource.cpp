#include "Runtime/Files/Archive/ArchiveSource.h"

#include <algorithm>
#include <cstring>

bool ArchiveMemorySource::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& count)
{
    count = position >= m_Size ? 0 : std::min(size, m_Size - position);
    if (count != 0)
        std::memcpy(buffer, m_Data + position, count);
    return true;
}

bool ArchiveMemorySource::GetFinalSize(uint64_t& size)
{
    size = m_Size;
    return true;
}
