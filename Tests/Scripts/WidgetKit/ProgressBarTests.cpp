/*
 * Checks progress bars, sliders and scroll bars by building a bar, driving it and reading back
 * what it stored, drew and announced. MakeBar wires a bar to a foreground texture and to the
 * listener; the tests then either go through SetValue, or write the fields directly and call
 * ForceUpdate, Upgrade or OnKey. Each MakeBar call replaces the foreground member, so what a bar
 * drew has to be checked before the next one is made. The last test builds no bar and asks the
 * serializer which fields of each class it would store.
 */
#include "Tests/Scripts/WidgetKit/CallbackScripts.h"

#include "Runtime/Mono/SerializationCommandBuilder.h"
#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Core/UITexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::UIProgressBar;
using WidgetKit::UIScrollBar;
using WidgetKit::UISlider;
using WidgetKit::UITexture;
using Fill = UIProgressBar::FillDirection;

// Bars over a 100 x 20 foreground from the bar's origin (bottom-left pivot);
// onChange calls Listener.A.
class ProgressBars : public CallbackScripts::CallbackFixture
{
protected:
    void SetUp() override
    {
        CallbackFixture::SetUp();
        listener = Add<CallbackScripts::CallbackTarget>("Listener", "CallbackTarget");
    }
    // The class name also names the bar's object and has to agree with Bar. The fill texture sits
    // on a child object, and its bottom-left pivot makes local x run from 0 to 100 and y from 0 to
    // 20, the numbers the thumb and LocalToValue checks rely on.
    template <class Bar> Ref<Bar> MakeBar(const char* className)
    {
        Ref<Bar> bar = AddKit<Bar>(Object(className), className);
        foreground = AddKit<UITexture>(Object("Fill", bar->get_gameObject()), "UITexture");
        foreground->pivot = WidgetKit::UIWidget::Pivot::BottomLeft;
        foreground->width = 100;
        foreground->height = 20;
        bar->foregroundWidget = foreground;
        bar->onChange->Add(WidgetKit::EventDelegate::New(Ref<OrvelEngine::MonoBehaviour>(listener.Get()),
                                                         calvex::NewString("A")));
        return bar;
    }
    // Taking the calls empties the record, so each use counts only what was announced since the
    // previous one. The listener is shared, so calls from all bars of a test are counted together.
    size_t Notified() { return TakeCallbackCalls().size(); }

    Ref<CallbackScripts::CallbackTarget> listener;
    Ref<UITexture> foreground;
};

TEST_F(ProgressBars, StepsRoundHalfToEvenAndValuesClamp)
{
    struct Case
    {
        int32_t steps;
        float set, raw, value;
    };
    // With n steps the value snaps to multiples of 1/(n-1). For 5 steps, 0.375 * 4 = 1.5 rounds to
    // 2 and gives 0.5, while 0.625 * 4 = 2.5 also rounds to 2 and gives 0.5. With 0 or 1 step
    // there is no snapping, only the clamp to 0..1. The raw value is clamped but not snapped.
    for (const Case& c :
         {Case{5, 0.375f, 0.375f, 0.5f}, Case{5, 0.625f, 0.625f, 0.5f}, Case{5, 0.3f, 0.3f, 0.25f},
          Case{1, 0.3f, 0.3f, 0.3f}, Case{0, 1.7f, 1.0f, 1.0f}, Case{2, -0.2f, 0.0f, 0.0f}})
    {
        Ref<UIProgressBar> bar = MakeBar<UIProgressBar>("UIProgressBar");
        bar->numberOfSteps = c.steps;
        // No case ends at 0.9, so a SetValue that stored nothing would show up.
        bar->rawValue = 0.9f;
        bar->SetValue(c.set);
        EXPECT_EQ(bar->rawValue, c.raw) << c.steps << " steps, " << c.set;
        EXPECT_EQ(bar->GetValue(), c.value) << c.steps << " steps, " << c.set;
    }
}

TEST_F(ProgressBars, AChangeWithinAStepIsStoredButNeitherDrawnNorNotified)
{
    Ref<UIProgressBar> bar = MakeBar<UIProgressBar>("UIProgressBar");
    bar->numberOfSteps = 5;
    // With 5 steps both 0.26 and 0.30 snap to 0.25 (1.04 and 1.2 round to 1), so the second call
    // changes the raw value but not the stepped one.
    bar->SetValue(0.26f);
    EXPECT_EQ(Notified(), 1u);
    const Vector4 drawn = foreground->GetDrawRegion();
    EXPECT_EQ(drawn.z, 0.25f);
    // A region the bar would not draw itself serves as a marker: any redraw would put 0.25 back in
    // z.
    foreground->SetDrawRegion(Vector4{0, 0, 0.5f, 1});
    bar->SetValue(0.30f);
    EXPECT_EQ(bar->rawValue, 0.30f);
    EXPECT_EQ(Notified(), 0u);
    EXPECT_EQ(foreground->GetDrawRegion().z, 0.5f) << "not redrawn";
}

TEST_F(ProgressBars, APlainForegroundIsCutByItsDrawRegionAndOffAtZero)
{
    struct Case
    {
        Fill direction;
        float value;
        Vector4 region;
        bool enabled;
    };
    // Regions read left, bottom, right, top as fractions of the texture. A fill that starts from
    // the right or the top keeps the far end, so 0.25 gives a lower edge of 1 - 0.25 = 0.75. The
    // last two cases pin the switch-off: zero disables the widget, but 0.001 still shows.
    for (const Case& c : {Case{Fill::LeftToRight, 0.25f, {0, 0, 0.25f, 1}, true},
                          Case{Fill::RightToLeft, 0.25f, {0.75f, 0, 1, 1}, true},
                          Case{Fill::BottomToTop, 0.25f, {0, 0, 1, 0.25f}, true},
                          Case{Fill::TopToBottom, 0.25f, {0, 0.75f, 1, 1}, true},
                          Case{Fill::LeftToRight, 0.0f, {0, 0, 0, 1}, false},
                          Case{Fill::LeftToRight, 0.001f, {0, 0, 0.001f, 1}, true}})
    {
        Ref<UIProgressBar> bar = MakeBar<UIProgressBar>("UIProgressBar");
        bar->fillDirection = c.direction;
        // Writing rawValue directly skips SetValue's change check, so ForceUpdate is what makes
        // the bar draw.
        bar->rawValue = c.value;
        bar->ForceUpdate();
        const Vector4 r = foreground->GetDrawRegion();
        EXPECT_TRUE(r.x == c.region.x && r.y == c.region.y && r.z == c.region.z && r.w == c.region.w)
            << int(c.direction) << " at " << c.value << ": " << r.x << " " << r.y << " " << r.z << " " << r.w;
        EXPECT_EQ(foreground->get_enabled(), c.enabled) << c.value;
    }
}

TEST_F(ProgressBars, AFilledSpriteFollowsTheBarAlongItsAxisOnly)
{
    using Mode = WidgetKit::UISpriteBase::FillMode;
    struct Case
    {
        Fill direction;
        Mode before, after;
        bool inverted;
    };
    // A linear fill mode is turned to the bar's axis, and right-to-left is expressed by inverting
    // it. A radial mode has no such axis, so the mode and the invert flag both stay as set, even
    // for top-to-bottom; only the amount follows the value.
    for (const Case& c : {Case{Fill::RightToLeft, Mode::Vertical, Mode::Horizontal, true},
                          Case{Fill::BottomToTop, Mode::Horizontal, Mode::Vertical, false},
                          Case{Fill::TopToBottom, Mode::Radial360, Mode::Radial360, false}})
    {
        Ref<UIProgressBar> bar = MakeBar<UIProgressBar>("UIProgressBar");
        foreground->SetDrawType(WidgetKit::UISpriteBase::DrawType::Filled);
        // Starting from the wrong axis, and not inverted, proves that the bar itself changes these
        // settings where a change is expected.
        foreground->SetFillMode(c.before);
        foreground->SetInvertFill(false);
        bar->fillDirection = c.direction;
        bar->rawValue = 0.4f;
        bar->ForceUpdate();
        EXPECT_EQ(foreground->GetFillMode(), c.after) << int(c.direction);
        EXPECT_EQ(foreground->GetInvertFill(), c.inverted) << int(c.direction);
        EXPECT_EQ(foreground->GetFillAmount(), 0.4f);
    }
}

TEST_F(ProgressBars, TheThumbSitsOnTheFillsEdgeAndMovesOnlyWhenItMoved)
{
    Ref<UIProgressBar> bar = MakeBar<UIProgressBar>("UIProgressBar");
    Ref<OrvelEngine::GameObject> thumb = Object("Thumb", bar->get_gameObject());
    bar->thumb = thumb->get_transform();
    // A quarter of the 100-wide foreground puts the thumb at x = 25, centred across the 20-high
    // side at y = 10. Filling from the right mirrors it to 100 - 25 = 75.
    bar->rawValue = 0.25f;
    bar->ForceUpdate();
    Vector3 at = thumb->get_transform()->get_localPosition();
    EXPECT_EQ(at.x, 25.0f);
    EXPECT_EQ(at.y, 10.0f);
    bar->fillDirection = Fill::RightToLeft;
    bar->ForceUpdate();
    EXPECT_EQ(thumb->get_transform()->get_localPosition().x, 75.0f);
    // The nudge of 0.0004 is below the 0.001 tolerance, so the update must not write the position;
    // an unconditional write would restore exactly 75.
    thumb->get_transform()->set_localPosition(Vector3{75.0004f, 10, 0});
    bar->ForceUpdate();
    EXPECT_EQ(thumb->get_transform()->get_localPosition().x, 75.0004f) << "within 0.001: left alone";
}

TEST_F(ProgressBars, AlphaReachesEveryWidgetAndSwitchesTheirColliders)
{
    // Without any widget to read an alpha from, the bar reports fully opaque.
    Ref<UIProgressBar> bare = AddKit<UIProgressBar>(Object("Bare"), "UIProgressBar");
    EXPECT_EQ(bare->GetAlpha(), 1.0f);
    Ref<UIProgressBar> bar = MakeBar<UIProgressBar>("UIProgressBar");
    Ref<OrvelEngine::BoxCollider> collider =
        foreground->get_gameObject()->AddComponent<OrvelEngine::BoxCollider>();
    // Zero alpha also turns off the collider on the foreground's object, so an invisible bar takes
    // no hits; any visible alpha has to turn it on again.
    bar->SetAlpha(0.0f);
    EXPECT_EQ(bar->GetAlpha(), 0.0f);
    EXPECT_FALSE(collider->get_enabled());
    bar->SetAlpha(0.5f);
    EXPECT_TRUE(collider->get_enabled());
}

TEST_F(ProgressBars, ScrollBarsDrawAWindowOfTheirSize)
{
    struct Case
    {
        Fill direction;
        float size, value;
        Vector4 region;
    };
    // The window's start is value * (1 - size) and its length is size. Size 0.5 at 0.5 starts at
    // 0.25 and ends at 0.75; size 0.25 at 1 starts at 0.75. Right-to-left and top-to-bottom mirror
    // this, so value 0 at the top covers 0.5 to 1. At size 1 the value no longer matters.
    for (const Case& c : {Case{Fill::LeftToRight, 0.5f, 0.5f, {0.25f, 0, 0.75f, 1}},
                          Case{Fill::LeftToRight, 0.25f, 1.0f, {0.75f, 0, 1, 1}},
                          Case{Fill::RightToLeft, 0.25f, 1.0f, {0, 0, 0.25f, 1}},
                          Case{Fill::TopToBottom, 0.5f, 0.0f, {0, 0.5f, 1, 1}},
                          Case{Fill::LeftToRight, 1.0f, 0.3f, {0, 0, 1, 1}}})
    {
        Ref<UIScrollBar> bar = MakeBar<UIScrollBar>("UIScrollBar");
        bar->fillDirection = c.direction;
        bar->barSize = c.size;
        bar->rawValue = c.value;
        bar->ForceUpdate();
        const Vector4 r = foreground->GetDrawRegion();
        EXPECT_TRUE(r.x == c.region.x && r.y == c.region.y && r.z == c.region.z && r.w == c.region.w)
            << int(c.direction) << " size " << c.size << " at " << c.value << ": " << r.x << " " << r.y << " "
            << r.z << " " << r.w;
        // Unlike the plain bar, a scroll bar stays enabled at value 0, because its window still
        // has a size.
        EXPECT_TRUE(foreground->get_enabled());
    }
    // No size is set, so this bar has its default full size. The travel, 1 - size, is then zero
    // and a position cannot be turned into a value, so the current value comes back.
    Ref<UIScrollBar> full = MakeBar<UIScrollBar>("UIScrollBar");
    full->rawValue = 0.3f;
    EXPECT_EQ(full->LocalToValue(Vector2{90, 5}), 0.3f) << "a full-size bar has no travel";
    // The pointer marks the window's centre: with size 0.2, x = 50 gives (0.5 - 0.1) / 0.8 = 0.5,
    // and x = 90 gives (0.9 - 0.1) / 0.8 = 1, the end of the travel.
    full->barSize = 0.2f;
    EXPECT_FLOAT_EQ(full->LocalToValue(Vector2{50, 5}), 0.5f);
    EXPECT_FLOAT_EQ(full->LocalToValue(Vector2{90, 5}), 1.0f);
}

TEST_F(ProgressBars, LegacyDirectionsBecomeFillDirections)
{
    struct Case
    {
        bool scrollBar;
        int32_t direction;
        bool inverted;
        Fill fill;
    };
    // Direction 0 is horizontal and 1 vertical for both classes, but an upright slider fills from
    // the bottom while an upright scroll bar starts at the top. The inverted flag swaps the two
    // ends in either case.
    for (const Case& c : {Case{false, 1, false, Fill::BottomToTop}, Case{false, 1, true, Fill::TopToBottom},
                          Case{false, 0, true, Fill::RightToLeft}, Case{true, 1, false, Fill::TopToBottom},
                          Case{true, 1, true, Fill::BottomToTop}, Case{true, 0, false, Fill::LeftToRight}})
    {
        // Both branches need one type, so the scroll bar is held as the slider it derives from;
        // the cast back below is valid only when c.scrollBar is set.
        Ref<UISlider> slider = c.scrollBar ? Ref<UISlider>(MakeBar<UIScrollBar>("UIScrollBar").Get())
                                           : MakeBar<UISlider>("UISlider");
        slider->legacyInverted = c.inverted;
        if (c.scrollBar)
            static_cast<UIScrollBar*>(slider.Get())->legacyScrollDirection = c.direction;
        else
            slider->legacyDirection = c.direction;
        // Called through the slider reference, yet the scroll bar cases expect the scroll bar's
        // own rule for vertical bars.
        slider->Upgrade();
        EXPECT_EQ(slider->fillDirection, c.fill) << c.scrollBar << " " << c.direction << " " << c.inverted;
    }
}

TEST_F(ProgressBars, ArrowKeysStepAlongTheFill)
{
    struct Case
    {
        Fill direction;
        int32_t steps, key;
        float from, to;
    };
    constexpr int32_t up = 273, down = 274, right = 275, left = 276;
    // A key pointing along the fill adds and the opposite key subtracts. The amount is 1/(steps -
    // 1) from 2 steps on, so 5 steps move by 0.25 and 3 steps by 0.5; with 0 or 1 step it is
    // 0.125. A key across the bar's axis, such as up on a horizontal bar, changes nothing.
    for (const Case& c :
         {Case{Fill::LeftToRight, 0, right, 0.5f, 0.625f}, Case{Fill::LeftToRight, 1, left, 0.5f, 0.375f},
          Case{Fill::RightToLeft, 5, left, 0.5f, 0.75f}, Case{Fill::BottomToTop, 3, down, 0.5f, 0.0f},
          Case{Fill::TopToBottom, 0, down, 0.5f, 0.625f}, Case{Fill::TopToBottom, 0, up, 0.5f, 0.375f},
          Case{Fill::LeftToRight, 0, up, 0.5f, 0.5f}})
    {
        Ref<UISlider> slider = MakeBar<UISlider>("UISlider");
        slider->fillDirection = c.direction;
        slider->numberOfSteps = c.steps;
        slider->rawValue = c.from;
        slider->OnKey(c.key);
        EXPECT_EQ(slider->rawValue, c.to) << int(c.direction) << " key " << c.key;
    }
}

TEST_F(ProgressBars, StartTellsTheListenersOnceWithCurrentSet)
{
    Ref<UIProgressBar> bar = MakeBar<UIProgressBar>("UIProgressBar");
    // The first frame runs the bar's start, which announces the initial value without any SetValue
    // call. The static current is set only while listeners run and must be null again afterwards.
    RunFrame();
    EXPECT_EQ(Notified(), 1u);
    EXPECT_TRUE(UIProgressBar::current.IsNull());
    bar->SetValue(0.5f);
    EXPECT_EQ(Notified(), 1u);
}

// The private fields a scene keeps are stored; the run-time state is not.
TEST_F(ProgressBars, ScenesKeepTheBarsAndScrollViewsStoredFields)
{
    struct Case
    {
        const calvex::ClassInfo* klass;
        std::vector<const char*> kept, skipped;
    };
    // These are the names the serializer uses, which can differ from the C++ members. Each list is
    // a sample: an unlisted field that is stored or skipped does not fail the test.
    for (const Case& c :
         {Case{calvex::ClassOf<UIProgressBar>(),
               {"mBG", "mFG", "mValue", "mFill", "numberOfSteps"},
               {"mIsDirty", "mCam"}},
          Case{
              calvex::ClassOf<UISlider>(), {"foreground", "rawValue", "direction", "mInverted"}, {"mOffset"}},
          Case{calvex::ClassOf<UIScrollBar>(), {"mSize", "mScroll", "mDir", "mValue"}, {"mTrans"}},
          Case{calvex::ClassOf<WidgetKit::UIScrollView>(),
               {"scale", "relativePositionOnReset", "movement"},
               {"mMomentum", "mPressed"}}})
    {
        SerializationCommandList list;
        BuildSerializationCommands(GetWriteHandlers(), c.klass, 0, list);
        std::vector<std::string> names;
        // Some commands carry no field name, and a std::string must not be built from a null
        // pointer.
        for (const auto& command : list.commands)
            if (command.fieldName != nullptr)
                names.push_back(command.fieldName);
        const auto has = [&](const char* name)
        { return std::find(names.begin(), names.end(), name) != names.end(); };
        for (const char* name : c.kept)
            EXPECT_TRUE(has(name)) << c.klass->name << "." << name;
        for (const char* name : c.skipped)
            EXPECT_FALSE(has(name)) << c.klass->name << "." << name;
    }
}
} // namespace
