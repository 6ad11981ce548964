// Feeds arbitrary shader source and an arbitrary keyword to the splitter of
// GLSL stage blocks. The first byte gives the keyword's length (modulo 32),
// the keyword follows, the rest is the source. The split must end, answer
// the same every time, and take both the blocks and the remainder from the
// source in order, never more bytes than it has.
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
// Whether part is the source with some bytes left out (order kept).
bool IsDrawnFrom(std::string_view part, std::string_view source)
{
    size_t at = 0;
    for (char c : part)
    {
        while (at < source.size() && source[at] != c)
            ++at;
        if (at == source.size())
            return false;
        ++at;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t keywordLength = std::min<size_t>(data[0] % 32, size - 1);
    const std::string_view keyword(reinterpret_cast<const char*>(data + 1), keywordLength);
    const std::string_view source(reinterpret_cast<const char*>(data + 1 + keywordLength),
                                  size - 1 - keywordLength);

    std::string remainder;
    const std::string blocks = ExtractIfdefBlocks(keyword, source, &remainder);
    std::string again;
    if (ExtractIfdefBlocks(keyword, source, &again) != blocks || again != remainder ||
        ExtractIfdefBlocks(keyword, source, nullptr) != blocks)
        __builtin_trap();
    if (blocks.size() + remainder.size() > source.size() || !IsDrawnFrom(blocks, source) ||
        !IsDrawnFrom(remainder, source))
        __builtin_trap();
    // A block's text starts with the white space after its keyword, so no
    // text means no block, and the source stays whole.
    if (blocks.empty() && remainder != source)
        __builtin_trap();
    return 0;
}
