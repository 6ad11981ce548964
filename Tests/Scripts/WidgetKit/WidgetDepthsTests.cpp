/*
 * Exercises the widget tools on small scenes: numbering widget and panel depths, finding raycast
 * depths, building a UI hierarchy with its camera, activating trees and adding hit colliders. The
 * helpers create widgets and panels at chosen depths, and the tests compare the tools' results
 * with values that can be worked out from those depths. Several tests run a frame between building
 * the scene and asking for a result. The UI creation tests also depend on what is already in the
 * scene, since an existing root or camera changes the outcome.
 */
#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Physics/BoxCollider2D.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <limits>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Camera;
using OrvelEngine::GameObject;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::UIPanel;
using WidgetKit::UIRoot;
using WidgetKit::UIWidget;
using WidgetKit::WidgetTools;

// Serves both as the depth that cannot be raised further and as the raycast depth expected when
// the widgets found are all disabled.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

class WidgetToolsWidgets : public KitSceneFixture
{
protected:
    void SetUp() override
    {
        KitSceneFixture::SetUp();
        EnableScriptComponents();
    }
    Ref<UIWidget> Widget(const Ref<GameObject>& parent, int32_t depth, const char* name = "Widget")
    {
        Ref<UIWidget> widget = AddKit<UIWidget>(Object(name, parent), "UIWidget");
        widget->SetDepth(depth);
        return widget;
    }
    Ref<UIPanel> Panel(const char* name = "Panel") { return AddKit<UIPanel>(Object(name), "UIPanel"); }
    // Results follow the order of the given vector, not the depth order, so an expected list reads
    // widget by widget in creation order.
    std::vector<int32_t> Depths(const std::vector<Ref<UIWidget>>& widgets)
    {
        std::vector<int32_t> depths;
        for (const Ref<UIWidget>& widget : widgets)
            depths.push_back(widget->GetDepth());
        return depths;
    }
};

TEST_F(WidgetToolsWidgets, NewChildWidgetsGoAboveTheDeepestWidgetBelowTheParent)
{
    // The next depth is the highest one plus 1, or 0 without widgets. -5 gives -4, so the search
    // does not start from 0, and the largest integer stays as it is instead of overflowing.
    struct Case
    {
        std::vector<int32_t> depths;
        int32_t next;
    } cases[] = {{{}, 0}, {{3, 7}, 8}, {{0, 3, 7}, 8}, {{-5}, -4}, {{kIntMax}, kIntMax}};
    for (const Case& c : cases)
    {
        // A fresh parent for each row keeps the widgets of earlier rows out of the count.
        Ref<GameObject> parent = Object("Parent");
        for (int32_t depth : c.depths)
            Widget(parent, depth);
        EXPECT_EQ(WidgetTools::NextDepth(parent), c.next) << c.depths.size();
    }
    Ref<GameObject> parent = Object("Parent");
    Widget(parent, 0);
    Widget(parent, 3);
    Widget(parent, 7);
    // The new widget must not count itself: the highest existing depth is 7, so it gets 8.
    Ref<UIWidget> made = WidgetTools::CreateChildWidget<UIWidget>(parent);
    EXPECT_EQ(made->GetDepth(), 8);
    EXPECT_EQ(made->GetWidth(), 100);
    EXPECT_EQ(made->GetHeight(), 100);
    EXPECT_EQ(made->get_gameObject()->get_name()->ToUtf8(), "Widget");
    EXPECT_EQ(WidgetTools::CreateChildWidget<UIWidget>(Object("Empty"))->GetDepth(), 0);

    // A collided child is left out when asked; the object's own widget never is.
    Ref<GameObject> collided = Object("Collided");
    Widget(collided, 2);
    Ref<UIWidget> button = Widget(collided, 9, "Button");
    button->get_gameObject()->AddComponent<OrvelEngine::BoxCollider>();
    // The button at 9 counts here and gives 10. With the flag set its collider excludes it, and
    // the widget at 2 gives 3.
    EXPECT_EQ(WidgetTools::NextDepth(collided), 10);
    EXPECT_EQ(WidgetTools::NextDepth(collided, true), 3);
}

TEST_F(WidgetToolsWidgets, RenumberingClosesTheGapsAndKeepsSharedDepthsShared)
{
    Ref<UIPanel> panel = Panel();
    std::vector<Ref<UIWidget>> widgets;
    // Depth 5 occurs twice on purpose. The distinct depths 5, 9 and 12 become 0, 1 and 2, so the
    // list turns into 2, 0, 1, 0 with the pair still sharing 0.
    for (int32_t depth : {12, 5, 9, 5})
        widgets.push_back(Widget(panel->get_gameObject(), depth));
    RunFrame();
    WidgetTools::RenumberWidgetDepths(panel->get_gameObject());
    EXPECT_EQ(Depths(widgets), (std::vector<int32_t>{2, 0, 1, 0}));

    // Brought to the front, one of the bottom pair goes above the rest, which close up below it.
    WidgetTools::BringToFront(widgets[1]->get_gameObject());
    EXPECT_EQ(Depths(widgets), (std::vector<int32_t>{2, 3, 1, 0}));
    // Widget 0 moves below the lowest depth, and renumbering then starts from it: it gets 0, the
    // widgets at 0 and 1 move up to 1 and 2, and the one at 3 keeps its place.
    WidgetTools::SendToBack(widgets[0]->get_gameObject());
    EXPECT_EQ(Depths(widgets), (std::vector<int32_t>{0, 3, 2, 1}));
}

TEST_F(WidgetToolsWidgets, PanelDepthsRenumberAndShiftAsAWhole)
{
    Ref<UIPanel> low = Panel("Low"), high = Panel("High");
    low->SetDepth(4);
    high->SetDepth(40);
    // The shift lifts the low panel from 4 to 104, past the one at 40, so renumbering gives the
    // high panel 0 and the low one 1. The result is 1 when a panel was shifted and 0 when there
    // was nothing to shift, a null object included.
    EXPECT_EQ(WidgetTools::ShiftDepth(low->get_gameObject(), 100), 1);
    EXPECT_EQ(low->GetDepth(), 104);
    WidgetTools::RenumberPanelDepths();
    EXPECT_EQ(high->GetDepth(), 0);
    EXPECT_EQ(low->GetDepth(), 1);
    EXPECT_EQ(WidgetTools::ShiftDepth(Object("Loose"), 5), 0) << "no panel above";
    EXPECT_EQ(WidgetTools::ShiftDepth(Ref<GameObject>(), 5), 0);
}

TEST_F(WidgetToolsWidgets, HitDepthsComeFromTheOwnWidgetOrTheLowestEnabledOneBelow)
{
    Ref<UIPanel> panel = Panel();
    panel->SetDepth(2);
    Ref<UIWidget> own = Widget(panel->get_gameObject(), 3);
    RunFrame();
    // The panel's depth counts in thousands: 2 * 1000 + 3 = 2003.
    EXPECT_EQ(WidgetTools::CalculateRaycastDepth(own->get_gameObject()), 2003);

    Ref<GameObject> group = Object("Group", panel->get_gameObject());
    EXPECT_EQ(WidgetTools::CalculateRaycastDepth(group), 0) << "no widgets at all";
    // The group has no widget of its own, so the lowest depth below it decides: 5, not 7, which
    // gives 2005.
    Ref<UIWidget> first = Widget(group, 7), second = Widget(group, 5);
    RunFrame();
    EXPECT_EQ(WidgetTools::CalculateRaycastDepth(group), 2005);
    // Disabled widgets do not lower the result, yet they still differ from having no widgets,
    // which gave 0 above.
    first->set_enabled(false);
    second->set_enabled(false);
    EXPECT_EQ(WidgetTools::CalculateRaycastDepth(group), kIntMax) << "all disabled";
}

TEST_F(WidgetToolsWidgets, AnEmptySceneGetsARootWithAGreyOrthographicCameraAListenerAndAPanel)
{
    EnableScriptComponents();
    Ref<UIPanel> panel = WidgetTools::CreateUI(false);
    ASSERT_FALSE(panel.IsNull());
    Ref<UIRoot> root = panel->GetComponent<UIRoot>();
    ASSERT_FALSE(root.IsNull());
    Ref<GameObject> rootObject = root->get_gameObject();
    EXPECT_EQ(rootObject->get_name()->ToUtf8(), WidgetKit::kRoot2DName);
    EXPECT_EQ(rootObject->get_layer(), 5) << "the UI layer";
    EXPECT_EQ(root->scalingStyle, UIRoot::Scaling::PixelPerfect);

    Ref<Camera> camera = rootObject->GetComponentInChildren<Camera>();
    ASSERT_FALSE(camera.IsNull());
    EXPECT_TRUE(camera->get_orthographic());
    EXPECT_EQ(camera->get_orthographicSize(), 1.0f);
    EXPECT_EQ(camera->get_clearFlags(), 2);
    EXPECT_EQ(camera->get_depth(), 0.0f);
    // The new camera draws the UI layer and nothing else.
    EXPECT_EQ(camera->get_cullingMask(), 1 << 5);
    EXPECT_EQ(camera->get_nearClipPlane(), -10.0f);
    EXPECT_EQ(camera->get_farClipPlane(), 10.0f);
    EXPECT_FALSE(camera->GetComponent<OrvelEngine::AudioListener>().IsNull());
    Ref<WidgetKit::UICamera> eventCamera = camera->GetComponent<WidgetKit::UICamera>();
    ASSERT_FALSE(eventCamera.IsNull()) << "the camera raises the UI's events";
    EXPECT_EQ(eventCamera->eventType, WidgetKit::UICamera::EventType::UI3D);
    EXPECT_EQ(WidgetKit::UICamera::FindCameraForLayer(5).Get(), eventCamera.Get());

    // A second request on the layer finds the same hierarchy.
    RunFrame();
    // Asking again must not build a second root, so the same panel object is expected, not merely
    // an equal one.
    EXPECT_EQ(WidgetTools::CreateUI(false, 5).Get(), panel.Get());
    // Another hierarchy is placed under the panel.
    Ref<GameObject> window = Object("Window");
    Ref<GameObject> button = Object("Button", window);
    // The call names the button, but it is the top of its hierarchy, the window, that moves under
    // the panel. The button therefore keeps its parent and still takes the UI layer.
    EXPECT_EQ(WidgetTools::CreateUI(button->get_transform(), false, 5).Get(), panel.Get());
    EXPECT_EQ(window->get_transform()->get_parent().Get(), panel->get_transform().Get());
    EXPECT_EQ(button->get_layer(), 5);
}

TEST_F(WidgetToolsWidgets, ANewUICameraDrawsAfterTheOthersAndTakesItsLayerFromThem)
{
    // The other camera sits at depth 3, so the new one goes to 3 + 1 = 4, or to 0 when it is
    // alone. Clear flags 1 or 2 on the other camera give the new one 3; with 4 it keeps 2, as if
    // no other camera were there.
    struct Case
    {
        bool advanced3D;
        int32_t otherClearFlags; // -1: no other camera
        int32_t clearFlags;
        float depth;
    } cases[] = {
        {true, -1, 2, 0.0f},
        {false, 1, 3, 4.0f}, // another camera clears: the new one only clears depth
        {false, 4, 2, 4.0f},
        {true, 2, 3, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.advanced3D << " " << c.otherClearFlags);
        Ref<Camera> other;
        if (c.otherClearFlags >= 0)
        {
            // The other camera has to exist before the UI is created, because depth, clear flags
            // and listener are chosen from what the scene holds. Its mask of -1 covers the 32
            // layers, so the loss of the UI layer's bit shows.
            other = Object("World")->AddComponent<Camera>();
            other->set_clearFlags(c.otherClearFlags);
            other->set_depth(3.0f);
            other->set_cullingMask(-1);
            other->get_gameObject()->AddComponent<OrvelEngine::AudioListener>();
        }
        Ref<UIPanel> panel = WidgetTools::CreateUI(c.advanced3D);
        Ref<UIRoot> root = panel->GetComponent<UIRoot>();
        ASSERT_FALSE(root.IsNull());
        Ref<Camera> camera = root->get_gameObject()->GetComponentInChildren<Camera>();
        EXPECT_EQ(camera->get_clearFlags(), c.clearFlags);
        EXPECT_EQ(camera->get_depth(), c.depth);
        EXPECT_EQ(camera->get_orthographic(), !c.advanced3D);
        EXPECT_EQ(root->get_gameObject()->get_name()->ToUtf8(),
                  c.advanced3D ? WidgetKit::kRoot3DName : WidgetKit::kRoot2DName);
        EXPECT_EQ(root->scalingStyle,
                  c.advanced3D ? UIRoot::Scaling::DesignSize : UIRoot::Scaling::PixelPerfect);
        if (c.advanced3D)
        {
            EXPECT_FLOAT_EQ(camera->get_nearClipPlane(), 0.1f);
            EXPECT_EQ(camera->get_farClipPlane(), 4.0f);
            EXPECT_EQ(camera->get_transform()->get_localPosition().z, -700.0f);
        }
        if (!other.IsNull())
        {
            EXPECT_EQ(other->get_cullingMask(), ~(1 << 5)) << "the UI layer is the new camera's alone";
        }
        EXPECT_EQ(camera->GetComponent<OrvelEngine::AudioListener>().IsNull(), !other.IsNull())
            << "a listener only where there was none";
        // The next case starts from an empty scene again.
        WidgetTools::Destroy(Ref<OrvelEngine::Object>(root->get_gameObject().Get()));
        // A camera left behind would leak into the next row: one with clear flags 1 would turn the
        // 2 expected in the third row into 3.
        if (!other.IsNull())
            WidgetTools::Destroy(Ref<OrvelEngine::Object>(other->get_gameObject().Get()));
        RunFrame();
    }
}

TEST_F(WidgetToolsWidgets, AHierarchyHoldingItsRootGetsOnePanel)
{
    // A root without a panel, asked for by an object below it: the root gets the one panel.
    Ref<UIRoot> root = AddKit<UIRoot>(Object("Root"), "UIRoot");
    Ref<GameObject> child = Object("Child", root->get_gameObject());
    RunFrame();
    // The child lies below a root already, so that root is completed in place instead of a new one
    // being made above it.
    Ref<UIPanel> panel = WidgetTools::CreateUI(child->get_transform(), false, 0);
    EXPECT_EQ(panel->get_gameObject().Get(), root->get_gameObject().Get());
    EXPECT_EQ(root->get_gameObject()->GetComponents<UIPanel>()->Length(), 1u);

    // A root and its panel deeper in a hierarchy cannot take the hierarchy's top: the top gets its own.
    Ref<GameObject> top = Object("Top");
    Ref<UIRoot> inner = AddKit<UIRoot>(Object("InnerRoot", top), "UIRoot");
    AddKit<UIPanel>(inner->get_gameObject(), "UIPanel");
    Ref<GameObject> leaf = Object("Leaf", inner->get_gameObject());
    RunFrame();
    // Moving the top under the inner panel would make it a child of its own descendant, so the
    // existing panel cannot serve here.
    Ref<UIPanel> own = WidgetTools::CreateUI(leaf->get_transform(), false, 0);
    EXPECT_EQ(own->get_gameObject().Get(), top.Get());
}

TEST_F(WidgetToolsWidgets, ActivatingATreeFindsItsWidgetsTheirPanelsAtOnce)
{
    Ref<UIPanel> panel = Panel();
    Ref<GameObject> group = Object("Group", panel->get_gameObject());
    Ref<UIWidget> widget = Widget(group, 0);
    RunFrame();
    ASSERT_EQ(widget->panel.Get(), panel.Get());
    // Switching the group off has to clear the widget's panel first, otherwise the check after
    // reactivation would pass on the old reference.
    WidgetTools::SetActive(group, false);
    EXPECT_TRUE(widget->panel.IsNull()) << "a disabled widget leaves its panel";
    WidgetTools::SetActive(group, true);
    EXPECT_EQ(widget->panel.Get(), panel.Get()) << "before any frame runs";
    // A count of 1 shows that leaving and rejoining did not list the widget twice.
    EXPECT_EQ(panel->widgets->count, 1);
}

TEST_F(WidgetToolsWidgets, HitCollidersFitTheWidgetAndFollowTheEventCamerasKind)
{
    Ref<UIWidget> whole = Widget(Object("Whole"), 0);
    // Width and height differ so that swapped axes would show in the box.
    whole->SetSize(100, 50);
    WidgetTools::AddHitCollider(whole->get_gameObject());
    Ref<OrvelEngine::BoxCollider> box = whole->GetComponent<OrvelEngine::BoxCollider>();
    ASSERT_FALSE(box.IsNull());
    EXPECT_TRUE(whole->autoFitCollider);
    EXPECT_EQ(box->get_size().x, 100.0f);
    EXPECT_EQ(box->get_size().y, 50.0f);
    EXPECT_EQ(box->get_size().z, 0.0f);

    // Part of the widget drawn: the box covers what is drawn.
    Ref<UIWidget> part = Widget(Object("Part"), 0);
    part->SetSize(100, 100);
    // The region is given in fractions of the widget. Starting at 0.25 of 100 leaves 75 units
    // drawn, from -25 to 50 around the centred pivot, so the box centre lies at 12.5.
    part->SetDrawRegion(Vector4{0.25f, 0.0f, 1.0f, 1.0f});
    WidgetTools::AddHitCollider(part->get_gameObject());
    Ref<OrvelEngine::BoxCollider> partBox = part->GetComponent<OrvelEngine::BoxCollider>();
    ASSERT_FALSE(partBox.IsNull());
    EXPECT_EQ(partBox->get_size().x, 75.0f);
    EXPECT_EQ(partBox->get_center().x, 12.5f);

    // An event camera raising 2D events on the layer makes it a 2D box.
    Ref<GameObject> cameraObject = Object("EventCamera");
    Ref<Camera> camera = cameraObject->AddComponent<Camera>();
    // The mask names layer 8 alone, so this camera decides for the flat widget and not for the two
    // made before it.
    camera->set_cullingMask(1 << 8);
    AddKit<WidgetKit::UICamera>(cameraObject, "UICamera")->eventType =
        WidgetKit::UICamera::EventType::World2D;
    Ref<UIWidget> flat = Widget(Object("Flat"), 0);
    // The layer has to be set before the collider is added, because it selects the event camera
    // whose kind is followed.
    flat->get_gameObject()->set_layer(8);
    WidgetTools::AddHitCollider(flat->get_gameObject());
    // The kind is fixed when the collider is added: the 2D box is still there after the camera
    // goes inactive.
    cameraObject->SetActive(false);
    EXPECT_TRUE(flat->GetComponent<OrvelEngine::BoxCollider>().IsNull());
    EXPECT_FALSE(flat->GetComponent<OrvelEngine::BoxCollider2D>().IsNull());
    // A null object is accepted; the call only has to return.
    WidgetTools::AddHitCollider(Ref<GameObject>());
}
} // namespace
