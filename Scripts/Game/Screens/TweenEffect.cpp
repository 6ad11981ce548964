/*
 * Builds position, scale and alpha tweens and runs them together as a show and hide effect. Init
 * fills the tweens list from the object's resting transform; PlayAll then sets the curves for the
 * direction and plays the whole list forward or backward. The base class's Tick polls IsPlaying
 * over the same list and calls OnShown, which starts the idle clip. AddFadeTarget extends the
 * list, so an added object fades with the rest.
 */
#include "Scripts/Game/Screens/TweenEffect.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/Game/Screens/ObjectTools.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

using calvex::Ref;
using OrvelEngine::Vector3;

namespace TouchGame
{
namespace
{

// Multiplies axis by axis, so a factor of 1 leaves its axis alone: (2, 2, 1) by (0.1, 0.1, 1)
// gives (0.2, 0.2, 1).
Vector3 Scaled(Vector3 a, Vector3 b)
{
    return Vector3{a.x * b.x, a.y * b.y, a.z * b.z};
}
} // namespace

void TweenEffect::Reflect(calvex::ClassBuilder<TweenEffect>& r)
{
    using calvex::FA::Public;
    r.Field("fade", &TweenEffect::fade, Public);
    r.Field("scaleIn", &TweenEffect::scaleIn, Public);
    r.Field("moveIn", &TweenEffect::moveIn, Public);
    r.Field("mirrorOffset", &TweenEffect::mirrorOffset, Public);
    r.Field("startY", &TweenEffect::startY, Public);
    r.Field("moveFrom", &TweenEffect::moveFrom, Public);
    r.Field("moveTo", &TweenEffect::moveTo, Public);
    r.Field("duration", &TweenEffect::duration, Public);
    r.Field("alphaFrom", &TweenEffect::alphaFrom, Public);
    r.Field("alphaTo", &TweenEffect::alphaTo, Public);
    r.Field("scaleFrom", &TweenEffect::scaleFrom, Public);
    r.Field("scaleTo", &TweenEffect::scaleTo, Public);
    r.Field("positionTween", &TweenEffect::positionTween, Public);
    r.Field("alphaTween", &TweenEffect::alphaTween, Public);
    r.Field("scaleTween", &TweenEffect::scaleTween, Public);
    r.Field("idleClip", &TweenEffect::idleClip, Public);
    r.Field("clipPlayer", &TweenEffect::clipPlayer, Public);
    r.Field("showMoveCurve", &TweenEffect::showMoveCurve, Public);
    r.Field("hideMoveCurve", &TweenEffect::hideMoveCurve, Public);
    r.Field("showScaleCurve", &TweenEffect::showScaleCurve, Public);
    r.Field("hideScaleCurve", &TweenEffect::hideScaleCurve, Public);
    r.Field("tweens", &TweenEffect::tweens, Public);
    r.Method(".ctor", &TweenEffect::Ctor);
    r.Method("AddFadeTarget", &TweenEffect::AddFadeTarget);
}

void TweenEffect::Ctor()
{
    ShowHideEffect::Ctor();
    fade = true;
    scaleIn = true;
    moveIn = true;
    duration = 0.2f;
    alphaFrom = 0.2f;
    alphaTo = 1.0f;
    scaleFrom = Vector3{0.1f, 0.1f, 1.0f};
    scaleTo = Vector3{1.0f, 1.0f, 1.0f};
    // Each the kit's ease of two keys: (0, 0) leaving at slope 1, (1, 1) arriving at slope 1.
    showMoveCurve = WidgetKit::UITweener::NewDefaultCurve();
    hideMoveCurve = WidgetKit::UITweener::NewDefaultCurve();
    showScaleCurve = WidgetKit::UITweener::NewDefaultCurve();
    hideScaleCurve = WidgetKit::UITweener::NewDefaultCurve();
    tweens = calvex::List<Ref<WidgetKit::UITweener>>::New();
}

// Takes the object's present position and scale as the resting state, so it must run while the
// object is at rest. It also appends to tweens without clearing: a second call would list the same
// tweens twice.
void TweenEffect::Init()
{
    Ref<OrvelEngine::GameObject> object = get_gameObject();
    Ref<OrvelEngine::Transform> transform = get_transform();
    if (moveIn)
    {
        const Vector3 p = transform->get_localPosition();
        const float dx = moveTo.x - moveFrom.x;
        const float dy = moveTo.y - moveFrom.y;
        if (positionTween.IsNull())
            positionTween = WidgetKit::TweenPosition::Begin(object, duration, p);
        // Only the difference between moveFrom and moveTo counts, not their absolute places. With
        // moveFrom (0, -50), moveTo (0, 0) and the object at (10, 0), the move goes from (10, -50)
        // to (10, 0).
        positionTween->from = Vector3{p.x - dx, p.y - dy, p.z};
        positionTween->to = p;
        positionTween->duration = duration;
        startY = positionTween->from.y;
        tweens->Add(Ref<WidgetKit::UITweener>(positionTween.Get()));
    }
    if (scaleIn)
    {
        const Vector3 s = transform->get_localScale();
        if (scaleTween.IsNull())
            scaleTween = WidgetKit::TweenScale::Begin(object, duration, scaleTo);
        // The resting scale s had to be read before this write, which changes the object's own
        // scale. An object at scale 2 with the default scaleFrom and scaleTo grows from 0.2 to 2
        // in x and y.
        scaleTween->set_value(Scaled(s, scaleFrom));
        scaleTween->from = scaleTween->get_value();
        scaleTween->to = Scaled(s, scaleTo);
        scaleTween->duration = duration;
        tweens->Add(Ref<WidgetKit::UITweener>(scaleTween.Get()));
    }
    if (fade)
    {
        if (Exists(object->GetComponent<WidgetKit::UIPanel>().Get()))
            AddFadeTarget(object);
        else
        {
            Ref<calvex::List<Ref<WidgetKit::UIWidget>>> widgets =
                calvex::List<Ref<WidgetKit::UIWidget>>::New();
            ObjectTools::CollectInSubtree<WidgetKit::UIWidget>(transform, widgets);
            for (int32_t i = 0; i < widgets->Count(); ++i)
                AddFadeTarget(widgets->At(i)->get_gameObject());
        }
    }
    if (Exists(idleClip.Get()))
    {
        clipPlayer = GetComponent<OrvelEngine::Animation>();
        // An Animation already on the object is used as it stands and must hold its own clip under
        // kShownClipName; idleClip is added only to a newly made one.
        if (!Exists(clipPlayer.Get()))
        {
            clipPlayer = object->AddComponent<OrvelEngine::Animation>();
            clipPlayer->AddClip(idleClip, calvex::String::FromUtf8(kShownClipName));
        }
    }
}

void TweenEffect::AddFadeTarget(const Ref<OrvelEngine::GameObject>& object)
{
    Ref<WidgetKit::TweenAlpha> tween;
    // The first target's tween becomes the one whose curve later targets take; a tween already set
    // in the field keeps that role.
    if (alphaTween.IsNull())
    {
        alphaTween = WidgetKit::TweenAlpha::Begin(object, duration, alphaTo);
        alphaTween->set_value(alphaFrom);
        tween = alphaTween;
    }
    else
    {
        // A preset tween on this very object is reused, so that two alpha tweens do not fight over
        // it.
        tween = alphaTween->get_gameObject().Get() == object.Get()
                    ? alphaTween
                    : WidgetKit::TweenAlpha::Begin(object, duration, alphaTo);
        tween->curve = alphaTween->curve;
        tween->set_value(alphaFrom);
    }
    tween->from = alphaFrom;
    tween->to = alphaTo;
    tween->duration = duration;
    tweens->Add(Ref<WidgetKit::UITweener>(tween.Get()));
}

void TweenEffect::StopIdleClip()
{
    if (Exists(idleClip.Get()) && Exists(clipPlayer.Get()))
        clipPlayer->Stop();
}

void TweenEffect::PlayAll(bool forward, const Ref<OrvelEngine::AnimationCurve>& moveCurve,
                          const Ref<OrvelEngine::AnimationCurve>& scaleCurve, float moveStartY)
{
    if (!positionTween.IsNull())
    {
        positionTween->curve = moveCurve;
        // A backward play ends at from. For an object resting at y 0 with startY -50, the show
        // rises from -50 and a mirrored hide goes on up to 50, leaving on the other side.
        if (mirrorOffset)
            positionTween->from.y = moveStartY;
    }
    if (!scaleTween.IsNull())
        scaleTween->curve = scaleCurve;
    for (int32_t i = 0; i < tweens->Count(); ++i)
        tweens->At(i)->Play(forward);
    StopIdleClip();
}

void TweenEffect::OnShowStart()
{
    PlayAll(true, showMoveCurve, showScaleCurve, startY);
}

void TweenEffect::OnHideStart()
{
    PlayAll(false, hideMoveCurve, hideScaleCurve, -startY);
}

void TweenEffect::OnShown()
{
    if (!Exists(idleClip.Get()) || !Exists(clipPlayer.Get()))
        return;
    clipPlayer->Stop();
    clipPlayer->Play(calvex::String::FromUtf8(kShownClipName));
}

bool TweenEffect::IsPlaying()
{
    for (int32_t i = 0; i < tweens->Count(); ++i)
    {
        Ref<WidgetKit::UITweener> tween = tweens->At(i);
        // A tween on an inactive object does not advance, so counting it could hold the effect in
        // state 1 or 3.
        if (Exists(tween.Get()) && tween->get_gameObject()->get_activeInHierarchy() && tween->started)
            return true;
    }
    return false;
}
} // namespace TouchGame
