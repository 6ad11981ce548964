/*
 * Checks which graphics a raycaster reports for a pointer position, and in what order. Quad places
 * test graphics by screen pixel on an overlay canvas; Hits brings the canvas up to date, casts
 * once and returns the names of the objects hit. The tests then compare those names while varying
 * overlap, the raycast switch, the screen edge, the display index and the facing of a quad.
 * Changes made between two Hits calls take effect because each call repeats the canvas pass.
 */
#include "Tests/Scripts/EngineUI/EventSystemFixture.h"
#include "Tests/Scripts/EngineUI/UITestScripts.h"

#include "Runtime/GUI/Canvas.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineUI/EventSystem/GraphicRaycaster.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;

// An overlay canvas over the 320 x 240 screen with a graphic raycaster, and quads placed in screen pixels.
class GraphicRaycasterTests : public EventSystemFixture
{
protected:
    void SetUp() override
    {
        // Must run first: it creates the screen that the canvas covers and the event system that
        // Hits passes to its records.
        EventSystemFixture::SetUp();
        m_CanvasObject = CanvasObject("Canvas");
        NativeCanvas()->SetRenderMode(::UI::kScreenSpaceOverlay);
        m_Raycaster = AddUI<GraphicRaycaster>(m_CanvasObject, "GraphicRaycaster");
    }
    // Takes the lower left corner and the size in pixels.
    Ref<UITest::TestQuad> Quad(const char* name, float x, float y, float w, float h)
    {
        Ref<GameObject> object = ElementObject(name, m_CanvasObject);
        Ref<UITest::TestQuad> quad = AddUI<UITest::TestQuad>(object, "TestQuad", true);
        Ref<OrvelEngine::RectTransform> rect = quad->get_rectTransform();
        rect->set_sizeDelta(Vector2{w, h});
        // Turns the corner into an offset of the quad's centre from the screen's centre. For (20,
        // 20) and 100 x 100 the centre is (70, 70), and taking off (160, 120) gives (-90, -50).
        rect->set_anchoredPosition(
            Vector2{x + w / 2.0f - kScreenWidth / 2.0f, y + h / 2.0f - kScreenHeight / 2.0f});
        return quad;
    }
    ::UI::Canvas* NativeCanvas()
    {
        return static_cast<::UI::Canvas*>(
            GetCachedPtrFromScriptingObject(m_CanvasObject->GetComponent<OrvelEngine::Canvas>().Get()));
    }
    // The hits of a pointer at (x, y), after one entry already in the list.
    std::vector<std::string> Hits(float x, float y)
    {
        // The pass builds the quads' geometry, which the batch update below then puts in drawing
        // order.
        RunCanvasPass();
        NativeCanvas()->UpdateBatches(true); // the drawing order gives the depths
        Ref<PointerEventRecord> record = calvex::New<PointerEventRecord>(m_System);
        record->position = Vector2{x, y};
        Ref<EventSystem::Results> results = EventSystem::Results::New();
        // A blank entry put in beforehand, so the first real hit must have index 1. A raycaster
        // that counted its own hits from 0 would fail the check below.
        results->Add(RaycastEntry{});
        m_Raycaster->Raycast(record, results);
        std::vector<std::string> names;
        for (int32_t i = 1; i < results->Count(); ++i)
        {
            const RaycastEntry& e = results->At(i);
            EXPECT_EQ(e.index, static_cast<float>(i)) << "the list's length at the append";
            EXPECT_EQ(e.distance, 0.0f) << "an overlay casts at distance 0";
            names.push_back(e.m_HitObject->get_name()->ToUtf8());
        }
        return names;
    }

    Ref<GameObject> m_CanvasObject;
    Ref<GraphicRaycaster> m_Raycaster;
};

using Names = std::vector<std::string>;

TEST_F(GraphicRaycasterTests, GraphicsUnderThePointerComeFrontMostFirst)
{
    // Back spans 20 to 120 on both axes, Ghost 30 to 60 and Front 70 to 170. So (100, 100) lies in
    // Back and Front, (45, 45) in Back and Ghost, and (200, 200) in none.
    Quad("Back", 20, 20, 100, 100);
    Ref<UITest::TestQuad> ghost = Quad("Ghost", 30, 30, 30, 30);
    Quad("Front", 70, 70, 100, 100);
    EXPECT_EQ(Hits(100, 100), (Names{"Front", "Back"}));
    EXPECT_EQ(Hits(45, 45), (Names{"Ghost", "Back"}));
    ghost->set_raycastTarget(false);
    EXPECT_EQ(Hits(45, 45), (Names{"Back"})) << "not a raycast target";
    EXPECT_EQ(Hits(200, 200), Names{});
    EXPECT_EQ(m_Raycaster->get_eventCamera(), nullptr);
}

TEST_F(GraphicRaycasterTests, APointerOutsideTheScreenHitsNothingAndTheEdgeIsStillTested)
{
    // Full screen on a display that does not know its size (0 by 0): the screen's size stands.
    ASSERT_TRUE(OrvelEngine::Screen::get_fullScreen());
    // Spans x from 200 to 400, past the right edge at 320. The miss at 320.5 is therefore due to
    // the screen's limit, as the quad itself reaches further.
    Quad("Wide", 200, 100, 200, 50);
    EXPECT_EQ(Hits(320, 120), (Names{"Wide"}));
    EXPECT_EQ(Hits(320.5f, 120), Names{});
    EXPECT_EQ(Hits(-0.5f, 120), Names{});
    NativeCanvas()->SetTargetDisplay(-1);
    EXPECT_EQ(Hits(300, 120), (Names{"Wide"})) << "a negative display index names no display";
}

TEST_F(GraphicRaycasterTests, AGraphicTurnedAwayIsSkippedUnlessReversedGraphicsAreWanted)
{
    Ref<UITest::TestQuad> quad = Quad("Turned", 100, 100, 50, 50);
    // Half a turn about the vertical axis shows the quad's back. The pointer is at its centre,
    // (125, 125), which the turn leaves in place, so the miss comes from the facing alone.
    quad->get_transform()->set_localRotation(Quaternion::FromEulerDegrees(0.0f, 180.0f, 0.0f));
    EXPECT_EQ(Hits(125, 125), Names{});
    m_Raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(Hits(125, 125), (Names{"Turned"}));
}
} // namespace
