#pragma once

#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include <cstdint>
#include <string>
#include <vector>

class ArchiveStorageReader;

// One way of laying out and coding an archive.
struct ArchiveVariant
{
    const char* name;
    ArchiveLayout layout;
    bool streamed;
    uint32_t compression;
    bool blocksInfoAtStart;
    uint32_t blocksInfoCompression;
};

extern const ArchiveVariant kArchiveVariants[];
extern const size_t kArchiveVariantCount;

// Compressible bytes that differ with the seed.
std::vector<uint8_t> MakeArchivePayload(size_t size, uint32_t seed);

// Writes an archive of the variant with the archive creator and returns the
// bytes its data stream must hold (for the legacy stream layouts the legacy
// directory comes first). Nodes split the payload in three files.
std::vector<uint8_t> WriteTestArchive(const std::string& path, const ArchiveVariant& variant,
                                      const std::vector<uint8_t>& payload, uint32_t blockSize = 0x10000);

std::vector<uint8_t> ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Opens a reader on the path; null (with the result) when it fails.
ArchiveStorageReader* OpenTestReader(const std::string& path, int32_t* result = nullptr);
