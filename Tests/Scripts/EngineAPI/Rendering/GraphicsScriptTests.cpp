/*
 * Checks what the scripts' mesh drawing calls leave behind, without rendering a frame. DrawMesh
 * queues an intermediate renderer, in the scene's list when no camera is given and otherwise in
 * that camera's list, and the tests read its properties back from there. DrawMeshNow queues
 * nothing that is checked here; it is tested for the order in which it looks at the set pass and
 * the mesh. The lists and the set-pass record are global, so TearDown empties them.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/IntermediateRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SetPassRecord.h"
#include "Scripts/EngineAPI/Rendering/Graphics.h"

#include <string>

namespace
{
using calvex::Ref;

// Scripts' one-frame draws, read back from the lists they land in.
class GraphicsScripts : public ScriptFixture
{
protected:
    void TearDown() override
    {
        // The queued renderers go first, because they refer to materials that the loop below
        // destroys.
        GetRendererScene().ClearIntermediateRenderers();
        SetSetPassRecord({});
        for (Object* object : m_Made)
            DestroyObjectInstance(object);
        ScriptFixture::TearDown();
    }
    template <class T> Ref<T> Wrap(Object* object)
    {
        return Ref<T>(static_cast<T*>(GetOrCreateScriptingObject(object)));
    }
    // The index counts DrawMesh calls made without a camera, in order, and must be below the
    // list's count.
    static const IntermediateRenderer& SceneRenderer(size_t index)
    {
        const IntermediateRenderers& list = GetRendererScene().GetIntermediateRenderers();
        EXPECT_LT(index, list.GetCount());
        return *static_cast<const IntermediateRenderer*>(list.GetNodes()[index].renderer);
    }
    static OrvelEngine::Matrix4x4 Translation(float x)
    {
        OrvelEngine::Matrix4x4 matrix{};
        // Ones on the diagonal and the offset in element 12 make a column-major translation:
        // Translation(3) moves the origin to (3, 0, 0).
        matrix.m[0] = matrix.m[5] = matrix.m[10] = matrix.m[15] = 1;
        matrix.m[12] = x;
        return matrix;
    }

    // Native objects a test created itself and TearDown must destroy.
    std::vector<Object*> m_Made;
};

TEST_F(GraphicsScripts, DrawMeshQueuesARendererWithTheArgumentsWithinTheirRanges)
{
    Orvel::Material* material = Orvel::Material::CreateMaterial(nullptr, 0);
    m_Made.push_back(material);
    // Null mesh, layer 32 and sub-mesh 5: a renderer that draws nothing on layer 0 with the index as given.
    OrvelEngine::Graphics::DrawMesh(nullptr, Translation(3), Wrap<OrvelEngine::Material>(material), 32,
                                    nullptr, 5, nullptr);
    ASSERT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 1u) << "no camera: every camera's";
    const IntermediateRenderer& plain = SceneRenderer(0);
    EXPECT_EQ(plain.GetLayer(), 0u);
    EXPECT_EQ(plain.GetMesh(), nullptr);
    EXPECT_EQ(plain.GetSubsetIndex(0), 5);
    EXPECT_EQ(plain.GetMaterial(0).GetInstanceID(), material->GetInstanceID());
    EXPECT_EQ(plain.GetWorldMatrix().GetPosition(), Vector3f(3, 0, 0));
    // The call gave no shadow arguments, so these are the defaults: casting 1 and receiving on.
    // Without an anchor the probe usage is 0.
    EXPECT_EQ(plain.GetCastShadows(), 1);
    EXPECT_TRUE(plain.GetReceiveShadows());
    EXPECT_EQ(plain.GetReflectionProbeUsage(), 0u);

    Orvel::GameObject* anchor = MakeObject("Anchor");
    Ref<OrvelEngine::Transform> anchorTransform = Wrap<OrvelEngine::Transform>(anchor->GetTransform());
    OrvelEngine::Graphics::DrawMesh(nullptr, Translation(0), nullptr, -1, nullptr, -1, nullptr, 3, false,
                                    anchorTransform);
    const IntermediateRenderer& anchored = SceneRenderer(1);
    // Layer -1 falls back to 0 just as 32 did; 7 further down is kept as given.
    EXPECT_EQ(anchored.GetLayer(), 0u);
    EXPECT_EQ(anchored.GetMaterial(0).GetInstanceID(), 0) << "no material";
    EXPECT_EQ(anchored.GetCastShadows(), 3);
    EXPECT_FALSE(anchored.GetReceiveShadows());
    // No argument states this value. It comes from passing an anchor; the 3 in the call is the
    // shadow casting mode checked above.
    EXPECT_EQ(anchored.GetReflectionProbeUsage(), 3u);
    EXPECT_EQ(anchored.GetProbeAnchor().GetInstanceID(), anchor->GetTransform()->GetInstanceID());

    // Passing a bool after the property block selects the overload with two flags, which turns
    // false into casting mode 0.
    OrvelEngine::Graphics::DrawMesh(nullptr, Translation(0), nullptr, 7, nullptr, 0, nullptr, false, true);
    EXPECT_EQ(SceneRenderer(2).GetCastShadows(), 0) << "the two-flag form: no casting";
    EXPECT_EQ(SceneRenderer(2).GetLayer(), 7u);
}

TEST_F(GraphicsScripts, DrawMeshForACameraGoesToThatCamerasListAndABlockIsCopied)
{
    Orvel::GameObject* gameObject = MakeObject("Eye");
    std::string error;
    auto* camera = static_cast<Camera*>(AddComponentByName(*gameObject, "Camera", &error));
    ASSERT_NE(camera, nullptr) << error;

    Ref<OrvelEngine::MaterialPropertyBlock> block = calvex::New<OrvelEngine::MaterialPropertyBlock>();
    block->SetFloat(PropertyNameToID("_Glow"), 4.0f);
    const ShaderPropertySheet& sheet = *static_cast<ShaderPropertySheet*>(block->m_Ptr);
    OrvelEngine::Graphics::DrawMesh(nullptr, Translation(0), nullptr, 2, Wrap<OrvelEngine::Camera>(camera), 0,
                                    block);
    // A draw for one camera must not also land in the scene's list, or the other cameras would
    // draw it too.
    EXPECT_EQ(GetRendererScene().GetIntermediateRenderers().GetCount(), 0u);
    ASSERT_EQ(camera->GetIntermediateRenderers().GetCount(), 1u);
    const auto& renderer =
        *static_cast<const IntermediateRenderer*>(camera->GetIntermediateRenderers().GetNodes()[0].renderer);
    const ShaderPropertySheet* own = renderer.GetCustomProperties();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &sheet) << "the block itself is not kept";
    // FindFloat gives a position in the sheet and not the value, so zero or more means the
    // property was copied.
    EXPECT_GE(own->FindFloat(FastPropertyName{PropertyNameToID("_Glow")}), 0);
    // The block is still the sheet's only holder, so the queued renderer shares nothing with it
    // and later changes to the block cannot reach the draw.
    EXPECT_EQ(sheet.GetRefCount(), 1);
}
} // namespace

namespace
{
TEST_F(GraphicsScripts, DrawMeshNowNeedsASetPassBeforeItLooksAtTheMesh)
{
    SetSetPassRecord({});
    OrvelEngine::Graphics::DrawMeshNow(nullptr, Translation(0));
    EXPECT_EQ(LogsContaining("DrawMesh requires material.SetPass before!").size(), 1u) << "no pass, no raise";
    ChannelAssigns channels;
    SetSetPassRecord({1, &channels});
    // With a pass set the same call gets as far as the null mesh and raises. The message after the
    // type name is empty here.
    EXPECT_EQ(Raised([&] { OrvelEngine::Graphics::DrawMeshNow(nullptr, Translation(0)); }),
              "System.NullReferenceException: ");
}
} // namespace
