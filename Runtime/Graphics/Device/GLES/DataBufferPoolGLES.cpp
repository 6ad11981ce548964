/*
 * Recycles GL buffers between a request and the end of their GPU use. Get looks among the free
 * buffers of a usage before making a new one; Release puts a buffer on the pending list or
 * straight among the free ones, depending on its last use. OnFrameEnd advances the clock, moves
 * pending buffers that have become old to the free maps and periodically trims those. The pool
 * owns what lies in its lists, while a buffer handed out belongs to the caller until it is
 * released.
 */
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"

#include <algorithm>

namespace
{
DataBufferPoolGLES* s_Pool = nullptr;

// Free buffers live 59 frames unused, up to 50 fewer the larger they are.
constexpr uint32_t kTrimPeriod = 10;
constexpr double kTrimAge = 59.0;
constexpr double kTrimPerByte = 0.00016666666;
constexpr double kTrimSizeCap = 50.0;
} // namespace

DataBufferPoolGLES::DataBufferPoolGLES(GLWrapperGLES& wrapper) : m_Wrapper(wrapper)
{
}

DataBufferPoolGLES::~DataBufferPoolGLES()
{
    for (DataBufferGLES* buffer : m_Pending)
        delete buffer;
    for (auto& map : m_Free)
        for (auto& [capacity, buffer] : map)
            delete buffer;
}

DataBufferGLES* DataBufferPoolGLES::Get(int32_t size, int32_t usage, bool clear)
{
    if (size < 0)
    {
        ConsolePrintf("ERROR: Invalid DataBufferGLES size: %d\n", size);
        return nullptr;
    }
    if (usage >= 0 && usage < kDataBufferUsageCount)
    {
        auto& map = m_Free[usage];
        const auto found = map.lower_bound(size);
        // lower_bound gives the smallest capacity that fits, so if this one is too large the rest
        // are too. A request for 100 bytes takes capacities 100 to 199; a request for 0 finds no
        // match and makes a new buffer. The doubling is done in 64 bits to avoid overflow.
        if (found != map.end() && int64_t{found->first} < int64_t{size} * 2)
        {
            DataBufferGLES* buffer = found->second;
            map.erase(found);
            // The whole capacity is cleared, not just `size`, since the caller may use all of it.
            if (clear)
                m_Wrapper.ClearBufferRange(buffer->m_Name, static_cast<int32_t>(buffer->Target()), 0,
                                           buffer->m_Capacity);
            return buffer;
        }
    }
    return new DataBufferGLES(*this, size, usage, clear);
}

// The caller gives up ownership here. A buffer must be handed in once: a second time would list it
// twice and let two requests share it.
void DataBufferPoolGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    if (IsOld(m_Frame, *buffer))
        InsertFree(buffer);
    else
        m_Pending.push_back(buffer);
}

void DataBufferPoolGLES::InsertFree(DataBufferGLES* buffer)
{
    // The map key is the capacity at this moment, so a free buffer must not be reallocated. The
    // usage is inside the table because the buffer's constructor replaces invalid ones.
    m_Free[buffer->m_Usage].emplace(buffer->m_Capacity, buffer);
}

void DataBufferPoolGLES::OnFrameEnd()
{
    ++m_Frame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        if (!IsOld(m_Frame, *m_Pending[i]))
        {
            ++i;
            continue;
        }
        DataBufferGLES* buffer = m_Pending[i];
        // The last entry fills the gap, and `i` stays put so that the moved entry is examined
        // next. Order in the list carries no meaning.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        InsertFree(buffer);
    }
    if (m_Frame % kTrimPeriod == 0)
        Trim();
}

void DataBufferPoolGLES::Trim()
{
    for (auto& map : m_Free)
    {
        for (auto it = map.begin(); it != map.end();)
        {
            const DataBufferGLES& buffer = *it->second;
            const double age = static_cast<double>(m_Frame - buffer.m_LastUseFrame);
            // A buffer of 63000 bytes gets about 10.5 and goes from age 49 on; one of 1000000
            // bytes is capped at 50 and goes from age 9 on. Without the cap, anything above about
            // 354000 bytes would go at the first trim.
            const double sizeTerm = std::min(buffer.m_Capacity * kTrimPerByte, kTrimSizeCap);
            if (age + sizeTerm < kTrimAge)
            {
                ++it;
                continue;
            }
            delete it->second;
            it = map.erase(it);
        }
    }
}

void DataBufferPoolGLES::ForgetAll()
{
    auto forget = [](DataBufferGLES* buffer)
    {
        // With name 0 the destructor makes no GL delete call.
        buffer->m_Name = 0;
        delete buffer;
    };
    std::for_each(m_Pending.begin(), m_Pending.end(), forget);
    m_Pending.clear();
    for (auto& map : m_Free)
    {
        for (auto& [capacity, buffer] : map)
            forget(buffer);
        map.clear();
    }
}

size_t DataBufferPoolGLES::GetFreeCount(int32_t usage) const
{
    return usage >= 0 && usage < kDataBufferUsageCount ? m_Free[usage].size() : 0;
}

bool DataBufferPoolGLES::IsPending(const DataBufferGLES* buffer) const
{
    return std::find(m_Pending.begin(), m_Pending.end(), buffer) != m_Pending.end();
}

bool DataBufferPoolGLES::IsFree(const DataBufferGLES* buffer) const
{
    for (const auto& map : m_Free)
        for (const auto& [capacity, entry] : map)
            if (entry == buffer)
                return true;
    return false;
}

// The active wrapper must be set before the first call; the pool keeps that wrapper until it is
// destroyed.
DataBufferPoolGLES& GetDataBufferPool()
{
    if (s_Pool == nullptr)
        s_Pool = new DataBufferPoolGLES(*g_ActiveGLWrapper);
    return *s_Pool;
}

// Buffers still handed out refer to the pool, so they must be released before this. A later
// GetDataBufferPool starts again at frame 0.
void DestroyDataBufferPool()
{
    delete s_Pool;
    s_Pool = nullptr;
}
