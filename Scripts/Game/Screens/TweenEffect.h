#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Animation/AnimationClip.h"
#include "Scripts/Game/Screens/ShowHideEffect.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"

namespace TouchGame
{
// A show and hide effect of kit tweens built once in Init: a move in from minus (moveTo - moveFrom), a
// scale up from scaleFrom times the object's scale, and a fade from alphaFrom (the object's panel, else
// every widget below it, each with its own tween sharing the first one's curve), all of one duration,
// played forward on show and backward on hide; optionally an idle clip ("Shown") once shown. The kit's
// Begin starts each tween at once, so the object animates in once at set-up. It plays while some tween on
// an active object has started. Before Init the hooks find no tweens and do nothing.
class TweenEffect : public ShowHideEffect
{
    CALVEX_CLASS(TweenEffect, ShowHideEffect);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;

    bool fade;
    bool scaleIn;
    bool moveIn;
    bool mirrorOffset;
    float startY;
    Vector2 moveFrom;
    Vector2 moveTo;
    float duration;
    float alphaFrom;
    float alphaTo;
    Vector3 scaleFrom;
    Vector3 scaleTo;
    Ref<WidgetKit::TweenPosition> positionTween;
    Ref<WidgetKit::TweenAlpha> alphaTween;
    Ref<WidgetKit::TweenScale> scaleTween;
    Ref<OrvelEngine::AnimationClip> idleClip;
    Ref<OrvelEngine::Animation> clipPlayer;
    Ref<OrvelEngine::AnimationCurve> showMoveCurve;
    Ref<OrvelEngine::AnimationCurve> hideMoveCurve;
    Ref<OrvelEngine::AnimationCurve> showScaleCurve;
    Ref<OrvelEngine::AnimationCurve> hideScaleCurve;
    Ref<calvex::List<Ref<WidgetKit::UITweener>>> tweens;

    void Ctor();

    void Init() override;
    void OnShowStart() override;
    void OnHideStart() override;
    void OnShown() override;
    bool IsPlaying() override;
    // An alpha tween on the object from alphaFrom to alphaTo, sharing the first alpha tween's curve.
    void AddFadeTarget(const Ref<OrvelEngine::GameObject>& object);

private:
    void PlayAll(bool forward, const Ref<OrvelEngine::AnimationCurve>& moveCurve,
                 const Ref<OrvelEngine::AnimationCurve>& scaleCurve, float moveStartY);
    void StopIdleClip();
};
} // namespace TouchGame
