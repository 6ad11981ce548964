// Feeds arbitrary bytes to the command-stream decoder, as a stream the
// render worker reads (byte 0 even) or as a display list's bytes (odd), with
// an executor that only counts. The decoder must refuse or finish, never
// read past the bytes and always move forward. A display-list call carries
// as many value bytes as the low bits of its pointer field say, so the
// value reads are checked too.
#include "Runtime/Graphics/Device/Threaded/GfxCommandDecoder.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct CountingExecutor : GfxCommandExecutor
{
    uint32_t GetDisplayListValueSize(const void* list) override
    {
        return uint32_t(reinterpret_cast<uintptr_t>(list) & 0x3FC);
    }
    void Execute(const DecodedGfxCommand&) override { ++count; }
    uint64_t count = 0;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool displayList = (data[0] & 1) != 0;
    const size_t length = size - 1;
    // Exactly the input's bytes, in storage aligned as a stream's.
    std::vector<uint64_t> words((length + 7) / 8 + 1);
    std::memcpy(words.data(), data + 1, length);
    RingStreamBuffer stream;
    stream.SetExternalBuffer(words.data(), uint32_t(length));
    GfxCommandDecoder decoder(stream, displayList);
    CountingExecutor executor;
    uint64_t commands = 0;
    while (decoder.DecodeNext(executor) == GfxCommandDecoder::kDecoded)
    {
        // Every command takes at least its identifier, so there are never more than a quarter of the bytes.
        if (++commands > length / 4)
            __builtin_trap();
    }
    return 0;
}
