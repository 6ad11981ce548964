#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <string>
#include <vector>

// Lays binary sub-program records out as a shader asset's blob (directory,
// then the records in order) and compresses it the way shader assets store
// it (LZ4HC block data).
namespace ShaderBlobWriter
{
std::vector<uint8_t> LayOut(const std::vector<std::vector<uint8_t>>& records);
// Empty for empty input.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& blob);

// A shader asset's stored fields as a builder writes them, blob included
// (the engine's own write pass leaves the blob out). No dependencies.
struct StoredShader
{
    String name;
    String source;
    String pathName;
    uint32_t decompressedSize = 0;
    std::vector<uint8_t> compressedBlob;
    bool baked = true;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        std::vector<int32_t> noDependencies;
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(source, "m_Script");
        transfer.Transfer(pathName, "m_PathName");
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(compressedBlob, "m_SubProgramBlob");
        transfer.Align();
        transfer.Transfer(noDependencies, "m_Dependencies");
        transfer.Transfer(baked, "m_ShaderIsBaked");
        transfer.Align();
    }
};
// A stored shader over source whose GpuProgramIndex numbers point at records.
StoredShader MakeStoredShader(const char* name, const std::string& source,
                              const std::vector<std::vector<uint8_t>>& records);
} // namespace ShaderBlobWriter
