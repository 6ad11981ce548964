/*
 * Feeds small shader sources, written as text, through ParseShader and checks what comes back:
 * subshaders, passes, render state, programs, messages and console lines. Program code does not
 * stand in the text; GpuProgramIndex picks a record from a test asset, so records must be added
 * before the source that names them is loaded. Two tests go on to apply a pass and look at what a
 * test device has bound. The derived fixture adds two ready records and a second shader that
 * sources can reach by name. Keywords, graphics capabilities and the current shader name live
 * outside the fixtures, so they are put back after use.
 */
#include "Runtime/Shaders/Vesperine/ShaderConversion.h"

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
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

// Replaces each occurrence, matching case, so replacing "VP" in the road source leaves Program
// "vp" alone. The search string must not be empty: an empty string is found at every position and
// the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // searched string is not expanded again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Googletest builds a fresh fixture for each test, so records and messages start empty there.
// Within one test they are shared by all calls to Load.
class ShaderConversion : public LogTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so log capture surrounds the rest
        // of the setup.
        LogTest::SetUp();
        RuntimeShaderTesting::StartShaderNames();
    }
    void TearDown() override
    {
        // The current shader name is kept outside the fixture, so a name set during the test would
        // otherwise outlast it.
        Vesperine::SetCurrentShaderName("");
        LogTest::TearDown();
    }

    // Returns null when no usable shader comes out, with the reasons left in m_Messages; otherwise
    // the caller owns the shader. The request only points at fixture members, so changes to
    // m_Asset, such as a new record or the persistent flag, have to be made before the call.
    std::unique_ptr<Vesperine::RuntimeShader> Load(const std::string& source)
    {
        Vesperine::ShaderLoadRequest request;
        request.asset = &m_Asset;
        request.renderer = kGfxRendererOpenGLES3x;
        request.referenced = &m_Referenced;
        return Vesperine::ParseShader(source.data(), source.size(), request, nullptr, m_Messages);
    }
    // Flattens each message to one string, for example "error 2: Parse error: syntax error".
    // Comparing whole lists therefore checks severity, line number, text and order at once.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const Vesperine::ShaderErrorMessage& message : m_Messages.GetMessages())
            texts.push_back((message.warning ? "warning " : "error ") + std::to_string(message.line) + ": " +
                            message.message);
        return texts;
    }

    // Being the first member, the device is built before the others and destroyed after them.
    // Members of derived fixtures, such as m_Other, are also gone before it is.
    ScopedShaderTestDevice m_Device;
    TestShaderAsset m_Asset;
    std::vector<int32_t> m_Referenced;
    // Nothing here empties this between loads. The table test compares the full list after each
    // load, so it depends on ParseShader starting the list anew.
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

// Follows one shader from text to device: load it, change the property behind its depth test,
// build state objects for that value, then apply the pass.
TEST_F(ShaderConversion, TheMainRoadSetsStateObjectsAndProgramsOnTheDevice)
{
    // AddGlslRecord returns the index of the new record, which is written into the source below in
    // place of VP or FP.
    const int32_t vertex =
        m_Asset.AddGlslRecord("#version 300 es\nvoid main() {}", {}, {{"_Color", 0, 0, 4}});
    const int32_t fragment = m_Asset.AddGlslRecord("#version 300 es\nprecision mediump float;");
    const std::string source =
        Replace(Replace(kRoadSource, "VP", std::to_string(vertex)), "FP", std::to_string(fragment));
    auto shader = Load(source);
    ASSERT_NE(shader, nullptr) << testing::PrintToString(Messages());
    EXPECT_TRUE(Messages().empty()) << testing::PrintToString(Messages());
    ASSERT_EQ(shader->GetSubShaderCount(), 1);
    // This is the number that the "Transparent" queue tag of the subshader turns into.
    EXPECT_EQ(shader->defaultRenderQueue, 3000);
    EXPECT_EQ(shader->pathSubShaders[Vesperine::kRenderPathForward], 0);
    Vesperine::Pass& pass = *shader->GetSubShader(0).GetPass(0);
    // The source says "Main": names of parsed passes are stored in upper case.
    EXPECT_EQ(pass.name, "MAIN");
    EXPECT_EQ(pass.lightMode, kLightModeForwardBase);
    const int32_t zTest = PropertyNameToID("_ZTest");
    EXPECT_EQ(pass.state.zTest.property, zTest);
    // Only the property that render state refers to is listed. _Color and _MainTex are declared
    // too, but show up only among the defaults below.
    EXPECT_EQ(shader->properties, std::vector<int32_t>{zTest});
    const ShaderPropertySheet& defaults = shader->GetDeclaredDefaults();
    // The Find calls give an index, so zero or more means the property was found.
    EXPECT_GE(defaults.FindVector(FastPropertyName{PropertyNameToID("_Color")}), 0);
    EXPECT_GE(defaults.FindFloat(FastPropertyName{zTest}), 0);
    EXPECT_GE(defaults.FindTexture(FastPropertyName{PropertyNameToID("_MainTex")}), 0);
    // Only the first variant of each program is made at load.
    EXPECT_EQ(TestGpuProgram::CreatedCount(), 2);

    ShaderPropertySheet* sheet = Vesperine::CreatePropertySheetForShader(*shader, kMemMaterial);
    // Moves the depth test away from its declared default of 4, so the key below is computed from
    // a value set on the sheet.
    sheet->SetFloat(FastPropertyName{zTest}, 2.0f, false);
    ShaderPassContext& context = GetGlobalPassContext();
    const int32_t key =
        Vesperine::ComputeStateKey(pass.state.GetReferencedProperties(), sheet, &context.properties);
    // The state objects for a key are made ready before ApplyPass is called with that key. The log
    // is cleared after this step, so the text compared below holds only what applying the pass
    // does.
    pass.state.EnsureStateObjects(key, sheet, &context.properties);
    m_Device.log.Clear();

    const ChannelAssigns* channels = pass.ApplyPass(key, *sheet, context, shader.get());
    ASSERT_NE(channels, nullptr);
    // The whole log is compared, so an extra call or a changed order fails too. Depth is the one
    // state driven by a property, and its object is number 1 where the others are 0.
    EXPECT_EQ(m_Device.LogText(), "SetShadersThreadable\n"
                                  "SetBlendState blend#0\n"
                                  "SetDepthState depth#1\n"
                                  "SetRasterState raster#0\n"
                                  "SetStencilState stencil#0 0\n");
    // Slot 1 holds the vertex program and slot 2 the fragment program, the same numbers GetProgram
    // takes.
    ASSERT_NE(m_Device.device->bound[1], nullptr);
    EXPECT_EQ(m_Device.device->bound[1]->type, 4);
    EXPECT_EQ(m_Device.device->bound[1]->source, "#version 300 es\nvoid main() {}");
    ASSERT_NE(m_Device.device->bound[2], nullptr);
    EXPECT_EQ(m_Device.device->bound[2]->source, "#version 300 es\nprecision mediump float;");
    EXPECT_EQ(m_Device.device->bound[0], nullptr);
    // Still two: applying the pass used the programs made at load and created none.
    EXPECT_EQ(TestGpuProgram::CreatedCount(), 2);
    // The sheet is released by hand, under the label it was created with.
    sheet->ReleaseWithLabel(kMemMaterial);
}

// Records 0 and 1 are a vertex and a fragment program; PROGRAMS in a source
// stands for both, so a pass written with it runs on the device.
class ShaderConversionCases : public ShaderConversion
{
protected:
    void SetUp() override
    {
        ShaderConversion::SetUp();
        // The asset is still empty here, so these two get indices 0 and 1, which WithPrograms has
        // written into its text. Records added by a test start at 2.
        m_Asset.AddGlslRecord("#version 300 es\nvoid main() {}");
        m_Asset.AddGlslRecord("#version 300 es\nprecision mediump float;");
        // "BASE" appears twice so that a lookup by pass name can be seen to take both, not just
        // the first.
        m_Other = RuntimeShaderTesting::MakeShader({{0,
                                                     {{Vesperine::kPassGrab, nullptr, "BASE"},
                                                      {Vesperine::kPassGrab, nullptr, "OTHER"},
                                                      {Vesperine::kPassGrab, nullptr, "BASE"}}}});
        // Only a raw pointer is handed over; m_Other keeps ownership of the shader.
        m_Lookup.shaders["Tests/Other"] = {42, m_Other.get()};
    }
    static std::string WithPrograms(const std::string& source)
    {
        return Replace(source, "PROGRAMS",
                       "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } } "
                       "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } }");
    }
    // Gives one inner list per subshader, in order. A removed subshader leaves no empty entry, so
    // the result shows which ones survived.
    static std::vector<std::vector<std::string>> PassNames(const Vesperine::RuntimeShader& shader)
    {
        std::vector<std::vector<std::string>> names;
        for (int32_t i = 0; i < shader.GetSubShaderCount(); ++i)
        {
            names.emplace_back();
            for (int32_t p = 0; p < shader.GetSubShader(i).GetPassCount(); ++p)
                names.back().push_back(shader.GetSubShader(i).GetPass(p)->name);
        }
        return names;
    }

    RuntimeShaderTesting::ScopedRenderTextureCaps m_Caps{true};
    RuntimeShaderTesting::StandInLookup m_Lookup;
    std::unique_ptr<Vesperine::RuntimeShader> m_Other;
};

TEST_F(ShaderConversionCases, SourcesToSubShadersPassesAndMessages)
{
    using Names = std::vector<std::vector<std::string>>;
    using Texts = std::vector<std::string>;
    // A pass with only this program is rejected for having no vertex shader, which is how the
    // table gets subshaders removed.
    const std::string fragmentOnly = "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } }";
    const std::string notSupported =
        "warning -1: Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)";
    // One row is one load. The passes are compared only if a shader comes back, while messages and
    // console texts are compared either way.
    struct Case
    {
        const char* what;
        std::string source;
        bool loads;
        Names passes;
        Texts messages;
        Texts console;
        // Rows that leave this out get true. The row for a shader made in code sets it to false
        // and expects a different "not supported" message.
        bool persistent = true;
    };
    const Case cases[] = {
        {"byte-order mark",
         "\xEF\xBB\xBFShader \"Tests/A\" { SubShader { Pass { Name \"P\" PROGRAMS } } }",
         true,
         Names{{"P"}},
         {},
         {}},
        {"a syntax error",
         "Shader \"Tests/A\" {\n SubShader { Pass { Name \"P\" PROGRAMS } } Oops }",
         false,
         {},
         Texts{"error 2: Parse error: syntax error"},
         {}},
        {"fallback to itself",
         "Shader \"Tests/Self\" { SubShader { Pass { Name \"P\" PROGRAMS } } Fallback \"Tests/Self\" }",
         true,
         Names{{"P"}},
         Texts{"warning 0: can't fallback to the same shader name 'Tests/Self'"},
         {}},
        {"pass by name takes every pass of that name",
         "Shader \"Tests/A\" { SubShader { UsePass \"Tests/Other/BASE\" Pass { Name \"OWN\" PROGRAMS } } }",
         true,
         Names{{"BASE", "BASE", "OWN"}},
         {},
         {}},
        {"pass names are case-sensitive",
         "Shader \"Tests/A\" { SubShader { UsePass \"Tests/Other/Base\" Pass { Name \"OWN\" PROGRAMS } } "
         "SubShader { Pass { Name \"SECOND\" PROGRAMS } } }",
         true,
         Names{{"SECOND"}},
         {},
         {}},
        {"pass by name without a slash",
         "Shader \"Tests/A\" { SubShader { UsePass \"NoSlash\" } SubShader { Pass { Name \"SECOND\" PROGRAMS "
         "} } }",
         true,
         Names{{"SECOND"}},
         Texts{"error -1: UsePass: unable to separate shader/passname part in 'NoSlash'"},
         {}},
        {"pass by name of an unknown shader",
         "Shader \"Tests/A\" { SubShader { UsePass \"Tests/Gone/BASE\" } SubShader { Pass { Name \"S\" "
         "PROGRAMS } } }",
         true,
         Names{{"S"}},
         {},
         {}},
        {"deferred pass without deferred shading",
         "Shader \"Tests/A\" { SubShader { Pass { Name \"DEF\" Tags { \"LightMode\" = \"deferred\" } "
         "PROGRAMS } "
         "Pass { Name \"FWD\" Tags { \"LightMode\" = \"ForwardBase\" } PROGRAMS } } }",
         true,
         Names{{"FWD"}},
         {},
         {}},
        {"every subshader removed",
         "Shader \"Tests/Half\" { SubShader { Pass { Name \"HALF\" " + fragmentOnly + " } } }",
         false,
         {},
         Texts{notSupported},
         Texts{"WARNING: Shader ", "Unsupported: 'Tests/Half' - Pass 'HALF' has no vertex shader\n"}},
        {"every subshader removed, FALLBACK OFF",
         "Shader \"Tests/Half\" { SubShader { Pass { Name \"HALF\" " + fragmentOnly + " } } Fallback Off }",
         false,
         {},
         {},
         Texts{"WARNING: Shader ", "Unsupported: 'Tests/Half' - Pass 'HALF' has no vertex shader\n"}},
        {"every subshader removed from a shader made in code",
         "Shader \"Tests/Half\" { SubShader { Pass { Name \"HALF\" " + fragmentOnly + " } } }",
         false,
         {},
         Texts{"warning -1: Shader is not supported. Are you creating a fixed function shader using "
               "Material(string) constructor?"},
         Texts{"WARNING: Shader ", "Unsupported: 'Tests/Half' - Pass 'HALF' has no vertex shader\n"},
         false},
        {"a fallback stands in for removed subshaders",
         "Shader \"Tests/Falls\" { SubShader { Pass { Name \"HALF\" " + fragmentOnly +
             " } } Fallback \"Tests/Other\" }",
         true,
         Names{{"BASE", "OTHER", "BASE"}},
         {},
         Texts{"WARNING: Shader ", "Unsupported: 'Tests/Falls' - Pass 'HALF' has no vertex shader\n"}},
        {"a binary record that is not there",
         "Shader \"Tests/A\" { SubShader { Pass { Name \"P\" Program \"vp\" { SubProgram \"gles3 \" { "
         "GpuProgramIndex "
         "9 } } " +
             fragmentOnly + " } } }",
         false,
         {},
         Texts{"error 0: Failed to find expected binary shader data in 'Tests/Asset'.", notSupported},
         Texts{"WARNING: Shader ", "Unsupported: 'Tests/A' - Pass 'P' has no vertex shader\n"}},
    };
    for (const Case& c : cases)
    {
        // Captured console text adds up across loads, so each row starts by clearing it.
        m_Capture.console.clear();
        m_Asset.persistent = c.persistent;
        auto shader = Load(WithPrograms(c.source));
        EXPECT_EQ(shader != nullptr, c.loads) << c.what;
        if (shader != nullptr)
        {
            EXPECT_EQ(PassNames(*shader), c.passes) << c.what;
        }
        EXPECT_EQ(Messages(), c.messages) << c.what;
        EXPECT_EQ(ConsoleTexts(), c.console) << c.what;
    }
}

// Only the subshader using the damaged record is lost. The second one loads, so there is one error
// and no "not supported" warning.
TEST_F(ShaderConversionCases, ADamagedBinaryRecordFailsItsSubProgram)
{
    std::vector<uint8_t> damaged = m_Asset.records[0];
    // Cuts the last three bytes off a copy of record 0. The copy becomes record 2, and record 0
    // stays whole for the second subshader.
    damaged.resize(damaged.size() - 3);
    m_Asset.records.push_back(damaged);
    auto shader = Load(
        WithPrograms("Shader \"Tests/A\" { SubShader { Pass { Name \"P\" Program \"vp\" { SubProgram "
                     "\"gles3 \" { GpuProgramIndex 2 } } } } SubShader { Pass { Name \"S\" PROGRAMS } } }"));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(PassNames(*shader), (std::vector<std::vector<std::string>>{{"S"}}));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "error 0: Failed to load GpuProgram from binary shader data in 'Tests/Asset'."});
}

// The offset is dropped only when light mode and both numbers match: a shadow caster with "1, 1"
// ends at 0, 0, with "1, 2" it keeps both values, and a forward pass keeps "1, 1".
TEST_F(ShaderConversionCases, ShadowCastersDropTheUsualOneOneOffset)
{
    struct Case
    {
        const char* lightMode;
        const char* offset;
        float factor;
        float units;
    };
    const Case cases[] = {
        {"ShadowCaster", "1, 1", 0.0f, 0.0f},
        {"ShadowCaster", "1, 2", 1.0f, 2.0f},
        {"ForwardBase", "1, 1", 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        auto shader = Load(
            WithPrograms(std::string("Shader \"Tests/A\" { SubShader { Pass { Tags { \"LightMode\" = \"") +
                         c.lightMode + "\" } Offset " + c.offset + " PROGRAMS } } }"));
        ASSERT_NE(shader, nullptr) << testing::PrintToString(Messages());
        const Vesperine::ShaderState& state = shader->GetSubShader(0).GetPass(0)->state;
        EXPECT_EQ(state.offsetFactor.value, c.factor) << c.lightMode << " " << c.offset;
        EXPECT_EQ(state.offsetUnits.value, c.units) << c.lightMode << " " << c.offset;
    }
}

// The same source is loaded under both capability settings. Without shadow samplers the
// SHADOWS_NATIVE variant is left out while loading, so the vertex program has one subprogram
// instead of two.
TEST_F(ShaderConversionCases, NativeShadowVariantsNeedShadowSamplers)
{
    m_Asset.AddGlslRecord("#version 300 es\n// native shadows", {"SHADOWS_NATIVE"});
    const std::string source = "Shader \"Tests/A\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 "
                               "\" { GpuProgramIndex 0 } "
                               "SubProgram \"gles3 \" { Keywords { \"SHADOWS_NATIVE\" } GpuProgramIndex 2 } "
                               "} Program \"fp\" { SubProgram "
                               "\"gles3 \" { GpuProgramIndex 1 } } } } }";
    // The capabilities are global, so the old value is kept and written back after the loop.
    const bool samplers = GetGraphicsCaps().hasShadowSamplers;
    for (const bool hasSamplers : {false, true})
    {
        GetGraphicsCaps().hasShadowSamplers = hasSamplers;
        auto shader = Load(source);
        ASSERT_NE(shader, nullptr);
        const Vesperine::Program* vertex = shader->GetSubShader(0).GetPass(0)->state.GetProgram(1);
        ASSERT_NE(vertex, nullptr);
        EXPECT_EQ(vertex->GetSubProgramCount(), hasSamplers ? 2u : 1u);
    }
    GetGraphicsCaps().hasShadowSamplers = samplers;
}

// The vertex variant for FOR_TEST_A cannot be used, so the pass has to draw with the plain
// programs, in the fragment stage as well, although the fragment variant has nothing wrong with
// it.
TEST_F(ShaderConversionCases, AnUnusableVariantFallsToTheNextBestInEveryStage)
{
    // These become records 2 and 3. The source below has no Keywords block, so the keyword comes
    // from the records themselves.
    m_Asset.AddGlslRecord("unsupported: fails to compile", {"FOR_TEST_A"});
    m_Asset.AddGlslRecord("#version 300 es\n// fragment for A", {"FOR_TEST_A"});
    auto shader = Load(
        "Shader \"Tests/A\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { "
        "GpuProgramIndex 0 } SubProgram \"gles3 \" { GpuProgramIndex 2 } } Program \"fp\" { "
        "SubProgram \"gles3 \" { GpuProgramIndex 1 } SubProgram \"gles3 \" { GpuProgramIndex 3 } } } } }");
    ASSERT_NE(shader, nullptr) << testing::PrintToString(Messages());
    Vesperine::Pass& pass = *shader->GetSubShader(0).GetPass(0);
    ShaderPassContext& context = GetGlobalPassContext();
    // The pass context is global. Its keywords are saved, reduced to FOR_TEST_A alone for the one
    // call, and restored before the checks.
    const ShaderKeywordSet saved = context.keywords;
    context.keywords.Reset();
    context.keywords.Enable(GetShaderKeywordIndex("FOR_TEST_A"));
    pass.ApplyPass(0, shader->GetDeclaredDefaults(), context, shader.get());
    context.keywords = saved;
    ASSERT_NE(m_Device.device->bound[1], nullptr);
    EXPECT_EQ(m_Device.device->bound[1]->source, "#version 300 es\nvoid main() {}");
    // The fragment stage drops its variant for the failed keywords too, so
    // both stages draw the same keyword state.
    ASSERT_NE(m_Device.device->bound[2], nullptr);
    EXPECT_EQ(m_Device.device->bound[2]->source, "#version 300 es\nprecision mediump float;");
    // Each stage started with two variants. The rejected one is removed from the program, not
    // merely passed over for this draw.
    EXPECT_EQ(pass.state.GetProgram(1)->GetSubProgramCount(), 1u);
    EXPECT_EQ(pass.state.GetProgram(2)->GetSubProgramCount(), 1u);
}
} // namespace

namespace
{
// Bindings are matched to buffers by name, not by position: PerDraw is the first buffer but the
// second binding, and still gets bind point 3.
TEST_F(ShaderConversion, ConstantBuffersTakeTheBindPointTheSubProgramNamesThem)
{
    Vesperine::ParserSubProgram sub;
    sub.programType = 4;
    sub.code = "#version 300 es\nvoid main() {}";
    sub.channels = {{0, 0}};
    sub.constantBuffers = {{"PerDraw", 20, {{"_Color", 0, 0, 4}}, {}}, {"PerFrame", 16, {}, {}}};
    // Names match exactly: "perdraw" binds nothing.
    sub.constantBufferBindings = {{"perdraw", 5}, {"PerDraw", 3}};
    // The record is written from a hand-filled subprogram, as the buffers and bindings are part of
    // it. Its index is the last position after the push.
    m_Asset.records.push_back(SubProgramRecordWriter::Write(sub));
    const int32_t vertex = int32_t(m_Asset.records.size()) - 1;
    const int32_t fragment = m_Asset.AddGlslRecord("#version 300 es\nprecision mediump float;");
    auto shader =
        Load(Replace(Replace(kRoadSource, "VP", std::to_string(vertex)), "FP", std::to_string(fragment)));
    ASSERT_NE(shader, nullptr) << testing::PrintToString(Messages());
    const Vesperine::Program* program = shader->GetSubShader(0).GetPass(0)->state.GetProgram(1);
    ASSERT_NE(program, nullptr);
    const auto& buffers = program->GetSubProgram(0)->GetParams().GetConstantBuffers();
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(buffers[0].nameID, PropertyNameToID("PerDraw"));
    // The declared 20 bytes come back as 32, the next multiple of 16.
    EXPECT_EQ(buffers[0].size, 32);
    EXPECT_EQ(buffers[0].bindIndex, 3);
    // PerFrame has no binding under its name, which shows as -1.
    EXPECT_EQ(buffers[1].bindIndex, -1);
}
} // namespace
