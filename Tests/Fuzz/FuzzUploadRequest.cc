// Feeds an upload request's description, a ring and file bytes to the
// upload manager's request check, ring allocation and image preparation, as
// a texture's description from an asset file reaches them. Input: the
// 80-byte description, u32 file offset of the pixels, u32 bytes taken from
// the ring first (so requests wrap), then the file.
#include "Runtime/Graphics/Device/AsyncUploadRing.h"
#include "Runtime/Graphics/Textures/AsyncUploadRequest.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Requests above this are accepted by the check but not laid out here (memory).
constexpr uint64_t kLargestLaidOut = 4u << 20;
constexpr uint64_t kRingSize = 1u << 20;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHeader = sizeof(AsyncUploadTextureDesc) + 8;
    if (size < kHeader)
        return 0;
    AsyncUploadTextureDesc desc;
    std::memcpy(&desc, data, sizeof(desc));
    uint32_t fileOffset = 0;
    uint32_t lead = 0;
    std::memcpy(&fileOffset, data + sizeof(desc), 4);
    std::memcpy(&lead, data + sizeof(desc) + 4, 4);
    const uint8_t* file = data + kHeader;
    const size_t fileSize = size - kHeader;

    const uint64_t bytes = ComputeAsyncUploadSize(desc);
    if (bytes == 0 || bytes > kLargestLaidOut)
        return 0;
    const uint64_t raw = uint64_t(desc.imageSize) * uint64_t(desc.imageCount);
    if (bytes < raw || bytes % 4 != 0 ||
        (desc.UsesPreparedImages() && AsyncUploadPreparedOffset(desc, 1) > bytes))
        __builtin_trap();

    // The ring hands out the bytes inside itself, wrapping past an earlier allocation.
    AsyncUploadRing* ring = AsyncUploadRing::Create(bytes > kRingSize ? bytes : kRingSize);
    uint8_t* first = ring->Allocate(1 + lead % ring->GetCapacity());
    if (first != nullptr)
        ring->Release(first);
    uint8_t* at = ring->Allocate(bytes);
    if (at == nullptr)
        __builtin_trap(); // an empty ring of at least the request's size always fits it
    AsyncUploadRing::Destroy(ring);

    // The read, into exactly the request's bytes, so a preparation past them is caught.
    std::vector<uint8_t> request(bytes);
    if (fileOffset <= fileSize)
        std::memcpy(request.data(), file + fileOffset,
                    fileSize - fileOffset < raw ? fileSize - fileOffset : raw);
    if (desc.UsesPreparedImages())
        PrepareAsyncUploadImages(desc, request.data());
    return 0;
}
