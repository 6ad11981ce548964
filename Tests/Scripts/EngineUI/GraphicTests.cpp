#include "Tests/Scripts/EngineUI/EngineUIFixture.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/GUI/CanvasRenderer.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/GUI/CanvasGroup.h"
#include "Scripts/EngineUI/Core/GraphicRegistry.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::GameObject;
using OrvelEngine::UI::Graphic;
using OrvelEngine::UI::GraphicRegistry;
using UITest::CountingEffect;
using UITest::TestFilter;
using UITest::TestQuad;

class GraphicTests : public EngineUIFixture
{
protected:
    void SetUp() override
    {
        EngineUIFixture::SetUp();
        m_Canvas = CanvasObject("Canvas");
    }
    Ref<TestQuad> Quad(const char* name, const Ref<GameObject>& parent = {})
    {
        return AddUI<TestQuad>(ElementObject(name, parent.IsNull() ? m_Canvas : parent), "TestQuad", true);
    }
    static UI::CanvasRenderer* NativeRenderer(const Ref<Graphic>& graphic)
    {
        return static_cast<UI::CanvasRenderer*>(
            GetCachedPtrFromScriptingObject(graphic->get_canvasRenderer().Get()));
    }
    static Ref<OrvelEngine::RectTransform> Sized(const Ref<Graphic>& graphic, float w, float h)
    {
        Ref<OrvelEngine::RectTransform> rect = graphic->get_rectTransform();
        rect->set_sizeDelta(OrvelEngine::Vector2{w, h});
        return rect;
    }
    // A group whose switches have no setter, loaded as a file would set them.
    Ref<OrvelEngine::CanvasGroup> Group(const Ref<GameObject>& object, bool blocks, bool ignoreParents)
    {
        auto group = AddEngine<OrvelEngine::CanvasGroup>(object, "CanvasGroup");
        auto* native = static_cast<UI::CanvasGroup*>(GetCachedPtrFromScriptingObject(group.Get()));
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        EXPECT_TRUE(WriteObjectToVector(*native, bytes, 0));
        bytes[bytes.size() - 3] = blocks ? 1 : 0;
        bytes[bytes.size() - 2] = ignoreParents ? 1 : 0;
        EXPECT_TRUE(ReadObjectFromVector(*native, bytes, 0));
        return group;
    }

    Ref<GameObject> m_Canvas;
};

// An equal colour queues nothing; any number of changes in a frame cost one rebuild.
TEST_F(GraphicTests, ChangesInAFrameCostOneRebuild)
{
    Ref<TestQuad> quad = Quad("Quad");
    RunCanvasPass();
    EXPECT_EQ(quad->populated, 1) << "enabling marks everything dirty";
    quad->set_color(Color{1, 1, 1, 1});
    RunCanvasPass();
    EXPECT_EQ(quad->populated, 1);
    for (float g : {0.1f, 0.2f, 0.3f})
        quad->set_color(Color{1, g, 1, 1});
    RunCanvasPass();
    EXPECT_EQ(quad->populated, 2);
}

// A culled renderer keeps the dirty flags: the geometry is rebuilt on the first pass after culling ends.
TEST_F(GraphicTests, CulledGraphicsWaitWithTheirDirtyFlags)
{
    Ref<TestQuad> quad = Quad("Quad");
    quad->get_canvasRenderer()->set_cull(true);
    RunCanvasPass();
    EXPECT_EQ(quad->populated, 0);
    quad->get_canvasRenderer()->set_cull(false);
    quad->SetVerticesDirty();
    RunCanvasPass();
    EXPECT_EQ(quad->populated, 1);
}

// The shared helper is cleared before OnPopulateMesh: a graphic that forgets to clear draws only its own
// triangle, not the previous graphic's quad as well; a negative size draws nothing and calls nothing.
TEST_F(GraphicTests, EachGraphicStartsFromAnEmptyHelper)
{
    Ref<TestQuad> first = Quad("First");
    Ref<TestQuad> second = Quad("Second");
    Ref<TestQuad> negative = Quad("Negative");
    second->forgetClear = true;
    auto firstCount = AddUI<CountingEffect>(first->get_gameObject(), "CountingEffect", true);
    auto secondCount = AddUI<CountingEffect>(second->get_gameObject(), "CountingEffect", true);
    auto negativeCount = AddUI<CountingEffect>(negative->get_gameObject(), "CountingEffect", true);
    Sized(first, 10, 10);
    Sized(negative, -10, 40);
    RunCanvasPass();
    EXPECT_EQ(secondCount->vertices, 3);
    EXPECT_EQ(negative->populated, 0);
    EXPECT_EQ(negativeCount->vertices, 0) << "effects still run, on the empty helper";
    EXPECT_EQ(firstCount->vertices, 4);
    EXPECT_EQ(firstCount->indices, 6);
}

TEST_F(GraphicTests, MaterialFallsBackToTheDefaultAndFeedsTheRenderer)
{
    Ref<TestQuad> quad = Quad("Quad");
    quad->set_material(nullptr);
    EXPECT_EQ(quad->get_material().Get(), Graphic::get_defaultGraphicMaterial().Get());
    RunCanvasPass();
    EXPECT_EQ(NativeRenderer(quad)->GetMaterialCount(), 1);
}

// The nearest active canvas is the graphic's; with only a disabled one above, the cache keeps its canvas.
// A disabled graphic whose canvas hierarchy changes moves to the new canvas in the registry.
TEST_F(GraphicTests, CanvasSearchTakesTheNearestActiveCanvas)
{
    Ref<GameObject> inner = UIObject("Inner", m_Canvas);
    auto innerCanvas = AddEngine<OrvelEngine::Canvas>(inner, "Canvas");
    Ref<TestQuad> quad = Quad("Quad", inner);
    EXPECT_EQ(quad->get_canvas().Get(), innerCanvas.Get());
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(innerCanvas).Count(), 1);
    quad->set_enabled(false);
    innerCanvas->set_enabled(false);
    quad->OnCanvasHierarchyChanged();
    auto outer = m_Canvas->GetComponent<OrvelEngine::Canvas>();
    EXPECT_EQ(quad->get_canvas().Get(), outer.Get());
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(outer).Count(), 1) << "registered though disabled";
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(innerCanvas).Count(), 0);
    outer->set_enabled(false);
    quad->OnCanvasHierarchyChanged();
    EXPECT_EQ(quad->get_canvas().Get(), outer.Get()) << "only disabled canvases above: the cache stays";
}

// Every filter up the hierarchy must agree; a group ignoring its parents stops the asking of the groups
// above it, not of other filters.
TEST_F(GraphicTests, RaycastAsksEveryFilterUpToTheFirstGroupIgnoringParents)
{
    Ref<GameObject> top = UIObject("Top", m_Canvas);
    Ref<GameObject> middle = UIObject("Middle", top);
    Ref<TestQuad> quad = Quad("Quad", middle);
    auto filter = AddUI<TestFilter>(top, "TestFilter", true);
    Group(top, false, false);
    EXPECT_FALSE(quad->Raycast(OrvelEngine::Vector2{0, 0}, nullptr)) << "the top group blocks nothing";
    Group(middle, true, true);
    EXPECT_TRUE(quad->Raycast(OrvelEngine::Vector2{0, 0}, nullptr));
    EXPECT_EQ(filter->asked, 2) << "the filter above the ignoring group is still asked";
    filter->answer = false;
    EXPECT_FALSE(quad->Raycast(OrvelEngine::Vector2{0, 0}, nullptr));
    quad->set_enabled(false);
    EXPECT_FALSE(quad->Raycast(OrvelEngine::Vector2{0, 0}, nullptr)) << "disabled graphics are never hit";
}

// Cross-fades tween the renderer's colour, never `color`; they start only for a real change of a channel
// set they may touch. (The fixture's frames advance the scaled clock only.)
TEST_F(GraphicTests, CrossFadesTweenTheRendererColour)
{
    Ref<TestQuad> quad = Quad("Quad");
    Ref<OrvelEngine::CanvasRenderer> renderer = quad->get_canvasRenderer();
    quad->CrossFadeColor(Color{0, 0, 0, 1}, 0.2f, false, false, false);
    RunFrame(0.1);
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 1.0f) << "no channel may change: nothing starts";
    quad->CrossFadeColor(Color{0, 0, 0, 1}, 0.2f, false, true);
    EXPECT_NEAR(renderer->GetColor().r, 0.5f, 1e-4f) << "the first step runs at once, with this frame's time";
    for (int i = 0; i < 5; ++i)
        RunFrame(0.1);
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 0.0f);
    EXPECT_FLOAT_EQ(quad->get_color().r, 1.0f);
    renderer->SetColor(Color{0, 0, 0, 0.5f});
    quad->CrossFadeAlpha(0.5f, 0.2f, false);
    RunFrame(0.1);
    EXPECT_FLOAT_EQ(renderer->GetColor().a, 0.5f) << "already black at that alpha: no tween";
    renderer->SetColor(Color{1, 0, 0, 1});
    quad->CrossFadeAlpha(0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(renderer->GetColor().a, 0.0f) << "a zero-length fade ends at once";
    EXPECT_FLOAT_EQ(renderer->GetColor().r, 1.0f) << "alpha only";
}

// A canvas keeps its own set once emptied, one that never had graphics answers the shared empty list, and
// entries of destroyed canvases go when a new canvas gains one.
TEST_F(GraphicTests, RegistryKeepsLiveCanvasesAndSweepsDestroyedOnes)
{
    Ref<TestQuad> quad = Quad("Quad");
    auto canvas = m_Canvas->GetComponent<OrvelEngine::Canvas>();
    GraphicRegistry::RegisterGraphicForCanvas(canvas, quad);
    GraphicRegistry::RegisterGraphicForCanvas(nullptr, quad);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(canvas).Count(), 1);
    quad->set_enabled(false);
    const GraphicRegistry::Graphics& emptied = GraphicRegistry::GetGraphicsForCanvas(canvas);
    Ref<GameObject> other = CanvasObject("Other");
    auto never = other->GetComponent<OrvelEngine::Canvas>();
    EXPECT_NE(&emptied, &GraphicRegistry::GetGraphicsForCanvas(never)) << "its own empty set";
    EXPECT_EQ(&GraphicRegistry::GetGraphicsForCanvas(never), &GraphicRegistry::GetGraphicsForCanvas(nullptr));
    Ref<GameObject> doomed = CanvasObject("Doomed");
    Ref<TestQuad> lost = Quad("Lost", doomed);
    auto doomedCanvas = doomed->GetComponent<OrvelEngine::Canvas>();
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(doomed.Get()));
    Ref<TestQuad> newcomer = Quad("Newcomer", other);
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(doomedCanvas).Count(), 0) << "swept";
    EXPECT_EQ(GraphicRegistry::GetGraphicsForCanvas(never).Count(), 1);
}
} // namespace
