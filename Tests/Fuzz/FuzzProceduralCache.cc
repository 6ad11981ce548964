// Feeds arbitrary bytes as a procedural output's "%u.cache" file and reads it
// back as the generation worker does, for a raw and a PVRTC output: a file
// is either refused or yields exactly the chain its output's format needs.
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralCache.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralGenerationSystem.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const FuzzInputFile* s_Input = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InitializeFileSystem();
    // An in-memory regular file, rewritten for every input.
    s_Input = new FuzzInputFile("orvel-fuzz-procedural-cache");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Input->Write(data, size);
    for (int32_t format : {kTexFormatRGBA32, kTexFormatPVRTC_RGBA4})
    {
        ProceduralOutputDesc desc;
        desc.textureFormat = format;
        SubstanceKitOutput output;
        if (!ProceduralCache::ReadFile(s_Input->GetPath(), desc, output))
            continue;
        const int32_t mips =
            output.mipCount == 0 ? ComputeMipCount(output.width, output.height, 1) : output.mipCount;
        const uint64_t chain = ComputeMipChainSize(output.width, output.height, format, mips);
        // Touch the whole chain: a short buffer is caught by the sanitizer.
        volatile uint8_t sum = 0;
        for (uint64_t i = 0; i < chain; ++i)
            sum = uint8_t(sum + output.data[i]);
        ProceduralGenerationSystem::OnFree(output.data);
    }
    return 0;
}
