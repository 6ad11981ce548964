#include "Runtime/WebRequest/UploadHandler.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

void* UploadHandler::operator new(size_t size)
{
    return ORVEL_MALLOC(kMemWebRequest, size);
}

void UploadHandler::operator delete(void* memory)
{
    ORVEL_FREE(kMemWebRequest, memory);
}

void UploadHandler::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

UploadHandlerRaw::UploadHandlerRaw(const void* bytes, uint64_t length)
{
    if (bytes == nullptr || length == 0)
        return;
    m_Body = static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemWebRequest, length, 16));
    if (m_Body == nullptr)
        return;
    std::memcpy(m_Body, bytes, length);
    m_Length = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    if (m_Body != nullptr)
        ORVEL_FREE(kMemWebRequest, m_Body);
}

uint64_t UploadHandlerRaw::Read(void* destination, size_t size, size_t count)
{
    if (m_Body == nullptr || m_Length == 0)
        return kReadFailed;
    if (m_Position >= m_Length)
        return 0;
    uint64_t n = std::min<uint64_t>(uint64_t(size) * count, m_Length - m_Position);
    std::memcpy(destination, m_Body + m_Position, n);
    m_Position += n;
    return n;
}

float UploadHandlerRaw::GetProgress() const
{
    return m_Length == 0 ? 1.0f : static_cast<float>(m_Position) / static_cast<float>(m_Length);
}
