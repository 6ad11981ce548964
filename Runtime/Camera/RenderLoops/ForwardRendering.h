#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class ActiveLights;
namespace Vesperine
{
class Pass;
class SubShader;
} // namespace Vesperine

// Draws one item list forward with the lights that touch each item: the
// opaque list (camera events 10 and 11), the transparent list (16 and 17) or
// a deferred path's leftovers. noBatching keeps items that are not statically
// batched from being drawn together; firstForwardPass clears the camera
// target first; cameraSetupFlags are used when the camera set-up is applied
// again after shadow maps. Main thread.
void RenderForwardObjects(RenderLoopState& state, RenderItemList& items, bool opaque, bool noBatching,
                          const ActiveLights& visibleLights, bool firstForwardPass,
                          uint32_t cameraSetupFlags);

// One pass of one item to draw. The word holds the pass's index in its
// sub-shader (bits 0-7), its light mode (bits 8-15), the item's first usable
// pass (bit 24) and, on every entry of an item with two or more usable
// passes, the multi-pass bit (25).
struct ForwardPassEntry
{
    static constexpr uint32_t kFirstPass = 1u << 24;
    static constexpr uint32_t kMultiPass = 1u << 25;

    Vesperine::Pass* pass = nullptr;
    int32_t itemIndex = 0;
    uint32_t word = 0;

    int32_t GetPassIndex() const { return int32_t(word & 0xFFu); }
    int32_t GetLightMode() const { return int32_t((word >> 8) & 0xFFu); }
    bool IsFirstPass() const { return (word & kFirstPass) != 0; }
    bool IsMultiPass() const { return (word & kMultiPass) != 0; }
};

// The build phase of RenderForwardObjects, which runs it first: reads the
// quality level, waits for the culling's light lists, then gives each item
// its light block and pass entries (in item order, unsorted) and collects the
// opaque list's shadow receivers; answers the entry count. Main thread.
size_t BuildForwardEntries(RenderLoopState& loopState, RenderItemList& items, bool opaque,
                           const ActiveLights& visibleLights);

// Bit 0 of a pass's required options: "SOFTVEGETATION".
constexpr uint32_t kForwardOptionSoftVegetation = 1;

// Whether a pass of that light mode takes part: its required options must all
// be available; vertex-lit items use "ALWAYS", "VERTEX" (not lightmapped),
// "VERTEXLM" (lightmapped, no RGBM) and "VERTEXLMRGBM" (lightmapped, RGBM);
// other items "ALWAYS", "FORWARDBASE" and "FORWARDADD", the last only with at
// least one additional pixel light.
bool IsForwardPassUsable(uint32_t availableOptions, uint32_t requiredOptions, int32_t lightMode,
                         bool lightmapped, bool rgbm, bool vertexLit, bool hasAdditionalLights);

// What decides which passes of an item's sub-shader are drawn.
struct ForwardPassChoice
{
    uint32_t availableOptions = 0;
    bool lightmapped = false;
    bool rgbm = false;
    bool vertexLit = false;
    bool hasAdditionalLights = false;
};
// One entry per usable pass of the sub-shader, in pass order (passes past
// index 255 are not drawn: the word holds eight bits of index).
void AppendForwardPassEntries(const Vesperine::SubShader& subShader, int32_t itemIndex,
                              const ForwardPassChoice& choice, dynamic_array<ForwardPassEntry>& entries);

// The drawing orders of the entries, over the items they index. Opaque:
// sorting key, queue, first passes first, (with distance sort) coarse
// near-to-far buckets, lightmaps, static batch (descending), shader,
// material, then pass, distance (nearer first), renderer order (descending)
// and item index, so equal items keep their list order. Transparent: sorting
// key, queue, far to near, renderer order, material slot, first passes first,
// lightmaps, static batch (descending), shader, material, pass, item index.
struct ForwardOpaqueEntryLess
{
    const RenderItem* items = nullptr;
    bool distanceSort = true;
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const;
};
struct ForwardTransparentEntryLess
{
    const RenderItem* items = nullptr;
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const;
};
// Sorts entries made in item order into ForwardOpaqueEntryLess's order, the
// way the forward pass does: one 64-bit key an entry (the rank of everything
// that orders before the distance, the distance, the renderer order) in a
// stable radix sort. False, the entries left as they were, for entries out
// of item order, of more than 65,536 groups, or without memory; the caller
// then sorts by comparison.
bool SortForwardOpaqueEntries(const RenderItem* items, dynamic_array<ForwardPassEntry>& entries,
                              bool distanceSort);

// The LOD fade of the next draws: |fade| to the device, bit 30 of the
// context's keyword flags for a positive fade, bit 29 for a negative one.
void SetLODFade(float fade, uint32_t& contextFlags);
// The w of "orvel_WorldTransformParams": -1 for mirrored items, else +1.
void SetOddNegativeScale(bool mirrored);
