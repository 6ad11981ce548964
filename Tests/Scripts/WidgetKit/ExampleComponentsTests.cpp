/*
 * Drives the kit's small example components on real scene objects and checks what they leave on
 * transforms, bodies, sprites and tweens. A test builds its objects with Object and AddKit, sets
 * public fields in place of inspector values, then either runs the loop with Frame or calls one
 * component method directly when the result should not depend on frame time. Two tests also work
 * through a static current pointer, the popup list's and the progress bar's, which has a value
 * only while a callback is meant to be running. The comparison helpers allow for float error,
 * since blended positions and composed rotations are seldom exact.
 */
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Scripts/EngineAPI/Physics/Rigidbody.h"
#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Examples/LagPosition.h"
#include "Scripts/WidgetKit/Examples/PanWithMouse.h"
#include "Scripts/WidgetKit/Examples/SetColorOnSelection.h"
#include "Scripts/WidgetKit/Examples/Spin.h"
#include "Scripts/WidgetKit/Examples/TweenDurationFromBar.h"
#include "Scripts/WidgetKit/Examples/UISliderColors.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"

#include <cmath>
#include <string>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::GameObject;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector3;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected)
{
    // The tolerance is absolute and applies to each axis by itself. A NaN on any axis compares
    // false and so fails the check.
    const float e = 1e-4f;
    if (std::abs(actual.x - expected.x) < e && std::abs(actual.y - expected.y) < e &&
        std::abs(actual.z - expected.z) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.x << " " << actual.y << " " << actual.z << " is not "
                                         << expected.x << " " << expected.y << " " << expected.z;
}

// A quaternion and its negation are the same rotation, hence the outer absolute value around the
// dot product. Both inputs must be of unit length. The dot is the cosine of half the angle between
// them, so 1e-6 lets through a difference of about 0.16 degrees.
bool SameRotation(Quaternion a, Quaternion b)
{
    return std::abs(std::abs(Quaternion::Dot(a, b)) - 1.0f) < 1e-6f;
}

// Frames advance the game's and the unscaled clocks alike.
using Examples = TweenFixture;

TEST_F(Examples, ALaggingChildCatchesUpWithItsParentAndAnOrphanNeverMoves)
{
    Ref<GameObject> parent = Object("Parent");
    Ref<GameObject> child = Object("Child", parent);
    child->get_transform()->set_localPosition(Vector3{1.0f, 0.0f, 0.0f});
    Ref<WidgetKit::LagPosition> lag = AddKit<WidgetKit::LagPosition>(child, "LagPosition");
    lag->speed = Vector3{5.0f, 10.0f, 0.0f};
    Ref<GameObject> orphan = Object("Orphan");
    orphan->get_transform()->set_position(Vector3{3.0f, 4.0f, 5.0f});
    AddKit<WidgetKit::LagPosition>(orphan, "LagPosition");
    // This frame runs while the parent is still at the origin, so the lag starts from (1, 0, 0)
    // and the parent's jump below is the first thing it has to follow.
    Frame(0.1);
    parent->get_transform()->set_position(Vector3{0.0f, 10.0f, 10.0f});
    Frame(0.1);
    // The parent took the child along; the lag pulls it back and lets it follow each axis at its
    // own rate: y the whole way in 0.1 s at 10, z not at all at 0.
    EXPECT_TRUE(Near(child->get_transform()->get_position(), Vector3{1.0f, 10.0f, 0.0f}));
    // At 5 a second a frame of 0.1 s covers half of what is left: z goes from 0 to 0 + (10 - 0) *
    // 0.5 = 5, while x and y are already on target.
    lag->speed = Vector3{5.0f, 5.0f, 5.0f};
    Frame(0.1);
    EXPECT_TRUE(Near(child->get_transform()->get_position(), Vector3{1.0f, 10.0f, 5.0f})) << "half way on z";
    // Snapping drops the remaining lag without a frame: z jumps from 5 to the parent's 10.
    lag->SnapToTarget();
    EXPECT_TRUE(Near(child->get_transform()->get_position(), Vector3{1.0f, 10.0f, 10.0f}));
    // Three frames have passed by now, and without a parent to follow the object still stands
    // where it was put.
    EXPECT_TRUE(Near(orphan->get_transform()->get_position(), Vector3{3.0f, 4.0f, 5.0f}));
}

TEST_F(Examples, PanningClampsItsRangeAndFollowsThePointer)
{
    Ref<GameObject> object = Object("Camera");
    Ref<WidgetKit::PanWithMouse> pan = AddKit<WidgetKit::PanWithMouse>(object, "PanWithMouse");
    // This is below the smallest range the component accepts, so the first update has to raise it
    // to 0.1.
    pan->range = 0.05f;
    // The pointer a twentieth of the half-width right of the middle and a tenth above: half the
    // turn about y within range 0.1 (all of it with 0.05), the whole tilt about x.
    m_Input->SetMousePosition(Vector2f(568.0f + 28.4f, 320.0f + 32.0f));
    // The turn is eased towards its target, so ten seconds of frames are run to bring it within
    // the tolerance of SameRotation.
    for (int i = 0; i < 100; ++i)
        Frame(0.1);
    EXPECT_FLOAT_EQ(pan->range, 0.1f) << "stored, not only used";
    // 28.4 / 568 = 0.05, which is half of the range 0.1 and gives half of a 5 degree turn, 2.5. 32
    // / 320 = 0.1 fills the range and gives the whole 3 degrees, negative for a pointer above the
    // middle.
    EXPECT_TRUE(SameRotation(object->get_transform()->get_localRotation(),
                             Quaternion::FromEulerDegrees(-3.0f, 2.5f, 0.0f)));
}

TEST_F(Examples, SliderColoursBlendAlongTheListAndKeepTheSpritesAlpha)
{
    Ref<GameObject> object = Object("Bar");
    Ref<WidgetKit::UISprite> fill = AddKit<WidgetKit::UISprite>(object, "UISprite");
    // The half alpha has to survive every recolouring, so all four cases expect 0.5.
    fill->SetColor(Color{1.0f, 1.0f, 1.0f, 0.5f});
    Ref<WidgetKit::UISliderColors> colours = AddKit<WidgetKit::UISliderColors>(object, "UISliderColors");
    colours->sprite = fill;
    Frame(0.02);
    struct Case
    {
        float fill;
        Color expected;
    };
    // The component's own colour list is used: red at 0, yellow at 0.5 and green at 1. A fill of
    // 0.25 lies half way from red to yellow, so green is 0.92156863 / 2 = 0.46078432 and blue
    // 0.015686275 / 2 = 0.0078431375.
    const Case cases[] = {
        {0.0f, Color{1.0f, 0.0f, 0.0f, 0.5f}},
        {0.25f, Color{1.0f, 0.46078432f, 0.0078431375f, 0.5f}},
        {0.5f, Color{1.0f, 0.92156863f, 0.015686275f, 0.5f}},
        {1.0f, Color{0.0f, 1.0f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        fill->SetFillAmount(c.fill);
        // Calling Update directly checks each fill by itself, without a frame in between.
        colours->Update();
        const Color got = fill->GetColor();
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.fill;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.fill;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.fill;
        EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.fill;
    }
}

TEST_F(Examples, ASpinTurnsTheTransformEveryFrameOrTheBodyOnlyInTheFixedStep)
{
    Ref<GameObject> plain = Object("Plain");
    Ref<WidgetKit::Spin> spin = AddKit<WidgetKit::Spin>(plain, "Spin");
    spin->Start();
    // The default speed is 0.1 turns a second about y, so half a second gives 0.5 * 36 = 18
    // degrees.
    spin->ApplyDelta(0.5f);
    EXPECT_TRUE(SameRotation(plain->get_transform()->get_rotation(),
                             Quaternion::FromEulerDegrees(0.0f, 18.0f, 0.0f)));

    Ref<GameObject> bodyObject = Object("Body");
    Ref<OrvelEngine::Rigidbody> body = bodyObject->AddComponent<OrvelEngine::Rigidbody>();
    ASSERT_FALSE(body.IsNull());
    body->set_isKinematic(true);
    Ref<WidgetKit::Spin> bodySpin = AddKit<WidgetKit::Spin>(bodyObject, "Spin");
    bodySpin->Start();
    // With a body present Update must do nothing. The body's and the transform's rotations are
    // both read, as a wrong turn could show up in either.
    bodySpin->Update();
    EXPECT_TRUE(SameRotation(body->get_rotation(), Quaternion::Identity())) << "not from Update";
    EXPECT_TRUE(SameRotation(bodyObject->get_transform()->get_rotation(), Quaternion::Identity()));
    Frame(0.5);
    EXPECT_TRUE(SameRotation(bodyObject->get_transform()->get_rotation(), Quaternion::Identity()))
        << "frames leave the transform to the body";

    // A free body takes each turn at once, so its rotation counts the fixed steps' time alone.
    Ref<GameObject> freeObject = Object("Free Body");
    Ref<OrvelEngine::Rigidbody> free = freeObject->AddComponent<OrvelEngine::Rigidbody>();
    ASSERT_FALSE(free.IsNull());
    // Without gravity the body does not fall, which leaves the spin as the only thing acting on
    // it.
    free->set_useGravity(false);
    Ref<WidgetKit::Spin> freeSpin = AddKit<WidgetKit::Spin>(freeObject, "Spin");
    freeSpin->Start();
    freeSpin->Update();
    EXPECT_TRUE(SameRotation(free->get_rotation(), Quaternion::Identity())) << "not from Update";
    const double fixedBefore = m_FixedNow;
    Frame(0.5);
    // The expected angle comes from the time the fixed steps really covered, which need not equal
    // the frame's 0.5 s. Steps adding up to 0.4 s, for instance, would give 14.4 degrees.
    const float turned = static_cast<float>(m_FixedNow - fixedBefore) * 36.0f; // 0.1 turns a second
    // With no fixed step the expected rotation would be the identity, and the comparison below
    // would pass without showing anything.
    ASSERT_GT(turned, 0.0f) << "the frame ran fixed steps";
    EXPECT_TRUE(SameRotation(free->get_rotation(), Quaternion::FromEulerDegrees(0.0f, turned, 0.0f)))
        << "by the fixed steps' " << turned << " degrees";
}
TEST_F(Examples, APopupsPickTintsTheWidgetOnlyFromWithinItsCallbacks)
{
    Ref<GameObject> object = Object("Swatch");
    Ref<WidgetKit::UISprite> swatch = AddKit<WidgetKit::UISprite>(object, "UISprite");
    Ref<WidgetKit::SetColorOnSelection> tint =
        AddKit<WidgetKit::SetColorOnSelection>(object, "SetColorOnSelection");
    Ref<WidgetKit::UIPopupList> popup = AddKit<WidgetKit::UIPopupList>(Object("Colour"), "UIPopupList");
    for (const char* item : {"Red", "Blue", "Orange"})
        popup->AddItem(calvex::NewString(item));
    WidgetKit::EventDelegate::Add(
        popup->onChange,
        WidgetKit::EventDelegate::Handler::Bind<&WidgetKit::SetColorOnSelection::SetColorFromSelection>(
            tint.Get()));
    Frame(0.02);
    // Grey is set after the frame, so the direct call starts from a known colour that none of the
    // picks produces.
    swatch->SetColor(Color{0.5f, 0.5f, 0.5f, 1.0f});
    // Outside a list's callbacks there is no current list to read a selection from, so the call
    // leaves the sprite as it is.
    tint->SetColorFromSelection();
    EXPECT_FLOAT_EQ(swatch->GetColor().r, 0.5f) << "no list's callbacks running";
    struct Case
    {
        const char* pick;
        Color expected;
    };
    // The order matters. Orange has no colour in the component, so picking it keeps the blue of
    // the pick before it.
    const Case cases[] = {{"Blue", Color{0.0f, 0.0f, 1.0f, 1.0f}},
                          {"Orange", Color{0.0f, 0.0f, 1.0f, 1.0f}},
                          {"Red", Color{1.0f, 0.0f, 0.0f, 1.0f}}};
    for (const Case& c : cases)
    {
        popup->set_value(calvex::NewString(c.pick));
        EXPECT_FLOAT_EQ(swatch->GetColor().r, c.expected.r) << c.pick;
        EXPECT_FLOAT_EQ(swatch->GetColor().b, c.expected.b) << c.pick;
    }
    // The list must clear the static pointer once its callbacks are done, or a later direct call
    // would read a stale selection.
    EXPECT_TRUE(WidgetKit::UIPopupList::current.IsNull());
}

TEST_F(Examples, ABarsValueSetsTheDurationOfEveryTweenBelowAndNoBarRaises)
{
    Ref<GameObject> object = Object("Tweened");
    Ref<WidgetKit::TweenAlpha> first = WidgetKit::TweenAlpha::Begin(object, 1.0f, 0.0f);
    Ref<WidgetKit::TweenAlpha> second = WidgetKit::TweenAlpha::Begin(Object("Child", object), 1.0f, 0.0f);
    Ref<WidgetKit::TweenDurationFromBar> speed =
        AddKit<WidgetKit::TweenDurationFromBar>(object, "TweenDurationFromBar");
    Ref<WidgetKit::UIProgressBar> bar = AddKit<WidgetKit::UIProgressBar>(Object("Bar"), "UIProgressBar");
    // The component's limits are left at their defaults, which give 1.25 s at a half-full bar.
    // Both tweens began with 1 s, so an untouched one would show.
    bar->SetValue(0.5f);
    // The pointer is static and shared by all bars, so it is set only around the call and then put
    // back. The last check needs it to be null again.
    const Ref<WidgetKit::UIProgressBar> saved = WidgetKit::UIProgressBar::current;
    WidgetKit::UIProgressBar::current = bar;
    speed->SetDurationFromCurrentBar();
    WidgetKit::UIProgressBar::current = saved;
    EXPECT_FLOAT_EQ(first->duration, 1.25f);
    EXPECT_FLOAT_EQ(second->duration, 1.25f);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // raised text begins with the exception's name.
    EXPECT_EQ(Raised([&] { speed->SetDurationFromCurrentBar(); }).rfind("System.NullReferenceException", 0),
              0u);
}
} // namespace
