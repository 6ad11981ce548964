#include "Runtime/Camera/RenderLoops/DeferredLights.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Device/GLES/UniformColourPrograms.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
// One column of the target per object: the stencil reference its G-buffer
// draw leaves (bit 7 drawn, bit 6 not lightmapped, bit 5 beyond the shadow
// distance, bits 0-3 light-excluded layers) and its depth in clip space.
constexpr int32_t kColumns = 8;
constexpr int32_t kStencil[kColumns] = {0, 128, 192, 192 | 4, 192 | 32, 128 | 1, 192 | 1, 128 | 64 | 8};

struct Vertex
{
    float x, y, z;
};

// The OpenGL ES device of Mesa's software rasteriser drawing into a colour
// target with a depth-stencil surface, kColumns x 1 pixels.
struct StencilScene
{
    GLTestScreen screen;
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    GpuProgramCreationRecord record{"Test/Stencil"};
    GlslGpuProgramGLES* program = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    TextureID texture;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    std::vector<uint8_t> values;

    bool Start(int32_t level)
    {
        ExecuteInitializations(); // the property-name registry
        if (!screen.Start(level == 1 ? 2 : 3, kColumns, 1))
            return false;
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        if (!device->Init(level))
            return false;
        SetGfxDevice(device);
        screen.Show(*device);
        device->BeginFrame();
        const char* text = level == 1 ? kUniformColourES2 : kUniformColourES3;
        program = new GlslGpuProgramGLES(device->GetWrapper(), GpuProgramSource{text, std::strlen(text)},
                                         record, nullptr);
        vertices = device->CreateVertexBuffer();
        indices = device->CreateIndexBuffer();
        texture = device->CreateTextureID();
        color = device->CreateRenderColorSurface(texture, kColumns, 1, 1, 1, 2, 0, 0);
        // Depth format 2: 24-bit depth with 8 stencil bits.
        depth = device->CreateRenderDepthSurface(TextureID(), kColumns, 1, 1, 2, 2, 0);
        RenderTargetSetup target;
        target.color[0] = color;
        target.depth = depth;
        target.colorCount = 1;
        device->SetRenderTargets(target);
        device->SetViewport(GfxRect{0, 0, kColumns, 1});
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetWorldMatrix(identity);
        device->SetViewMatrix(identity);
        device->SetProjectionMatrix(identity);
        GfxRasterState noCull;
        noCull.cullMode = 0;
        device->SetRasterState(device->CreateRasterState(noCull));
        device->Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        return program->IsSupported();
    }

    ~StencilScene()
    {
        if (device != nullptr)
        {
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
            device->DeleteBuffer(vertices);
            device->DeleteBuffer(indices);
            if (program != nullptr)
                device->DestroyGpuProgram(program);
        }
        DestroyGfxDevice();
    }

    // Columns [first, last) at clip depth z, in a colour, under the states.
    void Draw(int32_t first, int32_t last, float z, const Vector4f& rgba, const GfxStencilState& stencil,
              int32_t reference, GfxDepthState depthState, bool writeColor = true)
    {
        const float x0 = -1.0f + 2.0f * float(first) / kColumns;
        const float x1 = -1.0f + 2.0f * float(last) / kColumns;
        const Vertex quad[4] = {{x0, -1.0f, z}, {x0, 1.0f, z}, {x1, 1.0f, z}, {x1, -1.0f, z}};
        const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
        device->UpdateBuffer(vertices, 0, 0, sizeof(quad), quad, 0);
        device->UpdateBuffer(indices, 0, 0, sizeof(order), order, 0);
        GfxBlendState blend;
        blend.renderTargetWriteMask = writeColor ? 15 : 0;
        device->SetBlendState(device->CreateBlendState(blend));
        device->SetDepthState(device->CreateDepthState(depthState));
        device->SetStencilState(device->CreateStencilState(stencil), reference);
        ShaderPropertySheet sheet(kMemMaterial);
        sheet.SetVector(FastPropertyName{PropertyNameToID("_Color")}, rgba, true);
        GpuProgramParameters* params = record.GetParams();
        values.clear();
        params->PrepareValues(&sheet, nullptr, device->GetBuiltinParamValues(), values, 0, nullptr, nullptr);
        GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* stageParams[kShaderStageCount] = {};
        const uint8_t* stageValues[kShaderStageCount] = {};
        programs[1] = program;
        stageParams[1] = params;
        stageValues[1] = values.data();
        device->SetShadersThreadable(programs, stageParams, stageValues);
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, 0, 3};
        const GfxVertexStream stream{vertices, sizeof(Vertex)};
        const DrawBuffersRange range{0, 0, 6, 0, 0, 4, 1};
        device->DrawBuffers(indices, &stream, 1, &range, 1, device->GetVertexDeclaration(layout),
                            record.GetChannelAssigns());
    }

    // The objects' G-buffer draws: each column's reference replaces its stencil.
    void DrawObjects(const std::array<float, kColumns>& depths)
    {
        GfxStencilState write;
        write.stencilEnable = 1;
        write.readMask = 0xFF;
        write.writeMask = 0xFF;
        write.stencilFuncFront = write.stencilFuncBack = 8;     // always
        write.stencilPassOpFront = write.stencilPassOpBack = 2; // replace
        for (int32_t column = 1; column < kColumns; ++column)
            Draw(column, column + 1, depths[size_t(column)], Vector4f{0, 0, 0, 1}, write, kStencil[column],
                 GfxDepthState{1, 4});
    }

    // Which columns show red (drawn by a light) after the draws so far.
    std::array<bool, kColumns> Lit()
    {
        device->InvalidateState();
        GLint previous = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               GLTextureForID(texture), 0);
        uint8_t rgba[kColumns * 4] = {};
        glReadPixels(0, 0, kColumns, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
        glDeleteFramebuffers(1, &framebuffer);
        std::array<bool, kColumns> lit{};
        for (int32_t column = 0; column < kColumns; ++column)
            lit[size_t(column)] = rgba[column * 4] > 128;
        return lit;
    }
};

const Vector4f kRed{1, 0, 0, 1};
constexpr std::array<float, kColumns> kFlat = {0, 0, 0, 0, 0, 0, 0, 0};

struct LightCase
{
    const char* what;
    int32_t kind;
    int32_t draw;
    int32_t layerBits;
    std::array<bool, kColumns> lit;
};

class DeferredStencilGL : public testing::TestWithParam<int32_t>
{
};

// GL ES cannot read stencil back: each light draw's stencil state is checked
// by which objects' pixels it colours.
TEST_P(DeferredStencilGL, LightDrawsColourOnlyThePixelsTheirStencilBitsAllow)
{
    // Columns: background, 128, 192, 192|4, 192|32, 128|1, 192|1, 128|64|8.
    const LightCase cases[] = {
        {"every drawn object", 0, 0, 0, {false, true, true, true, true, true, true, true}},
        {"a light leaving out the layer of bit 2",
         0,
         0,
         4,
         {false, true, true, false, true, true, true, true}},
        {"layers of bits 0 and 3 left out",
         0,
         0,
         1 | 8,
         {false, true, true, true, true, false, false, false}},
        {"lightmapped light: not-lightmapped objects only",
         1,
         0,
         0,
         {false, false, true, true, true, false, true, true}},
        {"area light, first draw: GL masks the reference too",
         2,
         0,
         0,
         {false, true, true, true, true, true, true, true}},
        {"area light, second draw", 2, 1, 4, {false, true, true, false, true, true, true, true}},
    };
    for (const LightCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        StencilScene scene;
        ASSERT_TRUE(scene.Start(GetParam()));
        scene.DrawObjects(kFlat);
        const LightStencil stencil = LightDrawStencil(c.kind, c.draw, c.layerBits, false);
        scene.Draw(0, kColumns, -0.9f, kRed, stencil.state, stencil.reference, GfxDepthState{0, 8});
        EXPECT_EQ(scene.Lit(), c.lit);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// A volume crossing neither camera plane marks bit 4 where the scene lies
// inside it (the back face fails depth, the front face passes), the light
// draws only there and clears the mark as it goes.
TEST_P(DeferredStencilGL, AVolumeMarksBitFourInsideItAndTheLightClearsIt)
{
    StencilScene scene;
    ASSERT_TRUE(scene.Start(GetParam()));
    // Objects in front of the volume (columns 1, 2), inside it (3 to 6) and
    // behind it (7); the background lies behind it too.
    scene.DrawObjects({0, -0.8f, -0.8f, 0.0f, 0.1f, 0.0f, 0.0f, 0.8f});
    const int32_t layerBits = 1; // the layer of column 6's bit 0 is left out
    const LightStencil mark = LightMarkStencil(layerBits, 192);
    for (float face : {-0.5f, 0.5f})
        scene.Draw(0, kColumns, face, kRed, mark.state, mark.reference, GfxDepthState{0, 4}, false);
    const std::array<bool, kColumns> unlit{};
    EXPECT_EQ(scene.Lit(), unlit) << "marking writes no colour";

    const LightStencil light = LightDrawStencil(0, 0, layerBits, true);
    scene.Draw(0, kColumns, -0.9f, kRed, light.state, light.reference, GfxDepthState{0, 8});
    // Column 5 (128|1) is marked but on the left-out layer, which the light
    // skips; column 6 holds exactly 192 | the layer bits, which the mark pass
    // skips (compare not-equal).
    EXPECT_EQ(scene.Lit(),
              (std::array<bool, kColumns>{false, false, false, true, true, false, false, false}));

    // A second light over the same pixels finds no mark left.
    scene.Draw(0, kColumns, -0.9f, Vector4f{0, 1, 0, 1}, GfxStencilState{}, 0, GfxDepthState{0, 8});
    scene.Draw(0, kColumns, -0.9f, kRed, light.state, light.reference, GfxDepthState{0, 8});
    EXPECT_EQ(scene.Lit(), unlit);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Levels, DeferredStencilGL, testing::Values(1, 2));
} // namespace
