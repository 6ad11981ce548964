/*
 * Builds the small "Rock" graph, packs it into bytes, links it, and supplies a context that stores
 * what a computation produces. Tests usually go from RockPackage to LinkGraph and then create a
 * handle from the linked bytes in a RecordingContext. Results come back through callbacks that
 * find their recorder through the user pointer.
 */
#pragma once

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Platform/ProceduralKit/ProceduralKitGraph.h"

#include <cstdlib>
#include <vector>

namespace ProceduralKitTesting
{
// Graph "Rock": inputs "$outputsize" (int2, log2 3 x 2 by default) and
// "tint" (float4, UID 11); output 100 a constant of the tint, output 200 a
// checker of 2-pixel cells, black and white.
inline ProceduralKitFormat::Graph RockGraph()
{
    using namespace ProceduralKitFormat;
    Graph graph;
    graph.name = "Rock";
    Input size;
    size.uid = 10;
    size.type = ProceduralKit::kInteger2;
    size.name = "$outputsize";
    // Sizes are stored as powers of two: 3 and 2 give an output of 8 x 4.
    size.defaults[0] = 3;
    size.defaults[1] = 2;
    Input tint;
    tint.uid = 11;
    tint.type = ProceduralKit::kFloat4;
    tint.name = "tint";
    // Red and alpha are set, so the default tint is opaque red.
    tint.defaults[0] = 1.0f;
    tint.defaults[3] = 1.0f;
    graph.inputs = {size, tint};
    Node constant;
    constant.kind = kConstant;
    // Node inputs count from one here: 2 is the tint, the second entry of graph.inputs.
    constant.input = 2;
    Node checker;
    checker.kind = kChecker;
    checker.a = 2;
    graph.nodes = {constant, checker};
    graph.outputs = {{100, 0, 1, 0, 0}, {200, 1, 2, 0, 0}};
    return graph;
}

inline std::vector<uint8_t> RockPackage()
{
    std::vector<uint8_t> bytes;
    ProceduralKitFormat::WritePackage({RockGraph()}, bytes);
    return bytes;
}

// A context over malloc that records every computed output.
struct RecordingContext
{
    // The recorder owns texture.data. Its destructor releases the pixels with std::free, the
    // counterpart of the malloc in the allocate callback.
    struct Computed
    {
        uint32_t uid;
        ProceduralKit::Texture texture;
    };
    RecordingContext()
    {
        ProceduralKit::Callbacks callbacks{};
        callbacks.allocate = [](void*, size_t size, size_t) { return std::malloc(size); };
        callbacks.release = [](void*, void* memory) { std::free(memory); };
        // The lambdas capture nothing, so the recorder must arrive through user.
        callbacks.output = [](void* user, void*, uint32_t uid, const ProceduralKit::Texture& texture) {
            static_cast<RecordingContext*>(user)->computed.push_back({uid, texture});
        };
        callbacks.inputImage = [](void* user, void*, uint32_t, ProceduralKit::Image& image)
        {
            auto* self = static_cast<RecordingContext*>(user);
            // An empty image vector means there is no picture to give; false reports that to the
            // computation.
            if (self->image.empty())
                return false;
            image = {self->image.data(), self->imageWidth, self->imageHeight};
            return true;
        };
        // The callbacks hold this address, so the recorder must stay where it was built and
        // outlive the use of its context.
        callbacks.user = this;
        ProceduralKit::CreateContext(callbacks, &context);
    }
    ~RecordingContext()
    {
        for (Computed& c : computed)
            std::free(c.texture.data);
        ProceduralKit::DestroyContext(context);
    }
    ProceduralKit::Context* context = nullptr;
    std::vector<Computed> computed;
    std::vector<uint8_t> image;
    uint16_t imageWidth = 0, imageHeight = 0;
};

// The linked bytes of the graph named name from package, or empty.
inline std::vector<uint8_t> LinkGraph(const std::vector<uint8_t>& package, const char* name)
{
    // Stays null if creation is refused, and DestroyLinker is then called with null.
    ProceduralKit::Linker* linker = nullptr;
    std::vector<uint8_t> linked;
    // The && chain stops at the first failure, so Link is skipped and the caller sees an empty
    // vector instead of an error code.
    if (ProceduralKit::CreateLinker(ProceduralKit::kLinkerVersion, ProceduralKit::kLinkerTarget, &linker) ==
            ProceduralKit::kOk &&
        ProceduralKit::PushAssembly(linker, package.data(), package.size()) == ProceduralKit::kOk &&
        ProceduralKit::SelectGraph(linker, name) == ProceduralKit::kOk)
        ProceduralKit::Link(linker, linked);
    ProceduralKit::DestroyLinker(linker);
    return linked;
}
} // namespace ProceduralKitTesting
