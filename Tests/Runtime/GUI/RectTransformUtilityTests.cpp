/*
 * Checks hit tests of screen points against a rect and the rounding of points and rects to a
 * canvas's pixel grid. The rounding happens in canvas space, in steps of one over the scale
 * factor, and the result is expressed in the element's own space again.
 */
#include "Runtime/GUI/RectTransformUtility.h"
#include "Tests/Runtime/GUI/GUITestSupport.h"

using UI::Canvas;

namespace
{
class RectTransformUtilityTest : public GUIFixture
{
protected:
    UI::RectTransform* MakeRect(const char* name, Orvel::GameObject* parent)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name, {"RectTransform"});
        Parent(gameObject, parent);
        return DynamicCastRectTransform(gameObject->GetTransform());
    }
};

TEST_F(RectTransformUtilityTest, ScreenPointsWithoutACamera)
{
    // A root rect at the origin: 100 x 50 around its centre pivot.
    UI::RectTransform* rect = MakeRect("Rect", nullptr);
    rect->SetSizeDelta(Vector2f(100.0f, 50.0f));
    // The rect spans -50 to 50 and -25 to 25 with its edges included: x = -50 and the corner (50,
    // 25) are inside, while x = 50.1 is out.
    const struct
    {
        Vector2f point;
        bool inside;
    } cases[] = {
        {{0.0f, 0.0f}, true},   {{-50.0f, 0.0f}, true},  {{50.0f, 25.0f}, true},
        {{50.1f, 0.0f}, false}, {{0.0f, -26.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UI::RectangleContainsScreenPoint(rect, c.point, nullptr), c.inside)
            << c.point.x << ", " << c.point.y;
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(nullptr, Vector2f(0.0f, 0.0f), nullptr));
}

TEST_F(RectTransformUtilityTest, PointsSnapToTheCanvasPixelGrid)
{
    // With scale 2 the grid step is 0.5: 10.3 * 2 = 20.6 rounds to 21, and 21 / 2 = 10.5. With
    // scale 1 the step is 1.
    const struct
    {
        float scale;
        float x;
        float snapped;
    } cases[] = {{2.0f, 10.3f, 10.5f}, {1.0f, 10.3f, 10.0f}, {1.0f, 10.6f, 11.0f}};
    for (const auto& c : cases)
    {
        Canvas* canvas = MakeCanvas("Canvas");
        canvas->SetScaleFactor(c.scale);
        UI::RectTransform* element = MakeRect("Element", canvas->GetGameObject());
        element->SetAnchoredPosition(Vector2f(0.0f, 0.0f));
        EXPECT_NEAR(UI::PixelAdjustPoint(Vector2f(c.x, 0.0f), element, canvas).x, c.snapped, 1e-4f)
            << c.scale;
    }
}

TEST_F(RectTransformUtilityTest, AncestorsOffTheGridLeaveTheirResidue)
{
    Canvas* canvas = MakeCanvas("Canvas");
    UI::RectTransform* ancestor = MakeRect("Ancestor", canvas->GetGameObject());
    ancestor->SetAnchoredPosition(Vector2f(0.25f, 0.0f));
    UI::RectTransform* element = MakeRect("Element", ancestor->GetGameObject());
    element->SetAnchoredPosition(Vector2f(0.0f, 0.0f));
    // The element's origin lies at 0.25 on the canvas and rounds to 0, which is -0.25 as seen from
    // the element.
    EXPECT_NEAR(UI::PixelAdjustPoint(Vector2f(0.0f, 0.0f), element, canvas).x, -0.25f, 1e-4f);
}

TEST_F(RectTransformUtilityTest, NothingSnapsWhereTheGridDoesNotApply)
{
    Canvas* canvas = MakeCanvas("Canvas");
    UI::RectTransform* element = MakeRect("Element", canvas->GetGameObject());
    const Vector2f point(10.3f, 7.7f);
    // A zero-scale element has no inverse placement.
    element->SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(UI::PixelAdjustPoint(point, element, canvas).x, point.x);
    EXPECT_EQ(UI::PixelAdjustPoint(point, element, nullptr).y, point.y);
    // A world-space canvas has no pixel grid to snap to, so the point comes back unchanged, as it
    // does for a null canvas.
    Canvas* world = MakeCanvas("World", nullptr, UI::kWorldSpace);
    UI::RectTransform* inWorld = MakeRect("InWorld", world->GetGameObject());
    EXPECT_EQ(UI::PixelAdjustPoint(point, inWorld, world).x, point.x);
    const Rectf none = UI::PixelAdjustRect(nullptr, canvas);
    EXPECT_EQ(none.width, 0.0f);
}

TEST_F(RectTransformUtilityTest, RectEdgesSnap)
{
    Canvas* canvas = MakeCanvas("Canvas");
    UI::RectTransform* element = MakeRect("Element", canvas->GetGameObject());
    element->SetSizeDelta(Vector2f(10.4f, 20.0f));
    const Rectf snapped = UI::PixelAdjustRect(element, canvas);
    // Edges at -5.2 and 5.2 land on -5 and 5.
    EXPECT_NEAR(snapped.x, -5.0f, 1e-4f);
    EXPECT_NEAR(snapped.width, 10.0f, 1e-4f);
    // Both edges are rounded and the size follows from them: 5 - (-5) = 10. The vertical edges at
    // -10 and 10 are on the grid already.
    EXPECT_NEAR(snapped.height, 20.0f, 1e-4f);
}
} // namespace
