/*
 * Hands out byte ranges of one block in ring order and reclaims them from the oldest end. The list
 * of live records is the only state: the write position is the end of the newest record, and free
 * space is worked out from that and the oldest record's offset. Release marks a record, then moves
 * the head past the released run at the front.
 */
#include "Runtime/Graphics/Device/AsyncUploadRing.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kCompactAfter = 64;
constexpr uint64_t kLargestCapacity = uint64_t(1) << 40;
} // namespace

AsyncUploadRing* AsyncUploadRing::Create(uint64_t size)
{
    if (size > kLargestCapacity)
        return nullptr;
    // Doubling from 1 turns 100 into 128, and a size of 0 into 1; the limit above keeps the shift
    // from overflowing.
    uint64_t capacity = 1;
    while (capacity < size)
        capacity <<= 1;
    auto* bytes = static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemGfxDevice, size_t(capacity), 16));
    if (bytes == nullptr)
        return nullptr;
    AsyncUploadRing* ring = OrvelNew<AsyncUploadRing>(kMemGfxDevice, bytes, capacity);
    if (ring == nullptr)
        ORVEL_FREE(kMemGfxDevice, bytes);
    return ring;
}

void AsyncUploadRing::Destroy(AsyncUploadRing* ring)
{
    OrvelDelete(ring, kMemGfxDevice);
}

AsyncUploadRing::AsyncUploadRing(uint8_t* bytes, uint64_t capacity) : m_Bytes(bytes), m_Capacity(capacity)
{
}

AsyncUploadRing::~AsyncUploadRing()
{
    ORVEL_FREE(kMemGfxDevice, m_Bytes);
}

uint8_t* AsyncUploadRing::Allocate(uint64_t size)
{
    uint64_t offset = 0;
    if (!IsEmpty())
    {
        const uint64_t oldest = m_Live[m_Head].offset;
        const Allocation& newest = m_Live.back();
        const uint64_t end = newest.offset + newest.size;
        // With capacity 16 and live bytes 6 to 12, a request for 5 does not fit in the last 4 and
        // goes to offset 0. The newest end, 5, is then below the oldest offset, 6, which marks the
        // ring as wrapped with 1 byte free.
        if (end > oldest)
        {
            // Used bytes run from oldest to end: free space lies after end and before oldest.
            if (size <= m_Capacity - end)
                offset = end;
            else if (size <= oldest)
                offset = 0;
            else
                return nullptr;
        }
        else if (size <= oldest - end)
            offset = end; // wrapped: the only free space lies between end and oldest
        else
            return nullptr;
    }
    else if (size > m_Capacity)
        return nullptr;
    if (IsEmpty())
    {
        m_Live.clear();
        m_Head = 0;
    }
    m_Live.push_back({offset, size, false});
    return m_Bytes + offset;
}

void AsyncUploadRing::Release(const uint8_t* allocation)
{
    const uint64_t offset = uint64_t(allocation - m_Bytes);
    for (size_t i = m_Head; i < m_Live.size(); ++i)
        if (m_Live[i].offset == offset && !m_Live[i].released)
        {
            m_Live[i].released = true;
            break;
        }
    // Releasing the second allocation first leaves the head in place; releasing the first then
    // passes both.
    while (m_Head < m_Live.size() && m_Live[m_Head].released)
        ++m_Head;
    // The reclaimed records are dropped once they are a good part of the list.
    if (m_Head >= kCompactAfter && m_Head * 2 >= m_Live.size())
    {
        m_Live.erase(m_Live.data(), m_Live.data() + m_Head);
        m_Head = 0;
    }
}
