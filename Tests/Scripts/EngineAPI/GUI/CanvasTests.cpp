/*
 * Checks the script side of the UI canvas classes on native components that are added by name and
 * reached through their wrappers. Property calls therefore cross into the native canvas, group or
 * renderer, and the tests look for the engine's own clamping, defaults and error reports. The
 * vertex stream test works on script lists alone, splitting vertices and joining them again. The
 * will-render handlers belong to the canvas class and not to one canvas, so the test that adds a
 * handler also removes it.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/GUI/CanvasManager.h"
#include "Runtime/GUI/CanvasRenderer.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/CanvasGroup.h"
#include "Scripts/EngineAPI/GUI/CanvasRenderer.h"
#include "Scripts/EngineAPI/GUI/ICanvasRaycastFilter.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"

#include <string>

namespace
{
using calvex::Ref;

class CanvasBindings : public ScriptFixture
{
protected:
    // The component name and the Managed type must match, because the cast is unchecked. EXPECT is
    // used since gtest's ASSERT macros need a function that returns void.
    template <class Managed> Ref<Managed> AddScripted(Orvel::GameObject& gameObject, const char* component)
    {
        std::string error;
        Object* added = AddComponentByName(gameObject, component, &error);
        EXPECT_NE(added, nullptr) << error;
        return Ref<Managed>(static_cast<Managed*>(GetOrCreateScriptingObject(added)));
    }
    // Makes a new native material on each call, so two calls give two different materials.
    static Ref<OrvelEngine::Material> ScriptMaterial()
    {
        return Ref<OrvelEngine::Material>(static_cast<OrvelEngine::Material*>(
            GetOrCreateScriptingObject(Orvel::Material::CreateMaterialObject())));
    }
};

TEST_F(CanvasBindings, CanvasPropertiesReachTheRoot)
{
    Orvel::GameObject* root = MakeObject("Root");
    auto canvas = AddScripted<OrvelEngine::Canvas>(*root, "Canvas");
    EXPECT_EQ(canvas->get_renderMode(), 2);
    EXPECT_TRUE(canvas->get_isRootCanvas());
    EXPECT_EQ(canvas->get_worldCamera().Get(), nullptr);
    // Only the low 16 bits remain: 70000 - 65536 = 4464.
    canvas->set_sortingOrder(70000);
    EXPECT_EQ(canvas->get_sortingOrder(), 4464) << "stored in 16 bits";
    // Zero is not kept; the scale factor is raised to a small positive minimum.
    canvas->set_scaleFactor(0.0f);
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 0.0001f);

    Orvel::GameObject* child = MakeObject("Child");
    // Parented before the canvas is added, so the new canvas finds one above it and is nested from
    // the start.
    Parent(child, root);
    auto nested = AddScripted<OrvelEngine::Canvas>(*child, "Canvas");
    EXPECT_FALSE(nested->get_isRootCanvas());
    // Set on the nested canvas but read from the root: both share the root's scale factor, and the
    // sorting order below is likewise the root's 4464.
    nested->set_scaleFactor(3.0f);
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 3.0f);
    EXPECT_EQ(nested->get_sortingOrder(), 4464);
}

TEST_F(CanvasBindings, GroupAlphaIsClamped)
{
    // Values beyond 0 to 1 land exactly on the nearer bound, so == is enough. The three flags that
    // follow are the defaults of a fresh group.
    auto group = AddScripted<OrvelEngine::CanvasGroup>(*MakeObject("Group"), "CanvasGroup");
    group->set_alpha(1.5f);
    EXPECT_EQ(group->get_alpha(), 1.0f);
    group->set_alpha(-0.2f);
    EXPECT_EQ(group->get_alpha(), 0.0f);
    EXPECT_TRUE(group->get_interactable());
    EXPECT_TRUE(group->get_blocksRaycasts());
    EXPECT_FALSE(group->get_ignoreParentGroups());
}

// The handler is a plain function without an object to hold state, so it counts in a variable that
// the test sets to zero first.
int s_WillRenderCalls = 0;
void CountWillRender()
{
    ++s_WillRenderCalls;
}

// The will-render event runs its handlers when the engine calls it in the frame's batch step, and at once
// from UpdateCanvasesNow; a removed handler no longer runs, and an empty event is no error.
TEST_F(CanvasBindings, WillRenderEventRunsFromTheFrameStepAndOnDemand)
{
    using Handler = OrvelEngine::Canvas::WillRenderCanvases;
    s_WillRenderCalls = 0;
    // No handler is registered yet; this call passes if it simply returns.
    OrvelEngine::Canvas::SendWillRenderCanvases();
    OrvelEngine::Canvas::AddWillRenderCanvasesHandler(Handler::Bind<&CountWillRender>());
    UI::UpdateCanvasBatches();
    EXPECT_EQ(s_WillRenderCalls, 1) << "the frame step calls the managed event by name";
    OrvelEngine::Canvas::UpdateCanvasesNow();
    EXPECT_EQ(s_WillRenderCalls, 2);
    // Removal takes a newly bound handler, not the one that was added: two handlers bound to the
    // same function count as equal.
    OrvelEngine::Canvas::RemoveWillRenderCanvasesHandler(Handler::Bind<&CountWillRender>());
    // Both routes run once more, and the count staying at 2 shows that neither still reaches the
    // handler.
    UI::UpdateCanvasBatches();
    OrvelEngine::Canvas::UpdateCanvasesNow();
    EXPECT_EQ(s_WillRenderCalls, 2);
}

// Event code reaches a group through the raycast-filter interface: it answers whether it blocks raycasts.
TEST_F(CanvasBindings, GroupIsARaycastFilterOfItsBlocksRaycasts)
{
    auto group = AddScripted<OrvelEngine::CanvasGroup>(*MakeObject("Group"), "CanvasGroup");
    ASSERT_TRUE(calvex::IsInstanceOf(group.Get(), calvex::ClassOf<OrvelEngine::ICanvasRaycastFilter>()));
    // Calls through the interface, as event code does, and not through the group's own type. A
    // fresh group blocks raycasts, so the answer is true whatever the point.
    OrvelEngine::ICanvasRaycastFilter& filter = *group.Get();
    EXPECT_TRUE(filter.IsRaycastLocationValid(OrvelEngine::Vector2{10.0f, 20.0f}, nullptr));
}

TEST_F(CanvasBindings, RendererMaterialsAndColour)
{
    auto renderer = AddScripted<OrvelEngine::CanvasRenderer>(*MakeObject("Element"), "CanvasRenderer");
    renderer->set_materialCount(3);
    // The type of the second argument selects the overload: a texture, even an empty one, sets the
    // material with its texture, while the integer further down is a slot index.
    renderer->SetMaterial(ScriptMaterial(), Ref<OrvelEngine::Texture>());
    EXPECT_EQ(renderer->get_materialCount(), 3) << "material and texture keep a larger count";
    auto* native = static_cast<UI::CanvasRenderer*>(GetCachedPtrFromScriptingObject(renderer.Get()));
    EXPECT_NE(native->GetMaterial(0), nullptr);
    // A bad index is reported in the log and raises nothing, so the test searches the log entries.
    renderer->SetMaterial(ScriptMaterial(), -1);
    EXPECT_EQ(LogsContaining("Failed setting material. Index is out of bounds.").size(), 1u);
    renderer->SetColor(OrvelEngine::Color{1.0f, 0.5f, 0.25f, 1.0f});
    EXPECT_FLOAT_EQ(renderer->GetColor().g, 0.5f);
    EXPECT_EQ(renderer->get_absoluteDepth(), -1) << "no canvas";
    renderer->set_cull(true);
    EXPECT_TRUE(renderer->get_cull());
}
TEST_F(CanvasBindings, VertexStreamsSplitAndJoin)
{
    using calvex::List;
    using namespace OrvelEngine;
    Ref<List<UIVertex>> vertices = List<UIVertex>::New();
    for (int i = 0; i < 4; ++i)
    {
        // Position and uv0 depend on i, so a stream that mixed up its vertices would show.
        UIVertex v = UIVertex::simpleVert();
        v.position = Vector3{float(i), float(2 * i), 0.0f};
        v.uv0 = Vector2{0.5f * float(i), 1.0f};
        vertices->Add(v);
    }
    auto positions = List<Vector3>::New();
    auto colors = List<Color32>::New();
    auto uv0s = List<Vector2>::New();
    auto uv1s = List<Vector2>::New();
    auto normals = List<Vector3>::New();
    auto tangents = List<Vector4>::New();
    auto indices = List<int32_t>::New();
    // Splitting does not merge equal vertices: four vertices give the four indices 0, 1, 2, 3 in
    // order.
    CanvasRenderer::SplitUIVertexStreams(vertices, positions, colors, uv0s, uv1s, normals, tangents, indices);
    ASSERT_EQ(indices->Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(indices->At(i), i);
    // Vertex 3 has y = 2 * 3 = 6. The normal checked next comes unchanged from simpleVert.
    EXPECT_FLOAT_EQ(positions->At(3).y, 6.0f);
    EXPECT_FLOAT_EQ(normals->At(0).z, -1.0f);

    auto rebuilt = List<UIVertex>::New();
    // Joining goes the other way, one vertex for each index, so vertex 3 gets back uv0.x = 0.5 * 3
    // = 1.5.
    CanvasRenderer::CreateUIVertexStream(rebuilt, positions, colors, uv0s, uv1s, normals, tangents, indices);
    ASSERT_EQ(rebuilt->Count(), 4);
    EXPECT_FLOAT_EQ(rebuilt->At(2).position.x, 2.0f);
    EXPECT_FLOAT_EQ(rebuilt->At(3).uv0.x, 1.5f);

    // A bad index or a missing list writes nothing.
    indices->Add(9);
    // Index 9 lies beyond the four positions. The list already holds four vertices from the good
    // call, so a count of 4 afterwards means that it was neither extended nor cleared.
    EXPECT_NE(Raised(
                  [&] {
                      CanvasRenderer::CreateUIVertexStream(rebuilt, positions, colors, uv0s, uv1s, normals,
                                                           tangents, indices);
                  })
                  .find("ArgumentException"),
              std::string::npos);
    EXPECT_EQ(rebuilt->Count(), 4);
    EXPECT_NE(Raised(
                  [&]
                  {
                      CanvasRenderer::CreateUIVertexStream(rebuilt, positions, Ref<List<Color32>>(), uv0s,
                                                           uv1s, normals, tangents, indices);
                  })
                  .find("ArgumentException"),
              std::string::npos);
    EXPECT_EQ(rebuilt->Count(), 4);
}

TEST_F(CanvasBindings, RectTransformUtilityWithoutCanvasOrCamera)
{
    // Created with a RectTransform by name, so GetTransform returns that one and the cast to the
    // script RectTransform fits.
    Orvel::GameObject* gameObject = CreateGameObject("Rect", {"RectTransform"});
    auto rect = Ref<OrvelEngine::RectTransform>(
        static_cast<OrvelEngine::RectTransform*>(GetOrCreateScriptingObject(gameObject->GetTransform())));
    // The default rect is 100 x 100 around the origin: an edge point counts.
    EXPECT_TRUE(OrvelEngine::RectTransformUtility::RectangleContainsScreenPoint(
        rect, OrvelEngine::Vector2{50.0f, 0.0f}, Ref<OrvelEngine::Camera>()));
    // A null rect contains no point: the answer is false and nothing is raised.
    EXPECT_FALSE(OrvelEngine::RectTransformUtility::RectangleContainsScreenPoint(
        Ref<OrvelEngine::RectTransform>(), OrvelEngine::Vector2{0.0f, 0.0f}, Ref<OrvelEngine::Camera>()));
    // Without a canvas there is no pixel grid to adjust to, so 10.3 comes back as it is and the
    // rect keeps its width of 100.
    const OrvelEngine::Vector2 kept = OrvelEngine::RectTransformUtility::PixelAdjustPoint(
        OrvelEngine::Vector2{10.3f, 1.0f}, rect, Ref<OrvelEngine::Canvas>());
    EXPECT_FLOAT_EQ(kept.x, 10.3f);
    EXPECT_FLOAT_EQ(
        OrvelEngine::RectTransformUtility::PixelAdjustRect(rect, Ref<OrvelEngine::Canvas>()).width, 100.0f);
}
} // namespace
