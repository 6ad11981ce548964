#include "Runtime/GI/Enlighten/ProbeSetPositions.h"

#include "Platform/LightingKitLinux/KitMemory.h"

#include <new>

namespace
{
constexpr const char* kWhat = "ProbeSetPositions";
}

ProbeSetPositions* ProbeSetPositions::Create()
{
    void* memory = lkit::AlignedMalloc(sizeof(ProbeSetPositions), alignof(ProbeSetPositions), kWhat);
    return memory ? new (memory) ProbeSetPositions() : nullptr;
}

void ProbeSetPositions::Destroy(ProbeSetPositions* record)
{
    if (!record)
        return;
    record->~ProbeSetPositions();
    lkit::AlignedFree(record, kWhat);
}

bool ProbeSetPositions::ReadFrom(lkit::IGeoStream& stream)
{
    uint32_t count = 0;
    if (stream.Read(&count, sizeof(count), 1) != 1)
        return false;
    const int64_t left = stream.GetBytesLeft();
    if (left >= 0 && int64_t(count) > left / int64_t(sizeof(lkit::Float4)))
        return false;
    if (!positions.reserve(count) || !positions.resize_uninitialized(count))
        return false;
    return count == 0 || stream.Read(positions.data(), sizeof(lkit::Float4), count) == count;
}

bool ProbeSetPositions::WriteTo(lkit::IGeoStream& stream) const
{
    const uint32_t count = uint32_t(positions.size());
    return stream.Write(&count, sizeof(count), 1) == 1 &&
           (count == 0 || stream.Write(positions.data(), sizeof(lkit::Float4), count) == count) &&
           stream.IsOk();
}
