#include "Runtime/Shaders/ShaderBlob.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Compression/Compressor.h"

namespace
{
// No LZ4 block expands one input byte to more than 255 output bytes.
constexpr uint64_t kLz4MaximumRatio = 255;
// The largest block the LZ4 library decodes in one call.
constexpr uint64_t kLz4MaximumBlock = 0x7E000000;

uint32_t ReadWord(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
} // namespace

bool DecodeShaderBlob(const uint8_t* compressed, size_t compressedSize, uint32_t decompressedSize,
                      dynamic_array<uint8_t>& blob, std::string& error)
{
    blob.clear();
    if (uint64_t(decompressedSize) > uint64_t(compressedSize) * kLz4MaximumRatio ||
        decompressedSize > kLz4MaximumBlock || compressedSize > kLz4MaximumBlock)
    {
        error = "decompressedSize " + std::to_string(decompressedSize) + " cannot come from " +
                std::to_string(compressedSize) + " compressed bytes";
        return false;
    }
    if (!blob.resize_uninitialized(decompressedSize))
    {
        error = "no memory for a sub-program blob of " + std::to_string(decompressedSize) + " bytes";
        return false;
    }
    IDecompressor* decoder = CreateDecompressor(kCompressionLz4HC, kMemTempAlloc);
    uint64_t consumed = compressedSize;
    uint64_t produced = decompressedSize;
    const bool decoded = decoder->Decompress(compressed, consumed, blob.data(), produced);
    DestroyDecompressor(decoder, kMemTempAlloc);
    if (!decoded || produced != decompressedSize)
    {
        error = decoded ? "the sub-program blob decodes to " + std::to_string(produced) + " bytes, not " +
                              std::to_string(decompressedSize)
                        : "the sub-program blob is not LZ4 data";
        blob.clear();
        return false;
    }
    return true;
}

bool FindShaderBlobEntry(const dynamic_array<uint8_t>& blob, int32_t index, const uint8_t*& bytes,
                         size_t& length)
{
    if (blob.size() < 4 || index < 0)
        return false;
    const uint64_t count = ReadWord(blob.data());
    if (uint64_t(index) >= count || 4 + count * 8 > blob.size())
        return false;
    const uint8_t* entry = blob.data() + 4 + size_t(index) * 8;
    const uint64_t offset = ReadWord(entry);
    const uint64_t size = ReadWord(entry + 4);
    if (offset + size > blob.size())
        return false;
    bytes = blob.data() + offset;
    length = size_t(size);
    return true;
}
