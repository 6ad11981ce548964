/*
 * Sorts one object's lights into main, per-pixel, vertex and probe classes and appends the result
 * to a buffer as a block followed by light pointers. BuildForwardLightsBlock drives it: it drops
 * off-screen lights, picks a main light, walks the list in order of importance, then works out the
 * two fades. The classes gather in a temporary LightClasses, and WriteBlock copies them out last,
 * so a failed build appends nothing. The fades compare neighbours by list position, so the list
 * must stay sorted by falling importance.
 */
#include "Runtime/Lighting/ForwardLights.h"

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Utilities/GrowableBuffer.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ObjectLightLists.h"
#include "Runtime/Lighting/ObjectProbes.h"
#include "Runtime/Lighting/SharedLightData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kMaxForwardVertexLights = 4;
// Size of the vertex array too: the vertex-lit path can fill all eight entries, while the forward
// path stops at four.
constexpr int32_t kMaxVertexLitLights = 8;
// Importance gaps this large come from the render-mode bias: no fade across them.
constexpr float kRenderModeGap = 1000.0f;

bool NotLightmapped(uint16_t index)
{
    return index == 0xFFFE || index == 0xFFFF;
}

// How far the light at the boundary position is from its lower neighbour,
// relative to the gap its neighbours span. False, fade untouched, at either
// end of the list or across a render-mode gap.
bool BoundaryFade(const ObjectLightEntry* list, int32_t count, int32_t position, float& fade)
{
    // A caller with no boundary light passes -1 and ends here, leaving the fade at its default of
    // 1.
    if (position < 1 || position >= count - 1)
        return false;
    const float span = list[position - 1].importance - list[position + 1].importance;
    if (!(span < kRenderModeGap))
        return false;
    // With importances 5, 3 and 1 around the position, the span is 4 and the fade about 2 / 4 =
    // 0.5. It falls to 0 as the light nears its lower neighbour, where the two would swap places.
    // The 0.001 avoids dividing by zero when all three are equal.
    fade =
        std::clamp((list[position].importance - list[position + 1].importance) / (span + 0.001f), 0.0f, 1.0f);
    return true;
}

bool IsPerPixel(const ActiveLight& light, int32_t additionalCount, const ForwardLightsSettings& settings)
{
    const bool hasAddPass = (settings.flags & kForwardLightsNoAddPass) == 0;
    switch (light.renderMode)
    {
    case 1:
        return hasAddPass;
    case 2:
        return false;
    default:
        // The count includes lights forced by render mode 1, so they use up the budget: with a
        // pixel light count of 2 and two forced lights already taken, a light of the default mode
        // is refused.
        return hasAddPass && additionalCount < settings.pixelLightCount;
    }
}

// The lights sorted into their classes before they are written out.
struct LightClasses
{
    ForwardLightsBlock block;
    dynamic_array<const ActiveLight*> perPixel = dynamic_array<const ActiveLight*>(kMemTempAlloc);
    const ActiveLight* vertex[kMaxVertexLitLights] = {};
};

bool WriteBlock(GrowableBuffer& output, const LightClasses& classes)
{
    const size_t start = output.GetSize();
    const size_t pointerBytes = sizeof(const ActiveLight*);
    const size_t bytes = sizeof(ForwardLightsBlock) +
                         (classes.perPixel.size() + size_t(classes.block.vertexLightCount)) * pointerBytes;
    // Resize comes before GetData because growing may move the storage. Sizes are relative to the
    // old end, so blocks already in the buffer keep their offsets.
    if (!output.Resize(start + bytes))
        return false;
    uint8_t* at = output.GetData() + start;
    std::memcpy(at, &classes.block, sizeof(ForwardLightsBlock));
    at += sizeof(ForwardLightsBlock);
    // memcpy wants real pointers even for no bytes, and an empty list has none.
    if (!classes.perPixel.empty())
        std::memcpy(at, classes.perPixel.data(), classes.perPixel.size() * pointerBytes);
    at += classes.perPixel.size() * pointerBytes;
    if (classes.block.vertexLightCount > 0)
        std::memcpy(at, classes.vertex, size_t(classes.block.vertexLightCount) * pointerBytes);
    return true;
}

// Looks at light 0 alone. A null result lets the loop in BuildForwardLightsBlock promote a
// directional light from the object's own list instead.
const ActiveLight* FindMainLightCandidate(const ActiveLights& lights, uint32_t layerBit, bool usesProbes)
{
    if (!lights.hasMainLight || lights.lights.empty())
        return nullptr;
    const ActiveLight& main = lights.lights[0];
    if ((main.cullingMask & layerBit) == 0 || main.hasCookie)
        return nullptr;
    if (usesProbes && main.lightmapUse == kLightBakedAndRealtime)
        return nullptr;
    return &main;
}

// The light at the per-pixel boundary also keeps its remaining share one
// class lower: in the probe when directional, else repeated as the first
// vertex light (pushing the last one out when four are listed). True when
// one fell out.
bool RepeatBoundaryLight(const CulledRenderer& object, const ActiveLight& light, float fade,
                         LightClasses& classes, SphericalHarmonicsL2& probe)
{
    if (light.type == kLightDirectional)
    {
        AddLightToProbe(object, *light.light, probe, 1.0f - fade);
        return false;
    }
    int32_t& count = classes.block.vertexLightCount;
    const bool full = count == kMaxForwardVertexLights;
    const int32_t kept = full ? count - 1 : count;
    // Shifts the kept lights up one place to free entry 0, copying from the back because the
    // ranges overlap. A full list a, b, c, d becomes light, a, b, c and the count stays 4; a list
    // a, b becomes light, a, b with count 3.
    std::copy_backward(classes.vertex, classes.vertex + kept, classes.vertex + kept + 1);
    classes.vertex[0] = &light;
    count = kept + 1;
    return full;
}
} // namespace

bool RendererUsesLightProbes(const BaseRenderer& renderer, bool allowBlend, bool allowByIndex)
{
    const uint32_t usage = renderer.GetLightProbeUsage();
    const bool allowed = (usage == 1 && allowBlend) || (usage == 2 && allowByIndex);
    // Either index, static or dynamic, is enough to rule probes out.
    return allowed && NotLightmapped(renderer.GetLightmapIndex()) &&
           NotLightmapped(renderer.GetDynamicLightmapIndex());
}

void AddLightToProbe(const CulledRenderer& object, const SharedLightData& light, SphericalHarmonicsL2& probe,
                     float weight)
{
    const ColorRGBAf& linear = light.finalColor;
    Vector3f direction;
    float scale = weight;
    if (light.m_Type == kLightDirectional)
    {
        direction = -light.GetWorldForward();
    }
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - object.worldBounds.m_Center;
        const float distance2 = SqrMagnitude(toLight);
        const float distance = std::sqrt(distance2);
        // A light at the bounds centre has no direction; the zero vector avoids dividing by zero.
        direction = distance > 0.00001f ? toLight / distance : Vector3f(0, 0, 0);
        const float size2 = SqrMagnitude(object.worldBounds.m_Extent);
        const float range2 = light.m_Range * light.m_Range;
        // The larger of distance and extent counts, so a light inside a big object does not reach
        // full strength. At a distance equal to the range, with a smaller extent, this gives 1 /
        // 26. With range 10 and extent length 20 it gives at most 1 / 101, and the step below cuts
        // that to a quarter.
        float attenuation = 1.0f / (1.0f + 25.0f * std::max(distance2, size2) / range2);
        if (size2 > range2)
            attenuation *= range2 / size2;
        scale *= attenuation;
    }
    probe.AddDirectionalLight(
        direction, ColorRGBAf(linear.r * scale, linear.g * scale, linear.b * scale, linear.a * scale));
}

bool BuildForwardLightsBlock(GrowableBuffer& output, const ObjectLightEntry* list, int32_t count,
                             const ActiveLights& lights, const CulledRenderer& object,
                             const ForwardLightsSettings& settings)
{
    const BaseRenderer& renderer = *object.renderer;
    const uint32_t layerBit = 1u << (object.layer & 31u);
    const bool usesProbes =
        RendererUsesLightProbes(renderer, (settings.flags & kForwardLightsProbeTetrahedra) != 0,
                                (settings.flags & kForwardLightsProbePositions) != 0);
    const bool vertexLit = (settings.flags & kForwardLightsVertexLitPass) != 0;
    const bool lightmapped = (settings.flags & kForwardLightsLightmapped) != 0;

    // Declared outside the branch because list points into it for the rest of the function. Every
    // position used below, boundary included, refers to this filtered list.
    dynamic_array<ObjectLightEntry> onScreen(kMemTempAlloc);
    if (!vertexLit && object.offScreenLights != 0)
    {
        for (int32_t j = 0; j < count; ++j)
            if (!lights.lights[list[j].lightIndex].isOffScreen)
                onScreen.push_back(list[j]);
        list = onScreen.data();
        count = int32_t(onScreen.size());
    }

    LightClasses classes;
    ForwardLightsBlock& block = classes.block;
    if (vertexLit)
    {
        block.vertexLightCount = std::min(count, kMaxVertexLitLights);
        for (int32_t j = 0; j < block.vertexLightCount; ++j)
            classes.vertex[j] = &lights.lights[list[j].lightIndex];
        return WriteBlock(output, classes);
    }

    block.mainLight = FindMainLightCandidate(lights, layerBit, usesProbes);
    // Probe-lit objects skip the ambient probe and get their own light probe added at the end.
    if (!usesProbes)
        block.probe = settings.ambientProbe;
    // List position of the light that took the last per-pixel slot. It can differ from that
    // light's index in perPixel, since main lights also occupy list positions.
    int32_t boundary = -1;
    for (int32_t j = 0; j < count; ++j)
    {
        const ActiveLight& light = lights.lights[list[j].lightIndex];
        const bool realtimeOnLightmapped = lightmapped && light.lightmapUse == kLightRealtimeOnly;
        if (!realtimeOnLightmapped && list[j].lightIndex == 0 && block.mainLight != nullptr)
            continue;
        // The first directional light that qualifies, which is the most important one, becomes the
        // main light and uses no per-pixel slot.
        if (block.mainLight == nullptr && light.type == kLightDirectional && light.renderMode != 2 &&
            !light.hasCookie && !realtimeOnLightmapped)
        {
            block.mainLight = &light;
            continue;
        }
        if (IsPerPixel(light, int32_t(classes.perPixel.size()), settings))
        {
            classes.perPixel.push_back(&light);
            // Only a default-mode light that exactly fills the budget marks the boundary. When a
            // forced light takes the last slot, no fade applies.
            if (light.renderMode == 0 && int32_t(classes.perPixel.size()) == settings.pixelLightCount)
                boundary = j;
        }
        else if (lightmapped)
        {
            // Lightmapped objects drop what is left over: it reaches neither the vertex lights nor
            // the probe.
            continue;
        }
        else if (light.type == kLightDirectional || block.vertexLightCount == kMaxForwardVertexLights)
        {
            // Directional lights never become vertex lights. Others land here from the fifth on,
            // so with six left-over point lights four are vertex lights and two go into the probe.
            AddLightToProbe(object, *light.light, block.probe, 1.0f);
        }
        else
        {
            classes.vertex[block.vertexLightCount++] = &light;
        }
    }
    block.additionalLightCount = int32_t(classes.perPixel.size());

    // Summed before the repeat, which would count the boundary light a second time.
    const int32_t listedBeforeRepeat = block.additionalLightCount + block.vertexLightCount;
    bool pushedOut = false;
    // BoundaryFade has to stay first in the condition: it writes the per-pixel fade for
    // lightmapped objects too, and just the repeat is skipped for them.
    if (BoundaryFade(list, count, boundary, block.lastAddLightBlend) && !lightmapped)
        pushedOut = RepeatBoundaryLight(object, lights.lights[list[boundary].lightIndex],
                                        block.lastAddLightBlend, classes, block.probe);
    if (block.vertexLightCount >= 1)
        BoundaryFade(list, count, listedBeforeRepeat - 1 - (pushedOut ? 1 : 0), block.lastVertexLightBlend);
    SphericalHarmonicsL2 lightProbe;
    // Added on top of the lights folded in above, so it must not replace block.probe. When the
    // lookup fails, those folded lights are all the probe holds.
    if (usesProbes && GetRendererLightProbe(*object.renderer, object.worldBounds.m_Center, lightProbe))
        block.probe.Add(lightProbe);
    return WriteBlock(output, classes);
}
