#pragma once

#include "Runtime/Core/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

// A byte stream between one writer and one reader. Both sides make the same
// sequence of typed requests, so they compute the same positions and wrap at
// the same points; the only shared state is two published byte counters and
// two waiting flags.
//
// Modes:
// - threaded: a fixed ring; the writer blocks while the ring is full and the
//   reader while it holds no submitted data. Nothing is dropped.
// - external: a read-only view of memory someone else owns, readable at once;
//   also the state of an unused buffer.
// - growable: a single-thread recording buffer that grows instead of wrapping.
//
// A request that can never be satisfied (larger than a threaded ring, past the
// end of external or recorded data) fails at once: typed requests answer null
// or false and leave the positions as they were. Writers stream any block
// larger than GetHalfBufferSize() with WriteStreamingData.
class RingStreamBuffer
{
public:
    enum Mode : int32_t
    {
        kModeThreaded = 0,
        kModeExternal = 1,
        kModeGrowable = 2,
    };

    // Called with true before a side blocks and with false after it wakes.
    typedef void (*WaitHook)(bool blocking);
    // Called while the reader spins; true when it did useful work meanwhile.
    typedef bool (*PollHook)();

    static constexpr uint32_t kDefaultMinimumGrowth = 8192;
    static constexpr uint32_t kDefaultSpinCount = 10000;
    static constexpr uint32_t kStreamingMarker = 1234;
    // Streamed chunks are published and released in groups of this many (and
    // whenever a side may have to wait): each publication is a store to a
    // line the other thread is polling.
    static constexpr uint32_t kChunksPerPublication = 16;
    static constexpr uint32_t kMaxSize = 0x7FFFFFFF;

    RingStreamBuffer();
    RingStreamBuffer(void* memory, uint32_t size);
    ~RingStreamBuffer();
    RingStreamBuffer(const RingStreamBuffer&) = delete;
    RingStreamBuffer& operator=(const RingStreamBuffer&) = delete;

    // Threaded or growable mode over an owned buffer of `size` bytes (0 allowed
    // for growable). False, and the buffer stays unused, for the external mode,
    // a size above kMaxSize or when the memory cannot be had.
    bool Create(Mode mode, uint32_t size);
    void Destroy();
    void ResetPositions();
    // Becomes an external reader over `size` bytes at `memory`, all readable
    // at once; whatever the stream held before is released.
    void SetExternalBuffer(void* memory, uint32_t size);

    Mode GetMode() const { return static_cast<Mode>(m_Mode); }
    uint32_t GetCurrentSize() const { return m_Mode == kModeGrowable ? m_Writer.position : m_Size; }
    void* GetBuffer() const { return m_Buffer; }
    uint32_t GetHalfBufferSize() const { return m_Size / 2; }

    // Reserves room for `count` values and returns where to store them; null
    // when the request can never fit.
    template <typename T> T* WriteArrayType(uint32_t count, uint32_t alignment = alignof(T))
    {
        static_assert(std::is_trivially_copyable_v<T>, "the stream carries plain values");
        uint32_t position = AlignUp(m_Writer.position, alignment);
        uint64_t end = uint64_t(position) + uint64_t(count) * sizeof(T);
        if (end > m_Writer.limit && !HandleWriteOverflow(position, end))
            return nullptr;
        m_Writer.position = static_cast<uint32_t>(end);
        return reinterpret_cast<T*>(m_Buffer + position);
    }

    template <typename T> bool WriteValueType(const T& value, uint32_t alignment = alignof(T))
    {
        T* slot = WriteArrayType<T>(1, alignment);
        if (slot == nullptr)
            return false;
        std::memcpy(slot, &value, sizeof(T));
        return true;
    }

    // Mirror of the writer's requests; null when the data can never arrive.
    template <typename T> T* ReadArrayType(uint32_t count, uint32_t alignment = alignof(T))
    {
        static_assert(std::is_trivially_copyable_v<T>, "the stream carries plain values");
        uint32_t position = AlignUp(m_Reader.position, alignment);
        uint64_t end = uint64_t(position) + uint64_t(count) * sizeof(T);
        if (end > m_Reader.limit && !HandleReadOverflow(position, end))
            return nullptr;
        m_Reader.position = static_cast<uint32_t>(end);
        return reinterpret_cast<T*>(m_Buffer + position);
    }

    template <typename T> T* ReadValueType(uint32_t alignment = alignof(T))
    {
        return ReadArrayType<T>(1, alignment);
    }

    // Starts fetching the byte `distance` past the read position when it is
    // already readable: the reader of a threaded ring takes every line from
    // the writer's cache, and asking ahead hides that wait.
    void PrefetchRead(uint32_t distance) const
    {
        const uint32_t at = m_Reader.position + distance;
        if (at < m_Reader.limit)
            __builtin_prefetch(m_Buffer + at);
    }

    // Publishes everything written so far to the reader.
    void WriteSubmitData();
    // Hands everything read so far back to the writer.
    void ReadReleaseData();
    // For a reader that can no longer follow the data: hands everything
    // submitted back unread, so the writer never blocks on a reader that gave
    // up. With `wait` (threaded mode) it first blocks once while nothing new
    // was submitted; a wake-up without new data returns with nothing done.
    void ReadDiscardSubmitted(bool wait);

    // A large block in chunks, submitted (released) in groups of
    // kChunksPerPublication and before either side could wait, so the
    // reader can start before the writer is done. The reader passes the size
    // it expects and may pass a null destination to skip the block. False
    // when a chunk can never fit, or when the recorded size differs from the
    // expected one or a chunk's marker is not kStreamingMarker.
    bool WriteStreamingData(const void* data, uint32_t size, uint32_t alignment = 4,
                            uint32_t chunkSize = 4096);
    bool ReadStreamingData(void* destination, uint32_t size, uint32_t alignment = 4,
                           uint32_t chunkSize = 4096);

    void SetReaderWaitHook(WaitHook hook) { m_ReaderWaitHook = hook; }
    void SetWriterWaitHook(WaitHook hook) { m_WriterWaitHook = hook; }
    void SetReaderPollHook(PollHook hook) { m_ReaderPollHook = hook; }

    // Seconds each side spent blocked; read them on that side or after it ended.
    double GetReaderBlockedTime() const { return m_ReaderBlockedTime; }
    double GetWriterBlockedTime() const { return m_WriterBlockedTime; }

    // The positions each side works with; meant for the side that owns them.
    uint32_t GetWritePosition() const { return m_Writer.position; }
    uint32_t GetWriterWrapBase() const { return m_Writer.wrapBase; }
    uint32_t GetReadPosition() const { return m_Reader.position; }

private:
    struct alignas(64) Side
    {
        uint32_t position;
        uint32_t limit;
        uint32_t wrapBase;
    };

    static uint32_t AlignUp(uint32_t value, uint32_t alignment)
    {
        return (value + alignment - 1) & ~(alignment - 1);
    }

    bool HandleWriteOverflow(uint32_t& position, uint64_t& end);
    bool HandleReadOverflow(uint32_t& position, uint64_t& end);
    bool Grow(uint64_t end, uint64_t request);
    uint32_t WritableLimit(uint32_t readReleased, uint32_t wrapBase) const;
    uint32_t ReadableLimit(uint32_t writeSubmitted, uint32_t wrapBase) const;
    void BlockWriter(uint32_t lastReleased);
    void BlockReader(uint32_t lastSubmitted);
    void WakeReader();
    void WakeWriter();
    Semaphore& WriterSemaphore() { return *std::launder(reinterpret_cast<Semaphore*>(m_WriterSemaphore)); }
    Semaphore& ReaderSemaphore() { return *std::launder(reinterpret_cast<Semaphore*>(m_ReaderSemaphore)); }
    void ClearFields();

    int32_t m_Mode;
    uint8_t* m_Buffer;
    uint32_t m_Size;
    uint32_t m_MinimumGrowth;
    uint32_t m_SpinCount;
    // Constructed only in threaded mode.
    alignas(Semaphore) unsigned char m_WriterSemaphore[sizeof(Semaphore)];
    alignas(Semaphore) unsigned char m_ReaderSemaphore[sizeof(Semaphore)];
    std::atomic<int32_t> m_WriterWaiting;
    std::atomic<int32_t> m_ReaderWaiting;
    double m_ReaderBlockedTime;
    double m_WriterBlockedTime;

    alignas(64) std::atomic<uint32_t> m_ReadReleased;
    alignas(64) std::atomic<uint32_t> m_WriteSubmitted;
    Side m_Reader;
    Side m_Writer;

    alignas(64) WaitHook m_ReaderWaitHook;
    WaitHook m_WriterWaitHook;
    PollHook m_ReaderPollHook;
};
