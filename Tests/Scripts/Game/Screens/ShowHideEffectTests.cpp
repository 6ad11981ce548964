/*
 * Drives show and hide effects by hand, without a view manager, and checks their state after each
 * call. A test calls Init where the effect builds tweens or a clip player, then Show or Hide, and
 * then Tick, which moves the state on once nothing is playing. The states seen here are 0 while a
 * delay runs, 1 while showing, 2 when shown and 3 from the start of a hide onward. Frame advances
 * the tweens, while the clip test sets the effect clock directly.
 */
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/Game/Screens/AnimationClipEffect.h"
#include "Scripts/Game/Screens/ShowHideEffect.h"
#include "Scripts/Game/Screens/TweenEffect.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

#include <cmath>

namespace
{
using calvex::Ref;
using TouchGame::ShowHideEffect;
using TouchGame::TweenEffect;

// Counters at file level, because Bind takes the function as a template argument and so can't
// carry a local. SetUp zeroes them for each test.
int s_FirstHidden = 0;
int s_SecondHidden = 0;
void FirstHidden()
{
    ++s_FirstHidden;
}
void SecondHidden()
{
    ++s_SecondHidden;
}

class ShowHideEffects : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        s_FirstHidden = 0;
        s_SecondHidden = 0;
    }
    Ref<WidgetKit::UISprite> Sprite(const char* name, const Ref<OrvelEngine::GameObject>& parent = {})
    {
        return AddKit<WidgetKit::UISprite>(Object(name, parent), "UISprite");
    }
};

TEST_F(ShowHideEffects, TheBaseShowsInItsFirstTickAndCallsOnlyTheLastHideCallbackOnce)
{
    Ref<ShowHideEffect> effect = Object("Plain")->AddComponent<ShowHideEffect>();
    EXPECT_EQ(effect->maxHideTime, 1.0f);
    EXPECT_TRUE(effect->playOnShow && effect->playOnHide);
    effect->Show();
    EXPECT_EQ(effect->state, 1);
    effect->Tick();
    EXPECT_EQ(effect->state, 2) << "never playing: shown at the first tick";
    // An empty callback is allowed, and the tick that finishes the hide has to cope with it.
    effect->Hide(ShowHideEffect::Callback());
    effect->Tick();
    EXPECT_EQ(effect->state, 3) << "a finished hide stays in state 3";
    effect->Hide(ShowHideEffect::Callback::Bind<&FirstHidden>());
    // Replaces the callback of the hide still under way, so the first one is dropped without being
    // called.
    effect->Hide(ShowHideEffect::Callback::Bind<&SecondHidden>());
    effect->Tick();
    // The second tick shows that the callback is let go once called; otherwise the count would
    // reach 2.
    effect->Tick();
    EXPECT_EQ(s_FirstHidden, 0);
    EXPECT_EQ(s_SecondHidden, 1);
    EXPECT_TRUE(effect->get_gameObject()->get_activeSelf()) << "deactivating is the owner's business";
}

TEST_F(ShowHideEffects, ADelayedShowWaitsInactiveForMoreThanTheDelayOfRealTime)
{
    Ref<ShowHideEffect> effect = Object("Toast")->AddComponent<ShowHideEffect>();
    effect->delay = 0.5f;
    Frame(0.1);
    effect->Show();
    EXPECT_EQ(effect->state, 0);
    EXPECT_FALSE(effect->get_gameObject()->get_activeSelf());
    // Five frames of 0.1 add up to the delay of 0.5 itself, which is not yet enough. The 0.05
    // after the loop brings the wait to 0.55 and ends it.
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.1);
        effect->Tick();
        EXPECT_EQ(effect->state, 0) << "frame " << i;
    }
    Frame(0.05);
    effect->Tick();
    // State 1 is passed within that same tick, since the base effect has nothing to play.
    EXPECT_EQ(effect->state, 2) << "shown in the tick that found the delay passed";
    EXPECT_TRUE(effect->get_gameObject()->get_activeSelf());
    EXPECT_EQ(effect->delayMark, 0.0f);
}

TEST_F(ShowHideEffects, TheDefaultTweenEffectScalesAndFadesInWithoutMoving)
{
    Ref<WidgetKit::UISprite> sprite = Sprite("Card");
    Ref<TweenEffect> effect = sprite->get_gameObject()->AddComponent<TweenEffect>();
    Frame(0.02);
    // Placed before Init, which builds the position tween around this y of 7.
    sprite->get_transform()->set_localPosition(OrvelEngine::Vector3{5.0f, 7.0f, 0.0f});
    effect->Init();
    ASSERT_EQ(effect->tweens->Count(), 3) << "position, scale and alpha, in build order";
    EXPECT_EQ(effect->positionTween->from.y, 7.0f) << "moveFrom = moveTo: no movement";
    EXPECT_EQ(effect->scaleTween->from.x, 0.1f);
    EXPECT_EQ(effect->scaleTween->to.x, 1.0f);
    EXPECT_EQ(effect->alphaTween->from, 0.2f);
    effect->Show();
    Frame(0.02);
    EXPECT_TRUE(effect->IsPlaying());
    const float f = effect->scaleTween->GetFactor();
    // The factor must lie strictly between the ends, or the checks below would also pass for a
    // tween that had not started or had already finished. At a factor of 0.5 the scale would be
    // 0.1 + 0.9 * 0.5 = 0.55 and the alpha 0.2 + 0.8 * 0.5 = 0.6.
    ASSERT_GT(f, 0.0f);
    ASSERT_LT(f, 1.0f);
    EXPECT_NEAR(sprite->get_transform()->get_localScale().x, 0.1f + 0.9f * f, 1e-5f);
    EXPECT_EQ(sprite->get_transform()->get_localScale().z, 1.0f);
    EXPECT_NEAR(sprite->GetAlpha(), 0.2f + 0.8f * effect->alphaTween->GetFactor(), 1e-5f);
    EXPECT_NEAR(sprite->get_transform()->get_localPosition().y, 7.0f, 1e-4f);
    Frame(0.15);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(sprite->get_transform()->get_localScale().x, 1.0f);
    EXPECT_EQ(sprite->GetAlpha(), 1.0f);
    effect->Hide(ShowHideEffect::Callback());
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->scaleTween->GetDirection(), WidgetKit::PlayDirection::Reverse) << "backward on hide";
    Frame(0.25);
    // Played backward, the tweens end on their from values, so a hidden card rests at scale 0.1
    // and alpha 0.2, not at 0.
    EXPECT_NEAR(sprite->get_transform()->get_localScale().x, 0.1f, 1e-6f);
    EXPECT_NEAR(sprite->GetAlpha(), 0.2f, 1e-6f);
    sprite->get_gameObject()->SetActive(false);
    EXPECT_FALSE(effect->IsPlaying()) << "tweens on inactive objects do not play";
}

TEST_F(ShowHideEffects, APanelFadesOnceAndAPlainObjectFadesEachWidgetWithTheFirstCurve)
{
    Ref<OrvelEngine::GameObject> panel = Object("Panel");
    AddKit<WidgetKit::UIPanel>(panel, "UIPanel");
    Sprite("A", panel);
    Ref<TweenEffect> panelEffect = panel->AddComponent<TweenEffect>();
    // With move and scale off, the list holds alpha tweens alone and its count says how many
    // widgets fade.
    panelEffect->moveIn = panelEffect->scaleIn = false;
    panelEffect->Init();
    // The panel's own alpha covers the sprite below it, so A gets no tween.
    EXPECT_EQ(panelEffect->tweens->Count(), 1);

    Ref<OrvelEngine::GameObject> plain = Object("Plain");
    Ref<WidgetKit::UISprite> a = Sprite("A", plain);
    // B hangs below Mid, itself a sprite, so the search has to go on beneath a widget it has
    // already taken.
    Ref<WidgetKit::UISprite> b = Sprite("B", Sprite("Mid", plain)->get_gameObject());
    Ref<TweenEffect> plainEffect = plain->AddComponent<TweenEffect>();
    plainEffect->moveIn = plainEffect->scaleIn = false;
    plainEffect->Init();
    ASSERT_EQ(plainEffect->tweens->Count(), 3) << "A, Mid and B: every widget below, depth first";
    EXPECT_EQ(plainEffect->tweens->At(0)->get_gameObject().Get(), a->get_gameObject().Get());
    EXPECT_EQ(plainEffect->tweens->At(2)->get_gameObject().Get(), b->get_gameObject().Get());
    // The pointers are compared: the tweens share one curve object, so a change to it reaches all
    // three.
    for (int32_t i = 1; i < 3; ++i)
        EXPECT_EQ(plainEffect->tweens->At(i)->curve.Get(), plainEffect->tweens->At(0)->curve.Get());
}

TEST_F(ShowHideEffects, AMirroredMoveLeavesTowardTheOtherSide)
{
    Ref<WidgetKit::UISprite> sprite = Sprite("Toast");
    Ref<TweenEffect> effect = sprite->get_gameObject()->AddComponent<TweenEffect>();
    effect->mirrorOffset = true;
    effect->moveTo = OrvelEngine::Vector2{0.0f, 100.0f};
    effect->Init();
    EXPECT_EQ(effect->startY, -100.0f);
    effect->Hide(ShowHideEffect::Callback());
    // A hide runs backward and so ends at from. Setting it to 100 makes the toast that came from
    // -100 leave toward the opposite side, and the next Show sets it back to startY.
    EXPECT_EQ(effect->positionTween->from.y, 100.0f);
    effect->Show();
    EXPECT_EQ(effect->positionTween->from.y, -100.0f);
}

TEST_F(ShowHideEffects, ClipEffectsPlayTheirClipsOnlyFromAnAnimationTheyAdded)
{
    struct Case
    {
        bool ownAnimation;
        bool playsShow;
    };
    // An Animation already on the object belongs to someone else, so the effect plays nothing and
    // both show and hide count as finished at once.
    for (const Case c : {Case{false, true}, Case{true, false}})
    {
        Ref<OrvelEngine::GameObject> object = Object("Clip");
        if (c.ownAnimation)
            object->AddComponent<OrvelEngine::Animation>();
        Ref<TouchGame::AnimationClipEffect> effect = object->AddComponent<TouchGame::AnimationClipEffect>();
        effect->showClip = MakeClip("grow", 0.5f);
        effect->hideClip = MakeClip("shrink", 0.5f);
        effect->OnShowStart();
        EXPECT_FALSE(effect->IsPlaying()) << "before Init the hooks find nothing";
        effect->Init();
        effect->Show();
        EXPECT_EQ(effect->IsPlaying(), c.playsShow) << c.ownAnimation;
        // The engine's animation pass is not part of these frames: the clip is stopped as its end would.
        effect->clipPlayer->Stop();
        effect->Tick();
        EXPECT_EQ(effect->state, 2) << "shown once the clip stopped";
        effect->Hide(ShowHideEffect::Callback());
        EXPECT_EQ(effect->IsPlaying(), c.playsShow);
        if (c.playsShow)
        {
            // The hide began with the clock at 0, so 1.5 is past the default maxHideTime of 1.
            TouchGame::EffectClock::CurrentTime = 1.5f;
            EXPECT_FALSE(effect->IsPlaying()) << "a hide past maxHideTime stops";
            // Asking IsPlaying is what stopped the clip; no Tick ran in between, so the order of
            // these two checks matters.
            EXPECT_FALSE(effect->clipPlayer->get_isPlaying());
        }
    }
}
} // namespace
