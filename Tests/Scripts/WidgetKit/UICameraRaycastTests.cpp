/*
 * Checks what lies under a screen position and which event camera gets to answer. HitAt turns kit
 * pixels into a screen position, calls the static Raycast, which tries the cameras from the
 * highest depth down, and reads the object found from UICamera::hoveredObject. The tests change
 * panels, cameras, viewports and world colliders and compare the names that come back. The last
 * one uses the frame loop instead, to see how a change of screen size is announced.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Physics/Rigidbody.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector3;
using WidgetKit::UICamera;
using WidgetKit::UIPanel;
using WidgetKit::UIWidget;
using HitTests = EventCameraFixture;

// The object the camera finds at kit pixels (x, y), or "none".
std::string HitAt(float x, float y)
{
    // Kit pixels count from the middle of the screen, and 568 and 320 are half of 1136 x 640, so
    // (300, 20) becomes (868, 340). The result of Raycast is tested first because hoveredObject is
    // meaningful here only after a hit.
    if (!UICamera::Raycast(Vector3{568.0f + x, 320.0f + y, 0.0f}))
        return "none";
    return UICamera::hoveredObject->get_name()->ToUtf8();
}

TEST_F(HitTests, TheHighestHitDepthThePanelsShowWinsOverNearness)
{
    // Depth 0 on a panel of depth 1 (hit depth 1000) beats 999 on depth 0, though farther.
    Ref<UIPanel> front = Panel("Front", 1);
    Ref<UIWidget> high = Widget("High", 0, 0, 100, 100, 0, front);
    high->get_transform()->set_localPosition(Vector3{0.0f, 0.0f, 50.0f});
    Ref<UIWidget> low = Widget("Low", 0, 0, 100, 100, 999);
    // A clipping list whose item reaches above its clip region, over a widget behind it.
    Ref<UIPanel> list = Panel("List", 2);
    list->get_transform()->set_localPosition(Vector3{300.0f, 0.0f, 0.0f});
    list->clipping = UIPanel::Clipping::SoftEdge;
    // The region reaches from y = -50 to 50 and the item from -10 to 90. At y = 20 the item is
    // hit; at y = 80 the item is there but clipped, so the hit falls through to "Behind", which
    // covers 50 to 110.
    list->SetBaseClipRegion(OrvelEngine::Vector4{0.0f, 0.0f, 100.0f, 100.0f});
    Widget("Item", 0, 40, 100, 100, 0, list);
    Widget("Behind", 300, 80, 100, 60, 0);
    Frame();
    const struct
    {
        float x, y;
        const char* hit;
    } cases[] = {{0, 0, "High"}, {300, 20, "Item"}, {300, 80, "Behind"}, {-400, 0, "none"}};
    for (const auto& c : cases)
        EXPECT_EQ(HitAt(c.x, c.y), c.hit) << c.x << ", " << c.y;

    // "High" has to go first, because "Low" can't be found at this position while "High" can still
    // be hit.
    high->SetAlpha(0.0f);
    Frame();
    EXPECT_EQ(HitAt(0, 0), "Low") << "a widget of alpha 0 is not hit";
    low->set_enabled(false);
    Frame();
    EXPECT_EQ(HitAt(0, 0), "none") << "nor a disabled one";
}

TEST_F(HitTests, CamerasAreTriedFromTheHighestDepthAndTheFirstEnabledHandlesEvents)
{
    auto eventCamera = [&](const char* name, float depth)
    {
        Ref<GameObject> object = Object(name);
        Ref<OrvelEngine::Camera> camera = object->AddComponent<OrvelEngine::Camera>();
        camera->set_depth(depth);
        // An empty culling mask means that these cameras see no layer. They take part in the depth
        // order but can't be the answer of FindCameraForLayer.
        camera->set_cullingMask(0);
        return AddKit<UICamera>(object, "UICamera");
    };
    // Created in the order 5, -3, 2, so the sorted list below can't come from the order of
    // creation. The 0 in it is the fixture's own camera.
    Ref<UICamera> five = eventCamera("Five", 5), minus = eventCamera("Minus", -3),
                  two = eventCamera("Two", 2);
    std::vector<float> depths;
    for (int32_t i = 0; i < UICamera::eventCameras->Size(); ++i)
        depths.push_back(UICamera::eventCameras->Get(i)->GetCachedCamera()->get_depth());
    EXPECT_EQ(depths, (std::vector<float>{5, 2, 0, -3}));
    EXPECT_EQ(UICamera::GetEventHandler().Get(), five.Get());
    EXPECT_TRUE(five->HandlesEvents());
    // A disabled component and an inactive object both make a camera step aside, and the handler
    // moves on to the next depth: 5, then 2, then 0.
    five->set_enabled(false);
    EXPECT_EQ(UICamera::GetEventHandler().Get(), two.Get());
    two->get_gameObject()->SetActive(false);
    EXPECT_EQ(UICamera::GetEventHandler().Get(), m_EventCamera.Get());
    EXPECT_EQ(UICamera::GetMainCamera().Get(), m_Camera.Get());
    EXPECT_EQ(UICamera::FindCameraForLayer(5).Get(), m_EventCamera.Get());
    EXPECT_TRUE(UICamera::FindCameraForLayer(6).IsNull());
    (void)minus;
}

TEST_F(HitTests, ACameraTakesNoTapsOutsideItsViewportAndTheNextOneIsTried)
{
    Widget("Right", 300, 0, 100, 100, 0);
    Frame();
    // The left half ends at screen x = 568, and the widget at kit x = 300 lies at 868, so the
    // camera no longer covers it.
    m_Camera->set_rect(OrvelEngine::Rect{0.0f, 0.0f, 0.5f, 1.0f});
    EXPECT_EQ(HitAt(300, 0), "none");
    Ref<GameObject> object = Object("Full", m_RootObject);
    Ref<OrvelEngine::Camera> full = object->AddComponent<OrvelEngine::Camera>();
    full->set_orthographic(true);
    full->set_orthographicSize(1.0f);
    // A negative near plane lets an orthographic camera see things level with it or behind it.
    full->set_nearClipPlane(-10.0f);
    full->set_farClipPlane(10.0f);
    full->set_cullingMask(1 << 5);
    // Depth -1 puts this camera after the fixture's, so a hit through it shows that the search
    // went on past the first camera.
    full->set_depth(-1.0f);
    AddKit<UICamera>(object, "UICamera");
    EXPECT_EQ(HitAt(300, 0), "Right");
    EXPECT_EQ(UICamera::currentCamera.Get(), full.Get());
}

TEST_F(HitTests, WorldRaysReachTheirDistanceAndReportTheBodyUnlessAPanelLiesBetween)
{
    Ref<GameObject> object = Object("World Camera");
    Ref<OrvelEngine::Camera> camera = object->AddComponent<OrvelEngine::Camera>();
    camera->set_cullingMask(1 << 8);
    // Depth 10 has this camera tried before the fixture's own at 0.
    camera->set_depth(10.0f);
    Ref<UICamera> world = AddKit<UICamera>(object, "UICamera");
    world->eventType = UICamera::EventType::World3D;
    Ref<GameObject> body = Object("Body");
    // A kinematic body isn't moved by gravity, so it stays where the ray expects it.
    body->AddComponent<OrvelEngine::Rigidbody>()->set_isKinematic(true);
    body->get_transform()->set_position(Vector3{0.0f, 0.0f, 6.0f});
    Ref<GameObject> between = Object("Between", body);
    Ref<GameObject> part = Object("Part", between);
    for (const Ref<GameObject>& o : {body, between, part})
        o->set_layer(8);
    part->AddComponent<OrvelEngine::BoxCollider>();
    // The body stands 6 units along z: a ray of 5 falls short, 7 reaches it, and -1 finds it too.
    // The collider sits on "Part", and the hit is reported as "Body" unless a panel on "Between"
    // or hitsGoToColliders keeps it at the collider.
    const struct
    {
        float rayDistance;
        bool panelBetween;
        bool hitsGoToColliders;
        const char* hit;
    } cases[] = {
        {5.0f, false, false, "none"},
        {-1.0f, false, false, "Body"},
        {7.0f, true, false, "Part"},
        {7.0f, false, true, "Part"},
    };
    for (const auto& c : cases)
    {
        world->rayDistance = c.rayDistance;
        world->hitsGoToColliders = c.hitsGoToColliders;
        Ref<UIPanel> panel = c.panelBetween ? AddKit<UIPanel>(between, "UIPanel") : Ref<UIPanel>();
        EXPECT_EQ(HitAt(0, 0), c.hit) << c.rayDistance << " " << c.panelBetween;
        // The panel has to be gone before the next row, which expects "Part" because of the flag
        // alone. DestroyImmediate is needed since no frame runs in this loop to carry out a
        // delayed destruction.
        if (!panel.IsNull())
            OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(panel.Get()));
    }
}

int s_Resizes = 0;
void CountResize()
{
    ++s_Resizes;
}

TEST_F(HitTests, AScreenSizeChangeUpdatesAnchorsAndCallsTheResizeHandlerOnce)
{
    Receive(m_RootObject);
    // The counter is static and has to start from zero here for the counts below to hold.
    s_Resizes = 0;
    UICamera::onScreenResize = UICamera::ScreenResizeHandler::Bind<&CountResize>();
    Frame();
    EXPECT_EQ(s_Resizes, 0);
    SetScreen(1000, 640); // the root's scale stays: only the camera tells the anchors
    Frame();
    // The size is the same as in the frame before, so this second frame must not announce it
    // again.
    Frame();
    EXPECT_EQ(s_Resizes, 1);
    const std::vector<std::string> events = TakeEvents();
    EXPECT_EQ(
        std::count(events.begin(), events.end(), std::string(WidgetKit::kAnchorUpdateMessage) + " UI Root"),
        1);
    // Restores the size that the offsets 568 and 320 in HitAt rely on.
    SetScreen(1136, 640);
}
} // namespace
