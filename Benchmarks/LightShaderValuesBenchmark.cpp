// The forward base pass's light values per object: SetupForwardBaseLights
// (a directional main light and four vertex point lights with boundary fades)
// against writing the same built-in vectors and keywords directly from the
// same lights, in the same run, on a recording device.
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Lighting/ActiveLight.h"
#include "Runtime/Lighting/ForwardLightsBlock.h"
#include "Runtime/Lighting/LightShaderParameters.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
// Makes its recording device the current one for as long as it lives and puts the earlier device
// back at the end. Each benchmark builds one outside its timed loop, so creating the lights is not
// measured.
struct Scene
{
    RecordingGfxDevice device{RecordingGfxDevice::Options{}};
    // Read by the member initializer, before the constructor body installs the new device; read
    // any later it would name this scene's own device.
    GfxDevice* previous = PeekGfxDevice();
    ShaderPassContext context{kMemTempAlloc};
    std::array<SharedLightData*, 5> lights{};
    std::array<ActiveLight, 5> active{};
    // The block is never handed the address of list, yet its GetLights() is what the loop below
    // reads, so the array has to stay directly behind the block.
    struct
    {
        ForwardLightsBlock block;
        const ActiveLight* list[4];
    } storage;

    Scene()
    {
        SetGfxDevice(&device);
        for (size_t i = 0; i < lights.size(); ++i)
        {
            SharedLightData* light = SharedLightData::Create(kMemVertexData);
            // Light 0 is the directional main light with range 5; lights 1 to 4 are point lights
            // with ranges 6 to 9.
            light->m_Type = i == 0 ? kLightDirectional : kLightPoint;
            light->m_Range = 5.0f + float(i);
            light->m_Intensity = 1.0f;
            light->m_Color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
            light->localToWorld.SetTranslate(Vector3f(float(i), 2, 3));
            // Comes after the type, range, colour and position are set, since the direct writer
            // takes its colours from this record.
            light->UpdateVertexLightRecord();
            lights[i] = light;
            active[i].light = light;
        }
        storage.block.mainLight = &active[0];
        storage.block.vertexLightCount = 4;
        storage.block.lastAddLightBlend = 0.25f;
        storage.block.lastVertexLightBlend = 0.6f;
        for (size_t i = 0; i < 4; ++i)
            storage.list[i] = &active[i + 1];
    }
    ~Scene()
    {
        // The device member is destroyed only after this body, so the current device is switched
        // back while the old one still exists.
        for (SharedLightData* light : lights)
            light->Release();
        SetGfxDevice(previous);
    }
};

void BM_SetupForwardBaseLights(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        SetupForwardBaseLights(scene.storage.block, scene.context);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetupForwardBaseLights);

// The same values written by hand: no block walk, no calls per light.
void BM_DirectBuiltinWrites(benchmark::State& state)
{
    Scene scene;
    BuiltinShaderParamValues& values = scene.device.GetBuiltinParamValues();
    for (auto _ : state)
    {
        const ForwardLightsBlock& block = scene.storage.block;
        Vector4f x, y, z, atten;
        // Each entry points at the first of four consecutive floats, so index i picks one
        // component: light 2 fills the z of all four vectors.
        float* axes[4] = {&x.x, &y.x, &z.x, &atten.x};
        for (int i = 0; i < 4; ++i)
        {
            const SharedLightData& light = *block.GetLights()[i]->light;
            const Vector3f p = light.GetWorldPosition();
            axes[0][i] = p.x;
            axes[1][i] = p.y;
            axes[2][i] = p.z;
            // The nearest range, 6, gives 25 / 36, about 0.69; the farthest, 9, gives 25 / 81,
            // about 0.31.
            axes[3][i] = 25.0f / (light.m_Range * light.m_Range);
            // With the scene's blends the four weights are 0.75, 1, 1 and 0.6.
            const float w =
                i == 0 ? 1.0f - block.lastAddLightBlend : (i == 3 ? block.lastVertexLightBlend : 1.0f);
            const ColorRGBAf& c = light.vertexLight.color;
            values.SetVector(i, Vector4f{c.r * w, c.g * w, c.b * w, c.a * w});
        }
        values.SetVector(75, x);
        values.SetVector(76, y);
        values.SetVector(77, z);
        values.SetVector(78, atten);
        scene.context.keywords.Enable(24);
        const SharedLightData& main = *block.mainLight->light;
        const Vector3f forward = main.GetWorldForward();
        values.SetVector(34, Vector4f{-forward.x, -forward.y, -forward.z, 0});
        // Cleared before the next Enable, which would otherwise be wiped; the mask covers only the
        // lowest five bits.
        scene.context.keywords.words[0] &= ~uint64_t(0x1F); // the light-type keywords
        scene.context.keywords.Enable(1);
        const ColorRGBAf& c = main.vertexLight.color;
        values.SetVector(35, Vector4f{c.r, c.g, c.b, c.a});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectBuiltinWrites);
} // namespace
