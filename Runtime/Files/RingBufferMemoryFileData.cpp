#include "Runtime/Files/RingBufferMemoryFileData.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint64_t kMaxBlocksAhead = 7;
}

RingBufferMemoryFileData::RingBufferMemoryFileData(int32_t label, uint64_t blockSize)
    : m_Label(label), m_Blocks(label), m_FreeBlocks(label), m_BlockSize(blockSize)
{
    m_Blocks.reserve(8);
    m_FreeBlocks.reserve(8);
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    m_FlowControlOff = true;
    m_Closing = true;
    m_WakeUp.Signal();
    for (uint8_t* block : m_Blocks)
        ORVEL_FREE(m_Label, block);
    for (uint8_t* block : m_FreeBlocks)
        ORVEL_FREE(m_Label, block);
}

bool RingBufferMemoryFileData::LockData(void*& data)
{
    data = nullptr;
    return false;
}

void RingBufferMemoryFileData::UnlockData(void*)
{
}

void RingBufferMemoryFileData::SetSize(uint64_t)
{
}

uint64_t RingBufferMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Lock);
    return m_BaseOffset + m_Written;
}

uint8_t* RingBufferMemoryFileData::GetWritePointer(uint64_t offset, uint64_t& length)
{
    m_Lock.Lock();
    while (!m_FlowControlOff && m_Written > kMaxBlocksAhead * m_BlockSize)
    {
        m_Lock.Unlock();
        if (!m_FlowControlOff)
            m_WakeUp.WaitForSignal();
        m_Lock.Lock();
    }
    uint8_t* pointer = nullptr;
    if (offset >= m_BaseOffset)
    {
        uint64_t relative = offset - m_BaseOffset;
        length = std::min(length, m_BlockSize - relative % m_BlockSize);
        uint64_t index = relative / m_BlockSize;
        while (index >= m_Blocks.size())
        {
            uint8_t* block = nullptr;
            if (!m_FreeBlocks.empty())
            {
                block = m_FreeBlocks.back();
                m_FreeBlocks.pop_back();
            }
            else
                block = static_cast<uint8_t*>(ORVEL_MALLOC(m_Label, m_BlockSize));
            if (block == nullptr)
                break;
            m_Blocks.push_back(block);
        }
        if (index < m_Blocks.size())
            pointer = m_Blocks[index] + relative % m_BlockSize;
    }
    m_Lock.Unlock();
    return pointer;
}

uint64_t RingBufferMemoryFileData::Write(uint64_t, uint64_t size, const void* buffer)
{
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t offset;
        {
            Mutex::AutoLock lock(m_Lock);
            offset = m_BaseOffset + m_Written;
        }
        uint64_t chunk = size - done;
        uint8_t* pointer = GetWritePointer(offset, chunk);
        if (pointer == nullptr || chunk == 0)
            break;
        std::memcpy(pointer, static_cast<const uint8_t*>(buffer) + done, chunk);
        Mutex::AutoLock lock(m_Lock);
        m_Written += chunk;
        done += chunk;
    }
    return done;
}

uint64_t RingBufferMemoryFileData::Read(uint64_t position, uint64_t size, void* buffer)
{
    uint64_t done = 0;
    while (done < size)
    {
        Mutex::AutoLock lock(m_Lock);
        uint64_t at = position + done;
        if (at < m_BaseOffset || at >= m_BaseOffset + m_Written)
            break;
        uint64_t relative = at - m_BaseOffset;
        uint64_t index = relative / m_BlockSize;
        if (index >= m_Blocks.size())
            break;
        uint64_t inner = relative % m_BlockSize;
        uint64_t chunk = std::min({size - done, m_BlockSize - inner, m_Written - relative});
        std::memcpy(static_cast<uint8_t*>(buffer) + done, m_Blocks[index] + inner, chunk);
        done += chunk;
    }
    return done;
}

void RingBufferMemoryFileData::ReleaseBefore(uint64_t offset)
{
    bool moved = false;
    {
        Mutex::AutoLock lock(m_Lock);
        while (!m_Blocks.empty() && m_BaseOffset + m_BlockSize < offset)
        {
            m_FreeBlocks.push_back(m_Blocks[0]);
            m_Blocks.erase(m_Blocks.begin());
            m_BaseOffset += m_BlockSize;
            m_Written -= std::min(m_Written, m_BlockSize);
            moved = true;
        }
    }
    if (moved && !m_FlowControlOff)
        m_WakeUp.Signal();
}

void RingBufferMemoryFileData::SetFlowControl(bool enabled)
{
    if (!enabled)
    {
        m_FlowControlOff = true;
        m_WakeUp.Signal();
        return;
    }
    m_WakeUp.Reset();
    if (!m_Closing)
        m_FlowControlOff = false;
}
