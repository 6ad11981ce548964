#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// A single-producer single-consumer stream of fixed-size entries in chunks:
// the preload thread writes, the main thread reads. A chunk is filled once;
// when it is full the writer appends one as large as the stream's whole
// capacity so far (rounded up to a power of two), so capacity doubles. The
// reader frees a chunk once it has read it and a next one exists.
class ChunkedEntryStream
{
public:
    ChunkedEntryStream(uint32_t entrySize, uint32_t firstChunkSize, int32_t label);
    ~ChunkedEntryStream();
    ChunkedEntryStream(const ChunkedEntryStream&) = delete;
    ChunkedEntryStream& operator=(const ChunkedEntryStream&) = delete;

    // Producer. False only when memory for a new chunk is refused.
    bool Write(const void* entry);
    // Consumer: copies the next entry out without taking it; false when none is complete.
    bool Peek(void* entry) const;
    // Consumer: takes the entry last peeked.
    void Consume();
    // Either thread.
    size_t GetPendingBytes() const { return m_PendingBytes.load(std::memory_order_acquire); }
    size_t GetCapacity() const { return m_Capacity; }
    // Consumer, once the producer has finished: frees every chunk; the stream is empty and reusable.
    void FreeChunks();

private:
    struct Chunk
    {
        uint8_t* data;
        uint32_t size;                    // usable bytes: whole entries only
        std::atomic<uint32_t> written{0}; // by the producer
        uint32_t read = 0;                // by the consumer
        std::atomic<Chunk*> next{nullptr};
    };

    Chunk* NewChunk(size_t bytes);
    void DeleteChunk(Chunk* chunk);
    void FreeReadHead();

    uint32_t m_EntrySize;
    uint32_t m_FirstChunkSize;
    int32_t m_Label;
    size_t m_Capacity = 0; // producer
    std::atomic<size_t> m_PendingBytes{0};
    Chunk* m_Head = nullptr; // consumer
    Chunk* m_Tail = nullptr; // producer
};

// What a load operation hands from the preload thread to the main thread:
// instance IDs of loaded objects to integrate, and objects whose graphics
// upload must finish first (with their upload ticket).
class LoadIntegrationQueue
{
public:
    struct UploadEntry
    {
        uint64_t ticket[2];
        int32_t instanceID;
        int32_t padding;
    };
    static_assert(sizeof(UploadEntry) == 24, "upload stream entries are 24 bytes");

    LoadIntegrationQueue();

    ChunkedEntryStream& Objects() { return m_Objects; }
    ChunkedEntryStream& Uploads() { return m_Uploads; }
    bool IsEmpty() const { return m_Objects.GetPendingBytes() == 0 && m_Uploads.GetPendingBytes() == 0; }
    void FreeChunks();

private:
    ChunkedEntryStream m_Objects;
    ChunkedEntryStream m_Uploads;
};
