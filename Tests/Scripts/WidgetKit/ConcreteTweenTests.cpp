/*
 * Drives the concrete tweens and springs one at a time and checks what each writes to its target:
 * a size, a position, a colour, a rotation, an alpha or a volume. Most tests start a tween with
 * Begin, overwrite its from and to where exact numbers are wanted, and then call Sample or
 * UpdateValue with a chosen factor, so no clock is involved. The tests that depend on time, such
 * as the spring, advance it with Frame instead. Completion callbacks go through one shared
 * counter, which the fixture zeroes before each test.
 */
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Scripts/EngineAPI/Rendering/Light.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Tweens/AnimatedWidget.h"
#include "Scripts/WidgetKit/Tweens/SpringPosition.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"
#include "Scripts/WidgetKit/Tweens/TweenColor.h"
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"
#include "Scripts/WidgetKit/Tweens/TweenRotation.h"
#include "Scripts/WidgetKit/Tweens/TweenVolume.h"
#include "Scripts/WidgetKit/Tweens/TweenWave.h"
#include "Scripts/WidgetKit/Tweens/TweenWidth.h"

#include <cmath>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::GameObject;
using OrvelEngine::Quaternion;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using WidgetKit::EventDelegate;
using WidgetKit::UIWidget;

// The finish handlers are bound to a free function, which has no fixture to write to, so the count
// lives at file scope.
int32_t s_Finished = 0;
void CountFinish()
{
    ++s_Finished;
}

class ConcreteTweens : public TweenFixture
{
protected:
    // The counter outlives a fixture, so without this reset a test would start with the finishes
    // counted by an earlier one.
    void SetUp() override
    {
        TweenFixture::SetUp();
        s_Finished = 0;
    }
    Ref<UIWidget> Widget(const char* name, const Ref<GameObject>& parent = {})
    {
        return AddKit<UIWidget>(Object(name, parent), "UIWidget");
    }
};

TEST_F(ConcreteTweens, SizesRoundToTheNearestWholeUnitHalvesToEven)
{
    // The two middle rows tell the rounding rules apart: 150 + 2 * 0.25 = 150.5 goes down to 150,
    // and 150 + 2 * 0.75 = 151.5 goes up to 152. Rounding halves up would give 151 in the first,
    // and truncating would give 151 in the second.
    struct Case
    {
        int32_t from, to;
        float factor;
        int32_t width;
    } cases[] = {
        {100, 300, 0.5f, 200},
        {150, 152, 0.25f, 150}, // 150.5
        {150, 152, 0.75f, 152}, // 151.5
        {100, 300, 1.5f, 400},  // a factor past the end, as a curve may give, is not clamped
    };
    Ref<UIWidget> widget = Widget("Bar");
    Ref<WidgetKit::TweenWidth> tween = WidgetKit::TweenWidth::Begin(widget, 1.0f, 300);
    EXPECT_EQ(tween->from, 100) << "from the widget's width";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.factor);
        tween->from = c.from;
        tween->to = c.to;
        // The factor is handed straight to the value step, which is how 1.5 arrives as it is: 100
        // + 200 * 1.5 = 400.
        tween->UpdateValue(c.factor, false);
        EXPECT_EQ(widget->GetWidth(), c.width);
    }
}

TEST_F(ConcreteTweens, APositionTweenMovesAnAnchoredWidgetWithItsAnchors)
{
    Ref<UIWidget> area = Widget("Area");
    Ref<UIWidget> widget = Widget("Anchored", area->get_gameObject());
    widget->anchorLeft->target = area->get_transform();
    widget->anchorLeft->absoluteOffset = 10;
    widget->anchorRight->target = area->get_transform();
    widget->anchorRight->absoluteOffset = -10;
    Frame(0.0);
    // Read after a frame, so that the start is the place the anchors have given the widget and not
    // the one it was created at.
    const Vector3 start = widget->get_transform()->get_localPosition();
    Ref<WidgetKit::TweenPosition> tween = WidgetKit::TweenPosition::Begin(
        widget->get_gameObject(), 1.0f, Vector3{start.x + 20.0f, start.y, start.z});
    // With the tween disabled, the frames below run the layout without advancing it, and the
    // explicit Sample is what moves the widget.
    tween->set_enabled(false);
    tween->Sample(0.5f, false);
    // Half of the 20 units is 10, added to both offsets: 10 becomes 20 on the left and -10 becomes
    // 0 on the right, so the width is kept.
    EXPECT_EQ(widget->anchorLeft->absoluteOffset, 20) << "the anchors moved with it";
    EXPECT_EQ(widget->anchorRight->absoluteOffset, 0);
    // This frame lets the anchors act again. Had the offsets stayed at 10 and -10, the widget
    // would return to its start here.
    Frame(0.0);
    EXPECT_EQ(widget->get_transform()->get_localPosition().x, start.x + 10.0f) << "and does not pull it back";

    // In world space the position is set as it is.
    tween->useWorldSpace = true;
    tween->from = Vector3{0, 0, 0};
    tween->to = Vector3{7, 0, 0};
    tween->Sample(1.0f, false);
    EXPECT_EQ(widget->get_transform()->get_position().x, 7.0f);
}

TEST_F(ConcreteTweens, TargetsAndTheirOnOffSwitches)
{
    // A colour tween on a light switches it off at r + g + b of 0.01 or less.
    Ref<GameObject> lamp = Object("Lamp");
    Ref<OrvelEngine::Light> light = lamp->AddComponent<OrvelEngine::Light>();
    ASSERT_FALSE(light.IsNull());
    Ref<WidgetKit::TweenColor> tint = WidgetKit::TweenColor::Begin(lamp, 1.0f, Color{0, 0, 0, 1});
    tint->from = Color{0.03f, 0.0f, 0.0f, 1.0f};
    // Green and blue are zero, so red alone is the sum: 0.015 at one half is on, 0.009 at 0.7 is
    // off, and 0.03 at the start is on again. At two thirds red lands on the limit itself, where
    // float rounding decides, so the expectation is taken from the colour the light really holds.
    for (float factor : {0.5f, 2.0f / 3.0f, 0.7f, 0.0f})
    {
        SCOPED_TRACE(factor);
        tint->Sample(factor, false);
        EXPECT_EQ(light->get_enabled(), light->get_color().r > 0.01f);
    }
    // Just past the limit the result no longer hangs on rounding: 0.03 * (1 - 0.6767) is about
    // 0.0097.
    tint->Sample(2.0f / 3.0f + 0.01f, false);
    EXPECT_FALSE(light->get_enabled());
    tint->Sample(0.0f, false);
    EXPECT_TRUE(light->get_enabled());

    // Rotation angles are interpolated one by one: 0 to 270 passes 135.
    Ref<GameObject> dial = Object("Dial");
    Ref<WidgetKit::TweenRotation> turn =
        WidgetKit::TweenRotation::Begin(dial, 1.0f, Quaternion::FromEulerDegrees(Vector3{0, 0, 270}));
    // A quaternion cannot tell 270 degrees from -90, so the angle is written again after Begin to
    // fix the way round. The midpoint is then 135 and not -45.
    turn->to = Vector3{0, 0, 270};
    turn->Sample(0.5f, false);
    const Quaternion half = dial->get_transform()->get_localRotation();
    const Quaternion expected = Quaternion::FromEulerDegrees(Vector3{0, 0, 135});
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(half, expected)), 1.0f, 1e-5f);

    // An alpha tween on a bare object fades the first rect below it.
    Ref<GameObject> holder = Object("Holder");
    Ref<UIWidget> child = Widget("Child", holder);
    Ref<WidgetKit::TweenAlpha> fade = WidgetKit::TweenAlpha::Begin(holder, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(child->GetAlpha(), 0.25f) << "no duration: at once";
    EXPECT_FALSE(fade->get_enabled());
}

TEST_F(ConcreteTweens, AVolumeFadeSwitchesTheSourceOffAndNoDurationWaitsForTheUpdate)
{
    Ref<GameObject> speaker = Object("Speaker");
    Ref<OrvelEngine::AudioSource> source = speaker->AddComponent<OrvelEngine::AudioSource>();
    ASSERT_FALSE(source.IsNull());
    source->set_volume(1.0f);
    Ref<WidgetKit::TweenVolume> fade = WidgetKit::TweenVolume::Begin(speaker, 1.0f, 0.0f);
    fade->Sample(0.98f, false);
    EXPECT_TRUE(source->get_enabled()) << "0.02";
    fade->Sample(0.995f, false);
    EXPECT_FALSE(source->get_enabled()) << "0.005";

    // Unlike the alpha tween above, a volume tween with no duration is still enabled when Begin
    // returns. A handler attached after Begin is therefore in place when the next frame sets the
    // volume and finishes the tween.
    fade = WidgetKit::TweenVolume::Begin(speaker, 0.0f, 1.0f);
    fade->SetOnFinished(EventDelegate::Handler::Bind<&CountFinish>());
    EXPECT_TRUE(fade->get_enabled());
    EXPECT_EQ(s_Finished, 0);
    Frame(0.02);
    EXPECT_FLOAT_EQ(source->get_volume(), 1.0f);
    EXPECT_TRUE(source->get_enabled());
    EXPECT_FALSE(fade->get_enabled());
    EXPECT_EQ(s_Finished, 1);

    // Without a source it says so and stops.
    Ref<WidgetKit::TweenVolume> mute = WidgetKit::TweenVolume::Begin(Object("Silent"), 1.0f, 0.0f);
    EXPECT_FALSE(mute->get_enabled());
    EXPECT_FALSE(LogsContaining(WidgetKit::kTweenVolumeWithoutSource).empty());
}

TEST_F(ConcreteTweens, AWaveReadsThePairItCapturedFirst)
{
    Ref<UIWidget> widget = Widget("Wave");
    widget->SetWidth(40);
    Ref<WidgetKit::TweenWave> wave =
        WidgetKit::TweenWave::Begin(widget->get_gameObject(), 1.0f, Vector2{0.5f, 80.0f});
    // The pair holds the alpha in x and the width in y. Halfway from (1, 40) to (0.5, 80) is
    // therefore an alpha of 0.75 and a width of 60.
    EXPECT_EQ(wave->from.x, 1.0f);
    EXPECT_EQ(wave->from.y, 40.0f);
    wave->Sample(0.5f, false);
    EXPECT_FLOAT_EQ(widget->GetAlpha(), 0.75f);
    EXPECT_EQ(widget->GetWidth(), 60);
    // The live width is 60 by now, so a fresh capture would show up as 60 in from.y.
    wave->CaptureFrom();
    EXPECT_EQ(wave->from.y, 40.0f) << "the captured pair, not the live one";
    // 61.9 separates truncation from rounding, which would give 62.
    wave->to = Vector2{1.0f, 61.9f};
    wave->Sample(1.0f, false);
    EXPECT_EQ(widget->GetWidth(), 61) << "truncated";
}

TEST_F(ConcreteTweens, AnAnimatedWidgetRoundsHalvesToEven)
{
    Ref<UIWidget> widget = Widget("Animated");
    Ref<WidgetKit::AnimatedWidget> animated =
        AddKit<WidgetKit::AnimatedWidget>(widget->get_gameObject(), "AnimatedWidget");
    for (auto [size, whole] : {std::pair{10.5f, 10}, std::pair{11.5f, 12}})
    {
        animated->width = animated->height = size;
        Frame(0.02);
        EXPECT_EQ(widget->GetWidth(), whole);
        EXPECT_EQ(widget->GetHeight(), whole);
    }
}

TEST_F(ConcreteTweens, ASpringSnapsWithinItsThresholdAndReportsOnce)
{
    Ref<GameObject> object = Object("Sprung");
    Ref<WidgetKit::SpringPosition> spring =
        WidgetKit::SpringPosition::Begin(object, Vector3{100, 0, 0}, 10.0f);
    // The handler has to be set after Begin, because a start clears it, as the end of this test
    // shows.
    spring->onFinished = WidgetKit::SpringPosition::FinishedHandler::Bind<&CountFinish>().List();
    // Each 0.1 s frame leaves 0.99^100 (36.6 %) of the way: 36.6, 13.4, 4.9, 1.8, 0.66, then 0.24
    // is within 0.32 (0.32 % of the 100 units) and snaps; a snap at 3.2 % would come two frames early.
    int frames = 0;
    // The cap of 20 frames ends the loop if the spring does not settle, and the frame count below
    // then fails.
    while (spring->get_enabled() && frames < 20)
    {
        Frame(0.1);
        ++frames;
    }
    EXPECT_EQ(frames, 6);
    const float left = 100.0f - object->get_transform()->get_localPosition().x;
    EXPECT_FALSE(spring->get_enabled());
    EXPECT_EQ(left, 0.0f) << "exactly on the target";
    EXPECT_EQ(s_Finished, 1);
    EXPECT_TRUE(WidgetKit::SpringPosition::current.IsNull());
    // One more frame after the snap shows that a finished spring does not call its handler again.
    Frame(0.1);
    EXPECT_EQ(s_Finished, 1);

    // A start while running keeps the snap distance and clears the callback.
    spring = WidgetKit::SpringPosition::Begin(object, Vector3{0, 0, 0}, 10.0f);
    // After this frame the spring is still running with about 36.6 units left. The next target is
    // then some 13.4 units away, so a snap distance worked out afresh would differ from the one
    // saved here.
    Frame(0.1);
    const float threshold = spring->threshold;
    spring->onFinished = WidgetKit::SpringPosition::FinishedHandler::Bind<&CountFinish>().List();
    EXPECT_EQ(WidgetKit::SpringPosition::Begin(object, Vector3{50, 0, 0}, 10.0f).Get(), spring.Get());
    EXPECT_EQ(spring->threshold, threshold);
    EXPECT_TRUE(spring->onFinished.IsNull());
}
} // namespace
