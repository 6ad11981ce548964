#include "Runtime/Serialize/BlobWriter.h"

namespace
{
bool TargetUses64BitOffsets(int32_t targetPlatform)
{
    return targetPlatform == kRunningPlatform || targetPlatform == 19 || targetPlatform == 24 ||
           targetPlatform == 25;
}

uint64_t RoundUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

constexpr uint64_t kNoLocation = 0xFFFFF;
} // namespace

BlobWriter::BlobWriter(dynamic_array<uint8_t>& output, uint32_t options, int32_t targetPlatform)
    : m_Options(options), m_Output(output), m_TargetPlatform(targetPlatform),
      m_Use64BitOffsets(TargetUses64BitOffsets(targetPlatform)), m_Swap((options & kSwapEndianess) != 0),
      m_Contexts(kMemSerialization)
{
    m_Contexts.reserve(128);
}

void BlobWriter::Push(uint64_t size, const void* structure, uint64_t alignment)
{
    uint64_t start = RoundUp(m_Output.size(), alignment);
    m_Output.resize(start + size, 0);
    m_Contexts.push_back({start, 0, structure, size});
    m_PushNeeded = false;
}

void BlobWriter::Pop()
{
    m_Contexts.pop_back();
}

void BlobWriter::AlignOffset(uint64_t alignment)
{
    Context& context = m_Contexts.back();
    context.offset = RoundUp(context.start + context.offset, alignment) - context.start;
}

void BlobWriter::WriteOffsetPointer(bool hasTarget, OffsetLocation* location, uint64_t targetAlignment)
{
    m_PushNeeded = hasTarget;
    m_PendingAlignment = targetAlignment;
    Context& context = m_Contexts.back();
    uint64_t field = context.start + context.offset;
    uint64_t width = m_Use64BitOffsets ? 8 : 4;
    if (field + width > m_Output.size())
        m_Output.resize(field + width, 0);
    uint64_t target = RoundUp(m_Output.size(), targetAlignment);
    int64_t offset = hasTarget ? static_cast<int64_t>(target - field) : 0;
    if (m_Use64BitOffsets)
    {
        int64_t stored = m_Swap ? ByteSwapped(offset) : offset;
        std::memcpy(m_Output.data() + field, &stored, 8);
    }
    else
    {
        int32_t narrow = static_cast<int32_t>(offset);
        int32_t stored = m_Swap ? ByteSwapped(narrow) : narrow;
        std::memcpy(m_Output.data() + field, &stored, 4);
    }
    if (location != nullptr)
        *location = hasTarget ? OffsetLocation{field, target, m_Output.size()}
                              : OffsetLocation{kNoLocation, kNoLocation, kNoLocation};
    context.offset += width;
}
