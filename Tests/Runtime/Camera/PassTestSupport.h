#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RenderNodeQueue.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Camera/TestRenderer.h"
#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PassTesting
{
// The flat test programs under any pass list: "P" stands for a pass's programs.
inline std::string WithPrograms(std::string source)
{
    const std::string programs = "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } }\n"
                                 "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } }";
    for (size_t at = source.find("P}"); at != std::string::npos; at = source.find("P}", at))
    {
        source.replace(at, 1, programs);
        at += programs.size();
    }
    return source;
}

// A renderer whose draws are listed as (its number, sub-mesh), with the
// size of every device draw: 1 for a lone draw, the count of a batched run.
// It may batch, and may stand for a statically batched mesh.
class PassRenderer : public TestRenderer
{
public:
    using Draws = std::vector<std::pair<int, int32_t>>;
    PassRenderer(int number, Draws& draws, std::vector<uint32_t>& runs, const AABB& bounds)
        : TestRenderer(bounds), m_Number(number), m_Draws(draws), m_Runs(runs)
    {
    }
    void Render(int32_t subsetIndex, const ChannelAssigns&) override
    {
        m_Draws.emplace_back(m_Number, subsetIndex);
        m_Runs.push_back(1);
    }
    bool CanBatch() const override { return batchable; }
    uint32_t GetStaticBatchMeshID() const override { return staticBatchID; }
    int32_t AddAsRenderNode(RenderNodeQueue& queue, uint32_t listIndex, uint32_t nodeIndex,
                            int32_t tagKey) override
    {
        const int32_t index = TestRenderer::AddAsRenderNode(queue, listIndex, nodeIndex, tagKey);
        if (index >= 0)
            queue.GetNode(uint32_t(index)).staticBatchMeshID = staticBatchID;
        return index;
    }
    void RenderMultiple(const BatchInstance* items, uint32_t count, const ChannelAssigns&, bool) override
    {
        for (uint32_t i = 0; i < count; ++i)
            m_Draws.emplace_back(static_cast<const PassRenderer*>(items[i].renderer)->m_Number,
                                 items[i].subMesh);
        m_Runs.push_back(count);
    }

    bool batchable = false;
    uint32_t staticBatchID = 0;

private:
    int m_Number;
    Draws& m_Draws;
    std::vector<uint32_t>& m_Runs;
};

// What one run drew: the renderers' draws in order and the back end's log.
struct PassRun
{
    PassRenderer::Draws draws;
    std::vector<uint32_t> runs;
    std::string log;
};

// Runs a scene through a device client over a recording back end, the
// client passing calls straight on (direct) or queueing them for its render
// worker thread (threaded). Shaders belong to the device that made their
// programs, so each run makes its own and destroys them before the device.
class PassTest : public ShaderAssetTesting::ShaderAssetTest
{
protected:
    struct Scene
    {
        Scene(PassTest& owner, PassRun& run) : test(owner), draws(run.draws), runs(run.runs) {}

        PassTest& test;
        PassRenderer::Draws& draws;
        std::vector<uint32_t>& runs;
        std::vector<std::unique_ptr<PassRenderer>> renderers;
        dynamic_array<CulledRenderer> visible{kMemTempAlloc};
        std::vector<Object*> objects;

        Shader* MakeShader(const std::string& source)
        {
            const std::vector<uint8_t> blob = ShaderBlobWriter::LayOut(FlatRecords());
            Shader* shader = test.LoadShader(StoredShaderBytes(WithPrograms(source), uint32_t(blob.size()),
                                                               ShaderBlobWriter::Compress(blob)));
            test.ForgetProduced(shader);
            objects.push_back(shader);
            return shader;
        }
        Orvel::Material* MakeMaterial(Shader* shader)
        {
            Orvel::Material* material = Orvel::Material::CreateMaterial(shader, 0);
            objects.push_back(material);
            return material;
        }
        // A visible renderer with the materials given (0: an empty slot). Renderer n lies at
        // view depth -2^(n+1): the passes' coarse depth orders it before the later ones,
        // whatever instance IDs the run's materials got.
        PassRenderer& AddRenderer(std::vector<int32_t> materials, float lodFade = 0.0f,
                                  uint8_t castShadows = 1)
        {
            const int number = int(renderers.size());
            const float z = -std::ldexp(1.0f, number + 1);
            renderers.push_back(std::make_unique<PassRenderer>(
                number, draws, runs, AABB{{float(number), 0, z}, {0.5f, 0.5f, 0.5f}}));
            PassRenderer& renderer = *renderers.back();
            renderer.SetMaterials(std::move(materials));
            renderer.SetCastShadows(castShadows);
            renderer.RefreshTransformInfoIfDirty();
            CulledRenderer& culled = *visible.emplace_back();
            culled.worldMatrix = renderer.GetWorldMatrix();
            culled.worldBounds = renderer.GetWorldBounds();
            culled.renderer = &renderer;
            culled.lodFade = lodFade;
            return renderer;
        }
    };

    PassRun Run(bool threaded, const std::function<void(Scene&)>& build,
                const std::function<void(Scene&)>& draw)
    {
        PassRun run;
        GfxLogWriter log;
        GfxDevice* previous = PeekGfxDevice();
        std::unique_ptr<GfxDeviceClient> client;
        RecordingGfxDevice* owned = nullptr;
        if (threaded)
        {
            SetGfxDeviceFactory(&CreateTestRecordingDevice, nullptr);
            client = std::make_unique<GfxDeviceClient>(true, kGfxCreateThreaded);
            EXPECT_TRUE(client->CreateWorker(kGfxRendererOpenGLES3x, true, 0));
        }
        else
        {
            owned = static_cast<RecordingGfxDevice*>(
                CreateTestRecordingDevice(kGfxRendererOpenGLES3x, 0, nullptr));
            client = std::make_unique<GfxDeviceClient>(false, 0);
            client->AttachBackend(owned);
        }
        auto* backend = static_cast<RecordingGfxDevice*>(client->GetBackend());
        SetGfxDevice(client.get());
        Camera* camera = Produce<Camera>();
        camera->Reset();
        GetRenderManager()->SetCurrentCamera(camera);
        {
            Scene scene{*this, run};
            build(scene);
            client->Flush();
            backend->SetLog(&log);
            draw(scene);
            client->Flush();
            backend->SetLog(nullptr);
            scene.renderers.clear();
            for (auto it = scene.objects.rbegin(); it != scene.objects.rend(); ++it)
                DestroyObjectInstance(*it);
            // The default material an empty slot drew with, made on first use.
            DestroyObjectInstance(Orvel::Material::GetDefault());
            CleanupMaterialClass();
        }
        GetRenderManager()->SetCurrentCamera(nullptr);
        std::string error;
        EXPECT_TRUE(GfxLogToText(log.GetBytes(), run.log, error)) << error;
        SetGfxDevice(previous);
        client.reset();
        OrvelDelete(owned, kMemGfxDevice);
        SetGfxDeviceFactory(nullptr, nullptr);
        return run;
    }

    // The run direct and threaded: the same draws and the same back-end log.
    // Entries that differ only by material come in the order of the run's
    // instance IDs: unordered runs compare their draws as sets.
    PassRun RunBoth(const std::function<void(Scene&)>& build, const std::function<void(Scene&)>& draw,
                    bool ordered = true)
    {
        PassRun direct = Run(false, build, draw);
        PassRun threaded = Run(true, build, draw);
        if (!ordered)
        {
            std::sort(direct.draws.begin(), direct.draws.end());
            std::sort(threaded.draws.begin(), threaded.draws.end());
        }
        EXPECT_EQ(direct.draws, threaded.draws);
        EXPECT_EQ(direct.runs, threaded.runs);
        const GfxLogDifference difference = CompareGfxLogTexts(direct.log, threaded.log);
        EXPECT_TRUE(!ordered || difference.same) << DescribeGfxLogDifference(difference);
        EXPECT_GT(direct.log.size(), 0u);
        return direct;
    }

    static size_t CountLines(const std::string& log, const std::string& start)
    {
        size_t count = 0;
        for (size_t at = 0; at < log.size();)
        {
            const size_t end = log.find('\n', at);
            count += log.compare(at, start.size(), start) == 0 ? 1 : 0;
            at = end == std::string::npos ? log.size() : end + 1;
        }
        return count;
    }
};
} // namespace PassTesting
