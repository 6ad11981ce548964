// Feeds arbitrary bytes to our procedural kit's linker as a package: every
// graph it accepts is linked, instantiated and computed at a small size, so
// whatever a package claims must stay inside the bytes and the outputs.
#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
ProceduralKit::Context* s_Context = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    ProceduralKit::Callbacks callbacks{};
    callbacks.allocate = [](void*, size_t size, size_t) { return std::malloc(size); };
    callbacks.release = [](void*, void* memory) { std::free(memory); };
    callbacks.output = [](void*, void*, uint32_t, const ProceduralKit::Texture& texture)
    { std::free(texture.data); };
    callbacks.inputImage = [](void*, void*, uint32_t, ProceduralKit::Image& image)
    {
        static const uint8_t kPixel[4] = {1, 2, 3, 4};
        image = {kPixel, 1, 1};
        return true;
    };
    if (ProceduralKit::CreateContext(callbacks, &s_Context) != ProceduralKit::kOk)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProceduralKit::Linker* linker = nullptr;
    if (ProceduralKit::CreateLinker(ProceduralKit::kLinkerVersion, ProceduralKit::kLinkerTarget, &linker) !=
        ProceduralKit::kOk)
        std::abort();
    std::vector<uint8_t> bytes(data, data + size);
    if (ProceduralKit::PushAssembly(linker, bytes.data(), bytes.size()) == ProceduralKit::kOk)
    {
        // The last graph, so that graphs before it must have been read whole.
        std::vector<uint8_t> linked;
        const uint32_t count = ProceduralKit::GetGraphCount(linker);
        const char* name = count > 0 ? ProceduralKit::GetGraphName(linker, count - 1) : nullptr;
        if (name != nullptr && ProceduralKit::SelectGraph(linker, name) == ProceduralKit::kOk)
            ProceduralKit::Link(linker, linked);
        ProceduralKit::Handle* handle = nullptr;
        if (!linked.empty() && ProceduralKit::CreateHandle(s_Context, linked.data(), linked.size(), nullptr,
                                                           &handle) == ProceduralKit::kOk)
        {
            const int32_t small[4] = {2, 2, 0, 0};
            for (uint32_t i = 0; i < ProceduralKit::GetInputCount(handle); ++i)
            {
                ProceduralKit::InputDesc desc{};
                if (ProceduralKit::GetInputDesc(handle, i, desc) == ProceduralKit::kOk &&
                    std::string(desc.name) == "$outputsize")
                    ProceduralKit::PushInputValue(handle, i, small);
            }
            // A few outputs are enough to reach every format path; many full
            // chains of 256 x 256 would pass the time an input may take.
            const uint32_t outputs = std::min<uint32_t>(ProceduralKit::GetOutputCount(handle), 4);
            for (uint32_t i = 0; i < outputs; ++i)
            {
                ProceduralKit::OutputDesc desc{};
                if (ProceduralKit::GetOutputDesc(handle, i, desc) == ProceduralKit::kOk)
                {
                    ProceduralKit::SetOutputFormat(handle, desc.uid, uint8_t(i & 1), 0);
                    ProceduralKit::PushOutputs(handle, &desc.uid, 1);
                }
            }
            ProceduralKit::Compute(handle);
            ProceduralKit::DestroyHandle(handle);
        }
    }
    ProceduralKit::DestroyLinker(linker);
    return 0;
}
