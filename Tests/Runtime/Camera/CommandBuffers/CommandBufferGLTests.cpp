#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tests/Runtime/Camera/CompiledShaderTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kSize = 16;
using Pixel = std::array<uint8_t, 4>;

// The GL camera fixture at 16 x 16, with meshes, renderers and shaders.
class CommandBufferGL : public CameraGLFixture
{
protected:
    CommandBufferGL() : CameraGLFixture(kSize, kSize) {}

    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectInstance(*it);
        CleanupMaterialClass();
        CameraGLFixture::TearDown();
    }
    // The target's pixels at the given columns of its middle row after one
    // render of the camera.
    template <size_t N> std::array<Pixel, N> Rendered(const std::array<int32_t, N>& columns)
    {
        camera->StandaloneRender(0, nullptr, "");
        const std::vector<Pixel> row = TargetRow(kSize / 2);
        std::array<Pixel, N> pixels{};
        for (size_t i = 0; i < N; ++i)
            pixels[i] = row[size_t(columns[i])];
        return pixels;
    }
    Pixel RenderedCentre() { return Rendered(std::array<int32_t, 1>{kSize / 2})[0]; }

    // Keeps an object made by the test until the fixture's end.
    template <typename T> T* Keep(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
};

// A buffer at event 10 (before the opaque queue) clears the camera's target
// green over the camera's own blue clear, read back from the target; without
// the buffer the camera's clear shows again.
TEST_F(CommandBufferGL, ABufferBeforeTheOpaqueQueueClearsThePixelsOfTheCamerasTarget)
{
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    EXPECT_EQ(RenderedCentre(), (Pixel{0, 0, 255, 255}));

    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("green");
    CommandBufferRecorder(buffer->GetStream()).ClearTarget(ColorRGBAf(0, 1, 0, 1), 1, 1.0f, 0);
    camera->GetCommandBuffers().Add(10, buffer);
    EXPECT_EQ(RenderedCentre(), (Pixel{0, 255, 0, 255}));
    camera->GetCommandBuffers().Clear();
    EXPECT_EQ(RenderedCentre(), (Pixel{0, 0, 255, 255}));
}

// Two passes adding red and green, drawn wherever their vertices say.
constexpr const char* kTwoPassShader = R"(Shader "Tests/RedThenGreen" {
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off Blend One One
        Program "vp" { SubProgram "gles3 " { Bind "vertex" vertex "RED" } }
        Program "fp" { SubProgram "gles3 " { "RED" } }
    }
    Pass {
        ZTest Always ZWrite Off Cull Off Blend One One
        Program "vp" { SubProgram "gles3 " { Bind "vertex" vertex "GREEN" } }
        Program "fp" { SubProgram "gles3 " { "GREEN" } }
    }
}
})";

std::string TwoPassShaderSource()
{
    const auto program = [](const char* colour)
    {
        return std::string("#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\n"
                           "uniform mat4 glstate_matrix_mvp;\n"
                           "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
                           "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 fragColor;\n"
                           "void main() { fragColor = vec4(") +
               colour + "); }\n#endif\n";
    };
    std::string source = kTwoPassShader;
    for (const auto& [name, colour] :
         {std::pair{"\"RED\"", "1.0, 0.0, 0.0, 1.0"}, std::pair{"\"GREEN\"", "0.0, 1.0, 0.0, 1.0"}})
        for (size_t at = source.find(name); at != std::string::npos; at = source.find(name))
            source.replace(at, std::strlen(name), "\"" + program(colour) + "\"");
    return source;
}

// A renderer drawn by a buffer at event 10 through a real two-pass shader:
// its mesh's two sub-meshes are the left and the right half of the
// orthographic view, the material given in the command (not the
// renderer's). All passes or the one chosen draw; a pass the shader lacks
// draws nothing and is told once; a sub-mesh past the renderer's materials
// is a malformed command that ends the buffer (the clear after it never runs).
TEST_F(CommandBufferGL, ADrawnRendererShowsTheChosenPassesOfItsSubMeshAtItsPlace)
{
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    Shader* shader = Keep(LoadCompiledShader(TwoPassShaderSource()));
    ASSERT_NE(shader, nullptr);
    Orvel::Material* material = Keep(Orvel::Material::CreateMaterial(shader, 0));
    ASSERT_EQ(material->GetPassCount(), 2);

    auto* mesh = Keep(static_cast<Mesh*>(ProduceObject<Mesh>(kMemBaseObject, kCreationModeNormal)));
    Object::RegisterWithNewInstanceID(mesh);
    const Vector3f corners[8] = {{-1, -1, 1}, {0, -1, 1}, {0, 1, 1}, {-1, 1, 1},
                                 {0, -1, 1},  {1, -1, 1}, {1, 1, 1}, {0, 1, 1}};
    ASSERT_TRUE(mesh->SetVertices(corners, 8));
    mesh->SetSubMeshCount(2);
    const uint32_t left[6] = {0, 1, 2, 0, 2, 3}, right[6] = {4, 5, 6, 4, 6, 7};
    ASSERT_TRUE(mesh->SetTriangles(left, 6, 0));
    ASSERT_TRUE(mesh->SetTriangles(right, 6, 1));
    Orvel::GameObject* object = CreateGameObject("Halves", {"Transform", "MeshFilter", "MeshRenderer"});
    // The camera's own culling leaves it out: only the buffer draws it.
    object->SetLayer(31);
    camera->SetCullingMask(~(1u << 31));
    static_cast<MeshFilter*>(object->FindComponentOfClass(MeshFilter::kClassID))->SetMesh(mesh);
    auto* renderer = static_cast<MeshRenderer*>(object->FindComponentOfClass(MeshRenderer::kClassID));
    renderer->SetMaterialCount(2);

    constexpr Pixel kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
        kYellow{255, 255, 0, 255}, kBlue{0, 0, 255, 255};
    const struct
    {
        int16_t subMesh;
        int16_t pass;
        // A blue clear after the draw: seen only when the buffer went on.
        bool clearAfter;
        Pixel left, right;
        const char* error;
    } cases[] = {
        {0, -1, false, kYellow, kBlack, nullptr},
        {1, -1, false, kBlack, kYellow, nullptr},
        {0, 0, false, kRed, kBlack, nullptr},
        {1, 1, false, kBlack, kGreen, nullptr},
        {0, 2, true, kBlue, kBlue, "RenderingCommandBuffer: invalid pass index 2 in DrawRenderer"},
        {2, 0, true, kBlack, kBlack, "RenderingCommandBuffer: malformed command 0 at byte 16 in halves"},
    };
    ConsoleCapture quiet;
    LogCapture capture;
    LogCapture::Current() = &capture;
    GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << "sub-mesh " << entry.subMesh << " pass " << entry.pass);
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create("halves");
        CommandBufferRecorder recorder(buffer->GetStream());
        recorder.DrawRenderer(renderer->GetInstanceID(), material->GetInstanceID(), entry.subMesh,
                              entry.pass);
        if (entry.clearAfter)
            recorder.ClearTarget(ColorRGBAf(0, 0, 1, 1), 1, 1.0f, 0);
        camera->GetCommandBuffers().Add(10, buffer);
        capture.entries.clear();
        for (int frame = 0; frame < 2; ++frame)
            EXPECT_EQ(Rendered(std::array<int32_t, 2>{kSize / 4, kSize * 3 / 4}),
                      (std::array<Pixel, 2>{entry.left, entry.right}))
                << "frame " << frame;
        camera->GetCommandBuffers().Clear();
        std::vector<std::string> errors;
        // A first render in a fresh process also logs the script class lookups.
        for (const LogCapture::Entry& logged : capture.entries)
            if (logged.message.rfind("RenderingCommandBuffer", 0) == 0)
                errors.push_back(logged.message);
        EXPECT_EQ(errors,
                  entry.error != nullptr ? std::vector<std::string>{entry.error} : std::vector<std::string>{})
            << "told once over two frames";
    }
    GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
    LogCapture::Current() = nullptr;
}
} // namespace
