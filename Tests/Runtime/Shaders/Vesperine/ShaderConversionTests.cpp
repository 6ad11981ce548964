#include "Runtime/Shaders/Vesperine/ShaderConversion.h"

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/RuntimeShaderTestSupport.h"
#include "Tests/Runtime/Shaders/Vesperine/ShaderDeviceTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace ShaderDeviceTesting;

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class ShaderConversion : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        RuntimeShaderTesting::StartShaderNames();
    }
    void TearDown() override
    {
        Vesperine::SetCurrentShaderName("");
        LogTest::TearDown();
    }

    std::unique_ptr<Vesperine::RuntimeShader> Load(const std::string& source)
    {
        Vesperine::ShaderLoadRequest request;
        request.asset = &m_Asset;
        request.renderer = kGfxRendererOpenGLES3x;
        request.referenced = &m_Referenced;
        return Vesperine::ParseShader(source.data(), source.size(), request, nullptr, m_Messages);
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const Vesperine::ShaderErrorMessage& message : m_Messages.GetMessages())
            texts.push_back((message.warning ? "warning " : "error ") + std::to_string(message.line) + ": " +
                            message.message);
        return texts;
    }

    ScopedShaderTestDevice m_Device;
    TestShaderAsset m_Asset;
    std::vector<int32_t> m_Referenced;
    Vesperine::ShaderErrors m_Messages;
};

// The one pass of the main road: a float property drives the depth test.
const char* const kRoadSource = R"(Shader "Tests/Road" {
Properties {
    _Color ("Color", Color) = (1, 0.5, 0.25, 1)
    _ZTest ("Depth test", Float) = 4
    _MainTex ("Base", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Name "Main"
        Tags { "LightMode" = "ForwardBase" }
        ZTest [_ZTest]
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" { SubProgram "gles3 " { GpuProgramIndex VP } }
        Program "fp" { SubProgram "gles3 " { GpuProgramIndex FP } }
    }
}
})";

TEST_F(ShaderConversion, TheMainRoadSetsStateObjectsAndProgramsOnTheDevice)
{
    const int32_t vertex =
        m_Asset.AddGlslRecord("#version 300 es\nvoid main() {}", {}, {{"_Color", 0, 0, 4}});
    const int32_t fragment = m_Asset.AddGlslRecord("#version 300 es\nprecision mediump float;");
    const std::string source =
        Replace(Replace(kRoadSource, "VP", std::to_string(vertex)), "FP", std::to_string(fragment));
    auto shader = Load(source);
    ASSERT_NE(shader, nullptr) << testing::PrintToString(Messages());
    EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    EXPECT_EQ(shader->defaultRenderQueue, 3000);
    EXPECT_EQ(shader->pathSubShaders[Vesperine::kRenderPathForward], 0);
    Vesperine::Pass& pass = *shader->GetSubShader(0).GetPass(0);
    EXPECT_EQ(pass.name, "MAIN");
    EXPECT_EQ(pass.lightMode, kLightModeForwardBase);
    const int32_t zTest = PropertyNameToID("_ZTest");
    EXPECT_EQ(pass.state.zTest.property, zTest);
    EXPECT_EQ(shader->properties, std::vector<int32_t>{zTest});
    const ShaderPropertySheet& defaults = shader->GetDeclaredDefaults();
    EXPECT_GE(defaults.FindVector(FastPropertyName{PropertyNameToID("_Color")}), 0);
    EXPECT_GE(defaults.FindFloat(FastPropertyName{zTest}), 0);
    EXPECT_GE(defaults.FindTexture(FastPropertyName{PropertyNameToID("_MainTex")}), 0);
    // Only the first variant of each program is made at load.
    EXPECT_EQ(TestGpuProgram::CreatedCount(), 2);

    ShaderPropertySheet* sheet = Vesperine::CreatePropertySheetForShader(*shader, kMemMaterial);
    sheet->SetFloat(FastPropertyName{zTest}, 2.0f, false);
    ShaderPassContext& context = GetGlobalPassContext();
    const int32_t key =
        Vesperine::ComputeStateKey(pass.state.GetReferencedProperties(), sheet, &context.properties);
    pass.state.EnsureStateObjects(key, sheet, &context.properties);
    m_Device.log.Clear();

    const ChannelAssigns* channels = pass.ApplyPass(key, *sheet, context, shader.get());
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(m_Device.LogText(), "SetShadersThreadable\n"
                                  "SetBlendState blend#0\n"
                                  "SetDepthState depth#1\n"
                                  "SetRasterState raster#0\n"
                                  "SetStencilState stencil#0 0\n");
    ASSERT_NE(m_Device.device->bound[1], nullptr);
    EXPECT_EQ(m_Device.device->bound[1]->type, 4);
    EXPECT_EQ(m_Device.device->bound[1]->source, "#version 300 es\nvoid main() {}");
    ASSERT_NE(m_Device.device->bound[2], nullptr);
    EXPECT_EQ(m_Device.device->bound[2]->source, "#version 300 es\nprecision mediump float;");
    EXPECT_EQ(m_Device.device->bound[0], nullptr);
    EXPECT_EQ(TestGpuProgram::CreatedCount(), 2);
    sheet->ReleaseWithLabel(kMemMaterial);
}
} // namespace
