#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderConversion.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"
#include "Tests/Runtime/Graphics/Device/GLES/UniformColourPrograms.h"
#include "Tests/Runtime/Shaders/Vesperine/RuntimeShaderTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/ShaderDeviceTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A pass of a shader parsed from source, its GLSL sub-programs built by the
// OpenGL ES device, applied with a sheet and drawn on the software renderer.
namespace
{
constexpr int32_t kSize = 32;
using Pixel = std::array<int, 4>;

// PROGRAMS stands for the "vp" and "fp" programs of the level's API tag.
const char* const kShaderSource = R"(Shader "Tests/Flat" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        ZWrite Off
        PROGRAMS
    }
}
})";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The device at a level over a black screen buffer, with the shader asset its sub-programs come from.
class ShaderPassGLES : public testing::Test
{
protected:
    void SetUp() override
    {
        ExecuteInitializations();
        RuntimeShaderTesting::StartShaderNames();
        m_SavedFacts = GetGraphicsCaps().gles;
    }
    void TearDown() override
    {
        shader.reset();
        if (m_Device != nullptr)
        {
            m_Device->DeleteBuffer(m_Vertices);
            m_Device->DeleteBuffer(m_Indices);
        }
        DestroyGfxDevice();
        m_Device = nullptr;
        m_Vertices = m_Indices = nullptr;
        Vesperine::SetCurrentShaderName("");
        GetGraphicsCaps().gles = m_SavedFacts;
    }

    bool Start(int32_t level)
    {
        if (!m_Screen.Start(level == 1 ? 2 : 3, kSize, kSize))
            return false;
        ConsoleCapture quiet;
        m_Device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, m_Caps);
        if (!m_Device->Init(level))
        {
            OrvelDelete(m_Device, kMemGfxDevice);
            m_Device = nullptr;
            return false;
        }
        SetGfxDevice(m_Device);
        GetGraphicsCaps().gles = m_Caps.gles;
        m_Screen.Show(*m_Device);
        m_Device->BeginFrame();
        m_Device->SetViewport(GfxRect{0, 0, kSize, kSize});
        m_Device->SetViewMatrix(Matrix4x4f().SetIdentity());
        m_Device->SetProjectionMatrix(Matrix4x4f().SetIdentity());
        m_Device->SetWorldMatrix(Matrix4x4f().SetIdentity());
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        return true;
    }

    // Parses the shader with the named programs, each made of the GLSL text as a record of the type. with
    // both programs made of the GLSL text, as a record of the type.
    bool Load(int32_t type, const char* tag, const std::string& glsl,
              std::initializer_list<const char*> names = {"vp", "fp"})
    {
        std::string programs;
        for (const char* program : names)
            programs += std::string("Program \"") + program + "\" { SubProgram \"" + tag +
                        "\" { GpuProgramIndex " + std::to_string(AddRecord(type, glsl)) + " } }\n";
        const std::string source = Replace(kShaderSource, "PROGRAMS", programs);
        Vesperine::ShaderLoadRequest request;
        request.asset = &m_Asset;
        request.renderer = m_Device->GetRenderer();
        request.referenced = &m_Referenced;
        shader = Vesperine::ParseShader(source.data(), source.size(), request, nullptr, m_Messages);
        return shader != nullptr;
    }

    int32_t AddRecord(int32_t type, const std::string& code)
    {
        Vesperine::ParserSubProgram sub;
        sub.programType = type;
        sub.code = code;
        m_Asset.records.push_back(SubProgramRecordWriter::Write(sub));
        return int32_t(m_Asset.records.size()) - 1;
    }

    // Applies the shader's one pass with a sheet of that colour and draws a
    // rectangle over the middle of the screen, clockwise as the device's front faces.
    void ApplyAndDraw(const Vector4f& colour)
    {
        Vesperine::Pass& pass = *shader->GetSubShader(0).GetPass(0);
        ShaderPropertySheet* sheet = Vesperine::CreatePropertySheetForShader(*shader, kMemMaterial);
        sheet->SetVector(FastPropertyName{PropertyNameToID("_Color")}, colour, false);
        ShaderPassContext& context = GetGlobalPassContext();
        const int32_t key =
            Vesperine::ComputeStateKey(pass.state.GetReferencedProperties(), sheet, &context.properties);
        pass.state.EnsureStateObjects(key, sheet, &context.properties);
        const ChannelAssigns* channels = pass.ApplyPass(key, *sheet, context, shader.get());
        sheet->ReleaseWithLabel(kMemMaterial);
        ASSERT_NE(channels, nullptr);

        const float vertices[] = {-0.5f, -0.5f, 0.0f, -0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f, -0.5f, 0.0f};
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        if (m_Vertices == nullptr)
        {
            m_Vertices = m_Device->CreateVertexBuffer();
            m_Indices = m_Device->CreateIndexBuffer();
        }
        m_Device->UpdateBuffer(m_Vertices, 0, 0, sizeof(vertices), vertices, 0);
        m_Device->UpdateBuffer(m_Indices, 0, 0, sizeof(indices), indices, 0);
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, 0, 3};
        const GfxVertexStream stream{m_Vertices, 12};
        const DrawBuffersRange range{0, 0, 6, 0, 0, 4, 1};
        m_Device->DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Device->GetVertexDeclaration(layout),
                              channels);
    }

    Pixel At(int32_t x, int32_t y) const { return m_Screen.ReadPixel(x, y); }

    std::unique_ptr<Vesperine::RuntimeShader> shader;

private:
    GLTestScreen m_Screen;
    GraphicsCaps m_Caps;
    // The parser and the program makers read the OpenGL ES facts (API tags, level) from the
    // process-wide record, which the device fills at start-up: the test lends it its device's.
    GraphicsCapsGLES m_SavedFacts;
    GfxDeviceGLES* m_Device = nullptr;
    GfxBuffer* m_Vertices = nullptr;
    GfxBuffer* m_Indices = nullptr;
    ShaderDeviceTesting::TestShaderAsset m_Asset;
    std::vector<int32_t> m_Referenced;

protected:
    Vesperine::ShaderErrors m_Messages;
};

void ExpectPixel(const Pixel& actual, const Pixel& expected, const char* where)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(actual[i] - expected[i]), 1) << where << " channel " << i;
}

TEST_F(ShaderPassGLES, AParsedPassDrawsWithTheSheetsColourAtEveryLevel)
{
    struct Case
    {
        int32_t level;
        int32_t type;
        const char* tag;
        const char* glsl;
    };
    const Case cases[] = {{1, 5, "gles ", kUniformColourES2},
                          {2, 4, "gles3 ", kUniformColourES3},
                          {4, 3, "gles3 ", kUniformColourES3}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.level);
        TearDown();
        SetUp();
        ASSERT_TRUE(Start(test.level));
        ASSERT_TRUE(Load(test.type, test.tag, test.glsl));
        ASSERT_TRUE(shader->GetSubShader(0).GetPassCount() == 1);
        ApplyAndDraw(Vector4f(1.0f, 0.5f, 0.25f, 1.0f));
        ExpectPixel(At(16, 16), {255, 128, 64, 255}, "inside");
        ExpectPixel(At(4, 16), {0, 0, 0, 255}, "left of it");
        ExpectPixel(At(16, 28), {0, 0, 0, 255}, "above it");
        // Another sheet through the same pass draws its own colour.
        ApplyAndDraw(Vector4f(0.0f, 1.0f, 0.0f, 1.0f));
        ExpectPixel(At(16, 16), {0, 255, 0, 255}, "with the second sheet");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}
// One GLSL text holds every stage, yet the pass still needs its "fp" program to be supported.
TEST_F(ShaderPassGLES, APassWithOnlyAVertexProgramIsUnsupported)
{
    ASSERT_TRUE(Start(2));
    ConsoleCapture console;
    EXPECT_FALSE(Load(4, "gles3 ", kUniformColourES3, {"vp"}));
    EXPECT_NE(console.Text().find("Pass '' has no fragment shader"), std::string::npos) << console.Text();
}
} // namespace
