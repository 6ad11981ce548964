/*
 * Builds small canvas hierarchies on a 320 x 240 screen and checks what the canvases report and
 * where the canvas manager lists them. The fixture makes the canvases, setters change them, and
 * the results are read back through getters, the RectTransform or the manager's list. That list is
 * shared state: changing a sorting order or the sorting override reorders it or moves canvases in
 * and out, so the order of calls within a test matters. The camera placement tests set the camera
 * first and then call UpdateCanvasRectTransform themselves.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Tests/Runtime/GUI/GUITestSupport.h"

#include <cmath>

using UI::Canvas;

namespace
{
class CanvasTest : public GUIFixture
{
protected:
    static Camera* MakeCamera(const char* name)
    {
        // The component is requested by name but fetched by class ID, and the static_cast relies
        // on both meaning the same class.
        Orvel::GameObject* gameObject = CreateGameObject(name, {"Transform", "Camera"});
        return static_cast<Camera*>(gameObject->FindComponentOfClass(Camera::kClassID));
    }
    // Hands out a reference, not a snapshot, so a test that needs an earlier state has to copy the
    // list.
    static const std::vector<Canvas*>& Listed() { return UI::GetCanvasManagerPtr()->GetCanvases(); }
};

TEST_F(CanvasTest, ANewCanvasIsInWorldSpaceWithItsDefaults)
{
    // Created directly because MakeCanvas sets a render mode, overlay unless told otherwise, which
    // would hide the default under test.
    Orvel::GameObject* gameObject = CreateGameObject("Canvas", {"RectTransform", "Canvas"});
    auto* canvas = static_cast<Canvas*>(gameObject->FindComponentOfClass(Canvas::kClassID));
    EXPECT_EQ(canvas->GetRenderMode(), UI::kWorldSpace);
    EXPECT_EQ(canvas->GetPlaneDistance(), 100.0f);
    EXPECT_EQ(canvas->GetReferencePixelsPerUnit(), 100.0f);
    EXPECT_EQ(canvas->GetScaleFactor(), 1.0f);
    EXPECT_TRUE(canvas->IsRootCanvas());
    EXPECT_EQ(Listed(), (std::vector<Canvas*>{canvas}));
}

TEST_F(CanvasTest, ScaleFactorLimits)
{
    Canvas* canvas = MakeCanvas("Canvas");
    // Zero is raised to the setter's floor of 0.0001, which keeps the factor usable as a divisor.
    canvas->SetScaleFactor(0.0f);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 0.0001f);
    canvas->SetScaleFactor(NAN);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 0.0001f);
    // The consistency check has a higher floor than the setter, so the 0.0001 accepted above
    // becomes 0.001 here.
    canvas->CheckConsistency();
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 0.001f);
    canvas->SetReferencePixelsPerUnit(-3.0f);
    EXPECT_FLOAT_EQ(canvas->GetReferencePixelsPerUnit(), 0.0001f);
    canvas->SetReferencePixelsPerUnit(NAN);
    EXPECT_FLOAT_EQ(canvas->GetReferencePixelsPerUnit(), 0.0001f) << "NaN is ignored, as by the scale factor";
}

TEST_F(CanvasTest, AnOverlayRootFillsTheScreen)
{
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->SetScaleFactor(2.0f);
    UI::RectTransform& rect = RectOf(canvas);
    // The size is the screen divided by the scale factor: 320 / 2 = 160 and 240 / 2 = 120.
    // Multiplied by the local scale of 2 it covers the screen again.
    EXPECT_EQ(rect.GetSizeDelta().x, 160.0f);
    EXPECT_EQ(rect.GetSizeDelta().y, 120.0f);
    // Half the screen, 320 / 2 and 240 / 2, which puts the centred pivot at the screen's middle.
    // It equals the size delta only because the scale factor happens to be 2.
    EXPECT_EQ(rect.GetAnchoredPosition().x, 160.0f);
    EXPECT_EQ(rect.GetAnchoredPosition().y, 120.0f);
    EXPECT_EQ(rect.GetLocalScale().x, 2.0f);
    EXPECT_EQ(rect.GetPivot().x, 0.5f);
}

TEST_F(CanvasTest, AnOverlayCanvasIgnoresSortingLayersButResortsByOrder)
{
    Canvas* back = MakeCanvas("Back");
    Canvas* front = MakeCanvas("Front");
    // The layer ID is dropped for an overlay canvas and the getter still reads 0.
    back->SetSortingLayerID(12345);
    EXPECT_EQ(back->GetSortingLayerID(), 0);
    front->SetSortingOrder(5);
    // Orders are now back -1 and front 5, the same sequence as creation; the 9 below is what
    // forces a swap.
    back->SetSortingOrder(-1);
    EXPECT_EQ(Listed(), (std::vector<Canvas*>{back, front}));
    back->SetSortingOrder(9);
    EXPECT_EQ(Listed(), (std::vector<Canvas*>{front, back}));
    // The render order follows the position in the sorted list, so the first canvas has 0 although
    // its sorting order is 5.
    EXPECT_EQ(front->GetRenderOrder(), 0);
}

TEST_F(CanvasTest, SortingKeepsEachModeInItsOwnPlaces)
{
    // Mixed modes: the ordering test only compares canvases of one mode, so
    // each mode is sorted among the positions it holds, stably.
    Canvas* overlayLate = MakeCanvas("OverlayLate");
    Canvas* world = MakeCanvas("World", nullptr, UI::kWorldSpace);
    Canvas* overlayEarly = MakeCanvas("OverlayEarly");
    Canvas* overlayTie = MakeCanvas("OverlayTie");
    // A copy, since the next call rearranges the manager's list in place.
    std::vector<Canvas*> before = Listed();
    // The list starts as late, world, early, tie. The overlays hold places 0, 2 and 3, and with
    // orders 3, 0 and 0 they refill them as early, tie, late; early stays before tie because equal
    // orders keep their sequence.
    overlayLate->SetSortingOrder(3); // re-sorts
    const std::vector<Canvas*>& after = Listed();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], overlayEarly);
    EXPECT_EQ(after[1], world) << "the world-space canvas keeps its place";
    EXPECT_EQ(after[2], overlayTie);
    EXPECT_EQ(after[3], overlayLate);
    (void)before;
}

TEST_F(CanvasTest, ManyMixedCanvasesSortWithoutLeavingTheList)
{
    std::vector<Canvas*> made;
    for (int i = 0; i < 40; ++i)
    {
        // Every third canvas is in world space, which gives 14 of them scattered among 26
        // overlays.
        Canvas* canvas = MakeCanvas("C", nullptr, i % 3 == 0 ? UI::kWorldSpace : UI::kScreenSpaceOverlay);
        // The orders cycle through 0, 2, 4, 1, 3, so the list is out of order and holds many ties.
        canvas->SetSortingOrder(static_cast<int16_t>((i * 7) % 5));
        made.push_back(canvas);
    }
    UI::GetCanvasManagerPtr()->SortOverlayCanvases();
    const std::vector<Canvas*>& listed = Listed();
    ASSERT_EQ(listed.size(), made.size());
    // Lies below every order used, so the first overlay canvas passes the comparison.
    int32_t last = -1000;
    for (Canvas* canvas : listed)
        if (canvas->GetRenderMode() == UI::kScreenSpaceOverlay)
        {
            EXPECT_GE(canvas->GetSortingOrder(), last);
            last = canvas->GetSortingOrder();
        }
}

TEST_F(CanvasTest, ANestedCanvasReportsTheRootsSettings)
{
    Camera* camera = MakeCamera("Camera");
    Canvas* root = MakeCanvas("Root", nullptr, UI::kScreenSpaceCamera);
    root->SetWorldCamera(camera);
    root->SetScaleFactor(2.0f);
    root->SetTargetDisplay(1);
    root->SetSortingOrder(4);
    // The nested canvas asks for world space, yet below it reports the root's camera mode: while
    // nested, its own mode does not show.
    Canvas* nested = MakeCanvas("Nested", root->GetGameObject(), UI::kWorldSpace);
    nested->SetScaleFactor(7.0f); // acts on the root
    ASSERT_EQ(nested->GetParentCanvas(), root);
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->GetRenderMode(), UI::kScreenSpaceCamera);
    EXPECT_EQ(nested->GetWorldCamera(), camera);
    EXPECT_EQ(root->GetScaleFactor(), 7.0f);
    EXPECT_EQ(nested->GetTargetDisplay(), 1);
    EXPECT_EQ(Listed(), (std::vector<Canvas*>{root}));
    EXPECT_EQ(root->GetNestedCanvases().size(), 1u);

    // Without the override the nested canvas reads the root's order, so the getter gives 4 and not
    // 9.
    nested->SetSortingOrder(9);
    EXPECT_EQ(nested->GetSortingOrder(), 4) << "ignored while it does not override sorting";
    nested->SetOverrideSorting(true);
    // Set again because the earlier 9 came while the override was off; the test does not depend on
    // whether that value was kept.
    nested->SetSortingOrder(9);
    EXPECT_EQ(nested->GetSortingOrder(), 9);
    // Overriding moves the canvas from its parent's nested list to the manager's list. It is on
    // one of the two at a time, and clearing the override moves it back.
    EXPECT_EQ(Listed().size(), 2u);
    EXPECT_TRUE(root->GetNestedCanvases().empty());
    nested->SetOverrideSorting(false);
    EXPECT_EQ(Listed(), (std::vector<Canvas*>{root}));
    EXPECT_EQ(root->GetNestedCanvases().size(), 1u);
}

TEST_F(CanvasTest, ACameraModeCanvasWithoutItsCameraActsAsOverlay)
{
    Canvas* canvas = MakeCanvas("Canvas", nullptr, UI::kScreenSpaceCamera);
    // The effective mode falls back to overlay while the stored mode is kept, so assigning a
    // camera later can bring camera mode into effect.
    EXPECT_EQ(canvas->GetRenderMode(), UI::kScreenSpaceOverlay);
    EXPECT_EQ(canvas->GetStoredRenderMode(), UI::kScreenSpaceCamera);
}

TEST_F(CanvasTest, ACameraModeCanvasSitsInFrontOfItsCamera)
{
    Camera* camera = MakeCamera("Camera");
    TransformOf(camera->GetGameObject()).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Canvas* canvas = MakeCanvas("Canvas", nullptr, UI::kScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->UpdateCanvasRectTransform(true);
    const Vector3f position = TransformOf(canvas->GetGameObject()).GetPosition();
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    // The camera's z of 3 plus the default plane distance of 100, along the unrotated camera's
    // view direction.
    EXPECT_FLOAT_EQ(position.z, 103.0f);
    // One canvas unit covers the camera's view height at the plane distance.
    const float expected = 2.0f * 100.0f * std::tan(camera->GetFov() * 0.5f * 3.14159265f / 180.0f) / 240.0f;
    // The view height at the plane is spread over 240 screen pixels. With a 60 degree field of
    // view, for example, it would be 2 * 100 * 0.57735 = 115.47, or about 0.481 per canvas unit.
    EXPECT_NEAR(RectOf(canvas).GetLocalScale().x, expected, 1e-6f);
}

TEST_F(CanvasTest, ACameraModeCanvasAboveItsCameraNeverMoves)
{
    Canvas* canvas = MakeCanvas("Canvas", nullptr, UI::kScreenSpaceCamera);
    Camera* camera = MakeCamera("Camera");
    // The camera hangs below the canvas, so moving the canvas in front of it would carry the
    // camera along and never settle. Placement therefore reports 0 and the x of 5 stays.
    Parent(camera->GetGameObject(), canvas->GetGameObject());
    TransformOf(canvas->GetGameObject()).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    canvas->SetWorldCamera(camera);
    canvas->UpdateCanvasRectTransform(true);
    EXPECT_EQ(canvas->PlaceInFrontOfCamera(), 0);
    EXPECT_FLOAT_EQ(TransformOf(canvas->GetGameObject()).GetPosition().x, 5.0f);
}

TEST_F(CanvasTest, NestedCanvasOrder)
{
    Canvas* root = MakeCanvas("Root", nullptr, UI::kWorldSpace);
    Canvas* a = MakeCanvas("A", root->GetGameObject());
    Canvas* b = MakeCanvas("B", root->GetGameObject());
    const struct
    {
        const char* name;
        int16_t orderA, orderB;
        // A negative hierarchy order marks a canvas as not seen.
        float hierarchyA, hierarchyB;
        bool aFirst, bFirst;
    } cases[] = {
        {"lower order first", 1, 2, 5.0f, 0.0f, true, false},
        {"equal order: hierarchy order", 0, 0, 1.0f, 2.0f, true, false},
        {"unseen canvases go last", 0, 0, -1.0f, 2.0f, false, true},
        {"two unseen: neither first", 0, 0, -1.0f, -1.0f, false, false},
    };
    for (const auto& c : cases)
    {
        // The override must be on before the orders are set, or the canvases would go on reporting
        // the root's order.
        for (Canvas* canvas : {a, b})
            canvas->SetOverrideSorting(true);
        a->SetSortingOrder(c.orderA);
        b->SetSortingOrder(c.orderB);
        a->SetHierarchyOrder(c.hierarchyA);
        b->SetHierarchyOrder(c.hierarchyB);
        // Asked both ways round because a sort needs a strict ordering: two equivalent canvases
        // must give false in both directions, as in the last case.
        EXPECT_EQ(Canvas::CompareNestedCanvases(a, b), c.aFirst) << c.name;
        EXPECT_EQ(Canvas::CompareNestedCanvases(b, a), c.bFirst) << c.name;
    }
}

TEST_F(CanvasTest, CanvasAlphaMultipliesGroupsUpToTheParentCanvas)
{
    Canvas* root = MakeCanvas("Root");
    AddGroup(root->GetGameObject(), 0.5f);
    Orvel::GameObject* middle = MakeChild("Middle", root->GetGameObject());
    AddGroup(middle, 0.5f);
    Canvas* nested = MakeCanvas("Nested", middle);
    EXPECT_FLOAT_EQ(root->GetCanvasAlpha(), 0.5f);
    // The nested canvas has no group of its own. It takes 0.5 from the middle object and 0.5 from
    // the parent canvas's object, so the parent's group is included: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(nested->GetCanvasAlpha(), 0.25f);
}

TEST_F(CanvasTest, DisablingANestedCanvasTakesItOutOfItsParent)
{
    Canvas* root = MakeCanvas("Root");
    Canvas* nested = MakeCanvas("Nested", root->GetGameObject());
    ASSERT_EQ(root->GetNestedCanvases().size(), 1u);
    nested->SetEnabled(false);
    EXPECT_TRUE(root->GetNestedCanvases().empty());
    EXPECT_EQ(nested->GetParentCanvas(), nullptr);
    // A disabled nested canvas does not become a root in the manager's list; it is on neither list
    // until enabled again.
    EXPECT_EQ(Listed(), (std::vector<Canvas*>{root}));
    nested->SetEnabled(true);
    EXPECT_EQ(nested->GetParentCanvas(), root);
    EXPECT_EQ(Listed(), (std::vector<Canvas*>{root}));
}
} // namespace
