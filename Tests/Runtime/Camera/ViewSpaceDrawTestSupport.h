#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <vector>

// A recording GL ES device that loads test shaders and keeps each draw's range.
class DrawRangeDevice : public ShaderDeviceTesting::ProgramCapturingDevice
{
public:
    using ProgramCapturingDevice::ProgramCapturingDevice;
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        draws.push_back({ranges[0], streams[0].buffer, GetViewMatrix()});
        ProgramCapturingDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount,
                                            declaration, channels);
    }
    struct Draw
    {
        DrawBuffersRange range;
        GfxBuffer* vertices;
        Matrix4x4f view;
    };
    std::vector<Draw> draws;
};

// The flat test shader as a material, a camera without game object (at the
// origin, looking down -z in view space) as the current camera, and the
// draw-keeping device current.
class ViewSpaceDrawTest : public ShaderAssetTesting::ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        options.width = 64;
        options.height = 32;
        drawDevice = OrvelNew<DrawRangeDevice>(kMemGfxDevice, options);
        m_Previous = PeekGfxDevice();
        SetGfxDevice(drawDevice);
        material = Keep(Orvel::Material::CreateMaterial(LoadFlatShader(), 0));
        camera = Produce<Camera>();
        camera->Reset();
        GetRenderManager()->SetCurrentCamera(camera);
    }
    void TearDown() override
    {
        GetRenderManager()->SetCurrentCamera(nullptr);
        SetGfxDevice(m_Previous);
        OrvelDelete(drawDevice, kMemGfxDevice);
        ShaderAssetTest::TearDown();
    }
    DrawRangeDevice* drawDevice = nullptr;
    Orvel::Material* material = nullptr;
    Camera* camera = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
};
