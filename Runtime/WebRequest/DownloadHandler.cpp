#include "Runtime/WebRequest/DownloadHandler.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

void* DownloadHandler::operator new(size_t size)
{
    return ORVEL_MALLOC(kMemWebRequest, size);
}

void DownloadHandler::operator delete(void* memory)
{
    ORVEL_FREE(kMemWebRequest, memory);
}

void DownloadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

float DownloadHandler::GetProgress() const
{
    if (m_Complete)
        return 1.0f;
    uint64_t capacity = GetCapacity();
    if (capacity == 0)
        return 0.5f;
    return static_cast<float>(GetSize()) / static_cast<float>(capacity);
}

uint64_t DownloadHandlerBuffer::OnReceiveData(const uint8_t* bytes, size_t length)
{
    size_t size = m_Body.size();
    if (size + length > m_Body.capacity())
    {
        uint64_t grown = std::max<uint64_t>(m_Body.capacity() * 2, size + length);
        // Doubling past an announced length the body is still filling would only be given back.
        if (m_Announced >= size + length)
            grown = std::min(grown, m_Announced);
        if (!m_Body.reserve(static_cast<size_t>(grown)))
            return 0;
    }
    m_Body.resize_uninitialized(size + length);
    std::memcpy(m_Body.data() + size, bytes, length);
    return length;
}

void DownloadHandlerBuffer::OnReceiveContentLength(uint64_t length)
{
    m_Announced = length;
    // Reserved when the first length comes, or once the rest of the body fits within the step; in between
    // the bytes grow the buffer: reserving a step ahead at every call would move the body each time.
    uint64_t wanted = std::min<uint64_t>(length, m_Body.size() + kMaxReserveAhead);
    if (wanted > m_Body.capacity() && (m_Body.capacity() == 0 || wanted == length))
        m_Body.reserve(static_cast<size_t>(wanted));
}
