/*
 * Builds archives on disk for tests and opens them again. A payload made from a seed is cut into
 * three nodes and written in the layout and coding of one variant; the uncoded stream is handed
 * back so that a test can compare it with what a reader delivers. A failed write comes back as an
 * empty vector and a failed open as a null reader, so callers must check for both.
 */
#include "ArchiveTestUtilities.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Compression/Compressor.h"

#include <fstream>
#include <random>

// Row order is name, layout, streamed, data coding, blocks info at the start, blocks info coding.
// LzmaBlocksInfo thus codes its data with LZ4 and its blocks info, placed at the end, with LZMA.
const ArchiveVariant kArchiveVariants[] = {
    {"Lz4AtStart", kArchiveLayoutFS, false, kCompressionLz4, true, 0},
    {"Lz4AtEnd", kArchiveLayoutFS, false, kCompressionLz4, false, 0},
    {"Lz4HC", kArchiveLayoutFS, false, kCompressionLz4HC, true, 0},
    {"Lzma", kArchiveLayoutFS, false, kCompressionLzma, false, 0},
    {"StreamedLzma", kArchiveLayoutFS, true, kCompressionLzma, true, 0},
    {"Stored", kArchiveLayoutFS, false, kCompressionNone, true, 0},
    {"StreamedStored", kArchiveLayoutFS, true, kCompressionNone, false, 0},
    {"Lz4BlocksInfo", kArchiveLayoutFS, false, kCompressionLz4, true, kCompressionLz4},
    {"LzmaBlocksInfo", kArchiveLayoutFS, false, kCompressionLz4, false, kCompressionLzma},
    {"LegacyWeb", kArchiveLayoutWeb, true, kCompressionLzma, true, 0},
    {"LegacyRaw", kArchiveLayoutRaw, true, kCompressionNone, true, 0},
    {"LegacyArchive", kArchiveLayoutArchive, false, kCompressionLz4, true, 0},
};
const size_t kArchiveVariantCount = sizeof(kArchiveVariants) / sizeof(kArchiveVariants[0]);

// Listed words repeat and so compress well, while about one draw in five adds a single raw byte.
// The C++ standard fixes the generator's output, so the same size and seed give the same bytes
// again. A word is cut off when the size is reached.
std::vector<uint8_t> MakeArchivePayload(size_t size, uint32_t seed)
{
    static const char* const words[] = {"orvel ",  "mesh ", "texture ", "scene ",
                                        "shader ", "clip ", "\x01\x02", "42 "};
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes;
    bytes.reserve(size);
    while (bytes.size() < size)
    {
        if (random() % 5 == 0)
            bytes.push_back(static_cast<uint8_t>(random()));
        else
            for (const char* c = words[random() % 8]; *c && bytes.size() < size; ++c)
                bytes.push_back(static_cast<uint8_t>(*c));
    }
    return bytes;
}

namespace
{
struct TestNode
{
    const char* path;
    uint32_t flags;
    size_t begin;
    size_t end;
};

// Most significant byte first: 3 becomes 00 00 00 03.
void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

std::vector<uint8_t> WriteTestArchive(const std::string& path, const ArchiveVariant& variant,
                                      const std::vector<uint8_t>& payload, uint32_t blockSize)
{
    // The last node takes the remainder of the division: 10 bytes split into 3, 3 and 4.
    size_t third = payload.size() / 3;
    TestNode nodes[] = {{"a.assets", kNodeSerializedFile, 0, third},
                        {"b/c.bin", 0, third, 2 * third},
                        {"d", kNodeSerializedFile, 2 * third, payload.size()}};
    std::vector<uint8_t> stream;
    size_t base = 0;
    bool legacyStream = variant.layout == kArchiveLayoutWeb || variant.layout == kArchiveLayoutRaw;
    if (legacyStream)
    {
        // The directory holds a 4-byte count, then for each node its path with the closing zero
        // and two 4-byte numbers: 4 + 17 + 16 + 10 = 47 here. Offsets count from the start of the
        // stream, so this size must be known before the first one is written.
        base = 4;
        for (const TestNode& node : nodes)
            base += strlen(node.path) + 1 + 8;
        PutU32(stream, 3);
        for (const TestNode& node : nodes)
        {
            stream.insert(stream.end(), node.path, node.path + strlen(node.path) + 1);
            PutU32(stream, static_cast<uint32_t>(base + node.begin));
            PutU32(stream, static_cast<uint32_t>(node.end - node.begin));
        }
    }
    stream.insert(stream.end(), payload.begin(), payload.end());

    ArchiveStorageCreator creator;
    creator.UseToolCompressors(true);
    creator.SetLayout(variant.layout);
    creator.SetBlocksInfoCompression(variant.blocksInfoCompression);
    bool ok = creator.Create(path.c_str(), variant.blocksInfoAtStart) &&
              creator.BeginBlock(variant.streamed, variant.compression, 5, blockSize) &&
              creator.AddData(stream.data(), stream.size());
    // Here base is still 0, so node offsets count from the first payload byte.
    if (!legacyStream)
        for (const TestNode& node : nodes)
            ok = ok && creator.AddNode(node.path, node.flags, base + node.begin, node.end - node.begin);
    uint32_t crc = 0;
    ok = ok && creator.Finalize(crc);
    return ok ? stream : std::vector<uint8_t>();
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The caller owns the returned reader and gives it back with ReleaseWithLabel(kMemFile). The
// result is stored on success as well as on failure.
ArchiveStorageReader* OpenTestReader(const std::string& path, int32_t* result)
{
    ArchiveStorageReader* reader = OrvelNew<ArchiveStorageReader>(kMemFile);
    int32_t opened = reader->Open(path.c_str());
    if (result != nullptr)
        *result = opened;
    if (opened == ArchiveStorageReader::kOpenOk)
        return reader;
    reader->ReleaseWithLabel(kMemFile);
    return nullptr;
}
