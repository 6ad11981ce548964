/*
 * Turns attribute strings into LegacyBoundCurve records and checks what a float written through
 * such a record changes. A test makes a component, lets BindLegacyCurve fill a record from a class
 * ID and an attribute, inspects the packed kind word and the target, and in most tests hands the
 * record to WriteBoundFloat and reads the component back. The component is the state shared by
 * both calls, so a bind that succeeds may still be followed by a write that is refused. Blend
 * shapes use a derived fixture, because they also need the skinning classes registered.
 */
#include "Runtime/Animation/LegacyCurveBinding.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"

#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Skinning/SkinningRegistration.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using LegacyCurveBindingTest = RendererFixture;

// Material attributes of the renderer (class 21): kind, material index and component per attribute; a
// material index that does not fit an int32 fails as a missing "." does.
TEST_F(LegacyCurveBindingTest, MaterialAttributesGiveTheirKindIndexAndComponent)
{
    // Binding does not compare the material index with the renderer's material count: "[1]" and
    // even "[2147483647]" bind here. The count matters only when a value is written.
    MeshRenderer& renderer = MakeRenderer("Painted");
    const struct
    {
        const char* attribute;
        bool binds;
        uint32_t kind;
        // The record keeps the material index in its target pointer, hence the pointer-sized type
        // and the cast in the check below.
        uintptr_t index;
        // Runs from 0 to 3. For scale and offset the four floats count as one vector, so "scale.y"
        // is 1 and "offset.x" is 2.
        uint32_t component;
        const char* property;
    } cases[] = {
        {"_Glossiness", true, LegacyBoundCurve::kMaterialFloat, 0, 0, "_Glossiness"},
        {"_Color.r", true, LegacyBoundCurve::kMaterialVector, 0, 0, "_Color"},
        {"_Color.g", true, LegacyBoundCurve::kMaterialVector, 0, 1, "_Color"},
        {"_Wind.z", true, LegacyBoundCurve::kMaterialVector, 0, 2, "_Wind"},
        {"_Color.a", true, LegacyBoundCurve::kMaterialVector, 0, 3, "_Color"},
        {"[1]._Color.r", true, LegacyBoundCurve::kMaterialVector, 1, 0, "_Color"},
        {"_MainTex.scale.x", true, LegacyBoundCurve::kMaterialScaleOffset, 0, 0, "_MainTex"},
        {"_MainTex.scale.y", true, LegacyBoundCurve::kMaterialScaleOffset, 0, 1, "_MainTex"},
        {"_MainTex.offset.x", true, LegacyBoundCurve::kMaterialScaleOffset, 0, 2, "_MainTex"},
        {"_MainTex.offset.y", true, LegacyBoundCurve::kMaterialScaleOffset, 0, 3, "_MainTex"},
        {"[2147483647]._Color.r", true, LegacyBoundCurve::kMaterialVector, 2147483647u, 0, "_Color"},
        {"[2147483648]._Color.r", false, 0, 0, 0, ""},
        {"[99999999999999999999]._Color.r", false, 0, 0, 0, ""},
        {"[1]_Color", false, 0, 0, 0, ""},
        {"_Color.rgb", false, 0, 0, 0, ""},
        {"_Color.q", false, 0, 0, 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        // A fresh record per case, so that nothing bound for an earlier attribute can satisfy the
        // checks of this one.
        LegacyBoundCurve bound;
        ASSERT_EQ(BindLegacyCurve(21, renderer, c.attribute, bound), c.binds);
        if (!c.binds)
        {
            // A failed bind must leave the record empty, with neither a kind nor an object that a
            // later write could use.
            EXPECT_EQ(bound.kind, 0u);
            EXPECT_EQ(bound.targetObject, nullptr);
            continue;
        }
        EXPECT_EQ(bound.GetKind(), c.kind);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bound.target), c.index);
        // The kind word is packed: the component sits in bits 28 to 31 and the property's name ID
        // in bits 4 to 27. For "_Color.a" the shift by 28 leaves 3.
        EXPECT_EQ(bound.kind >> 28, c.component);
        // The mask keeps 24 bits, so this comparison holds for name IDs below 16777216.
        EXPECT_EQ(int32_t((bound.kind >> 4) & 0xFFFFFFu), PropertyNameToID(c.property));
        EXPECT_EQ(bound.instanceID, renderer.GetInstanceID());
    }
}

// A colour write gives the renderer its own material copy; one past its materials writes nothing.
TEST_F(LegacyCurveBindingTest, MaterialWritesGoToTheRenderersOwnCopyWithinItsMaterials)
{
    MeshRenderer& renderer = MakeRenderer("Painted");
    LegacyBoundCurve first, second;
    ASSERT_TRUE(BindLegacyCurve(21, renderer, "_Color.r", first));
    // Has to bind although there is no material 1, so that the false result below comes from the
    // write and not from the bind.
    ASSERT_TRUE(BindLegacyCurve(21, renderer, "[1]._Color.r", second));
    EXPECT_FALSE(WriteBoundFloat(second, 0.5f)) << "the renderer has one material";
    EXPECT_TRUE(WriteBoundFloat(first, 0.5f));
    const Orvel::Material* copy = renderer.GetMaterial(0).Dereference();
    ASSERT_NE(copy, nullptr);
    // The copy is recognised by the "(Instance)" in its name.
    EXPECT_NE(std::string(copy->GetName()).find("(Instance)"), std::string::npos);
}

// A mesh renderer's curve of a material property goes through the binding registered for all
// renderers (as the emission colour's fast GI update does); a class not derived from it does not.
TEST_F(LegacyCurveBindingTest, RendererCurvesOfDerivedClassesGoThroughTheRenderersBinding)
{
    // The cache is global and may exist already. The test creates it only when it is absent and
    // destroys only what it created.
    const bool ownCache = GetGenericAnimationBindingCache() == nullptr;
    if (ownCache)
        GenericAnimationBindingCache::Create();
    GenericAnimationBindingCache& cache = *GetGenericAnimationBindingCache();
    constexpr int32_t kMaterialPropertyType = 22;
    // Remembers the binding registered before, so that it can be put back at the end. The lookup
    // returns a const pointer while registration takes a mutable one, hence the cast.
    auto* before = const_cast<IAnimationBinding*>(cache.GetCustomBinding(kMaterialPropertyType));
    RendererMaterialAnimationBinding binding;
    // Registered under the base class Renderer, while the curve below is bound with MeshRenderer's
    // class ID, so the lookup has to follow the class hierarchy.
    cache.RegisterIAnimationBinding(Renderer::kClassID, kMaterialPropertyType, &binding);
    MeshRenderer& renderer = MakeRenderer("Glowing");
    LegacyBoundCurve bound;
    ASSERT_TRUE(BindLegacyCurve(MeshRenderer::kClassID, renderer, "material._EmissionColor.g", bound));
    EXPECT_EQ(bound.GetKind(), LegacyBoundCurve::kCustom);
    EXPECT_TRUE(WriteBoundFloat(bound, 0.5f));
    // The custom binding writes to the renderer's property sheet, so the value is looked up there
    // and not in a material.
    const ShaderPropertySheet* sheet = renderer.GetCustomProperties();
    ASSERT_NE(sheet, nullptr);
    FastPropertyName emission;
    emission.Init("_EmissionColor");
    const int32_t index = sheet->FindPropertyIndex(ShaderPropertySheet::kVector, emission);
    // Asserted because the index is used to read the sheet next; a negative one means that the
    // property was not found.
    ASSERT_GE(index, 0);
    // The attribute ended in ".g", the second component, which is y of the stored vector.
    EXPECT_FLOAT_EQ(sheet->GetVector(index).y, 0.5f);
    Camera* camera = MakeCamera("Eye");
    EXPECT_FALSE(BindLegacyCurve(Camera::kClassID, *camera, "material._EmissionColor.g", bound));
    // The registered binding is a local of this test, so the earlier one must be back in the cache
    // before the local goes out of scope.
    cache.RegisterIAnimationBinding(Renderer::kClassID, kMaterialPropertyType, before);
    if (ownCache)
        GenericAnimationBindingCache::Destroy();
}

// Transforms, the active flag and stored fields: each attribute binds its kind and writes as it should.
TEST_F(LegacyCurveBindingTest, TransformActiveAndFieldAttributesBindTheirKinds)
{
    Camera* camera = MakeCamera("Eye");
    Orvel::GameObject& gameObject = *camera->GetGameObject();
    Transform& transform = *gameObject.GetTransform();
    LegacyBoundCurve bound;
    ASSERT_TRUE(BindLegacyCurve(4, transform, "m_LocalPosition", bound));
    EXPECT_EQ(bound.GetKind(), LegacyBoundCurve::kPosition);
    // The record points straight at the transform's stored position, so the addresses are compared
    // and not the values.
    EXPECT_EQ(bound.target, &transform.GetLocalPosition());
    ASSERT_TRUE(BindLegacyCurve(4, transform, "m_LocalRotation", bound));
    EXPECT_EQ(bound.GetKind(), LegacyBoundCurve::kRotation);
    ASSERT_TRUE(BindLegacyCurve(4, transform, "m_LocalScale", bound));
    EXPECT_EQ(bound.GetKind(), LegacyBoundCurve::kScale);
    EXPECT_FALSE(BindLegacyCurve(4, transform, "m_LocalEuler", bound)) << "Euler curves animate nothing";

    ASSERT_TRUE(BindLegacyCurve(20, *camera, "field of view", bound));
    EXPECT_EQ(bound.GetKind(), LegacyBoundCurve::kFloat);
    EXPECT_TRUE(WriteBoundFloat(bound, 30.0f));
    EXPECT_EQ(camera->GetFov(), 30.0f);
    ASSERT_TRUE(BindLegacyCurve(20, *camera, "m_Enabled", bound));
    EXPECT_EQ(bound.GetKind(), LegacyBoundCurve::kByte);
    EXPECT_TRUE(WriteBoundFloat(bound, 0.0005f));
    EXPECT_FALSE(camera->GetEnabled()) << "|value| <= 0.001 is off";
    // The magnitude decides, not the sign: -0.5 is 0.5 away from zero, above the threshold, and
    // switches the camera on again.
    EXPECT_TRUE(WriteBoundFloat(bound, -0.5f));
    EXPECT_TRUE(camera->GetEnabled());
    EXPECT_FALSE(BindLegacyCurve(20, *camera, "m_NoSuchField", bound));
    EXPECT_FALSE(BindLegacyCurve(20, *camera, "", bound));

    Orvel::GameObject* child = CreateGameObject("Child", {"Transform"});
    ASSERT_TRUE(BindLegacyCurve(1, *child, "m_IsActive", bound));
    EXPECT_EQ(bound.GetKind(), LegacyBoundCurve::kActive);
    // The active flag has the same inclusive threshold: exactly 0.001 switches the object off,
    // 0.0011 switches it on.
    EXPECT_TRUE(WriteBoundFloat(bound, 0.001f));
    EXPECT_FALSE(child->IsActive());
    EXPECT_TRUE(WriteBoundFloat(bound, 0.0011f));
    EXPECT_TRUE(child->IsActive());
}

// Skinned renderers too, for their blend-shape weights.
class LegacyBlendShapeBindingTest : public RendererFixture
{
protected:
    void RegisterTestClasses() override
    {
        // The base registration is kept and extended, since the test needs meshes and game objects
        // as well as the skinned renderer it creates by name.
        RendererFixture::RegisterTestClasses();
        RegisterSkinningSubsystem();
    }
};

// "blendShape.NAME" of a skinned renderer (class 137) binds the weight of the mesh's channel of that name
// and writes only it; a name the mesh lacks, or a renderer without a mesh, binds nothing.
TEST_F(LegacyBlendShapeBindingTest, BlendShapeWeightsBindByTheMeshsChannelName)
{
    Mesh& mesh = MakeMesh("Face");
    BuildTestMesh(mesh, 3, true, {{kTopologyTriangles, {0, 1, 2}}});
    BlendShapeData shapes;
    BlendShapeVertex moved;
    moved.vertex = Vector3f{0, 1, 0};
    moved.index = 1;
    shapes.vertices.push_back(moved);
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    shapes.channels.push_back(MeshBlendShapeChannel{"smile", 1, 0, 1});
    // The test binds the second channel, so the expected index is 1 and cannot be mistaken for a
    // zero left by default.
    shapes.channels.push_back(MeshBlendShapeChannel{"frown", 2, 0, 1});
    shapes.fullWeights.push_back(100);
    ASSERT_TRUE(mesh.SetBlendShapes(shapes));

    Orvel::GameObject* face = CreateGameObject("Face", {"Transform", "SkinnedMeshRenderer"});
    auto& renderer =
        *static_cast<SkinnedMeshRenderer*>(face->FindComponentOfClass(SkinnedMeshRenderer::kClassID));
    // The mesh must be set before binding, because the channel name is looked up in the renderer's
    // current mesh.
    renderer.SetMesh(PPtr<Mesh>(mesh.GetInstanceID()));
    LegacyBoundCurve bound;
    ASSERT_TRUE(BindLegacyCurve(SkinnedMeshRenderer::kClassID, renderer, "blendShape.frown", bound));
    EXPECT_EQ(bound.GetKind(), LegacyBoundCurve::kBlendShape);
    // A blend-shape record has no component to pack, so everything above the low four bits is the
    // channel index.
    EXPECT_EQ(bound.kind >> 4, 1u) << "the channel index";
    EXPECT_TRUE(WriteBoundFloat(bound, 40.0f));
    // Asserted before the entries are read: after the write there is one weight per channel, and
    // the one not written stays 0.
    ASSERT_EQ(renderer.GetBlendShapeWeights().size(), 2u);
    EXPECT_EQ(renderer.GetBlendShapeWeights()[0], 0.0f);
    EXPECT_EQ(renderer.GetBlendShapeWeights()[1], 40.0f);

    EXPECT_FALSE(BindLegacyCurve(SkinnedMeshRenderer::kClassID, renderer, "blendShape.Frown", bound))
        << "channel names match exactly";
    // The same attribute bound a moment ago, so this failure comes from the missing mesh alone.
    renderer.SetMesh(PPtr<Mesh>());
    EXPECT_FALSE(BindLegacyCurve(SkinnedMeshRenderer::kClassID, renderer, "blendShape.frown", bound))
        << "no mesh, no channels";
}
} // namespace
