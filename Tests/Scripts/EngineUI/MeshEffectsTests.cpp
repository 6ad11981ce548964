#include "Tests/Scripts/EngineUI/EngineUIFixture.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Scripts/EngineUI/Core/Outline.h"
#include "Scripts/EngineUI/Core/PooledLists.h"
#include "Scripts/EngineUI/Core/Shadow.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::UIVertex;
using OrvelEngine::Vector2;
using OrvelEngine::UI::Outline;
using OrvelEngine::UI::PositionAsUV1;
using OrvelEngine::UI::Shadow;
using OrvelEngine::UI::VertexHelper;
using UITest::CountingEffect;
using UITest::TestQuad;

class MeshEffectsTests : public EngineUIFixture
{
protected:
    // A 10 x 10 quad at the origin with an effect, then a counter of what reaches the mesh.
    template <class E> Ref<E> QuadWith(const char* effectClass)
    {
        Ref<OrvelEngine::GameObject> canvas = CanvasObject("Canvas");
        Ref<OrvelEngine::GameObject> object = ElementObject("Quad", canvas);
        m_Quad = AddUI<TestQuad>(object, "TestQuad", true);
        m_Quad->get_rectTransform()->set_sizeDelta(Vector2{10, 10});
        Ref<E> effect = AddUI<E>(object, effectClass);
        m_Counter = AddUI<CountingEffect>(object, "CountingEffect", true);
        return effect;
    }
    // What the effect makes of the quad, read back through the helper as a triangle list.
    std::vector<UIVertex> Modified(const Ref<OrvelEngine::UI::BaseMeshEffect>& effect)
    {
        Ref<VertexHelper> helper = calvex::New<VertexHelper>();
        m_Quad->OnPopulateMesh(helper);
        effect->ModifyMesh(helper);
        std::vector<UIVertex> vertices(helper->vertexCount());
        for (int32_t i = 0; i < helper->vertexCount(); ++i)
            helper->ReadVertex(vertices[i], i);
        helper->Dispose();
        return vertices;
    }

    Ref<TestQuad> m_Quad;
    Ref<CountingEffect> m_Counter;
};

TEST_F(MeshEffectsTests, ShadowAddsOneOffsetCopyUnderTheQuad)
{
    Ref<Shadow> shadow = QuadWith<Shadow>("Shadow");
    shadow->set_shadowOffset(Vector2{4, -4});
    RunCanvasPass();
    EXPECT_EQ(m_Counter->vertices, 12);
    EXPECT_EQ(m_Counter->indices, 12);
    const std::vector<UIVertex> v = Modified(shadow);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].position.x - v[6].position.x, 4.0f) << "shadows first, offset";
    EXPECT_FLOAT_EQ(v[0].position.y - v[6].position.y, -4.0f);
    EXPECT_EQ(v[0].color.a, 127) << "0.5 of 255, the quad's alpha 255";
    EXPECT_EQ(v[0].color.r, 0);
    EXPECT_EQ(v[6].color.r, 255) << "the unshadowed copy last";
}

// A rebuild skips the modifier searches while the object's components are those of a search that found
// none: a modifier added or removed after such a rebuild must reach the next one all the same.
TEST_F(MeshEffectsTests, ModifiersAddedOrRemovedAfterARebuildReachTheNextOne)
{
    Ref<OrvelEngine::GameObject> canvas = CanvasObject("Canvas");
    Ref<OrvelEngine::GameObject> object = ElementObject("Quad", canvas);
    m_Quad = AddUI<TestQuad>(object, "TestQuad", true);
    m_Quad->get_rectTransform()->set_sizeDelta(Vector2{10, 10});
    RunCanvasPass();

    Ref<Shadow> shadow = AddUI<Shadow>(object, "Shadow");
    m_Counter = AddUI<CountingEffect>(object, "CountingEffect", true);
    m_Quad->SetVerticesDirty();
    RunCanvasPass();
    EXPECT_EQ(m_Counter->vertices, 12) << "the shadow added after a rebuild that found no modifier";

    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(shadow.Get()));
    m_Quad->SetVerticesDirty();
    RunCanvasPass();
    EXPECT_EQ(m_Counter->vertices, 4) << "the shadow removed";
    EXPECT_EQ(m_Counter->indices, 6);
}

TEST_F(MeshEffectsTests, OutlineDrawsFourCopiesThenTheQuad)
{
    Ref<Outline> outline = QuadWith<Outline>("Outline");
    outline->set_shadowOffset(Vector2{2, 3});
    RunCanvasPass();
    EXPECT_EQ(m_Counter->vertices, 30);
    const std::vector<UIVertex> v = Modified(outline);
    ASSERT_EQ(v.size(), 30u);
    const float dx[] = {2, 2, -2, -2}, dy[] = {3, -3, 3, -3};
    for (int pass = 0; pass < 4; ++pass)
    {
        EXPECT_FLOAT_EQ(v[6 * pass].position.x - v[24].position.x, dx[pass]) << pass;
        EXPECT_FLOAT_EQ(v[6 * pass].position.y - v[24].position.y, dy[pass]) << pass;
    }
}

// The shadow alpha scales by the vertex alpha (truncated) unless switched off.
TEST_F(MeshEffectsTests, ShadowAlphaArithmetic)
{
    Ref<Shadow> shadow = QuadWith<Shadow>("Shadow");
    struct Case
    {
        uint8_t vertexAlpha;
        bool multiply;
        uint8_t expected;
    };
    for (const Case& c : {Case{255, true, 128}, Case{100, true, 50}, Case{100, false, 128}})
    {
        shadow->m_MultiplyGraphicAlpha = c.multiply;
        const OrvelEngine::UI::PooledList<UIVertex> list;
        UIVertex vertex = UIVertex::simpleVert();
        vertex.color.a = c.vertexAlpha;
        list->Add(vertex);
        shadow->AppendShadow(list.Get(), OrvelEngine::Color32{0, 0, 0, 128}, 0, 1, 1, 1);
        ASSERT_EQ(list->Count(), 2);
        EXPECT_EQ(list->At(0).color.a, c.expected);
        EXPECT_EQ(list->At(1).color.a, c.vertexAlpha);
    }
}

// The offset is clamped and an unchanged one marks nothing; a colour set always marks; a disabled shadow
// leaves the geometry as it is, a disabled position-to-uv1 still writes.
TEST_F(MeshEffectsTests, SettersAndDisabledEffects)
{
    Ref<Shadow> shadow = QuadWith<Shadow>("Shadow");
    RunCanvasPass();
    const int32_t built = m_Quad->populated;
    shadow->set_shadowOffset(Vector2{1000, -2000});
    EXPECT_FLOAT_EQ(shadow->get_shadowOffset().x, 600.0f);
    EXPECT_FLOAT_EQ(shadow->get_shadowOffset().y, -600.0f);
    RunCanvasPass();
    shadow->set_shadowOffset(Vector2{600, -600});
    RunCanvasPass();
    EXPECT_EQ(m_Quad->populated, built + 1);
    shadow->set_shadowColor(shadow->get_shadowColor());
    RunCanvasPass();
    EXPECT_EQ(m_Quad->populated, built + 2);
    shadow->set_enabled(false);
    RunCanvasPass();
    EXPECT_EQ(m_Counter->vertices, 4);
    Ref<PositionAsUV1> uv1 = AddUI<PositionAsUV1>(m_Quad->get_gameObject(), "PositionAsUV1");
    uv1->set_enabled(false);
    const std::vector<UIVertex> v = Modified(uv1);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[2].uv1.x, v[2].position.x);
    EXPECT_FLOAT_EQ(v[2].uv1.y, v[2].position.y);
}

// Eight outlines would grow a quad to 6 x 5^8 vertices: the stack stops with the vertex-limit error at the
// outline that would pass it, logged by the pass, before anything grows that far.
TEST_F(MeshEffectsTests, StackedOutlinesEndInTheVertexLimit)
{
    Ref<OrvelEngine::GameObject> canvas = CanvasObject("Canvas");
    Ref<OrvelEngine::GameObject> object = ElementObject("Quad", canvas);
    m_Quad = AddUI<TestQuad>(object, "TestQuad", true);
    for (int i = 0; i < 8; ++i)
        AddUI<Outline>(object, "Outline");
    m_Counter = AddUI<CountingEffect>(object, "CountingEffect", true);
    RunCanvasPass();
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_NE(Exceptions()[0].message.find("64999"), std::string::npos);
    EXPECT_EQ(m_Counter->vertices, -1) << "the effects after it never ran";
}

TEST_F(MeshEffectsTests, AnEffectWithoutAGraphicDoesNothing)
{
    Ref<OrvelEngine::GameObject> object = UIObject("Bare");
    Ref<Shadow> shadow = AddUI<Shadow>(object, "Shadow");
    shadow->set_shadowColor(Color{1, 0, 0, 1});
    shadow->set_enabled(false);
    EXPECT_TRUE(shadow->get_graphic().IsNull());
    EXPECT_TRUE(Exceptions().empty());
}
} // namespace
