/*
 * Checks the two ways in which the core starts tweens it does not know by type: the BeginTween
 * template and the beginSpringPosition hook. Both leave one enabled component on the object, and
 * the tests compare component pointers to tell a reused tween from an added one.
 */
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using WidgetKit::TweenScale;
using WidgetKit::TweenStyle;

// The core's tween start through the seam the tweens fill.
using TweenStart = TweenFixture;

TEST_F(TweenStart, AStartReusesTheObjectsGroupZeroTweenAndResetsIt)
{
    Ref<GameObject> object = Object("Tweened");
    Ref<TweenScale> first = WidgetKit::BeginTween<TweenScale>(object, 0.5f);
    ASSERT_FALSE(first.IsNull());
    // The rate is one over the duration: 0.5 s gives 2, and the 2 s start below gives 0.5.
    EXPECT_FLOAT_EQ(first->GetRate(), 2.0f);
    // Switch, style and factor are all moved off their starting values, so that the second start
    // has something to reset.
    first->set_enabled(false);
    first->style = TweenStyle::Loop;
    first->SetFactor(0.5f);
    Ref<TweenScale> again = WidgetKit::BeginTween<TweenScale>(object, 2.0f);
    EXPECT_EQ(again.Get(), first.Get()) << "one component";
    EXPECT_TRUE(again->get_enabled());
    EXPECT_FLOAT_EQ(again->GetRate(), 0.5f);
    EXPECT_EQ(again->GetFactor(), 0.0f);
    EXPECT_EQ(again->style, TweenStyle::Once);

    // A tween of another group is left to it: a second one is added and then reused.
    first->group = 1;
    Ref<TweenScale> second = WidgetKit::BeginTween<TweenScale>(object, 1.0f);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(object->GetComponents<TweenScale>()->Length(), 2u);
    EXPECT_EQ(WidgetKit::BeginTween<TweenScale>(object, 1.0f).Get(), second.Get());
}

TEST_F(TweenStart, TheCoresSpringStartIsTheSpringPositions)
{
    Ref<GameObject> object = Object("Sprung");
    // The hook returns a plain Component, so its result is compared by pointer with the
    // SpringPosition found on the object.
    const Ref<OrvelEngine::Component> started =
        WidgetKit::GetControlHooks().beginSpringPosition(object, OrvelEngine::Vector3{4, 0, 0}, 13.0f);
    const Ref<WidgetKit::SpringPosition> spring = object->GetComponent<WidgetKit::SpringPosition>();
    ASSERT_FALSE(spring.IsNull());
    EXPECT_EQ(started.Get(), spring.Get());
    EXPECT_EQ(spring->targetPosition.x, 4.0f);
    EXPECT_EQ(spring->strength, 13.0f);
    EXPECT_TRUE(spring->get_enabled());
}
} // namespace
