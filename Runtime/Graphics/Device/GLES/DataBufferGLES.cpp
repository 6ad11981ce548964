/*
 * Wraps one GL buffer object: its name, its storage and the frame numbers of its last allocation,
 * write and use. GL storage is made late: Upload, Map and CopyFrom check their range against the
 * capacity, allocate if nothing has been allocated yet, and only then reach the wrapper for the
 * transfer. The usage decides both the GL hint and the target that updates bind to. Frame numbers
 * come from the owning pool, which must outlive the buffer because the wrapper is reached through
 * it too.
 */
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <vector>

namespace
{
constexpr uint32_t kGLUsage[kDataBufferUsageCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW,  GL_STATIC_COPY,  GL_STATIC_DRAW,  GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW, GL_STATIC_DRAW,  GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
};
// The general dynamic usage stands in for a usage outside the table.
constexpr int32_t kFallbackUsage = 8;
constexpr int32_t kElementArrayTarget = 0;
constexpr int32_t kArrayTarget = 1;
constexpr int32_t kCopyWriteTarget = 2;

bool IsVertexUsage(int32_t usage)
{
    return usage >= 0 && usage <= 2;
}
bool IsIndexUsage(int32_t usage)
{
    return usage >= 4 && usage <= 6;
}
} // namespace

// Index usage 5 gives target 0 when the caps ask for own targets; otherwise it gives 2 with copy
// buffers and 0 without. Usages 3 and 7 to 10 do not pass the own-target test, so they use the
// copy target wherever it exists.
uint32_t BufferTargetForUsage(const GLWrapperGLES& wrapper, int32_t usage)
{
    if (usage < 0 || usage >= kDataBufferUsageCount)
        return 0xDEADDEADu;
    const GraphicsCapsGLES& gles = wrapper.GetCaps().gles;
    const int32_t natural = IsIndexUsage(usage) ? kElementArrayTarget : kArrayTarget;
    if (gles.bindBuffersToOwnTarget && (IsVertexUsage(usage) || IsIndexUsage(usage)))
        return natural;
    if (gles.hasCopyBuffer)
        return kCopyWriteTarget;
    return natural;
}

uint32_t GLUsageForDataBuffer(int32_t usage)
{
    return usage >= 0 && usage < kDataBufferUsageCount ? kGLUsage[usage] : GL_DYNAMIC_DRAW;
}

DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& pool, int32_t size, int32_t usage, bool clear)
    : m_Pool(pool), m_Capacity(size < 0 ? 0 : size), m_Usage(usage)
{
    if (usage < 0 || usage >= kDataBufferUsageCount)
    {
        // Kept as a dynamic buffer, so it still has a target and a free map.
        ConsolePrintf("ERROR: Invalid DataBufferGLES usage: %d\n", usage);
        m_Usage = kFallbackUsage;
    }
    // Has to follow the fallback above, so that the hint and Target() both work from a usage
    // inside the table.
    m_GLUsage = GLUsageForDataBuffer(m_Usage);
    if (!clear)
        return;
    // Without the GL buffer clear (all of OpenGL ES) the storage is made from
    // zeros, so a buffer asked for cleared never starts with stale bytes.
    if (Wrapper().GetCaps().gles.hasClearBufferObject && Wrapper().gl.ClearBufferData != nullptr)
    {
        Allocate(m_Capacity, nullptr);
        Wrapper().ClearBuffer(m_Name, static_cast<int32_t>(Target()));
        return;
    }
    const std::vector<uint8_t> zeros(static_cast<size_t>(m_Capacity), 0);
    Allocate(m_Capacity, zeros.data());
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Name != 0)
        Wrapper().DeleteBuffer(m_Name);
}

GLWrapperGLES& DataBufferGLES::Wrapper() const
{
    return m_Pool.GetWrapper();
}

uint32_t DataBufferGLES::Target() const
{
    return BufferTargetForUsage(Wrapper(), m_Usage);
}

bool DataBufferGLES::InCapacity(const char* operation, int32_t offset, int32_t size) const
{
    // The sum is taken in 64 bits because two large 32-bit values would overflow. With capacity
    // 256, offset 200 and size 56 pass (256), while size 57 is refused.
    if (offset >= 0 && size >= 0 && int64_t{offset} + size <= m_Capacity)
        return true;
    ConsolePrintf("ERROR: DataBufferGLES %s: range %d+%d outside capacity %d\n", operation, offset, size,
                  m_Capacity);
    return false;
}

// An existing GL name is kept and its storage specified anew, so the old contents are lost and the
// capacity becomes `size`, larger or smaller. Null data leaves the new contents undefined.
void DataBufferGLES::Allocate(int32_t size, const void* data)
{
    if (size < 0)
    {
        ConsolePrintf("ERROR: DataBufferGLES Allocate: invalid size %d\n", size);
        return;
    }
    const int32_t target = static_cast<int32_t>(Target());
    if (m_Name != 0)
        Wrapper().BufferData(m_Name, target, size, data, m_GLUsage);
    else
        m_Name = Wrapper().CreateBuffer(target, size, data, m_GLUsage);
    m_Capacity = size;
    m_AllocationFrame = m_Pool.GetFrame();
    m_Allocated = true;
}

// Storage that is already large enough is left alone with its contents; growing goes through
// Allocate and loses them.
void DataBufferGLES::EnsureStorage(int32_t size)
{
    if (!m_Allocated || m_Capacity < size)
        Allocate(size, nullptr);
}

void DataBufferGLES::Upload(int32_t offset, int32_t size, const void* data)
{
    if (!InCapacity("Upload", offset, size))
        return;
    if (!m_Allocated)
    {
        // A first upload that covers the whole capacity hands its data to the allocation, which
        // saves a second transfer. This path stamps the allocation frame, not the write frame.
        if (offset == 0 && size == m_Capacity)
        {
            Allocate(size, data);
            return;
        }
        Allocate(m_Capacity, nullptr);
    }
    if (data != nullptr)
        Wrapper().BufferSubData(m_Name, static_cast<int32_t>(Target()), offset, size, data);
    MarkWritten();
}

void DataBufferGLES::MarkWritten()
{
    m_LastWriteFrame = m_Pool.GetFrame();
}

void* DataBufferGLES::Map(int32_t offset, int32_t length, uint32_t access)
{
    if (!InCapacity("Map", offset, length))
        return nullptr;
    if (!m_Allocated)
        Allocate(m_Capacity, nullptr);
    void* mapped = Wrapper().MapBufferRange(m_Name, static_cast<int32_t>(Target()), offset, length, access);
    // Remembered for Unmap, which has no access bits of its own: a mapping with the read bit and
    // without the write bit must not count as a write.
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return mapped;
}

void DataBufferGLES::FlushMapped(int32_t offset, int32_t length)
{
    if (Wrapper().GetCaps().gles.hasMapBufferRange && InCapacity("FlushMapped", offset, length))
        Wrapper().FlushMappedBufferRange(m_Name, static_cast<int32_t>(Target()), offset, length);
}

void DataBufferGLES::Unmap()
{
    Wrapper().UnmapBuffer(m_Name, static_cast<int32_t>(Target()));
    if (!m_MappedReadOnly)
        MarkWritten();
}

void DataBufferGLES::CopyFrom(DataBufferGLES& source, int32_t sourceOffset, int32_t destinationOffset,
                              int32_t size)
{
    if (!InCapacity("CopyFrom", destinationOffset, size) ||
        !source.InCapacity("CopyFrom", sourceOffset, size))
        return;
    // The copy needs a destination name, and a buffer that was never allocated has none yet. Both
    // ranges are checked before this, so a refused copy allocates nothing.
    if (!m_Allocated)
        Allocate(m_Capacity, nullptr);
    Wrapper().CopyBufferSubData(source.m_Name, m_Name, sourceOffset, destinationOffset, size);
    MarkWritten();
}

void DataBufferGLES::MarkUsed()
{
    m_LastUseFrame = m_Pool.GetFrame();
}

// A buffer last used in frame 10 counts as recent through frame 13 and no longer in frame 14, the
// same limit as the pool's IsOld. The unsigned difference stays right when the counter wraps.
bool DataBufferGLES::IsRecentlyUsed() const
{
    return m_Pool.GetFrame() - m_LastUseFrame < 4;
}

void DataBufferGLES::Release()
{
    m_Pool.Release(this);
}
