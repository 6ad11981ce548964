/*
 * Packs shader records into one blob, compresses it and fills a StoredShader with the result.
 * MakeStoredShader runs LayOut, then Compress, and keeps the blob's length from before
 * compression.
 */
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Compression/Compressor.h"

namespace
{
void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int32_t i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * i));
}
} // namespace

namespace ShaderBlobWriter
{
std::vector<uint8_t> LayOut(const std::vector<std::vector<uint8_t>>& records)
{
    std::vector<uint8_t> blob(4 + records.size() * 8);
    PutWord(blob, 0, uint32_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
    {
        // Offsets count from the blob's start and must be read before the record is appended.
        // Records of 5 and 3 bytes get a 20-byte directory, then entries (20, 5) and (25, 3).
        PutWord(blob, 4 + i * 8, uint32_t(blob.size()));
        PutWord(blob, 8 + i * 8, uint32_t(records[i].size()));
        blob.insert(blob.end(), records[i].begin(), records[i].end());
    }
    return blob;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& blob)
{
    if (blob.empty())
        return {};
    ICompressor* coder = CreateToolCompressor(kCompressionLz4HC, kMemTempAlloc);
    std::vector<uint8_t> out(coder->GetMaxCompressedSize(blob.size()));
    // Goes in as the buffer's capacity and comes back as the compressed length.
    uint64_t size = out.size();
    const bool done = coder->Compress(blob.data(), blob.size(), out.data(), size, 9);
    DestroyCompressor(coder, kMemTempAlloc);
    // A failed compression yields an empty vector.
    out.resize(done ? size_t(size) : 0);
    return out;
}

StoredShader MakeStoredShader(const char* name, const std::string& source,
                              const std::vector<std::vector<uint8_t>>& records)
{
    StoredShader stored;
    stored.name = String(name);
    stored.source = String(std::string_view(source));
    const std::vector<uint8_t> blob = LayOut(records);
    // Raw LZ4 block data doesn't record its decompressed length, so it is stored beside it.
    stored.decompressedSize = uint32_t(blob.size());
    stored.compressedBlob = Compress(blob);
    return stored;
}
} // namespace ShaderBlobWriter
