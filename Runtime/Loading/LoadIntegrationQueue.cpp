/*
 * Moves fixed-size entries from one writing thread to one reading thread without a lock. Write
 * fills the tail chunk and then raises the pending byte count; Peek goes by that count alone and
 * copies from the head chunk, and Consume advances the head and frees what is used up. Chunk links
 * and the head pointer are set before the count rises, so a reader that sees a pending entry can
 * reach it.
 */
#include "Runtime/Loading/LoadIntegrationQueue.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <bit>
#include <cstring>

ChunkedEntryStream::ChunkedEntryStream(uint32_t entrySize, uint32_t firstChunkSize, int32_t label)
    : m_EntrySize(entrySize), m_FirstChunkSize(firstChunkSize), m_Label(label)
{
}

ChunkedEntryStream::~ChunkedEntryStream()
{
    FreeChunks();
}

ChunkedEntryStream::Chunk* ChunkedEntryStream::NewChunk(size_t bytes)
{
    Chunk* chunk = OrvelNew<Chunk>(m_Label);
    if (chunk == nullptr)
        return nullptr;
    chunk->data = static_cast<uint8_t*>(ORVEL_MALLOC(m_Label, bytes));
    if (chunk->data == nullptr)
    {
        OrvelDelete(chunk, m_Label);
        return nullptr;
    }
    // Rounds down to whole entries: 16384 bytes of 24-byte uploads give 682 entries, 16368 usable
    // bytes. The capacity still counts the full 16384, which keeps the doubling on powers of two.
    chunk->size = static_cast<uint32_t>(bytes / m_EntrySize * m_EntrySize);
    m_Capacity += bytes;
    return chunk;
}

void ChunkedEntryStream::DeleteChunk(Chunk* chunk)
{
    ORVEL_FREE(m_Label, chunk->data);
    OrvelDelete(chunk, m_Label);
}

bool ChunkedEntryStream::Write(const void* entry)
{
    if (m_Tail == nullptr)
    {
        Chunk* first = NewChunk(m_FirstChunkSize);
        if (first == nullptr)
            return false;
        // Published to the reader by the release store of the written count below.
        m_Head = m_Tail = first;
    }
    uint32_t written = m_Tail->written.load(std::memory_order_relaxed);
    if (written + m_EntrySize > m_Tail->size)
    {
        Chunk* grown = NewChunk(std::bit_ceil(m_Capacity));
        if (grown == nullptr)
            return false;
        m_Tail->next.store(grown, std::memory_order_release);
        m_Tail = grown;
        written = 0;
    }
    std::memcpy(m_Tail->data + written, entry, m_EntrySize);
    m_Tail->written.store(written + m_EntrySize, std::memory_order_release);
    m_PendingBytes.fetch_add(m_EntrySize, std::memory_order_release);
    return true;
}

bool ChunkedEntryStream::Peek(void* entry) const
{
    if (m_PendingBytes.load(std::memory_order_acquire) < m_EntrySize)
        return false;
    Chunk* chunk = m_Head;
    // An exhausted head stays in place until a next chunk exists. With an entry pending, that next
    // chunk is already linked.
    if (chunk->read == chunk->size)
        chunk = chunk->next.load(std::memory_order_acquire);
    std::memcpy(entry, chunk->data + chunk->read, m_EntrySize);
    return true;
}

void ChunkedEntryStream::Consume()
{
    // Peek may have read from the chunk after an exhausted head, so the head must move there
    // before its read offset advances.
    FreeReadHead();
    m_Head->read += m_EntrySize;
    m_PendingBytes.fetch_sub(m_EntrySize, std::memory_order_acq_rel);
    FreeReadHead();
}

void ChunkedEntryStream::FreeReadHead()
{
    if (m_Head->read != m_Head->size)
        return;
    Chunk* next = m_Head->next.load(std::memory_order_acquire);
    // The last chunk is kept even when fully read, because the writer still holds it as its tail.
    if (next == nullptr)
        return;
    DeleteChunk(m_Head);
    m_Head = next;
}

void ChunkedEntryStream::FreeChunks()
{
    for (Chunk* chunk = m_Head; chunk != nullptr;)
    {
        Chunk* next = chunk->next.load(std::memory_order_acquire);
        DeleteChunk(chunk);
        chunk = next;
    }
    m_Head = m_Tail = nullptr;
    m_Capacity = 0;
    m_PendingBytes.store(0, std::memory_order_release);
}

LoadIntegrationQueue::LoadIntegrationQueue()
    : m_Objects(sizeof(int32_t), 4096, kMemSerialization),
      m_Uploads(sizeof(UploadEntry), 16384, kMemSerialization)
{
}

void LoadIntegrationQueue::FreeChunks()
{
    m_Objects.FreeChunks();
    m_Uploads.FreeChunks();
}
