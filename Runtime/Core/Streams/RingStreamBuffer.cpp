#include "Runtime/Core/Streams/RingStreamBuffer.h"

#include "Runtime/Core/Jobs/CpuYield.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr size_t kOwnedBufferAlignment = 64;
constexpr size_t kGrowBufferAlignment = 16;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
            .count();
    return static_cast<float>(static_cast<double>(ns) * 1e-9);
}
} // namespace

RingStreamBuffer::RingStreamBuffer()
{
    ClearFields();
}

RingStreamBuffer::RingStreamBuffer(void* memory, uint32_t size)
{
    ClearFields();
    m_Buffer = static_cast<uint8_t*>(memory);
    m_Size = size;
    m_Reader.limit = size;
    m_WriteSubmitted.store(size, std::memory_order_relaxed);
}

void RingStreamBuffer::SetExternalBuffer(void* memory, uint32_t size)
{
    Destroy();
    m_Buffer = static_cast<uint8_t*>(memory);
    m_Size = size;
    m_Reader.limit = size;
    m_WriteSubmitted.store(size, std::memory_order_relaxed);
}

RingStreamBuffer::~RingStreamBuffer()
{
    Destroy();
}

void RingStreamBuffer::ClearFields()
{
    m_Mode = kModeExternal;
    m_Buffer = nullptr;
    m_Size = 0;
    m_MinimumGrowth = kDefaultMinimumGrowth;
    m_SpinCount = kDefaultSpinCount;
    m_WriterWaiting.store(0, std::memory_order_relaxed);
    m_ReaderWaiting.store(0, std::memory_order_relaxed);
    m_ReaderBlockedTime = 0.0;
    m_WriterBlockedTime = 0.0;
    m_ReadReleased.store(0, std::memory_order_relaxed);
    m_WriteSubmitted.store(0, std::memory_order_relaxed);
    m_Reader = Side{};
    m_Writer = Side{};
    m_ReaderWaitHook = nullptr;
    m_WriterWaitHook = nullptr;
    m_ReaderPollHook = nullptr;
}

bool RingStreamBuffer::Create(Mode mode, uint32_t size)
{
    Destroy();
    if (mode == kModeExternal || size > kMaxSize)
        return false;
    if (size != 0)
    {
        m_Buffer = static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemUtility, size, kOwnedBufferAlignment));
        if (m_Buffer == nullptr)
            return false;
    }
    m_Mode = mode;
    m_Size = size;
    ResetPositions();
    m_ReadReleased.store(0, std::memory_order_relaxed);
    m_WriteSubmitted.store(0, std::memory_order_relaxed);
    if (mode == kModeThreaded)
    {
        new (m_WriterSemaphore) Semaphore();
        new (m_ReaderSemaphore) Semaphore();
    }
    return true;
}

void RingStreamBuffer::Destroy()
{
    if (m_Buffer != nullptr && m_Mode != kModeExternal)
        ORVEL_FREE(kMemUtility, m_Buffer);
    if (m_Mode == kModeThreaded)
    {
        WriterSemaphore().~Semaphore();
        ReaderSemaphore().~Semaphore();
    }
    ClearFields();
}

void RingStreamBuffer::ResetPositions()
{
    m_Reader = Side{};
    m_Writer = Side{};
    m_Writer.limit = m_Size;
}

uint32_t RingStreamBuffer::WritableLimit(uint32_t readReleased, uint32_t wrapBase) const
{
    // Counters run modulo 2^32; the distance between them never exceeds the size.
    int32_t room = static_cast<int32_t>(readReleased + m_Size - wrapBase);
    return std::min(m_Size, static_cast<uint32_t>(std::max(room, 0)));
}

uint32_t RingStreamBuffer::ReadableLimit(uint32_t writeSubmitted, uint32_t wrapBase) const
{
    int32_t available = static_cast<int32_t>(writeSubmitted - wrapBase);
    return std::min(m_Size, static_cast<uint32_t>(std::max(available, 0)));
}

bool RingStreamBuffer::HandleWriteOverflow(uint32_t& position, uint64_t& end)
{
    uint64_t request = end - position;
    if (m_Mode == kModeGrowable)
        return Grow(end, request);
    if (request > m_Size)
        return false;

    uint32_t wrapBase = m_Writer.wrapBase;
    uint32_t start = position;
    if (end > m_Size)
    {
        start = 0;
        wrapBase += m_Size;
    }
    uint32_t released = m_ReadReleased.load(std::memory_order_acquire);
    if (m_Mode != kModeThreaded)
    {
        // Nobody else can release space: either it fits now or never.
        uint32_t limit = WritableLimit(released, wrapBase);
        if (limit < start + request)
            return false;
        m_Writer.limit = limit;
    }
    if (start != position)
    {
        // The bytes between the old position and the end of the ring are skipped;
        // the reader skips them by the same rule.
        position = 0;
        end = request;
        m_Writer.position = 0;
        m_Writer.wrapBase = wrapBase;
    }

    uint32_t spins = 0;
    for (;;)
    {
        m_Writer.limit = WritableLimit(released, m_Writer.wrapBase);
        if (m_Writer.limit >= end)
            return true;
        if (spins < m_SpinCount)
        {
            ++spins;
        }
        else
        {
            // Everything before this request is complete: publish it, or a
            // ring full of unsubmitted data would leave both sides waiting.
            WriteSubmitData();
            BlockWriter(released);
        }
        released = m_ReadReleased.load(std::memory_order_acquire);
    }
}

bool RingStreamBuffer::Grow(uint64_t end, uint64_t request)
{
    uint64_t newSize = uint64_t(m_Size) + std::max<uint64_t>(request, m_MinimumGrowth);
    // Alignment padding may put the request's start past the old size.
    newSize = std::max(newSize, end);
    if (newSize > kMaxSize)
        return false;
    void* grown = ReallocateWithLabel(m_Buffer, newSize, kGrowBufferAlignment, kMemUtility,
                                      kAllocateOptionNone, "", __LINE__);
    if (grown == nullptr)
        return false;
    m_Buffer = static_cast<uint8_t*>(grown);
    m_Size = static_cast<uint32_t>(newSize);
    m_Writer.limit = m_Size;
    return true;
}

bool RingStreamBuffer::HandleReadOverflow(uint32_t& position, uint64_t& end)
{
    uint64_t request = end - position;
    if (request > m_Size)
        return false;

    uint32_t wrapBase = m_Reader.wrapBase;
    uint32_t start = position;
    if (end > m_Size)
    {
        start = 0;
        wrapBase += m_Size;
    }
    uint32_t submitted = m_WriteSubmitted.load(std::memory_order_acquire);
    if (m_Mode != kModeThreaded)
    {
        // No writer runs beside this reader: the data is there now or never.
        uint32_t limit = ReadableLimit(submitted, wrapBase);
        if (limit < start + request)
            return false;
        m_Reader.limit = limit;
    }
    if (start != position)
    {
        position = 0;
        end = request;
        m_Reader.position = 0;
        m_Reader.wrapBase = wrapBase;
    }

    uint32_t spins = 0;
    for (;;)
    {
        m_Reader.limit = ReadableLimit(submitted, m_Reader.wrapBase);
        if (m_Reader.limit >= end)
            return true;
        if (m_ReaderPollHook != nullptr)
        {
            if (m_ReaderPollHook())
            {
                spins = 0;
                submitted = m_WriteSubmitted.load(std::memory_order_acquire);
                continue;
            }
            CpuYield();
        }
        if (spins < m_SpinCount)
            ++spins;
        else
            BlockReader(submitted);
        submitted = m_WriteSubmitted.load(std::memory_order_acquire);
    }
}

void RingStreamBuffer::BlockWriter(uint32_t lastReleased)
{
    m_WriterWaiting.fetch_add(1, std::memory_order_seq_cst);
    // A release that raced with this decision cancels the wait.
    if (m_ReadReleased.load(std::memory_order_seq_cst) != lastReleased)
        WakeWriter();
    WakeReader();
    if (m_WriterWaitHook != nullptr)
        m_WriterWaitHook(true);
    auto start = std::chrono::steady_clock::now();
    WriterSemaphore().WaitForSignal();
    m_WriterBlockedTime += SecondsSince(start);
    if (m_WriterWaitHook != nullptr)
        m_WriterWaitHook(false);
}

void RingStreamBuffer::BlockReader(uint32_t lastSubmitted)
{
    m_ReaderWaiting.fetch_add(1, std::memory_order_seq_cst);
    if (m_WriteSubmitted.load(std::memory_order_seq_cst) != lastSubmitted)
        WakeReader();
    WakeWriter();
    if (m_ReaderWaitHook != nullptr)
        m_ReaderWaitHook(true);
    auto start = std::chrono::steady_clock::now();
    ReaderSemaphore().WaitForSignal();
    m_ReaderBlockedTime += SecondsSince(start);
    if (m_ReaderWaitHook != nullptr)
        m_ReaderWaitHook(false);
}

// Every publication asks whether the other side waits: a plain (sequentially
// consistent) load answers the common "no" without a locked write to a line
// both threads use, which cost more than the copy of a streamed chunk.
void RingStreamBuffer::WakeReader()
{
    int32_t waiting = 1;
    if (m_ReaderWaiting.load(std::memory_order_seq_cst) == 1 &&
        m_ReaderWaiting.compare_exchange_strong(waiting, 0, std::memory_order_seq_cst))
        ReaderSemaphore().Signal();
}

void RingStreamBuffer::WakeWriter()
{
    int32_t waiting = 1;
    if (m_WriterWaiting.load(std::memory_order_seq_cst) == 1 &&
        m_WriterWaiting.compare_exchange_strong(waiting, 0, std::memory_order_seq_cst))
        WriterSemaphore().Signal();
}

// The counters, the waiting flags and their checks are all sequentially
// consistent: a side that announces it will block and then re-reads the other
// side's counter either sees the new value or is seen (and signalled) by the
// other side's wake. The counter store also publishes the bytes before it.
void RingStreamBuffer::WriteSubmitData()
{
    m_WriteSubmitted.store(m_Writer.wrapBase + m_Writer.position, std::memory_order_seq_cst);
    WakeReader();
}

void RingStreamBuffer::ReadReleaseData()
{
    m_ReadReleased.store(m_Reader.wrapBase + m_Reader.position, std::memory_order_seq_cst);
    WakeWriter();
}

void RingStreamBuffer::ReadDiscardSubmitted(bool wait)
{
    uint32_t submitted = m_WriteSubmitted.load(std::memory_order_acquire);
    if (wait && m_Mode == kModeThreaded && submitted == m_Reader.wrapBase + m_Reader.position)
    {
        BlockReader(submitted);
        submitted = m_WriteSubmitted.load(std::memory_order_acquire);
    }
    // The writer is never more than one ring ahead of what was released.
    while (m_Size != 0 && submitted - m_Reader.wrapBase > m_Size)
        m_Reader.wrapBase += m_Size;
    m_Reader.position = submitted - m_Reader.wrapBase;
    m_Reader.limit = m_Reader.position;
    ReadReleaseData();
}

bool RingStreamBuffer::WriteStreamingData(const void* data, uint32_t size, uint32_t alignment,
                                          uint32_t chunkSize)
{
    if (chunkSize == 0 || !WriteValueType<uint32_t>(size))
        return false;
    const uint8_t* source = static_cast<const uint8_t*>(data);
    uint32_t step = alignment < 5 ? 4 : alignment;
    uint32_t chunks = 0;
    for (uint64_t offset = 0; offset < size; offset += chunkSize)
    {
        uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(chunkSize, size - offset));
        uint32_t position = alignment < 5 ? m_Writer.position : AlignUp(m_Writer.position, alignment);
        uint64_t end = uint64_t(position) + AlignUp(length, step);
        if (end > m_Writer.limit && !HandleWriteOverflow(position, end))
            return false;
        m_Writer.position = static_cast<uint32_t>(end);
        std::memcpy(m_Buffer + position, source + offset, length);
        if (!WriteValueType<uint32_t>(kStreamingMarker))
            return false;
        if (++chunks % kChunksPerPublication == 0)
            WriteSubmitData();
    }
    if (size != 0)
        WriteSubmitData();
    return true;
}

bool RingStreamBuffer::ReadStreamingData(void* destination, uint32_t size, uint32_t alignment,
                                         uint32_t chunkSize)
{
    // The size word and every marker are checked: a reader out of step must
    // find out here rather than copy whatever lies where a chunk should be.
    const uint32_t* declared = ReadValueType<uint32_t>();
    if (chunkSize == 0 || declared == nullptr || *declared != size)
        return false;
    uint8_t* target = static_cast<uint8_t*>(destination);
    uint32_t step = alignment < 5 ? 4 : alignment;
    uint32_t chunks = 0;
    for (uint64_t offset = 0; offset < size; offset += chunkSize)
    {
        uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(chunkSize, size - offset));
        uint32_t position = alignment < 5 ? m_Reader.position : AlignUp(m_Reader.position, alignment);
        uint64_t end = uint64_t(position) + AlignUp(length, step);
        if (end > m_Reader.limit)
        {
            // Everything copied out so far goes back before this side may wait.
            ReadReleaseData();
            if (!HandleReadOverflow(position, end))
                return false;
        }
        m_Reader.position = static_cast<uint32_t>(end);
        if (target != nullptr)
            std::memcpy(target + offset, m_Buffer + position, length);
        if (uint64_t(m_Reader.position) + sizeof(uint32_t) > m_Reader.limit)
            ReadReleaseData();
        const uint32_t* marker = ReadValueType<uint32_t>();
        if (marker == nullptr || *marker != kStreamingMarker)
            return false;
        if (++chunks % kChunksPerPublication == 0)
            ReadReleaseData();
    }
    if (size != 0)
        ReadReleaseData();
    return true;
}
