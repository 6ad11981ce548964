// Feeds arbitrary bytes to the binary sub-program record reader, as a shader
// asset's blob hands one record to it.
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so a read past the record's end is caught.
    const std::vector<uint8_t> record(data, data + size);
    const int type = Vesperine::PeekSubProgramType(record.data(), record.size());
    Vesperine::ShaderErrors messages;
    const auto sub = Vesperine::DecodeSubProgramRecord(record.data(), record.size(), "fuzz", messages);
    // Only a record with the magic can decode, and it keeps the peeked type.
    if (sub != nullptr && (size < 8 || sub->programType != type))
        __builtin_trap();
    return 0;
}
