/*
 * Checks the graphics settings object: its three built-in render steps, each a mode and a shader,
 * its shader lists and its platform switch. The tests cover lookup by kind, Reset, making step
 * materials from shaders with enough passes, serialization, and warming up preloaded shader
 * collections when graphics start. Shaders are built from generated source text, and errors are
 * counted in the captured log. The warm-up test works through global state and sets the manager
 * slot and the resolver back to null at its end.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using namespace ShaderAssetTesting;

class GraphicsSettingsTest : public ShaderAssetTest
{
protected:
    // The pass count is part of the name, so two shaders made with the same count share a name and
    // differ only as objects. Programs of just a version line are enough for IsSupported to hold.
    Shader* ShaderWithPasses(int passes)
    {
        std::string source = "Shader \"Tests/Passes" + std::to_string(passes) + "\" { SubShader {";
        for (int i = 0; i < passes; ++i)
            source += " Pass { Program \"vp\" { SubProgram \"gles3 \" { \"#version 300 es\" } }"
                      " Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\" } } }";
        source += " } }";
        Shader* shader = Produce<Shader>();
        shader->SetScriptText(source, false);
        return shader;
    }
    // Counts captured entries of any kind that contain the text. The capture runs on through the
    // test, so the result is a running total.
    size_t ErrorsWith(const std::string& text) const
    {
        size_t count = 0;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            count += entry.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

// The written layout of an older file: everything up to the platform switches.
struct StoredWithoutShaderSettings
{
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
    std::vector<PPtr<ShaderVariantCollection>> m_PreloadedShaders;

    // The field names must be those of GraphicsSettings, or the tolerant read would not match
    // them. One template serves both the type tree and the writing of the bytes.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Deferred, "m_Deferred");
        transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
        transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
        transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
        transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    }
};

TEST_F(GraphicsSettingsTest, EachKindGivesItsStepAndUnknownKindsGiveDeferredShading)
{
    auto* settings = Produce<GraphicsSettings>();
    // Steps are compared by address, so a kind must give the very same object, not an equal one.
    const BuiltinShaderSettings* deferred = &settings->GetBuiltinShaderSettings(0);
    const struct
    {
        int32_t kind;
        const BuiltinShaderSettings* expected;
    } cases[] = {
        {0, deferred},
        {1, &settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections)},
        {2, &settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting)},
        {3, deferred},
        {5, deferred},
        {-1, deferred},
    };
    // If the steps were one object, every row of the table would pass, so they are first shown to
    // be three.
    EXPECT_NE(cases[1].expected, deferred);
    EXPECT_NE(cases[2].expected, deferred);
    EXPECT_NE(cases[1].expected, cases[2].expected);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(&settings->GetBuiltinShaderSettings(c.kind), c.expected);
    }
}

TEST_F(GraphicsSettingsTest, ResetTurnsEveryStepOnAndShadowsOffAndKeepsTheShaders)
{
    auto* settings = Produce<GraphicsSettings>();
    for (int32_t kind : {0, 1, 2})
    {
        EXPECT_EQ(settings->GetBuiltinShaderSettings(kind).m_Mode, 1);
        EXPECT_TRUE(settings->GetBuiltinShaderSettings(kind).m_Shader.IsNull());
        settings->GetBuiltinShaderSettings(kind).m_Mode = 0;
        // Only the ID is read back, so no shader with IDs 100 to 102 needs to exist.
        settings->GetBuiltinShaderSettings(kind).m_Shader = PPtr<Shader>(100 + kind);
    }
    settings->GetShaderSettings().useScreenSpaceShadows = true;
    settings->GetAlwaysIncludedShaders().push_back(PPtr<Shader>(7));
    // Reset puts back the modes and the switch but leaves references alone: the step shaders and
    // the always-included list both survive.
    settings->Reset();
    for (int32_t kind : {0, 1, 2})
    {
        EXPECT_EQ(settings->GetBuiltinShaderSettings(kind).m_Mode, 1);
        EXPECT_EQ(settings->GetBuiltinShaderSettings(kind).m_Shader.GetInstanceID(), 100 + kind);
    }
    EXPECT_FALSE(settings->GetShaderSettings().useScreenSpaceShadows);
    EXPECT_EQ(settings->GetAlwaysIncludedShaders().size(), 1u);
}

TEST_F(GraphicsSettingsTest, AMaterialIsMadeOnlyForAShaderWithEnoughPasses)
{
    const char* kTooFew = "This custom render path shader needs to have at least 2 passes.";
    Shader* one = ShaderWithPasses(1);
    Shader* two = ShaderWithPasses(2);
    ASSERT_TRUE(one->IsSupported());
    ASSERT_TRUE(two->IsSupported());
    BuiltinShaderSettings step;

    // No shader: nothing, and no error.
    Orvel::Material* slot = nullptr;
    step.CreateMaterial(slot, 2);
    EXPECT_EQ(slot, nullptr);

    // Too few passes: the error each time, with the shader as its object, and no material.
    step.m_Shader = PPtr<Shader>(one->GetInstanceID());
    step.CreateMaterial(slot, 2);
    // The second call shows that a repeated error is logged again and not held back.
    step.CreateMaterial(slot, 2);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(ErrorsWith(kTooFew), 2u);
    step.CreateMaterial(slot, 1);
    ASSERT_NE(slot, nullptr) << "one pass is enough where one is asked for";
    Keep(slot);

    // Enough passes: the slot's material moves to the shader; an empty slot gets a hidden material.
    step.m_Shader = PPtr<Shader>(two->GetInstanceID());
    Orvel::Material* kept = slot;
    // The slot still holds the material over the one-pass shader. It is switched to the new shader
    // in place, so other pointers to it stay valid.
    step.CreateMaterial(slot, 2);
    EXPECT_EQ(slot, kept);
    EXPECT_EQ(slot->GetShaderInstanceID(), two->GetInstanceID());
    Orvel::Material* fresh = nullptr;
    step.CreateMaterial(fresh, 2);
    ASSERT_NE(fresh, nullptr);
    Keep(fresh);
    EXPECT_EQ(fresh->GetShaderInstanceID(), two->GetInstanceID());
    EXPECT_EQ(fresh->GetHideFlags(), 61u);

    // A slot already too short for a shader is left as it is.
    step.m_Shader = PPtr<Shader>(one->GetInstanceID());
    // The step's shader has one pass and two are asked for: this adds the third error, and the
    // material stays on the two-pass shader.
    step.CreateMaterial(fresh, 2);
    EXPECT_EQ(fresh->GetShaderInstanceID(), two->GetInstanceID());
    EXPECT_EQ(ErrorsWith(kTooFew), 3u);
}

// A kept instance ID that names another path's hidden material (the engine
// started again in the process and handed the ID out anew) is not taken over.
TEST_F(GraphicsSettingsTest, AKeptMaterialIsReusedOnlyOverItsOwnShader)
{
    // Both shaders are called Tests/Passes2, so a match by name alone would accept the wrong
    // material.
    Shader* lights = ShaderWithPasses(2);
    Shader* other = ShaderWithPasses(2);
    BuiltinShaderSettings step;
    step.m_Shader = PPtr<Shader>(lights->GetInstanceID());
    // 0 stands for no material yet. GetKeptMaterial writes the ID of the material it makes back
    // into this variable.
    int32_t kept = 0;
    Orvel::Material* made = Keep(step.GetKeptMaterial(kept, 2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(kept, made->GetInstanceID());
    EXPECT_EQ(step.GetKeptMaterial(kept, 2), made) << "the same material while it lives";

    Orvel::Material* foreign = Keep(Orvel::Material::CreateMaterial(other, kPathMaterialHideFlags));
    // The ID leads to a living material over the other shader. GetKeptMaterial must then make its
    // own and overwrite the ID, or two paths would share one material.
    int32_t stale = foreign->GetInstanceID();
    Orvel::Material* own = Keep(step.GetKeptMaterial(stale, 2));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, foreign);
    EXPECT_EQ(own->GetShaderInstanceID(), lights->GetInstanceID());
    EXPECT_EQ(stale, own->GetInstanceID());
    EXPECT_EQ(foreign->GetShaderInstanceID(), other->GetInstanceID()) << "the other path keeps its shader";
}

TEST_F(GraphicsSettingsTest, EveryFieldSurvivesTheWriteAndReadPasses)
{
    auto* settings = Produce<GraphicsSettings>();
    // The modes, the shader and the switch are set away from their defaults of 1, null and off, so
    // a field left out of the transfer would show in the copy.
    settings->GetBuiltinShaderSettings(0).m_Shader = PPtr<Shader>(12);
    settings->GetBuiltinShaderSettings(1).m_Mode = 0;
    settings->GetBuiltinShaderSettings(2).m_Mode = 2;
    settings->GetAlwaysIncludedShaders() = {PPtr<Shader>(14), PPtr<Shader>(16)};
    settings->GetPreloadedShaders() = {PPtr<ShaderVariantCollection>(18)};
    settings->GetShaderSettings().useScreenSpaceShadows = true;
    auto* copy = Produce<GraphicsSettings>();
    // This read gets no type tree to guide it, so writing and reading must visit the fields in the
    // same order.
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*copy, WriteToBytes(*settings)));
    EXPECT_EQ(copy->GetBuiltinShaderSettings(0).m_Shader.GetInstanceID(), 12);
    EXPECT_EQ(copy->GetBuiltinShaderSettings(1).m_Mode, 0);
    EXPECT_EQ(copy->GetBuiltinShaderSettings(2).m_Mode, 2);
    EXPECT_EQ(copy->GetAlwaysIncludedShaders(), settings->GetAlwaysIncludedShaders());
    EXPECT_EQ(copy->GetPreloadedShaders(), settings->GetPreloadedShaders());
    EXPECT_TRUE(copy->GetShaderSettings().useScreenSpaceShadows);

    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(*settings, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 5);
    std::vector<std::string> fields;
    // Walks only the direct children, in stored order, so a renamed, moved or added field changes
    // the list.
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        fields.push_back(std::string(it.TypeName()) + " " + it.Name());
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "BuiltinShaderSettings m_Deferred", "BuiltinShaderSettings m_DeferredReflections",
                          "BuiltinShaderSettings m_LegacyDeferred", "vector m_AlwaysIncludedShaders",
                          "vector m_PreloadedShaders", "PlatformShaderSettings m_ShaderSettings"}));
    const TypeTreeIterator element = TypeTree::FindChildByPath(tree.Root(), "m_PreloadedShaders.Array.data");
    ASSERT_FALSE(element.IsNull());
    EXPECT_STREQ(element.TypeName(), "PPtr<ShaderVariantCollection>");
    const TypeTreeIterator shadows =
        TypeTree::FindChildByPath(tree.Root(), "m_ShaderSettings.useScreenSpaceShadows");
    ASSERT_FALSE(shadows.IsNull());
    EXPECT_EQ(shadows.GetNode().m_ByteSize, 1);
}

TEST_F(GraphicsSettingsTest, AFileWithoutThePlatformSwitchesKeepsScreenSpaceShadowsOff)
{
    StoredWithoutShaderSettings stored;
    stored.m_DeferredReflections.m_Mode = 0;
    stored.m_LegacyDeferred.m_Shader = PPtr<Shader>(22);
    stored.m_AlwaysIncludedShaders = {PPtr<Shader>(24)};
    TypeTree tree(kMemTypeTree);
    // The tree describes the older layout under the name of the real class. The tolerant read goes
    // by it, and the switch, which has no entry there, keeps its starting value of false.
    GenerateTypeTree(stored, "GraphicsSettings", tree, 0);
    auto* settings = Produce<GraphicsSettings>();
    ASSERT_TRUE(ReadTolerantFromBytes(*settings, "GraphicsSettings", tree, WriteToBytes(stored)));
    EXPECT_FALSE(settings->GetShaderSettings().useScreenSpaceShadows);
    EXPECT_EQ(settings->GetBuiltinShaderSettings(1).m_Mode, 0);
    EXPECT_EQ(settings->GetBuiltinShaderSettings(2).m_Shader.GetInstanceID(), 22);
    EXPECT_EQ(settings->GetAlwaysIncludedShaders(), stored.m_AlwaysIncludedShaders);
}

// Collections by instance ID for the resolver; the order they were warmed up in.
std::map<int32_t, ShaderVariantCollection*> s_Collections;
// Kept at file level because the resolver is a plain function pointer and cannot carry state of
// its own.
std::vector<int32_t> s_WarmedUp;

ShaderVariantCollection* ResolveRecorded(int32_t instanceID)
{
    auto found = s_Collections.find(instanceID);
    if (found == s_Collections.end())
        return nullptr;
    s_WarmedUp.push_back(instanceID);
    return found->second;
}

TEST_F(GraphicsSettingsTest, GraphicsStartUpWarmsUpTheCollectionsThatResolveInOrder)
{
    ShaderVariantCollection first, second;
    // The map sorts its keys as 10, 30, so the expected order 30, 10 can only come from the
    // settings' list. ID 20 is missing here and must be passed over.
    s_Collections = {{30, &first}, {10, &second}};
    s_WarmedUp.clear();
    SetShaderVariantCollectionResolver(&ResolveRecorded);
    auto* settings = Produce<GraphicsSettings>();
    settings->GetPreloadedShaders() = {PPtr<ShaderVariantCollection>(30), PPtr<ShaderVariantCollection>(20),
                                       PPtr<ShaderVariantCollection>(10)};

    // Registers the start-up step. It looks in the manager slot only when the callback is invoked,
    // so the same registration does nothing at first and warms up the collections after
    // SetManager.
    InitializeGraphicsSettingsClass();
    GetCallbackRegistry().initializedEngineGraphics.Invoke();
    EXPECT_TRUE(s_WarmedUp.empty()) << "no manager in the slot: nothing to preload";
    GetManagerTable().SetManager(kGraphicsSettingsSlot, settings);
    GetCallbackRegistry().initializedEngineGraphics.Invoke();
    EXPECT_EQ(s_WarmedUp, (std::vector<int32_t>{30, 10}));
    EXPECT_TRUE(first.IsWarmedUp());
    EXPECT_TRUE(second.IsWarmedUp());

    // The manager is still in its slot, so the empty list below shows that the callback itself is
    // gone.
    CleanupGraphicsSettingsClass();
    s_WarmedUp.clear();
    GetCallbackRegistry().initializedEngineGraphics.Invoke();
    EXPECT_TRUE(s_WarmedUp.empty()) << "clean-up takes the start-up step away";
    GetManagerTable().SetManager(kGraphicsSettingsSlot, nullptr);
    SetShaderVariantCollectionResolver(nullptr);
}

} // namespace
