/*
 * Holds a stream as a sliding window of blocks: Write appends at the end, Read copies from
 * absolute offsets, and ReleaseBefore drops whole blocks at the front and keeps them for reuse.
 * m_BaseOffset is the stream offset of the first held block and m_Written the bytes held from
 * there on; m_Lock guards both and the block lists. With flow control on, a writer too far ahead
 * sleeps on WakeUp, which has its own mutex, until a release signals it.
 */
#include "Runtime/Files/RingBufferMemoryFileData.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <pthread.h>

namespace
{
// A writer this many blocks ahead of the reader waits (with flow control on).
constexpr uint64_t kBlocksAhead = 7;
} // namespace

// The counting semaphore a waiting writer sleeps on. Reset drops pending
// signals even while a writer waits, and the destructor can wait here for
// every writer to leave the contents before they are freed.
struct RingBufferMemoryFileData::WakeUp
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
    uint32_t signals = 0;
    uint32_t writersInside = 0;

    // No thread may still be using the mutex or the condition; the contents' destructor waits for
    // the writers first.
    ~WakeUp()
    {
        pthread_cond_destroy(&changed);
        pthread_mutex_destroy(&mutex);
    }
    void Signal()
    {
        pthread_mutex_lock(&mutex);
        ++signals;
        // One condition serves both Wait and WaitUntilNoWriter, so all sleepers are woken and each
        // checks its own count.
        pthread_cond_broadcast(&changed);
        pthread_mutex_unlock(&mutex);
    }
    // Uses up one signal, returning at once if one is pending. The loop also covers wake-ups
    // without a signal.
    void Wait()
    {
        pthread_mutex_lock(&mutex);
        while (signals == 0)
            pthread_cond_wait(&changed, &mutex);
        --signals;
        pthread_mutex_unlock(&mutex);
    }
    void Reset()
    {
        pthread_mutex_lock(&mutex);
        signals = 0;
        pthread_mutex_unlock(&mutex);
    }
    void EnterWriter()
    {
        pthread_mutex_lock(&mutex);
        ++writersInside;
        pthread_mutex_unlock(&mutex);
    }
    void LeaveWriter()
    {
        pthread_mutex_lock(&mutex);
        --writersInside;
        pthread_cond_broadcast(&changed);
        pthread_mutex_unlock(&mutex);
    }
    void WaitUntilNoWriter()
    {
        pthread_mutex_lock(&mutex);
        while (writersInside != 0)
            pthread_cond_wait(&changed, &mutex);
        pthread_mutex_unlock(&mutex);
    }
};

// A block size of zero falls back to the default, as offsets are divided by it.
RingBufferMemoryFileData::RingBufferMemoryFileData(int32_t label, uint64_t blockSize)
    : m_Label(label), m_Blocks(label), m_FreeBlocks(label),
      m_BlockSize(blockSize != 0 ? blockSize : MultiBlocksMemoryFileData::kDefaultBlockSize),
      m_WakeUp(OrvelNew<WakeUp>(label))
{
    // With flow control on, a writer fills at most eight blocks: it may start one more while
    // exactly kBlocksAhead full ones are held.
    m_Blocks.reserve(8);
    m_FreeBlocks.reserve(8);
}

// The flags are set before the signal, so a woken writer sees m_Closing and leaves instead of
// sleeping again. The blocks are freed only after that, since a writer copies into them without
// m_Lock.
RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    {
        Mutex::AutoLock lock(m_Lock);
        m_FlowControlOff = true;
        m_Closing = true;
    }
    if (m_WakeUp != nullptr)
    {
        m_WakeUp->Signal();
        m_WakeUp->WaitUntilNoWriter();
        OrvelDelete(m_WakeUp, m_Label);
    }
    for (uint8_t* block : m_Blocks)
        FreeWithLabel(block, m_Label);
    for (uint8_t* block : m_FreeBlocks)
        FreeWithLabel(block, m_Label);
}

// The bytes lie in separate blocks, so no single pointer can cover them.
bool RingBufferMemoryFileData::LockData(void*& outPointer)
{
    outPointer = nullptr;
    return false;
}

void RingBufferMemoryFileData::UnlockData(void*)
{
}

// The offset must lie in a held block or the one right after, since at most one block is added.
// inOutLength is cut to the room left in that block. Null means closing, an offset already
// released or no memory.
uint8_t* RingBufferMemoryFileData::GetWritePointer(uint64_t offset, uint64_t* inOutLength)
{
    Mutex::AutoLock lock(m_Lock);
    // Checked again after every wake-up: signals left over from releases the
    // writer did not wait for must not let it run further ahead.
    while (!m_FlowControlOff && !m_Closing && m_Written > kBlocksAhead * m_BlockSize && m_WakeUp != nullptr)
    {
        // m_Lock is dropped while sleeping, because ReleaseBefore needs it to make room.
        m_Lock.Unlock();
        m_WakeUp->Wait();
        m_Lock.Lock();
    }
    if (m_Closing || offset < m_BaseOffset)
        return nullptr;
    // With 8192-byte blocks, base 8192 and offset 20000, relative is 11808: block 1, byte 3616,
    // with room for 4576 bytes.
    uint64_t relative = offset - m_BaseOffset;
    *inOutLength = std::min(*inOutLength, m_BlockSize - relative % m_BlockSize);
    size_t index = static_cast<size_t>(relative / m_BlockSize);
    if (index >= m_Blocks.size())
    {
        uint8_t* block = nullptr;
        if (!m_FreeBlocks.empty())
        {
            block = m_FreeBlocks.back();
            m_FreeBlocks.pop_back();
        }
        else
            block = static_cast<uint8_t*>(ORVEL_MALLOC(m_Label, static_cast<size_t>(m_BlockSize)));
        if (block == nullptr)
            return nullptr;
        m_Blocks.push_back(block);
    }
    return m_Blocks[index] + relative % m_BlockSize;
}

// The position is ignored: bytes go to the end. A count below size means that the contents are
// closing or memory ran out.
uint64_t RingBufferMemoryFileData::Write(uint64_t, uint64_t size, const void* buffer)
{
    if (m_WakeUp == nullptr)
        return 0;
    m_WakeUp->EnterWriter();
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t offset;
        {
            Mutex::AutoLock lock(m_Lock);
            // A release raises m_BaseOffset and lowers m_Written by the same amount, so this end
            // offset stays right while the writer waits for room.
            offset = m_BaseOffset + m_Written;
        }
        uint64_t chunk = size - done;
        uint8_t* target = GetWritePointer(offset, &chunk);
        if (target == nullptr || chunk == 0)
            break;
        // The block at the end is the writer's alone: the reader sees the
        // bytes only once they are counted below.
        std::memcpy(target, in + done, static_cast<size_t>(chunk));
        Mutex::AutoLock lock(m_Lock);
        m_Written += chunk;
        done += chunk;
    }
    m_WakeUp->LeaveWriter();
    return done;
}

// Does not wait for more data. A position before the base gives 0, as those bytes are gone. m_Lock
// is held while copying, so no block can be released and reused midway.
uint64_t RingBufferMemoryFileData::Read(uint64_t position, uint64_t size, void* buffer)
{
    auto* out = static_cast<uint8_t*>(buffer);
    Mutex::AutoLock lock(m_Lock);
    if (position < m_BaseOffset || size == 0)
        return 0;
    uint64_t done = 0;
    uint64_t end = m_BaseOffset + m_Written;
    while (done < size && position + done < end)
    {
        uint64_t relative = position + done - m_BaseOffset;
        size_t index = static_cast<size_t>(relative / m_BlockSize);
        if (index >= m_Blocks.size())
            break;
        uint64_t inner = relative % m_BlockSize;
        // With 8192-byte blocks, base 0 and 10000 bytes written, reading 4000 at 8000 copies 192
        // to the end of block 0, then 1808 to the end of the data, and returns 2000.
        uint64_t chunk = std::min({size - done, m_BlockSize - inner, end - (position + done)});
        std::memcpy(out + done, m_Blocks[index] + inner, static_cast<size_t>(chunk));
        done += chunk;
    }
    return done;
}

void RingBufferMemoryFileData::SetSize(uint64_t)
{
}

// Counts released bytes too, so the size does not shrink as the window moves.
uint64_t RingBufferMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Lock);
    return m_BaseOffset + m_Written;
}

uint64_t RingBufferMemoryFileData::GetBaseOffset()
{
    Mutex::AutoLock lock(m_Lock);
    return m_BaseOffset;
}

void RingBufferMemoryFileData::ReleaseBefore(uint64_t offset)
{
    bool moved = false;
    bool flowControlOn;
    {
        Mutex::AutoLock lock(m_Lock);
        // Clamped to the end, so the base cannot pass the written bytes and m_Written cannot
        // underflow.
        offset = std::min(offset, m_BaseOffset + m_Written);
        // The comparison is strict: with base 0 and 8192-byte blocks, offset 8192 releases nothing
        // and 8193 releases the first block. The block holding the newest bytes therefore stays.
        while (!m_Blocks.empty() && m_BaseOffset + m_BlockSize < offset)
        {
            m_FreeBlocks.push_back(m_Blocks.front());
            m_Blocks.erase(m_Blocks.begin());
            m_BaseOffset += m_BlockSize;
            m_Written -= m_BlockSize;
            moved = true;
        }
        flowControlOn = !m_FlowControlOff;
    }
    if (moved && flowControlOn && m_WakeUp != nullptr)
        m_WakeUp->Signal();
}

void RingBufferMemoryFileData::SetFlowControl(bool enabled)
{
    if (m_WakeUp == nullptr)
        return;
    if (!enabled)
    {
        {
            // The flag changes before the signal, so a woken writer finds flow control off and
            // goes on.
            Mutex::AutoLock lock(m_Lock);
            m_FlowControlOff = true;
        }
        m_WakeUp->Signal();
        return;
    }
    // Signals left from earlier are dropped, so that they do not wake a writer for nothing.
    m_WakeUp->Reset();
    Mutex::AutoLock lock(m_Lock);
    if (!m_Closing)
        m_FlowControlOff = false;
}
