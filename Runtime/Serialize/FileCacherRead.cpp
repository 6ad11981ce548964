#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <cstring>

namespace
{
constexpr uint32_t kCorruptedFileLogMode = 0x8011;
}

FileCacherRead::FileCacherRead(const char* path, uint64_t blockSize)
    : m_BlockSize(blockSize), m_Path(ToAbsolutePath(path))
{
    FileSystemEntry entry(m_Path.c_str());
    m_FileSize = entry.GetFileLength();
    for (Slot& slot : m_Slots)
        slot.buffer = static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemFile, blockSize, 16));
}

FileCacherRead::~FileCacherRead()
{
    for (Slot& slot : m_Slots)
    {
        AsyncReadWaitDone(slot.command);
        ORVEL_FREE(kMemFile, slot.buffer);
    }
}

void FileCacherRead::StartRead(Slot& slot, int32_t block)
{
    uint64_t offset = static_cast<uint64_t>(block) * m_BlockSize;
    if (offset >= m_FileSize)
        return;
    slot.command.path = m_Path;
    slot.command.buffer = slot.buffer;
    slot.command.size = m_FileSize - offset < m_BlockSize ? m_FileSize - offset : m_BlockSize;
    slot.command.offset = offset;
    slot.block = block;
    AsyncReadRequest(slot.command);
}

void FileCacherRead::LockBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    int chosen = m_Slots[0].block == block ? 0 : (m_Slots[1].block == block ? 1 : -1);
    if (chosen < 0)
    {
        if (!InFlight(m_Slots[1]))
            chosen = 1;
        else if (!InFlight(m_Slots[0]))
            chosen = 0;
        else
        {
            AsyncReadWaitDone(m_Slots[0].command);
            chosen = 0;
        }
        m_Slots[chosen].block = -1;
        StartRead(m_Slots[chosen], block);
    }
    Slot& slot = m_Slots[chosen];
    Slot& other = m_Slots[1 - chosen];
    if (!InFlight(other) && other.block != block + 1)
        StartRead(other, block + 1);

    AsyncReadWaitDone(slot.command);
    slot.locked = true;
    bool read = slot.block == block && slot.command.status.load() == AsyncReadCommand::kDone;
    *begin = slot.buffer;
    *end = slot.buffer + (read ? slot.command.size : 0);
}

void FileCacherRead::UnlockBlock(int32_t block)
{
    for (Slot& slot : m_Slots)
        if (slot.block == block && slot.locked)
        {
            slot.locked = false;
            return;
        }
}

void FileCacherRead::DirectRead(void* destination, uint64_t position, uint64_t size)
{
    if (size > m_FileSize || m_FileSize - size < position)
        LogString("m_FileSize - position < size", 0, "", __LINE__, kCorruptedFileLogMode, 0, 0, nullptr);
    m_DirectCommand.path = m_Path;
    m_DirectCommand.buffer = destination;
    m_DirectCommand.size = size;
    m_DirectCommand.offset = position;
    AsyncReadRequest(m_DirectCommand);
    AsyncReadWaitDone(m_DirectCommand);
    // A failed read leaves no stale bytes behind.
    if (m_DirectCommand.status.load() != AsyncReadCommand::kDone)
        std::memset(destination, 0, size);
}
