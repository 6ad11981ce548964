#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystemEntry.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kCorruptedFileLogMode = 0x8011;
// Large enough that a scene costs a handful of requests, small enough that parsing starts early.
constexpr uint64_t kWholeFilePieceSize = 1 << 20;
} // namespace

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
    ReleaseWholeFile();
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

bool FileCacherRead::ReadWholeFile()
{
    if (IsReadWhole() || m_FileSize == 0 || m_BlockSize == 0)
        return IsReadWhole();
    const uint64_t blocksPerPiece = std::max<uint64_t>(1, kWholeFilePieceSize / m_BlockSize);
    const uint64_t pieceSize = blocksPerPiece * m_BlockSize;
    const size_t pieceCount = static_cast<size_t>((m_FileSize + pieceSize - 1) / pieceSize);
    auto* data = static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemFile, m_FileSize, 16));
    auto* pieces =
        static_cast<AsyncReadCommand*>(ORVEL_MALLOC(kMemFile, pieceCount * sizeof(AsyncReadCommand)));
    if (data == nullptr || pieces == nullptr)
    {
        ORVEL_FREE(kMemFile, data);
        ORVEL_FREE(kMemFile, pieces);
        return false;
    }
    for (size_t i = 0; i < pieceCount; ++i)
    {
        AsyncReadCommand& piece = *new (&pieces[i]) AsyncReadCommand();
        piece.path = m_Path;
        piece.offset = i * pieceSize;
        piece.size = std::min(pieceSize, m_FileSize - piece.offset);
        piece.buffer = data + piece.offset;
        AsyncReadRequest(piece);
    }
    m_Whole = WholeFile{data, pieceSize, pieceCount, pieces, 0};
    return true;
}

void FileCacherRead::ReleaseWholeFile()
{
    if (!IsReadWhole())
        return;
    for (size_t i = 0; i < m_Whole.pieceCount; ++i)
    {
        AsyncReadWaitDone(m_Whole.pieces[i]);
        m_Whole.pieces[i].~AsyncReadCommand();
    }
    ORVEL_FREE(kMemFile, m_Whole.pieces);
    ORVEL_FREE(kMemFile, m_Whole.data);
    m_Whole = WholeFile{};
}

bool FileCacherRead::WaitForWholeRange(uint64_t position, uint64_t size)
{
    if (size == 0 || position + size <= m_Whole.readyEnd)
        return true;
    const size_t first = static_cast<size_t>(position / m_Whole.pieceSize);
    const size_t last = static_cast<size_t>((position + size - 1) / m_Whole.pieceSize);
    for (size_t i = first; i <= last && i < m_Whole.pieceCount; ++i)
    {
        AsyncReadWaitDone(m_Whole.pieces[i]);
        if (m_Whole.pieces[i].status.load() != AsyncReadCommand::kDone)
            return false;
    }
    // Pieces arrive in order, and every object of a piece asks again: the unbroken run of pieces read from
    // the start of the file is served without looking at their commands.
    for (size_t i = static_cast<size_t>(m_Whole.readyEnd / m_Whole.pieceSize);
         i < m_Whole.pieceCount && m_Whole.pieces[i].status.load() == AsyncReadCommand::kDone; ++i)
        m_Whole.readyEnd = std::min(m_FileSize, (i + 1) * m_Whole.pieceSize);
    return true;
}

void FileCacherRead::LockBlock(int32_t block, uint8_t** begin, uint8_t** end)
{
    if (IsReadWhole())
    {
        // Pieces hold whole blocks, so a block is ready once its one piece is.
        const uint64_t offset = static_cast<uint64_t>(block) * m_BlockSize;
        *begin = *end = m_Whole.data;
        if (block < 0 || offset >= m_FileSize)
            return;
        const uint64_t size = std::min(m_BlockSize, m_FileSize - offset);
        if (!WaitForWholeRange(offset, size))
            return;
        *begin = m_Whole.data + offset;
        *end = *begin + size;
        return;
    }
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
    if (IsReadWhole())
        return;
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
    else if (IsReadWhole() && WaitForWholeRange(position, size))
    {
        std::memcpy(destination, m_Whole.data + position, size);
        return;
    }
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
