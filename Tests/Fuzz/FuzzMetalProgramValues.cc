// Applies a program's parameter record and value buffer to a reserved block
// of the Metal device's constants, as a shader asset's sub-program record
// and a material's values reach it. Nothing may be written outside the
// block. Input: u16 block size, u8 parameter count, then per parameter i32
// byte offset, u8 data type, u8 column count, u8 matrix flag, u8 in-block flag,
// then the value entries (see below).
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    uint16_t blockSize = 0;
    std::memcpy(&blockSize, data, 2);
    const size_t count = data[2];
    size_t at = 3;
    GpuProgramParameters params;
    params.AddConstantBuffer("$Globals", blockSize);
    for (size_t i = 0; i < count && at + 8 <= size; ++i, at += 8)
    {
        int32_t offset = 0;
        std::memcpy(&offset, data + at, 4);
        const int32_t type = data[at + 4] % 5;
        const int32_t columns = data[at + 5] % 6;
        if (data[at + 6] & 1)
            params.AddMatrixParam(offset, type, 4, columns, "_Matrix", data[at + 7] & 1 ? 0 : -1, nullptr);
        else
            params.AddVectorParam(offset, type, columns, "_Vector", data[at + 7] & 1 ? 0 : -1, nullptr);
    }
    // The flat buffer the engine would make: the outside section, then the
    // block's, each entry the length its parameter takes, then an empty
    // texture section. Entries: u8 (bit 0: the section ends before it), i32
    // parameter index, 64 value bytes.
    std::vector<uint8_t> flat;
    const auto put = [&flat](const void* bytes, size_t length)
    {
        const auto* from = static_cast<const uint8_t*>(bytes);
        flat.insert(flat.end(), from, from + length);
    };
    const int32_t end = -1, none = 0;
    int section = 0;
    for (; at + 69 <= size && section < 2; at += 69)
    {
        if (data[at] & 1)
        {
            put(&end, 4);
            ++section;
            if (section == 2)
                break;
        }
        const std::vector<ValueParam>& list =
            section == 0 ? params.GetValueParams() : params.GetConstantBuffers()[0].values;
        int32_t index = 0;
        std::memcpy(&index, data + at + 1, 4);
        if (index == -1)
            continue;
        const bool known = index >= 0 && size_t(index) < list.size();
        put(&index, 4);
        put(data + at + 5, known && list[size_t(index)].isMatrix == 0 ? 16 : 64);
    }
    for (; section < 2; ++section)
        put(&end, 4);
    put(&none, 4);
    put(&end, 4);
    // Exactly the block: a write past it is caught.
    std::vector<uint8_t> block(blockSize);
    WriteMetalProgramValues(params, flat.data(), block.data(), block.size());
    return 0;
}
