// Sprite batching against a draw per sprite, in the same run: a frame of
// 10k quad sprites on the recording device, either as one run through
// SpriteRenderer::RenderMultiple (vertices written by jobs on the engine's
// workers, a draw per 8191 sprites) or one SpriteRenderer::Render each under
// its world matrix. Each frame ends the geometry jobs and starts the dynamic
// buffer's next frame, as the player loop does. Time per frame.
#include "Benchmarks/Support/BenchmarkEngineClassesMain.h"
#include "Benchmarks/Support/BenchmarkFiles.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Renderers/SpriteRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr uint32_t kSprites = 10000;

// The sprites' level on its own device, made and destroyed around each benchmark.
class SpriteFrame
{
public:
    SpriteFrame() : m_Previous(PeekGfxDevice()), m_Device(RecordingGfxDevice::Options{})
    {
        SetGfxDevice(&m_Device);
        CreateJobQueue();
        m_Texture = CreateTexture2DObject();
        if (!m_Texture->InitTexture(64, 32, kTexFormatRGBA32, 0))
            std::abort();
        m_Sprite =
            static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        m_Sprite->SetRect({0, 0, 64, 32});
        m_Sprite->GetRenderData().texture = PPtr<Texture2D>(m_Texture->GetInstanceID());
        SharedSpriteRenderData& shared = *m_Sprite->GetRenderData().GetSharedData();
        for (const Vector3f corner :
             {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)})
            shared.vertices.push_back({corner, {0, 0}});
        for (uint16_t index : {0, 1, 2, 2, 3, 0})
            shared.indices.push_back(index);
        for (uint32_t i = 0; i < kSprites; ++i)
        {
            auto* renderer = static_cast<SpriteRenderer*>(
                Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObject, kCreationModeNormal));
            renderer->SetSprite(m_Sprite->GetInstanceID());
            BatchInstance item;
            item.matrix.SetTranslate(Vector3f(float(i % 100), float(i / 100), 0));
            item.renderer = renderer;
            m_Items.push_back(item);
        }
        m_Channels.Bind(0, 0);
    }
    ~SpriteFrame()
    {
        m_Device.EndAllGeometryJobs();
        for (const BatchInstance& item : m_Items)
            DestroyObjectInstance(static_cast<SpriteRenderer*>(item.renderer));
        DestroyObjectInstance(m_Sprite);
        DestroyObjectInstance(m_Texture);
        DestroyJobQueue();
        SetGfxDevice(m_Previous);
    }
    SpriteFrame(const SpriteFrame&) = delete;
    SpriteFrame& operator=(const SpriteFrame&) = delete;

    void DrawBatched()
    {
        m_Items[0].renderer->RenderMultiple(m_Items.data(), uint32_t(m_Items.size()), m_Channels, true);
        EndFrame();
    }
    void DrawEach()
    {
        for (const BatchInstance& item : m_Items)
        {
            m_Device.SetWorldMatrix(item.matrix);
            item.renderer->Render(0, m_Channels);
        }
        EndFrame();
    }

private:
    void EndFrame()
    {
        m_Device.EndAllGeometryJobs();
        m_Device.ResetDynamicVBOFrame(++m_Frame);
        m_Device.ResetFrameStats();
    }

    GfxDevice* m_Previous;
    RecordingGfxDevice m_Device;
    Texture2D* m_Texture = nullptr;
    Sprite* m_Sprite = nullptr;
    std::vector<BatchInstance> m_Items;
    ChannelAssigns m_Channels;
    uint16_t m_Frame = 0;
};

void BM_SpritesBatched(benchmark::State& state)
{
    SpriteFrame frame;
    for (auto _ : state)
        frame.DrawBatched();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpritesBatched)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SpritesDrawnEach(benchmark::State& state)
{
    SpriteFrame frame;
    for (auto _ : state)
        frame.DrawEach();
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpritesDrawnEach)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

[[maybe_unused]] static const bool s_Main =
    benchmark_files::SetMain(__FILE__, &RunBenchmarksWithEngineClasses);
